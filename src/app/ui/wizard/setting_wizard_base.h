#pragma once
// The first-run wizard's steps, shared by the touch and the VR variant: one choice panel a step,
// each answer moves on after a short pause and cross-fade, a back button from step 1 on, and a
// closing fade after the last answer that ends in Result (once). A step is driven through its
// choice panel and the fade group on its object (IFadeGroup), the back button through
// IPressable, so the variants supply only their parts, their place and their decoration.
//
// Presses are taken only while a step is fully shown: a press (answer or back) during the opening,
// a step change or the closing is ignored, so the step index never leaves the steps and Result
// comes once. While closing, the back button is switched off as well (in VR its collider), since
// the gaze rig presses whatever its collider lets it hit.
#include <functional>
#include <vector>

#include "app/core/interfaces/setting_wizard_interface.h"
#include "app/ui/panels/fade_group.h"
#include "app/ui/panels/pressable.h"
#include "app/ui/panels/view_dispatcher.h"
#include "app/ui/panels/view_parts.h"
#include "app/ui/settings/setting_panel_base.h"
#include "engine/core/routine.h"

namespace UI {

class SettingWizardBase : public ViewDispatcher<UI::EventType, Interface::ISettingWizard> {
  public:
    static constexpr float kOpenTime = 0.5f;
    static constexpr float kPressPause = 0.25f;
    static constexpr float kStepFadeTime = 0.25f;
    static constexpr float kBackFadeTime = 0.25f;
    static constexpr float kCloseTime = 0.5f;

    // The place of the step on show among the steps asked (the step's own index when every
    // step is asked).
    int current() const { return _current; }
    // The indices of the steps asked: those whose setting the configuration does not hold yet.
    const std::vector<int>& asked() const { return _asked; }
    float childAlpha() const { return _childAlpha; }
    void setChildAlpha(float value);
    // A step change, the opening or the closing is running: presses are ignored.
    bool changing() const { return _changing; }
    bool closing() const { return _closing; }

    // A step answered (its Result), and the back button pressed.
    void StepResult(const Event& e);
    void BackPress();

  protected:
    void OnEnable() override;

    // --- what differs between the variants ---
    // Where the view shows itself (the canvas, or the gaze cursor on).
    virtual void Place() {}
    virtual int StepCount() const = 0;
    // Step i's choice panel (null if missing); its object carries the step's fade group.
    virtual SettingPanelBase* Step(int i) const = 0;
    // The back button.
    virtual IPressable& back() = 0;
    // The decoration takes the wizard's alpha: 2D graphics or 3D renderers.
    virtual void ApplyChildAlpha(float a) = 0;
    // The parts the variant needs besides the steps and the back button.
    virtual void NeedParts(ViewParts& /*parts*/) const {}

  private:
    engine::Routine FadeAnimate(bool goNext);
    engine::Routine NothingToAsk();
    // The index of the step at place k among the steps asked.
    int Asked(int k) const { return _asked[static_cast<size_t>(k)]; }
    int AskedCount() const { return static_cast<int>(_asked.size()); }
    // The second half of a step change, once the step left has faded out.
    void EnterStep(bool goNext);
    void LogShown() const;
    void Tween01(float from, float to, float time, std::function<void()> done);
    IFadeGroup* StepFade(int i) const;
    void StepButtons(int i, bool on);
    void StepAlpha(int i, float a);
    void StepActive(int i, bool active);
    void StepShow(int i);
    void StepHide(int i);
    void CheckParts();

    int _current = 0;
    std::vector<int> _asked;
    float _childAlpha = 0;
    bool _changing = true;  // until the opening fade has ended
    bool _closing = false;
    bool _backShown = false;
    bool _enabledOnce = false;
};

// The parts of a variant: decoration, back button and steps, of the variant's own kinds.
// Pressable is TouchPressable or GazePressable; Choice the matching choice panel.
template <class Pressable, class Choice>
class SettingWizardOf : public SettingWizardBase {
  public:
    // --- set when the template is built ---
    std::vector<engine::Ref<engine::GameObject>> children;  // decoration
    engine::Ref<typename Pressable::Button> btnBack;
    std::vector<engine::Ref<Choice>> panels;  // the steps; each object carries a fade group

  protected:
    int StepCount() const override { return static_cast<int>(panels.size()); }
    SettingPanelBase* Step(int i) const override { return panels[static_cast<size_t>(i)].get(); }
    IPressable& back() override { return _back; }

  private:
    Pressable _back{btnBack};
};

}  // namespace UI
