#include "app/core/scenes/scene_manager.h"

#include "app/core/app_main.h"
#include "app/core/utils.h"
#include "engine/core/log.h"
#include "engine/core/world_services.h"

namespace Scene {
namespace {

struct State {
    engine::Ref<Services::AppMain> app;
    engine::Ref<engine::GameObject> current;
    Interface::IScene* scene = nullptr;  // a component of current; read only while current lives
    uint64_t request = 0;  // the newest ChangeScene; an older load arriving late is dropped
};

// The current world's scene state (a service slot: it goes with the world).
State& S() {
    return engine::CurrentService<State>();
}

}  // namespace

Services::AppMain* SceneManager::app() {
    return S().app.get();
}

engine::GameObject* SceneManager::current() {
    return S().current.get();
}

Interface::IScene* SceneManager::scene() {
    return S().current ? S().scene : nullptr;
}

std::string SceneManager::currentName() {
    engine::GameObject* c = current();
    return c ? c->name() : std::string();
}

void SceneManager::Reset() {
    S() = State{};
}

void SceneManager::OnEnable() {
    State& s = S();
    if (s.app) return;
    s.app = gameObject().GetComponent<Services::AppMain>();
    if (!s.app) {
        engine::Log::Error("SceneManager: the root object has no AppMain");
        return;
    }
    ChangeScene(SceneName::Initializer);
}

void SceneManager::ChangeScene(const std::string& name, OnComplete onComplete) {
    State& s = S();
    Services::AppMain* app = s.app.get();
    if (!app) return;
    if (engine::GameObject* old = s.current.get()) {
        // At once, so the old scene never meets the new one.
        old->world().DestroyImmediate(old);
    }
    s.current.Reset();
    s.scene = nullptr;
    const uint64_t request = ++s.request;
    app->LoadPrefabAsync(name, [request, onComplete = std::move(onComplete)](engine::GameObject* object) {
        if (!object) return;  // a missing template is logged by the loader
        State& st = S();
        if (request != st.request) {
            // A later change was asked for while this one loaded: only one scene may exist.
            object->world().DestroyImmediate(object);
            return;
        }
        st.current = object;
        st.scene = Services::Utils::GetComponent<Interface::IScene>(object);
        if (onComplete) onComplete(st.scene);
    });
}

}  // namespace Scene
