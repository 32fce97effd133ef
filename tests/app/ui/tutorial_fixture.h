#pragma once
// The tutorial scene in the real root: small clips drawn by the tutorial clip painter into the
// packed assets' Tutorial/ folder, a stage manager whose buttons count how they were switched,
// and helpers that open the scene as the menu does and wait for the view's states.
#include <string>
#include <vector>

#include "app/core/interfaces/stage_manager_interface.h"
#include "app/ui/tutorial/tutorial.h"
#include "app/ui/tutorial/vr_tutorial.h"
#include "engine/core/component.h"
#include "root_fixture.h"

namespace uitest {

// Stands in for the stage: loaded at once, at eye height, and its buttons record each switch.
class CountingStage : public engine::Component,
                      public Interface::IStageManager,
                      public Interface::IStageMenu {
  public:
    void SetLight(bool) override {}
    bool loaded() const override { return true; }
    engine::Vec3 cameraPos() const override { return {0, 1.7f, 0}; }
    Interface::IStageMenu* stageMenu() override { return this; }
    void SetAllEnabled(bool enabled) override { switches.push_back(enabled); }
    std::vector<bool> switches;
};

class TutorialTest : public RootTest {
  protected:
    void SetUp() override;

    // The stage of the root (null before Start).
    CountingStage* Stage() const;
    // Opens "TutorialSMP" through the scene manager and starts it, as the menu does.
    engine::GameObject* OpenScene();
    UI::Tutorial* TouchView() const;
    // Steps until the touch view has faded in and its buttons take presses.
    bool WaitShown(UI::Tutorial& view, double seconds = 5);
    // Presses a 2D button through the event system at its centre; true when it was hit.
    bool Press(engine::Button* button);
    // Writes bytes that are no movie over a clip.
    void SpoilClip(const std::string& name);
    void RemoveClip(const std::string& name);
    std::string ClipPath(const std::string& name) const { return assets / ("Tutorial/" + name); }

    std::vector<int> results;  // frame numbers of each Result
};

}  // namespace uitest
