#pragma once
// What the touch and the VR tutorial share: the pages, the clip a page waits for, next and skip,
// and the closing. Next fades the page (clip and caption) out in 0.25 s, loads the next page's
// clip and fades the page in again once the clip shows (0.25 s); on the last page next and skip
// close the view: the buttons go off, the view's fade group fades out (0.5 s), the stage's
// buttons come back on and Result is dispatched once.
//
// A clip that fails to open or decode, or shows nothing for 3 s, no longer holds its page: the
// page goes on without a picture, so the tutorial can never stay invisible or stuck with its
// buttons off. The variants supply their parts: the buttons (IPressable), the player, how a clip
// is opened, the caption, the page dots and the page's alpha.
#include <functional>
#include <string>
#include <vector>

#include "app/core/interfaces/tutorial_interface.h"
#include "app/ui/panels/fade_group.h"
#include "app/ui/panels/pressable.h"
#include "app/ui/panels/view_dispatcher.h"
#include "app/ui/panels/view_parts.h"
#include "engine/video/media_player.h"

namespace UI {

class TutorialBase : public ViewDispatcher<Types::TutorialEvent, Interface::ITutorial> {
  public:
    // How long a page waits for its clip's first picture before it goes on without one.
    static constexpr float kClipPatience = 3.0f;
    static constexpr float kViewFadeTime = 0.5f;
    static constexpr float kPageFadeTime = 0.25f;

    // One entry per page (the page's clip in VR); its length is the number of pages. Set by the
    // template.
    std::vector<std::string> movieList;

    void StartTutorial() override;
    void SetButtonEnabled(bool enabled);

    int current() const { return _current; }
    int pageCount() const { return static_cast<int>(movieList.size()); }
    bool buttonEnabled() const { return _buttonEnabled; }
    bool closing() const { return _closing; }

  protected:
    void Update() override;

    // Waits for page index's clip, then runs callback once.
    void LoadPage(int index, std::function<void()> callback);
    // The clip on show has its picture: the page's pending step runs.
    void ClipShown();
    // The page's clip shows nothing: its step runs anyway, without a picture.
    void GoOnWithoutClip(const std::string& why);
    // The view's fade group fades in; the buttons come on at its end.
    void FadeViewIn();
    IFadeGroup* viewFade() const { return Component::gameObject().GetComponent<IFadeGroup>(); }
    // Logs once what is missing; the variant adds its own parts.
    void CheckParts();

    // --- what the variants supply ---
    virtual engine::MediaPlayer* player() const = 0;
    virtual IPressable& skipButton() = 0;
    virtual IPressable& nextButton() = 0;
    virtual void NeedParts(ViewParts& /*parts*/) const {}
    // The variant's part of the start, once the player is there.
    virtual void Starting() = 0;
    // Opens page index's clip; an empty answer, or why the page goes on without it.
    virtual std::string OpenClip(int index) = 0;
    virtual void ClipMissing() {}
    virtual void ShowCaption(int page) = 0;
    virtual void MarkDot(int page, bool on) = 0;
    virtual void LastPageShown() {}
    virtual void ApplyPageAlpha(float alpha) = 0;
    // A page change fades out (true) or in (false).
    virtual void PageFading(bool /*out*/) {}

  private:
    void SkipPress();
    void NextPress();
    void PageShown();
    // The clip and caption from -> to over the page fade.
    void FadePage(float from, float to, std::function<void()> done);
    void Close();

    std::function<void()> _pending;
    float _loadStartedAt = 0;
    int _current = 0;
    bool _buttonEnabled = true;
    bool _started = false;
    bool _closing = false;
};

}  // namespace UI
