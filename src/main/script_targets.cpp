/*
 * Turns the text a script uses for an object into the object and back, and works out how to look
 * at it. PathOf and Find share one rule: equal names among siblings are numbered from 0 in sibling
 * order, so a path written by one is read by the other while those siblings stay the same.
 * AimPoint gives a world position, which HeadAngles can turn into a yaw and a pitch.
 */
#include "main/script_targets.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace ScriptTargets {
namespace {

std::vector<engine::GameObject*> Siblings(const engine::GameObject& object) {
    std::vector<engine::GameObject*> out;
    if (engine::Transform* parent = object.transform().parent()) {
        for (engine::Transform* t : parent->children())
            if (!t->gameObject().dead()) out.push_back(&t->gameObject());
    } else {
        out = object.world().RootObjects();
    }
    return out;
}

// same counts the siblings with this name, the object included, and index is how many of them come
// before it. An object alone with its name keeps it bare.
std::string Segment(const engine::GameObject& object) {
    int index = 0, same = 0;
    for (engine::GameObject* s : Siblings(object)) {
        if (s->name() != object.name()) continue;
        if (s == &object) index = same;
        ++same;
    }
    if (same <= 1) return object.name();
    return object.name() + "[" + std::to_string(index) + "]";
}

// Splits "name[3]" into name and 3; a segment without an index gives -1.
void ParseSegment(std::string_view seg, std::string& name, int& index) {
    index = -1;
    // The whole segment is the default name, so each early return below leaves a plain name with
    // index -1.
    name = std::string(seg);
    if (seg.size() < 3 || seg.back() != ']') return;
    const size_t open = seg.rfind('[');
    if (open == std::string_view::npos || open == 0) return;
    const std::string_view digits = seg.substr(open + 1, seg.size() - open - 2);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    // Six digits always fit an int, so stoi cannot throw; "a[1234567]" stays a plain name.
    if (digits.size() > 6) return;
    index = std::stoi(std::string(digits));
    name = std::string(seg.substr(0, open));
}

// The one candidate with exactly this name, or null.
engine::GameObject* Unique(const std::vector<engine::GameObject*>& candidates,
                           std::string_view name) {
    engine::GameObject* found = nullptr;
    for (engine::GameObject* c : candidates) {
        if (c->name() != name) continue;
        // A second match gives null, so an ambiguous name is refused rather than settled by order.
        if (found) return nullptr;
        found = c;
    }
    return found;
}

engine::GameObject* Pick(const std::vector<engine::GameObject*>& candidates, std::string_view seg) {
    std::string name;
    int index = -1;
    ParseSegment(seg, name, index);
    if (index < 0) return Unique(candidates, name);
    int seen = 0;
    for (engine::GameObject* c : candidates) {
        if (c->name() != name) continue;
        // For "Thumb[1]" the first Thumb sees 0 and is passed over, the second sees 1 and is
        // returned.
        if (seen++ == index) return c;
    }
    // A name that itself ends in "[n]".
    return Unique(candidates, seg);
}

engine::GameObject* FindByPath(engine::World& world, const std::string& path) {
    std::vector<engine::GameObject*> level = world.RootObjects();
    engine::GameObject* at = nullptr;
    size_t start = 0;
    // "A/B" takes "A" with end 1 and moves start to 2, then takes "B" with end at the path's size
    // and stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        at = Pick(level, std::string_view(path).substr(start, end - start));
        if (!at) return nullptr;
        start = end + 1;
        level.clear();
        for (engine::Transform* t : at->transform().children())
            if (!t->gameObject().dead()) level.push_back(&t->gameObject());
        if (end == path.size()) break;
    }
    return at;
}

}  // namespace

std::string PathOf(const engine::GameObject& object) {
    std::string path = Segment(object);
    for (engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = Segment(t->gameObject()) + "/" + path;
    return path;
}

engine::GameObject* Find(engine::World& world, const std::string& pathOrName) {
    // The path search ignores whether objects are active, so an inactive hit falls through to the
    // search by name.
    if (engine::GameObject* byPath = FindByPath(world, pathOrName);
        byPath && byPath->activeInHierarchy())
        return byPath;
    return world.FindObject(pathOrName);
}

engine::Vec3 AimPoint(const engine::GameObject& object) {
    const engine::Transform& t = object.transform();
    // A box wins over a sphere when the object has both; its local centre is brought into world
    // space.
    if (auto* box = object.GetComponent<engine::BoxCollider>())
        return t.TransformPoint(box->center);
    if (auto* sphere = object.GetComponent<engine::SphereCollider>())
        return t.TransformPoint(sphere->center);
    return t.position();
}

bool HeadAngles(const engine::Camera& camera, const engine::Vec3& point, float& yaw, float& pitch) {
    engine::Vec3 dir = point - camera.transform().position();
    // Normalizing a vector of no length would give no usable direction.
    if (glm::length(dir) < 1e-6f) return false;
    // The head pose is local to the camera's parent (the tracking origin with the recentring).
    if (engine::Transform* parent = camera.transform().parent())
        dir = glm::inverse(parent->rotation()) * dir;
    dir = glm::normalize(dir);
    yaw = glm::degrees(std::atan2(dir.x, dir.z));
    // Rounding can leave dir.y just past 1, where asin gives NaN, hence the clamp. A direction of
    // (1, 0, 1) gives yaw 45 and pitch 0; (0, 1, 1) gives pitch -45, looking up.
    pitch = glm::degrees(-std::asin(std::clamp(dir.y, -1.0f, 1.0f)));
    return true;
}

}  // namespace ScriptTargets
