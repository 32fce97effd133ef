#pragma once
// A node of the scene graph: name, layer, active flag, transform, components and children.
// The World owns every GameObject; Destroy is deferred to the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject final : public Object {
  public:
    GameObject(World& world, std::string name, uint64_t serial);
    ~GameObject() override;

    World& world() const { return *_world; }
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    int layer() const { return _layer; }
    void setLayer(int layer) { _layer = layer; }
    // Sets the layer of this object and all below it.
    void SetLayerRecursively(int layer);

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Marked to survive scene changes (lives for the run).
    bool surviveSceneChange() const { return _survive; }
    void setSurviveSceneChange(bool s) { _survive = s; }
    bool destroyRequested() const { return _destroyRequested; }
    bool dead() const { return _dead; }
    // This object or one above it is destroyed, being destroyed or asked to be (Destroy).
    bool destroyPending() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components) {
            if (c->dead()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components) {
            if (c->dead()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }

    // Depth first, this object first; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : _transform.children()) {
            if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : _components) {
            if (c->dead()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (Transform* child : _transform.children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &_transform; t; t = t->parent()) {
            if (T* c = t->gameObject().template GetComponent<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Finds a child (or "a/b/c" path) by name.
    GameObject* FindChild(std::string_view path) const;
    uint64_t serial() const { return _serial; }

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    void AttachComponent(std::unique_ptr<Component> component);
    // Brings components in line after the hierarchy's active state may have changed.
    void OnHierarchyActiveChanged(bool wasActiveInHierarchy);
    void Kill();

    World* _world;
    std::string _name;
    uint64_t _serial;
    int _layer = 0;
    bool _activeSelf = true;
    bool _survive = false;
    bool _destroyRequested = false;
    bool _dead = false;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine
