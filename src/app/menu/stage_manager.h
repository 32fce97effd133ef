#pragma once
// Keeps the stage across scenes on the application root: loads the "Stage" template once,
// unloads it while a movie plays and loads it again for the menu, and forwards the menu's
// requests to it (ignored while there is no stage).
#include <functional>
#include <vector>

#include "app/core/interfaces/stage_manager_interface.h"
#include "app/menu/stage.h"
#include "engine/core/component.h"

namespace UI {
class VRButton;
}

namespace Motif {

class StageManager : public engine::Component, public Interface::IStageManager {
  public:
    using Callback = std::function<void()>;
    static constexpr const char* kStageTemplate = "Stage";

    static StageManager* Origin();

    bool loaded() const override { return static_cast<bool>(_stage); }
    bool isDone() const { return _isDone; }
    // True while an asynchronous load is under way.
    bool loading() const { return _loading; }
    Stage* stage() const { return _stage.get(); }

    // Work that must be done before the template is asked for, one short step per frame (the
    // template's pictures): returns true once everything is ready. Unset: nothing to wait for.
    std::function<bool()> prepare;

    // Makes the stage available and calls back (not when it is present and active already).
    // A Load while another is under way joins it: one stage, every caller called back.
    void Load(Callback callback);
    // Destroys the stage; a load under way is called off (nothing is installed, nobody called).
    void Unload();

    void AnimateStart(StageAnimateType type, Stage::Completed c);
    void SetLight(bool light) override;
    void SetPlanetaMode(bool f);

    engine::Vec3 cameraPos() const override;
    UI::VRButton* btnPlaneta() const;
    UI::VRButton* btnSetting() const;
    UI::VRButton* btnTutorial() const;
    UI::VRPanel* labelSetting() const;
    UI::VRPanel* labelTutorial() const;
    UI::VRPanel* labelResetCamera() const;
    UI::VRPanel* labelPlaneta() const;
    StageMenu* stageMenu() const;
    // The same, for the tutorial, which switches the stage's buttons through the interface.
    StageMenu* stageMenu() override { return static_cast<const StageManager*>(this)->stageMenu(); }
    // Asked only while a stage exists.
    engine::GameObject* carBackViewPoint() const;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Request();
    void Arrived(engine::GameObject* obj);

    engine::Ref<Stage> _stage;
    std::vector<Callback> _waiting;
    bool _isDone = false;
    bool _loading = false;
    bool _requested = false;  // the template has been asked for
    int _request = 0;         // counts the loads called off; a stage of an older one is stale
};

// Installs the stage manager as the root's stage hook unless one is installed.
void InstallStageManager();

}  // namespace Motif
