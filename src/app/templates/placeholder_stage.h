#pragma once
// Stands in for the stage manager until the stage is built: a quiet showroom floor with a pool
// of light, a backdrop, and a sign naming the scene the run is in (its views are placeholders
// too). It reports its stage as loaded at once, so the start scene can place the camera and move
// on. Installed only when no stage manager hook is installed; a real one replaces the hook.
#include "app/core/interfaces/stage_manager_interface.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace UI {

class PlaceholderStageManager : public engine::Component, public Interface::IStageManager {
  public:
    // Where the camera stands in front of the stage: eye height, at the middle.
    static constexpr float EYE_HEIGHT = 1.7f;
    static constexpr float SIGN_DISTANCE = 4.0f;

    void SetLight(bool light) override;
    bool loaded() const override { return static_cast<bool>(_stage); }
    engine::Vec3 cameraPos() const override { return {0, EYE_HEIGHT, 0}; }
    engine::GameObject* stage() const { return _stage.get(); }

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::Ref<engine::GameObject> _stage;
    engine::Ref<engine::MeshRenderer> _pool;
    engine::Ref<engine::TextMesh> _title;
    engine::Ref<engine::TextMesh> _caption;
    uint64_t _shownSerial = 0;  // the scene object the sign names (0: none)
    bool _shownAny = false;
};

// Installs the stand-in as the root's stage manager hook unless one is installed.
void InstallPlaceholderStage();

}  // namespace UI
