#pragma once
// Builds the application's root scene object in a world: the object with AppMain (which then
// runs the whole start-up) and the SystemUtils that timeouts need. Also the one table of every
// object template the application has.
#include <string>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace Services {

struct BootstrapOptions {
    // A host_settings.json to use instead of the packed one (--host-settings); empty for packed.
    std::string hostSettingsPath;
    // The text table's JSON; empty reads texts.json from the packed assets.
    std::string languageSetting;
    // Name of the root object.
    std::string rootName = "AppMain";
    // The camera rig the root carries: the smartphone rig, or the head-mounted display's.
    bool headMountedRig = false;
};

// Registers every template of the application in the current world, each under its name. A
// name registered already keeps its template (a test's stand-in stays). Safe to call again.
void RegisterAppTemplates();

// Creates the root object with its components, wired before any of them wakes, and returns it.
// AppMain wakes at once and starts the configuration store, the text table and CheckDatas.
engine::GameObject* BuildApplication(engine::World& world, const BootstrapOptions& options);

}  // namespace Services
