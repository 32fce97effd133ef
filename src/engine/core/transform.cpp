/*
 * Converts between Euler degrees and quaternions, and maintains the tree of transforms that places
 * objects in the world. Only local position, rotation and scale are stored; world values are
 * worked out on each call by walking up the parents, so nothing needs refreshing after a change
 * but deep trees cost more to read. World setters go the other way and turn their argument into
 * the parent's space. SetParent keeps the parent link and the parent's child list in step, and the
 * searches walk those lists by object name.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

Quat Identity() {
    return Quat(1, 0, 0, 0);
}

Quat Euler(float x, float y, float z) {
    Quat qx = glm::angleAxis(glm::radians(x), Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(glm::radians(y), Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(glm::radians(z), Vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y. EulerAngles relies on this order.
    // Euler(0, 90, 0) turns forward (0, 0, 1) into right (1, 0, 0).
    return qy * qx * qz;
}

Quat Euler(const Vec3& d) {
    return Euler(d.x, d.y, d.z);
}

namespace {
// Brings an angle into [0, 360): -90 gives 270 and 725 gives 5. The last test is for tiny negative
// angles, where adding 360 rounds to exactly 360 and must become 0.
float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vec3 EulerAngles(const Quat& qIn) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column major: m[col][row]. For R = Ry * Rx * Rz, row 1 col 2 is -sin(x).
    float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    // Rounding can leave the sine slightly outside [-1, 1], where asin would give NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // The limit is reached at a pitch of about 89.2 degrees. Beyond it the terms used for yaw and
    // roll are both close to zero, and atan2 would return noise.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: roll and yaw share one axis, keep roll at zero.
        float m00 = m[0][0], m20 = m[0][2];
        // With roll held at zero, yaw takes over the combined turn: pitch 90, yaw 50, roll 20
        // comes back as pitch 90, yaw 30, roll 0.
        y = std::atan2(-m20, m00);
        z = 0;
    }
    return Vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

float Angle(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no direction; 0 is returned rather than dividing by zero.
    if (la < 1e-15f || lb < 1e-15f) return 0;
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = glm::translate(Mat4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                 glm::scale(Mat4(1), _localScale);
    // Scale applies first, then rotation, then translation, and the parent's matrix last.
    return _parent ? _parent->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    // The parent's matrix is enough: an object's own rotation and scale do not move its origin.
    return _parent ? Vec3(_parent->localToWorldMatrix() * Vec4(_localPosition, 1)) : _localPosition;
}

void Transform::setPosition(const Vec3& p) {
    _localPosition = _parent ? Vec3(_parent->worldToLocalMatrix() * Vec4(p, 1)) : p;
}

Quat Transform::rotation() const {
    return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

void Transform::setRotation(const Quat& q) {
    // Undoes the parent's rotation first, so that rotation(), which multiplies it back in, returns
    // q.
    _localRotation = _parent ? glm::inverse(_parent->rotation()) * q : q;
}

Vec3 Transform::lossyScale() const {
    // Scales multiply per axis and rotations in between are ignored.
    return _parent ? _parent->lossyScale() * _localScale : _localScale;
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1));
}

void Transform::DetachChild(Transform* child) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
}

// A transform counts as a child of itself, which lets SetParent refuse itself as a parent with the
// same test.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == other) return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // A dying tree is busy: the world walks its children to destroy them.
    const GameObject* busy = _owner->_dead                       ? _owner
                             : parent && parent->_owner->_dead   ? parent->_owner
                             : _parent && _parent->_owner->_dead ? _parent->_owner
                                                                 : nullptr;
    if (busy) {
        Log::Error(
            Fmt("{0} is being destroyed: moving \"{1}\" into or out of it is refused; post "
                "the work instead (World::Post)",
                busy->name(), _owner->name()));
        return;
    }
    // The world pose and active state must be read before the links change, since both depend on
    // the old parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = _owner->activeInHierarchy();
    if (_parent) _parent->DetachChild(this);
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vec3 ps = parent ? parent->lossyScale() : Vec3(1);
        // Divides out the new parent's scale: world scale 6 under a parent of 2 gives local 3. An
        // axis where the parent's scale is 0 gets 0 instead of a division by zero.
        _localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    _owner->OnHierarchyActiveChanged(wasActive);
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent || _parent->_owner->destroyPending()) return;
    auto& siblings = _parent->_children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    // The index counts positions after this one is taken out: moving A to 2 in A, B, C leaves B, C
    // and then appends A. Larger values also mean last.
    const int at = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + at, this);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

// Each step takes the first child with the matching name and never goes back to try a later one of
// the same name. An empty path gives null, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* node = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : node->_children) {
            if (c->_owner->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return node == this ? nullptr : const_cast<Transform*>(node);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : _children) {
        if (c->_owner->name() == name) return c;
        // A child's whole subtree is searched before its next sibling, so a deep match can win
        // over a shallower one.
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

}  // namespace engine
