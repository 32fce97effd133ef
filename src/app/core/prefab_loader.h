#pragma once
// Turns a template name into a live scene object: "Prefabs/" + name from the template registry,
// at once or on a later frame.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace Services {

class PrefabLoader {
  public:
    static constexpr const char* PREFAB_DIR = "Prefabs/";
    using Loaded = std::function<void(engine::GameObject*)>;

    // Creates the loader on first use; later calls return the same one.
    static PrefabLoader* Init();
    static PrefabLoader* instance();
    static void Reset();

    // Null when no template has that name. The new object takes name as its name.
    engine::GameObject* LoadPrefab(const std::string& name);
    // Calls back once, on the main thread, on a later frame. A missing template is a packaging
    // error: it is logged and the callback gets null, so the caller is never left waiting.
    void LoadPrefabAsync(const std::string& name, Loaded callback);

  private:
    PrefabLoader() = default;
};

}  // namespace Services
