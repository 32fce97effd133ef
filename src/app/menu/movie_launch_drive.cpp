// The end of a launch: the camera glides onto the view point behind the car and rides with it
// while the view whitens; when both the drive and the whiteout are over the stage goes and the
// player scene opens with the entry.
#include "app/core/interfaces/movie_player_interface.h"
#include "app/core/scenes/scene_manager.h"
#include "app/menu/movie_menu.h"
#include "app/menu/stage_manager.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace Scene {

using engine::Log;
using Motif::StageAnimateType;
using Motif::StageManager;

// Starts up to three things in parallel: the camera's glide, the whitening and the car's drive.
// Two flags gate the end: _cameraWhiteout, which the end of the glide sets rather than the
// filter's tween, and _driveAnimateComplete. A part that cannot run sets its flag at once, so the
// launch does not wait for it. _driving keeps a second call from starting it all again.
void MovieMenu::StartDriveAnimate(StageAnimateType type) {
    if (_driving) return;
    _driving = true;
    Log::Info(engine::Fmt("StartDriveAnimate {0}", static_cast<int>(type)));
    _cameraWhiteout = false;
    _driveAnimateComplete = false;
    CameraSet::CameraBase* rig = Rig();
    engine::GameObject* cameraRig = rig ? rig->cameraRig.get() : nullptr;
    StageManager* stage = StageManager::Origin();
    engine::GameObject* viewPoint = stage && stage->loaded() ? stage->carBackViewPoint() : nullptr;
    engine::Ref<MovieMenu> self(this);
    if (cameraRig && viewPoint) {
        // The rig becomes a child of the view point and so rides with the car. This must come
        // before the pivot is destroyed, or the rig would go with its parent.
        cameraRig->transform().SetParent(&viewPoint->transform(), true);
        if (engine::GameObject* pivot = _cameraRotateRig.get()) world().Destroy(pivot);
        _cameraRotateRig.Reset();
        const engine::Vec3 start = cameraRig->transform().localPosition();
        engine::Ref<engine::GameObject> camera(cameraRig);
        engine::Ref<engine::GameObject> point(viewPoint);
        engine::Tween::Value(gameObject(), 0, 1, 3.5f)
            .SetEase(engine::Ease::InOutCubic)
            .OnUpdate([camera, point, start](float v) {
                engine::GameObject* c = camera.get();
                // Stops moving the rig once it has been taken off the view point, as
                // ReturnCameraRig does. A start of (0, 2, -4) gives (0, 0.5, -1) at v = 0.75 and
                // ends at zero, on the view point itself.
                if (c && point && c->transform().parent() == &point->transform())
                    c->transform().setLocalPosition(start * (1 - v));
            })
            .OnComplete([self] {
                MovieMenu* menu = self.get();
                if (!menu) return;
                menu->_cameraWhiteout = true;
                menu->AnimateComplete();
            });
    } else {
        Log::Error("the car's view point is missing: the camera stays");
        _cameraWhiteout = true;
    }
    // OutCubic has v at 0.875 after half the time, so the view stays clear for 1.75 seconds and
    // whitens in the rest: after 2.625 seconds v is about 0.984 and the alpha 0.875.
    engine::Tween::Value(gameObject(), 0, 1, 3.5f)
        .SetEase(engine::Ease::OutCubic)
        .OnUpdate([self](float v) {
            MovieMenu* menu = self.get();
            if (CameraSet::CameraBase* r = menu ? menu->Rig() : nullptr)
                r->setFilterColor(engine::Color(0.8f, 0.8f, 0.8f, WhiteoutAlpha(v)));
        })
        .OnComplete([self] {
            MovieMenu* menu = self.get();
            CameraSet::CameraBase* r = menu ? menu->Rig() : nullptr;
            // The background takes the filter's grey, opaque, so the empty parts of the view keep
            // that colour when the filter is cleared.
            if (engine::Camera* camera = r ? r->centerCamera.get() : nullptr)
                camera->backgroundColor = engine::Color(0.8f, 0.8f, 0.8f, 1);
        });
    if (stage && stage->loaded()) {
        stage->AnimateStart(type, [self](StageAnimateType t) {
            if (MovieMenu* menu = self.get()) menu->DriveComplete(t);
        });
    } else {
        // Without a loaded stage there was no view point either, so both flags are set and the
        // scene changes at once.
        _driveAnimateComplete = true;
        AnimateComplete();
    }
}

void MovieMenu::DriveComplete(StageAnimateType /*type*/) {
    _driveAnimateComplete = true;
    AnimateComplete();
}

// With resetPosition the rig's own ResetTransform does the work; without it only the parent
// changes, and only if the camera rig hangs somewhere else.
void MovieMenu::ReturnCameraRig(bool resetPosition) {
    CameraSet::CameraBase* rig = Rig();
    engine::GameObject* cameraRig = rig ? rig->cameraRig.get() : nullptr;
    if (!cameraRig) return;
    if (resetPosition) {
        rig->ResetTransform();
        return;
    }
    if (cameraRig->transform().parent() != &rig->transform())
        cameraRig->transform().SetParent(&rig->transform(), true);
}

// Called at the end of both the glide and the drive. The first call finds the other flag unset and
// returns; the second one goes on.
void MovieMenu::AnimateComplete() {
    if (!_driveAnimateComplete || !_cameraWhiteout) return;
    // Must come before Unload: the camera rig still hangs on the car's view point and would go
    // with the stage.
    ReturnCameraRig(true);
    if (CameraSet::CameraBase* rig = Rig()) rig->setFilterColor(engine::Color(0, 0, 0, 0));
    if (StageManager* stage = StageManager::Origin()) stage->Unload();
    // The menu is gone when the player arrives: the callback carries the entry itself.
    const Models::MovieParams movie = _selectedMovie;
    Log::Info(engine::Fmt("ChangeScene MoviePlayer {0}", movie.title));
    // The player needs the entry itself, which it takes in the callback.
    SceneManager::ChangeScene(SceneName::MoviePlayer, [movie](Interface::IScene* scene) {
        // The player is looked up by its interface in the new scene; if it is missing, the error
        // is logged and no movie starts.
        auto* player =
            scene ? scene->gameObject().GetComponent<Interface::IMoviePlayer>() : nullptr;
        if (!player) {
            Log::Error("the player scene has no MoviePlayer");
            return;
        }
        player->PlayMovie(movie);
    });
}

}  // namespace Scene
