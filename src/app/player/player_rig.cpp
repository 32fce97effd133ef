/*
 * Finds the camera rig for the player, asking AppMain first and the world's published viewer rig
 * second.
 */
#include "app/player/player_rig.h"

#include "app/core/app_main.h"
#include "engine/core/world.h"
#include "engine/core/world_services.h"

namespace Scene {

void PublishViewerRig(engine::World& world, engine::GameObject* rig) {
    world.services().Get<ViewerRig>().cameraSet = rig;
}

CameraSet::CameraBase* PlayerRig() {
    auto* app = Services::AppMain::Origin();
    // Once AppMain has a camera set its answer is final, even if that object lacks the camera
    // component.
    if (app && app->cameraSet) return app->cameraSet->GetComponent<CameraSet::CameraBase>();
    auto* viewer = engine::FindCurrentService<ViewerRig>();
    if (viewer && viewer->cameraSet)
        return viewer->cameraSet->GetComponent<CameraSet::CameraBase>();
    return nullptr;
}

}  // namespace Scene
