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

// The scene leaves at once: no frame, routine or event reaches it any more (it is inactive and on
// its way out). It is torn down at the end of the frame, so a dispatch running now - ChangeScene
// called from an event handler - finishes with its handler list intact, and the teardown is over
// before the next scene arrives (the load delivers on a later frame).
void Leave(engine::GameObject& scene) {
    engine::World& world = scene.world();
    world.Destroy(&scene);  // first: its disable hooks find it going
    scene.SetActive(false);
    // Asked between two frames (a script, the window's input), the end of the next frame would
    // come after the next scene is built; this posted step, queued ahead of the load, keeps the
    // order.
    world.Post([ref = engine::Ref<engine::GameObject>(&scene), &world] {
        if (engine::GameObject* o = ref.get()) world.DestroyImmediate(o);
    });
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
    ChangeScene(name, Interface::SceneEntry{}, std::move(onComplete));
}

void SceneManager::ChangeScene(const std::string& name, Interface::SceneEntry entry,
                               OnComplete onComplete) {
    State& s = S();
    Services::AppMain* app = s.app.get();
    if (!app) return;
    if (engine::GameObject* old = s.current.get()) Leave(*old);
    s.current.Reset();
    s.scene = nullptr;
    const uint64_t request = ++s.request;
    app->LoadPrefabAsync(
        name, [request, entry, onComplete = std::move(onComplete)](engine::GameObject* object) {
            if (!object) return;  // a missing template is logged by the loader
            State& st = S();
            if (request != st.request) {
                // A later change was asked for while this one loaded: only one
                // scene may exist.
                Leave(*object);
                return;
            }
            st.current = object;
            Interface::IScene* scene = Services::Utils::GetComponent<Interface::IScene>(object);
            st.scene = scene;
            if (scene) scene->Enter(entry);
            // Entering may have changed the scene again.
            if (request != st.request) return;
            if (onComplete) onComplete(scene);
        });
}

}  // namespace Scene
