#pragma once
// The disclaimer of a movie launch: the "disclaimer" text block shown page by page, a row of
// page dots (frame 0 marks the page shown), previous and next buttons that appear only where
// there is a page to go to, and an accept button whose press dispatches Complete. Accepting is
// the only way on; there is no decline.
//
// The three buttons take gaze presses only between the end of a fade-in and the start of the
// next fade-out; a fade-in overtaken by a fade-out leaves them off.
#include <string>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/ui/download/disclaimer_pages.h"
#include "app/ui/panels/vr_event_panel.h"
#include "app/ui/panels/vr_sprite.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace UI {

class VRDisclaimer : public VREventPanel {
  public:
    static constexpr const char* kTemplateName = "VRDisclaimer";
    static constexpr const char* kTextBlock = "disclaimer";
    static constexpr float kDotSpacing = 0.075f;
    static constexpr float kTextFadeSeconds = 0.25f;

    // --- set on the template ---
    engine::Ref<engine::TextMesh> text;
    engine::Ref<VRSprite> pager;  // the first page dot; the others are copies
    engine::Ref<VRButton> btnAccept, btnPrev, btnNext;
    // The text area of the panel: longer pages of the text block are cut to fit it (no cutting
    // while it has no lines).
    TextArea textArea;
    // The widest the dot row may be (metres); with more pages than fit, pageLabel shows "3 / 50"
    // instead of the dots. 0: no limit.
    float maxDotRowWidth = 0;
    engine::Ref<engine::TextMesh> pageLabel;

    float alpha() const override { return _alpha; }
    // Every child's "_Alpha", every page dot's alpha and the text colour's alpha (white).
    void setAlpha(float value) override;
    // The base fade-in, then the buttons on, then callback.
    void FadeIn(float time, FadeCallback callback = nullptr) override;
    // The buttons off at once, then the base fade-out and callback.
    void FadeOut(float time, FadeCallback callback = nullptr) override;

    bool buttonEnabled() const { return _buttonEnabled; }
    // Switches the colliders of the accept, previous and next buttons.
    void setButtonEnabled(bool enabled);

    // --- read by owners and tests ---
    int current() const { return _current; }
    const std::vector<std::string>& pages() const { return _textPages; }
    // One dot per page, none with fewer than two pages or more than the row holds.
    const std::vector<engine::Ref<VRSprite>>& dots() const { return _pagerList; }

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    // Runs once, on the first frame or at the first fade, whichever comes first.
    void SetUp();
    void SetPageNavigation();
    void PressNext(const VRButton::Event& e);
    void PressPrev(const VRButton::Event& e);
    void PressAccept(const VRButton::Event& e);
    void ChangeText();
    void SetTextAlpha(float value);
    void ShowPageNumber();

    std::vector<engine::Ref<VRSprite>> _pagerList;
    std::vector<std::string> _textPages;
    int _current = 0;
    bool _buttonEnabled = false;
    bool _setUp = false;
    unsigned _fadeSerial = 0;  // bumped by every fade-out; a fade-in that sees it move ends inert
    float _textAlpha = 1;      // the page-change fade's share of the text alpha
};

}  // namespace UI
