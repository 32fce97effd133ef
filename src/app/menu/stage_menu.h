#pragma once
// The three stage buttons (planetarium mode, settings, tutorial): their box colliders switch
// them on and off for the gaze.
#include "app/core/interfaces/stage_manager_interface.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace Motif {

class StageMenu : public engine::Component, public Interface::IStageMenu {
  public:
    // Set by the template; each button object also carries a VRButton.
    engine::Ref<engine::BoxCollider> objectPlaneta;
    engine::Ref<engine::BoxCollider> objectSetting;
    engine::Ref<engine::BoxCollider> objectTutorial;

    bool enabledPlaneta() const { return Enabled(objectPlaneta); }
    void setEnabledPlaneta(bool v) { SetEnabled(objectPlaneta, v); }
    bool enabledSetting() const { return Enabled(objectSetting); }
    void setEnabledSetting(bool v) { SetEnabled(objectSetting, v); }
    bool enabledTutorial() const { return Enabled(objectTutorial); }
    void setEnabledTutorial(bool v) { SetEnabled(objectTutorial, v); }
    void SetAllEnabled(bool val) override;

  private:
    static bool Enabled(const engine::Ref<engine::BoxCollider>& c) { return c && c->enabled(); }
    static void SetEnabled(const engine::Ref<engine::BoxCollider>& c, bool v) {
        if (engine::BoxCollider* box = c.get()) box->setEnabled(v);
    }
};

}  // namespace Motif
