#pragma once
// Turns a template name into a live scene object: "Prefabs/" + name from the template registry,
// at once or on a later frame. The application names its templates without the folder; these
// are the only places that add it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/templates.h"

namespace engine {
class GameObject;
}

namespace Services {

// The folder every template is registered under: the template "Stage" is "Prefabs/Stage".
inline constexpr std::string_view kTemplateFolder = "Prefabs/";

// The registry path of the template called name.
std::string TemplatePath(std::string_view name);
// Registers the template called name unless one has that name already: the first registration
// of a name wins (a test's stand-in registered before the application's table keeps its place).
void RegisterTemplate(const std::string& name, engine::Templates::Factory factory);
// Builds the template called name now: the one way to instantiate a template at once. Null when
// no template has that name. The object keeps the name its template gave it.
engine::GameObject* InstantiateTemplate(const std::string& name);

class PrefabLoader {
  public:
    using Loaded = std::function<void(engine::GameObject*)>;

    // Creates the loader on first use; later calls return the same one.
    static PrefabLoader* Init();
    static PrefabLoader* instance();
    static void Reset();

    // InstantiateTemplate, and the new object takes name as its name.
    engine::GameObject* LoadPrefab(const std::string& name);
    // Calls back once, on the main thread, on a later frame. A missing template is a packaging
    // error: it is logged and the callback gets null, so the caller is never left waiting.
    void LoadPrefabAsync(const std::string& name, Loaded callback);

  private:
    PrefabLoader() = default;
};

}  // namespace Services
