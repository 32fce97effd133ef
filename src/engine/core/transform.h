#pragma once
// Position, rotation and scale of a GameObject, local to its parent.
// Euler angles are degrees, left-handed, y up, z forward, applied Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace Vectors {
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
}  // namespace Vectors

// Quaternion from Euler degrees (rotation about z, then x, then y).
Quat Euler(float x, float y, float z);
Quat Euler(const Vec3& degrees);
// Euler degrees in [0, 360) of a rotation; the inverse of Euler.
Vec3 EulerAngles(const Quat& q);
// Angle in degrees between two vectors.
float Angle(const Vec3& a, const Vec3& b);
Quat Identity();

class Transform {
  public:
    explicit Transform(GameObject& owner) : _owner(&owner) {}

    GameObject& gameObject() const { return *_owner; }

    const Vec3& localPosition() const { return _localPosition; }
    void setLocalPosition(const Vec3& p) { _localPosition = p; }
    const Quat& localRotation() const { return _localRotation; }
    void setLocalRotation(const Quat& q) { _localRotation = q; }
    const Vec3& localScale() const { return _localScale; }
    void setLocalScale(const Vec3& s) { _localScale = s; }
    Vec3 localEulerAngles() const { return EulerAngles(_localRotation); }
    void setLocalEulerAngles(const Vec3& e) { _localRotation = Euler(e); }

    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(Euler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vectors::forward; }
    Vec3 up() const { return rotation() * Vectors::up; }
    Vec3 right() const { return rotation() * Vectors::right; }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;

    Transform* parent() const { return _parent; }
    // Re-parents; with keepWorldPose the world position, rotation and scale stay as they were.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    const std::vector<Transform*>& children() const { return _children; }
    // Moves this among its parent's children (clamped); on a canvas the first is drawn first, so
    // under its siblings. Nothing for an object without a parent or in a dying tree.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    int GetSiblingIndex() const;
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    // Finds a descendant by a "a/b/c" path of names.
    Transform* Find(std::string_view path) const;
    // Finds a descendant with this name anywhere below, depth first.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform* other) const;

  private:
    friend class GameObject;
    friend class World;
    void DetachChild(Transform* child);

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{0, 0, 0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1, 1, 1};
};

}  // namespace engine
