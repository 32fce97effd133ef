#pragma once
// Box and sphere colliders on layers 0-31 and ray casts against them. A ray finds the nearest
// enabled collider of an active object whose layer is in the mask.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;  // valid for this frame only
    float distance = 0;
    Vec3 point{0};
};

class Collider : public Component {
  public:
    // Distance along the (normalised) ray to the surface, or a negative value when missed.
    virtual float Intersect(const Ray& worldRay) const = 0;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

// An axis-aligned box in the object's local space, turned and scaled with the object.
class BoxCollider : public Collider {
  public:
    Vec3 center{0};
    Vec3 size{1, 1, 1};
    float Intersect(const Ray& worldRay) const override;
};

// A sphere in the object's local space; its radius scales with the largest scale axis.
class SphereCollider : public Collider {
  public:
    Vec3 center{0};
    float radius = 0.5f;
    float Intersect(const Ray& worldRay) const override;
};

class PhysicsWorld {
  public:
    PhysicsWorld() { _colliders.reserve(256); }
    void Add(Collider* c);
    void Remove(Collider* c);
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) const;
    size_t colliderCount() const { return _colliders.size(); }

  private:
    std::vector<Collider*> _colliders;  // enabled colliders of active objects
};

struct Physics {
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    // The nearest hit within maxDistance on a layer of layerMask.
    static bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit);
    static bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask = kAllLayers);
};

}  // namespace engine
