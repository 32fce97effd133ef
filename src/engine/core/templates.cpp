/*
 * Keeps factories by path in the current world's registry and runs them on request, either at once
 * or through work posted to the world that ends in a callback.
 */
#include "engine/core/templates.h"

#include <map>
#include <mutex>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/world_services.h"

namespace engine {
namespace {
// Registered per world (a service slot), so a new world starts with no templates.
struct TemplateRegistry {
    std::map<std::string, Templates::Factory> factories;
};
std::map<std::string, Templates::Factory>& Registry() {
    return CurrentService<TemplateRegistry>().factories;
}
}  // namespace

void Templates::Register(const std::string& path, Factory factory) {
    // Registering a path again replaces its earlier factory.
    Registry()[path] = std::move(factory);
}

bool Templates::Exists(const std::string& path) {
    return Registry().count(path) > 0;
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [name, f] : Registry()) out.push_back(name);
    return out;
}

void Templates::Unregister(const std::string& path) {
    Registry().erase(path);
}

GameObject* Templates::Instantiate(const std::string& path) {
    auto it = Registry().find(path);
    if (it == Registry().end()) return nullptr;
    World& world = World::Current();
    World::AwakeBatch batch(world);
    return it->second(world);
}

void Templates::InstantiateAsync(const std::string& path, std::function<void(GameObject*)> done) {
    World& world = World::Current();
    // The path is copied because the caller's string may be gone when this runs. The lookup
    // happens then too, so a template registered or removed in between counts.
    world.Post([path, done = std::move(done)] {
        GameObject* obj = Instantiate(path);
        if (done) Guard(obj, "template load completion", [&] { done(obj); });
    });
}

}  // namespace engine
