#pragma once
// The camera rig the player scene and the branching movie drive. In the catalogue run that is
// AppMain's; a run without AppMain (the viewer of `--play`) publishes its own rig here instead.
#include "app/camera/camera_base.h"
#include "engine/core/game_object.h"

namespace engine {
class World;
}

namespace Scene {

// The world's slot for a rig of a run without AppMain.
struct ViewerRig {
    engine::Ref<engine::GameObject> cameraSet;
};

// Makes rig the one the player uses in world when AppMain has none.
void PublishViewerRig(engine::World& world, engine::GameObject* rig);

// AppMain's rig, else the published viewer rig; null when neither exists.
CameraSet::CameraBase* PlayerRig();

}  // namespace Scene
