#pragma once
// What the touch and the VR settings views share: the first page listing the settings, one page
// per setting, and the way between them. Opening fade 0.5 s; a press waits 0.25 s, the page left
// fades out in 0.25 s and the page entered fades in in 0.25 s; back on the first page fades the
// view out in 0.5 s and dispatches Result once. The variants differ in what a page's panel, the
// decoration and the back button are: a page is driven through the fade group on its object
// (IFadeGroup) and its choice panel (ISettingMenuPage), the back button through IPressable.
//
// Presses that arrive while a page change or the closing runs are ignored: a second change would
// reopen a page that is already being left, a second close would give a second Result. When the
// view closes after any setting was changed, config.json is written, so nothing chosen here waits
// for the next quit (a lens changed alone would otherwise).
#include <functional>
#include <vector>

#include "app/core/interfaces/setting_menu_interface.h"
#include "app/core/interfaces/ui_event_type.h"
#include "app/records/types.h"
#include "app/ui/panels/fade_group.h"
#include "app/ui/panels/pressable.h"
#include "app/ui/panels/view_dispatcher.h"
#include "app/ui/setting_menu/setting_menu_page.h"
#include "app/ui/setting_menu/setting_menu_panel_type.h"
#include "engine/core/game_object.h"

namespace UI {

class SettingMenuBase : public ViewDispatcher<UI::EventType, Interface::ISettingMenu> {
  public:
    static constexpr float kOpenTime = 0.5f;
    static constexpr float kPauseTime = 0.25f;
    static constexpr float kPageFadeTime = 0.25f;
    static constexpr float kCloseTime = 0.5f;

    // The pages' objects, indexed by SettingMenuPanelType; each carries a page
    // (ISettingMenuPage) and its panel. Set when the template is built.
    std::vector<engine::Ref<engine::GameObject>> panels;

    SettingMenuPanelType active() const { return _active; }
    float childAlpha() const { return _childAlpha; }
    void setChildAlpha(float alpha);
    // The opening fade has ended and the view takes presses.
    bool opened() const { return _opened; }
    bool changing() const { return _changing; }
    bool closing() const { return _closing; }

    ISettingMenuPage* page(size_t i) const;

  protected:
    void OnEnable() override;

    // The back button was pressed (after the variant's own click handling).
    void BackPressed();

    // --- what the variants supply ---
    // Where the view shows itself.
    virtual void Place() {}
    // Number of pages the first page offers, itself included.
    virtual size_t requiredPages() const = 0;
    // The decoration takes the view's alpha: 2D graphics or 3D renderers.
    virtual void ApplyChildAlpha(float alpha) = 0;
    virtual IPressable& back() = 0;

  private:
    void PageResult(const Services::EventDispatcher<UI::EventType>::Event& e);
    void FadeAnimation(std::function<void()> callback);
    void SetPageButtons(size_t i, bool on);
    // The decoration and the page on show together, from -> to over time seconds.
    void FadeView(float from, float to, float time, std::function<void()> done);
    IFadeGroup* PageFade(size_t i) const;
    void SetPageAlpha(size_t i, float alpha);
    void CheckParts();
    void SubscribeBack();
    void Close();
    void SaveIfChanged();

    SettingMenuPanelType _active = SettingMenuPanelType::Menu;
    float _childAlpha = 0;
    bool _enabledOnce = false;
    bool _opened = false;
    bool _changing = false;
    bool _closing = false;
    bool _resulted = false;
    Types::LanguageType _lang = Types::LanguageType::None;
    Types::RegionType _region = Types::RegionType::None;
    Types::LensType _lens = Types::LensType::None;
};

// The parts of a variant: decoration and back button of the variant's own kind (TouchPressable
// or GazePressable).
template <class Pressable>
class SettingMenuOf : public SettingMenuBase {
  public:
    // Decoration: takes the view's alpha. Set when the template is built.
    std::vector<engine::Ref<engine::GameObject>> children;
    engine::Ref<typename Pressable::Button> btnBack;

  protected:
    IPressable& back() override { return _back; }

  private:
    Pressable _back{btnBack};
};

}  // namespace UI
