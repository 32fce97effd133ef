#include "app/core/prefab_loader.h"

#include <utility>

#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/core/world_services.h"

namespace Services {
namespace {
// The loader of the current world (a service slot: it goes with the world).
struct LoaderSlot {
    std::unique_ptr<PrefabLoader> loader;
};
std::unique_ptr<PrefabLoader>& Instance() {
    return engine::CurrentService<LoaderSlot>().loader;
}

// What an asynchronous load hands from the template registry to the per-frame poll.
struct AsyncLoad {
    bool done = false;
    engine::Ref<engine::GameObject> object;
    int hook = 0;
};
}  // namespace

std::string TemplatePath(std::string_view name) {
    std::string path(kTemplateFolder);
    path += name;
    return path;
}

void RegisterTemplate(const std::string& name, engine::Templates::Factory factory) {
    const std::string path = TemplatePath(name);
    if (!engine::Templates::Exists(path)) engine::Templates::Register(path, std::move(factory));
}

engine::GameObject* InstantiateTemplate(const std::string& name) {
    return engine::Templates::Instantiate(TemplatePath(name));
}

PrefabLoader* PrefabLoader::Init() {
    if (!Instance()) Instance().reset(new PrefabLoader());
    return Instance().get();
}

PrefabLoader* PrefabLoader::instance() {
    return Instance().get();
}

void PrefabLoader::Reset() {
    Instance().reset();
}

engine::GameObject* PrefabLoader::LoadPrefab(const std::string& name) {
    engine::GameObject* obj = InstantiateTemplate(name);
    if (obj) obj->setName(name);
    return obj;
}

void PrefabLoader::LoadPrefabAsync(const std::string& name, Loaded callback) {
    const std::string path = TemplatePath(name);
    engine::Log::Info(engine::Fmt("LoadPrefabAsync {0}", path));
    engine::World& world = engine::World::Current();
    auto load = std::make_shared<AsyncLoad>();
    engine::Templates::InstantiateAsync(path, [load](engine::GameObject* obj) {
        load->object = obj;
        load->done = true;
    });
    // Checked at once and then once per frame after the frame's own work, like a pending
    // resource request.
    if (!load->done) engine::Log::Info("request wait");
    load->hook = world.AddHook(
        engine::FramePhase::Completion, [load, name, path, callback = std::move(callback), &world] {
            if (!load->done) {
                engine::Log::Info("request wait");
                return;
            }
            world.RemoveHook(load->hook);
            engine::GameObject* obj = load->object.get();
            if (obj) {
                obj->setName(name);
            } else {
                engine::Log::Error(engine::Fmt("no template {0}", path));
            }
            // Named after the new object, not the hook's owner.
            if (callback) engine::Guard(obj, "template load completion", [&] { callback(obj); });
        });
}

}  // namespace Services
