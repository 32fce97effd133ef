#pragma once
// The companions that give a choice panel its meaning. Each sits on the panel's object; when
// first enabled it finds the panel, preselects the button that matches the configuration and, on
// the panel's Result, writes the chosen value (or, for the menu page, remembers the page). A
// selection outside a companion's table changes nothing.
//
//   SettingPanelLanguage   either variant   Config.language
//   SettingPanelLens       either variant   Config.lens (the VR wizard asks for the lens too)
//   SettingPanelRegion     SettingPanel     Config.region, with a map picture per region
//   VRSettingPanelRegion   VRSettingPanel   the same with 3D maps
//   SettingPanelMenu       SettingPanel     result: Language, Region, Lens, Delete
//   VRSettingPanelMenu     VRSettingPanel   result: Language, Region
#include <vector>

#include "app/core/event_dispatcher.h"
#include "app/ui/panels/panel.h"
#include "app/ui/panels/vr_panel.h"
#include "app/ui/settings/setting_choices.h"
#include "app/ui/settings/setting_panel.h"
#include "app/ui/settings/vr_setting_panel.h"
#include "engine/core/component.h"
#include "engine/ui2d/graphic.h"

namespace UI {

class SettingPanelCompanion : public engine::Component {
  public:
    using PanelEvent = Services::EventDispatcher<UI::EventType>::Event;
    void PanelResult(const PanelEvent& e);
    // The configuration already holds a value this step's choices match.
    bool hasAnswer() const { return Preselection() >= 0; }

  protected:
    void OnEnable() override;
    // The panel's object lacks the panel this companion needs ("not add component" is logged).
    virtual SettingPanelBase* FindPanel() const;
    // After subscribing to Result, before preselecting (the region maps hook in here).
    virtual void Prepare(SettingPanelBase& /*panel*/) {}
    // The button matching the configuration; -1 for none.
    virtual int Preselection() const { return -1; }
    virtual void Chosen(SettingPanelBase& panel, int button) = 0;

    SettingPanelBase* panel() const { return _panel.get(); }

  private:
    engine::Ref<SettingPanelBase> _panel;
    bool _enabledOnce = false;
};

class SettingPanelLanguage : public SettingPanelCompanion {
  protected:
    int Preselection() const override;
    void Chosen(SettingPanelBase& panel, int button) override;
};

class SettingPanelLens : public SettingPanelCompanion {
  protected:
    int Preselection() const override;
    void Chosen(SettingPanelBase& panel, int button) override;
};

// Map i shows region button i: the selected one at the panel's alpha, the other at half of it.
class SettingPanelRegion : public SettingPanelCompanion {
  public:
    std::vector<engine::Ref<engine::Image>> maps;  // set when the template is built
    void SetMapAlpha(float a);

  protected:
    SettingPanelBase* FindPanel() const override;
    void Prepare(SettingPanelBase& panel) override;
    int Preselection() const override;
    void Chosen(SettingPanelBase& panel, int button) override;

  private:
    engine::Ref<Panel> _basePanel;
    engine::Ref<SettingPanel> _settingPanel;
};

class VRSettingPanelRegion : public SettingPanelCompanion {
  public:
    std::vector<engine::Ref<engine::GameObject>> maps;  // set when the template is built
    void SetMapAlpha(float a);

  protected:
    SettingPanelBase* FindPanel() const override;
    void Prepare(SettingPanelBase& panel) override;
    int Preselection() const override;
    void Chosen(SettingPanelBase& panel, int button) override;

  private:
    engine::Ref<VRPanel> _basePanel;
    engine::Ref<VRSettingPanel> _settingPanel;
};

class SettingPanelMenu : public SettingPanelCompanion {
  public:
    SettingMenuPanelType result() const { return _result; }

  protected:
    SettingPanelBase* FindPanel() const override;
    void Prepare(SettingPanelBase& panel) override;
    void Chosen(SettingPanelBase& panel, int button) override;

  private:
    SettingMenuPanelType _result = SettingMenuPanelType::Menu;
};

class VRSettingPanelMenu : public SettingPanelCompanion {
  public:
    SettingMenuPanelType result() const { return _result; }

  protected:
    SettingPanelBase* FindPanel() const override;
    void Prepare(SettingPanelBase& panel) override;
    void Chosen(SettingPanelBase& panel, int button) override;

  private:
    SettingMenuPanelType _result = SettingMenuPanelType::Menu;
};

}  // namespace UI
