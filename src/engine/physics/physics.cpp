/*
 * Colliders list themselves in their world's PhysicsWorld when enabled and drop out when disabled,
 * and a ray cast tests that list one by one. PhysicsWorld::Raycast scales the direction to unit
 * length before calling Intersect, because both shapes need that for their result to be a world
 * distance. The static Physics calls forward to the current world.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void Collider::OnEnable() {
    if (auto* p = world().physics()) p->Add(this);
}

void Collider::OnDisable() {
    if (auto* p = world().physics()) p->Remove(this);
}

float BoxCollider::Intersect(const Ray& worldRay) const {
    // Into local space, where the box is axis aligned; distances are measured back in world units.
    Mat4 toLocal = transform().worldToLocalMatrix();
    // w = 1 lets the matrix translate the origin; w = 0 below keeps translation out of the
    // direction.
    Vec3 o = Vec3(toLocal * Vec4(worldRay.origin, 1));
    Vec3 d = Vec3(toLocal * Vec4(worldRay.direction, 0));
    Vec3 half = size * 0.5f;
    Vec3 lo = center - half, hi = center + half;
    // Starting tmin at 0 rejects boxes behind the ray and returns 0 from inside. With z faces at
    // ±0.5, o.z = -2 and d.z = 1, the slab gives 1.5 to 2.5, so 1.5 is returned.
    float tmin = 0, tmax = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return -1;
            continue;
        }
        float inv = 1.0f / d[axis];
        float t1 = (lo[axis] - o[axis]) * inv, t2 = (hi[axis] - o[axis]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    // d is the world unit direction taken into local space, so t is already in world units.
    return tmin;
}

float SphereCollider::Intersect(const Ray& worldRay) const {
    Vec3 s = transform().lossyScale();
    float r = radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    Vec3 c = transform().TransformPoint(center);
    Vec3 oc = worldRay.origin - c;
    // Roots of t² + 2bt + cc = 0, with no t² factor as the direction is unit. Head-on from 2 away
    // with r = 0.5: b = -2, cc = 3.75, disc = 0.25, t = 1.5.
    float b = glm::dot(oc, worldRay.direction);
    float cc = glm::dot(oc, oc) - r * r;
    float disc = b * b - cc;
    if (disc < 0) return -1;
    float sq = std::sqrt(disc);
    float t = -b - sq;
    if (t < 0) t = -b + sq;  // origin inside the sphere
    return t < 0 ? -1 : t;
}

void PhysicsWorld::Add(Collider* c) {
    if (std::find(_colliders.begin(), _colliders.end(), c) == _colliders.end())
        _colliders.push_back(c);
}

void PhysicsWorld::Remove(Collider* c) {
    std::erase(_colliders, c);
}

bool PhysicsWorld::Raycast(const Ray& rayIn, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit) const {
    float len = glm::length(rayIn.direction);
    if (len < 1e-12f) return false;
    Ray ray{rayIn.origin, rayIn.direction / len};
    hit = {};
    float best = maxDistance;
    bool found = false;
    for (Collider* c : _colliders) {
        const GameObject& go = c->gameObject();
        int layer = go.layer();
        // The range test comes first because shifting by a negative count or by 32 is undefined.
        if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) continue;
        if (!c->isActiveAndEnabled()) continue;
        float t = c->Intersect(ray);
        // best only shrinks, so the nearest hit stays; on equal distances the later collider wins.
        if (t >= 0 && t <= best) {
            best = t;
            hit.collider = c;
            hit.distance = t;
            hit.point = ray.GetPoint(t);
            found = true;
        }
    }
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
    auto* p = World::Current().physics();
    return p && p->Raycast(ray, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(ray, maxDistance, layerMask, hit);
}

}  // namespace engine
