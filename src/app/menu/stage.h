#pragma once
// The stage behind the menu: a base and a car with their animators, shutters, signal lamps,
// lights with glows, a room window, two domes and the stage buttons. It offers the menu its
// named animations, the light switch and planetarium mode. Every reference is the template's.
#include <functional>
#include <memory>
#include <vector>

#include "app/menu/shooting_stars.h"
#include "app/menu/stage_animate_type.h"
#include "app/menu/stage_dome.h"
#include "app/menu/stage_menu.h"
#include "app/menu/stage_shutter.h"
#include "app/menu/stage_signal.h"
#include "app/ui/panels/vr_panel.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace Motif {

class Stage : public engine::Component {
  public:
    // Called with the animation that has finished.
    using Completed = std::function<void(StageAnimateType)>;

    static constexpr float OFF_BRIGHTNESS = 0.2f;
    static constexpr float OFF_REFLECTION = 0.5f;
    static constexpr float kLightSeconds = 0.1f;
    static constexpr float kPlanetaSeconds = 1.0f;
    static constexpr float kDriveSeconds = 4.0f;
    // The car model travels this far along its parent's -y during a drive.
    static constexpr float kDriveDistance = 4000 * 0.01f;

    // --- set by the template ---
    engine::Ref<engine::GameObject> stageBase;
    engine::Ref<engine::GameObject> stageCar;
    engine::Ref<engine::GameObject> stageCarModel;
    engine::Ref<engine::GameObject> stageCameraPos;
    engine::Ref<engine::GameObject> stagePlanetaBloom;
    engine::Ref<StageDome> stageDome;
    engine::Ref<StageDome> stagePlanetaDome;
    engine::Ref<StageMenu> stageMenu;
    engine::Ref<ShootingStars> shootingStars;
    engine::Ref<UI::VRPanel> labelSetting;
    engine::Ref<UI::VRPanel> labelTutorial;
    engine::Ref<UI::VRPanel> labelResetRotate;
    engine::Ref<UI::VRPanel> labelPlaneta;  // under the planetarium button, with the other two
    engine::Ref<StageSignals> signals;
    std::vector<engine::Ref<StageShutter>> stageShutter;
    std::vector<engine::Ref<engine::Light>> stageLights;
    engine::Ref<engine::GameObject> carBackViewPoint;
    engine::Ref<engine::Renderer> roomWindowRenderer;
    std::shared_ptr<engine::Material> lightBlooms1;
    std::shared_ptr<engine::Material> lightBlooms2;
    std::vector<engine::Ref<engine::Renderer>> lightBloomRenderer1;
    std::vector<engine::Ref<engine::Renderer>> lightBloomRenderer2;
    std::shared_ptr<engine::Material> homeStarBloom;
    std::vector<engine::Ref<engine::Renderer>> homeStarBloomRender;

    void AnimateStart(StageAnimateType type, Completed c);
    void SetLight(bool l);
    void SetPlanetaMode(bool f);
    float brightness() const { return _brightness; }
    void setBrightness(float value);
    bool lightState() const { return _lightState; }
    bool planetaMode() const { return _planetaMode; }
    void SetBloomAlpha(float v);
    void SetRoomWindowEmmision(float v);

    // What the set-up recorded and made (tests and the manager read them).
    const std::vector<float>& defaultBrightness() const { return _defaultBrightness; }
    float areaBrightness() const { return _areaBrightness; }
    const std::shared_ptr<engine::Material>& lightBloom(int i) const { return _lightBlooms[i & 1]; }
    const std::shared_ptr<engine::Material>& homeStarBloomCopy() const { return _homeStarBloom; }
    engine::Animator* baseAnimator() const { return _baseAnimator.get(); }
    engine::Animator* carAnimator() const { return _carAnimator.get(); }

  protected:
    // The set-up runs when the stage is made rather than on its first frame: the manager hands
    // the stage to its callers as soon as it arrives, and they switch lights and modes at once.
    void Awake() override;

  private:
    void SetUp();
    engine::Routine CarRoutine(StageAnimateType type, const char* trigger, Completed c);
    void Drive(StageAnimateType type, int k, Completed c);
    void Trigger(const char* name);

    std::shared_ptr<engine::Material> _lightBlooms[2];
    std::shared_ptr<engine::Material> _homeStarBloom;
    engine::Ref<engine::Animator> _baseAnimator;
    engine::Ref<engine::Animator> _carAnimator;
    std::vector<float> _defaultBrightness;
    float _areaBrightness = 1;
    float _brightness = 1;
    bool _lightState = true;
    bool _planetaMode = false;
    bool _setUp = false;
};

}  // namespace Motif
