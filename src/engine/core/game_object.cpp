/*
 * Keeps the components of a scene object and its descendants in step with the active flags along
 * the tree. Switching an object's own flag compares its state in the hierarchy before and after,
 * and only a real change walks down through components and children, with the World doing the
 * activating and deactivating. A component is owned by its object and registered with the World
 * when attached, unless the object is already dead.
 */
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, uint64_t serial)
    : _world(&world), _name(std::move(name)), _serial(serial), _transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayerRecursively(int layer) {
    _layer = layer;
    for (Transform* c : _transform.children()) c->gameObject().SetLayerRecursively(layer);
}

// One inactive ancestor is enough to make the result false. The dead flag is read on this object
// only; destroyPending() reads it on the ancestors too.
bool GameObject::activeInHierarchy() const {
    if (_dead) return false;
    for (const Transform* t = &_transform; t; t = t->parent()) {
        if (!t->gameObject()._activeSelf) return false;
    }
    return true;
}

bool GameObject::destroyPending() const {
    for (const Transform* t = &_transform; t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (o._dead || o._destroyRequested) return true;
    }
    return false;
}

void GameObject::SetActive(bool active) {
    if (_dead || active == _activeSelf) return;
    // Read before the flag changes, as the old state can't be worked out afterwards. Under an
    // inactive parent it is false before and after, so no component is touched.
    bool was = activeInHierarchy();
    _activeSelf = active;
    OnHierarchyActiveChanged(was);
}

namespace {
void Propagate(World& world, GameObject& o, bool nowActive, bool isRoot);
}

void GameObject::OnHierarchyActiveChanged(bool wasActiveInHierarchy) {
    bool now = activeInHierarchy();
    // A dead object reads as inactive, so without the second test it would look like one just
    // switched off.
    if (now == wasActiveInHierarchy || _dead) return;
    Propagate(*_world, *this, now, true);
}

namespace {
// isRoot lets the object whose flag was just cleared through: its activeSelf() is already false,
// and the test below would otherwise stop the walk at once.
void Propagate(World& world, GameObject& o, bool nowActive, bool isRoot) {
    // A descendant that is inactive itself was and stays inactive: nothing below it changes.
    if (o.dead() || (!isRoot && !o.activeSelf())) return;
    // Copies: hooks may add components or children.
    std::vector<Ref<Component>> comps;
    for (auto& c : o.components()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        if (nowActive) {
            world.ActivateComponent(c);
        } else {
            world.DeactivateComponent(c);
        }
    }
    // Collected after the component loop, so children added by those hooks are visited too.
    std::vector<Ref<GameObject>> kids;
    for (Transform* t : o.transform().children()) kids.emplace_back(&t->gameObject());
    for (auto& k : kids) {
        if (GameObject* child = k.get()) Propagate(world, *child, nowActive, false);
    }
}
}  // namespace

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    if (_dead) {
        // Busy: the world is walking this object's components to destroy them.
        Log::Error(
            Fmt("{0} is being destroyed: adding a component to it is refused; post the work "
                "instead (World::Post)",
                _name));
        _world->Refuse(std::move(component));
        return;
    }
    // Stored before it is registered, so code run by the registration can already find it through
    // GetComponent().
    _components.push_back(std::move(component));
    _world->RegisterComponent(raw);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* t = _transform.Find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace engine
