// open-scene NAME: changes to the scene NAME as the menu's buttons do, so a script can reach a
// scene whose way in is not built or not the point of the run (the tutorial, the settings). The
// scene is entered the run's own way, as the start-up and the wizard enter theirs.
#include <string>
#include <vector>

#include "app/core/interfaces/scene_interface.h"
#include "app/core/scenes/scene_manager.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "main/script_command_table.h"

std::unique_ptr<ScriptCommand> ParseOpenScene(const ScriptArgs& args, std::string& error) {
    if (args.size() != 1 || args[0].empty()) {
        error = "usage: open-scene NAME";
        return nullptr;
    }
    std::string name = args[0];
    return MakeInstantCommand([name](ScriptContext& c) {
        if (!Scene::SceneManager::app()) {
            c.Fail("open-scene: the scene manager has not started yet");
            return;
        }
        engine::Log::Info(engine::Fmt("open-scene {0}", name));
        Scene::SceneManager::ChangeScene(name, {Interface::SceneEntry::Way::Opening});
    });
}
