#pragma once
// The touch tutorial on the 2D canvas: pages of a looping clip with a caption, a row of page
// dots, next and skip (the page flow is TutorialBase's). On the last page skip shows the OK
// picture and the last title fades in. The view becomes visible when page 0's first picture is
// ready (or the clip gave up).
//
// It sits on the scene's root object, which it re-parents under the root canvas: the scene's
// destruction then takes the view (and its decoding) with it.
#include <memory>
#include <string>
#include <vector>

#include "app/ui/panels/pressable.h"
#include "app/ui/tutorial/tutorial_base.h"
#include "engine/core/subject.h"
#include "engine/render/sprite.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/graphic.h"
#include "engine/video/media_player.h"

namespace UI {

class Tutorial : public TutorialBase {
  public:
    static constexpr int VideoWidth = 1284;
    static constexpr int VideoHeight = 454;
    static constexpr float PAGER_MARGIN = 40.0f;

    // --- set by the template ---
    std::shared_ptr<engine::Sprite> onImage, offImage, okImage;
    engine::Ref<engine::Button> skip, next;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> pager;
    engine::Ref<engine::Graphic> lastTitle;
    engine::Ref<engine::MediaPlayer> moviePlayer;
    engine::Ref<engine::RawImage> movieView;
    // The clip of each page, relative to the packed assets.
    std::vector<std::string> movies;

    // A picture of the clip on show is ready: runs the page's pending step once.
    void VideoFrameReady();

    const std::vector<engine::Ref<engine::Image>>& pagers() const { return _pager; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    engine::MediaPlayer* player() const override { return moviePlayer.get(); }
    IPressable& skipButton() override { return _skip; }
    IPressable& nextButton() override { return _next; }
    void NeedParts(ViewParts& parts) const override;
    void Starting() override;
    std::string OpenClip(int index) override;
    void ClipMissing() override;
    void ShowCaption(int page) override;
    void MarkDot(int page, bool on) override;
    void LastPageShown() override;
    void ApplyPageAlpha(float alpha) override;

  private:
    void FirstEnable();
    void OnVideoEvent(engine::MediaPlayerEvent e);

    TouchPressable _skip{skip};
    TouchPressable _next{next};
    std::vector<engine::Ref<engine::Image>> _pager;
    bool _enabledOnce = false;
    engine::Subscription _videoEvents;
};

}  // namespace UI
