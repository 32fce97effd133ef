#pragma once
// The VR tutorial (gaze, and the head-mounted display): the same pages, dots, next and skip as
// the touch tutorial (the flow is TutorialBase's), made of 3D objects and gaze buttons. It fades
// in at once when started and switches the stage's buttons off meanwhile; a page's clip plays on
// the movie surface, and the page fades in when its clip has started (or failed, or shown nothing
// for 3 s). Closing happens once: the buttons' colliders go off, the pending clip step is
// dropped, and Result is dispatched a single time however the player restarts during the
// closing fade.
#include <memory>
#include <string>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/ui/panels/pressable.h"
#include "app/ui/tutorial/tutorial_base.h"
#include "app/ui/tutorial/vr_tutorial_panel.h"
#include "engine/core/subject.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/video/media_player.h"

namespace UI {

class VRTutorial : public TutorialBase {
  public:
    static constexpr float PAGER_MARGIN = 0.075f;
    // Characters a caption line holds under the movie surface.
    static constexpr int kCaptionWidth = 56;

    // --- set by the template ---
    std::shared_ptr<engine::Texture2D> onImage, offImage, okImage;
    engine::Ref<VRButton> skip, next;
    engine::Ref<VRTutorialPanel> movie;
    engine::Ref<engine::TextMesh> text;
    engine::Ref<engine::GameObject> pager;
    // The player the template binds; handed over by SetMovieInstance when first enabled.
    engine::Ref<engine::MediaPlayer> moviePlayer;

    // Connects the movie surface to the player, listens to it and loads page 0's clip.
    void SetMovieInstance(engine::MediaPlayer* player);
    void OnVideoEvent(engine::MediaPlayerEvent e);

    const std::vector<engine::Ref<engine::GameObject>>& pagers() const { return _pager; }

  protected:
    void OnEnable() override;
    void OnDestroy() override;

    engine::MediaPlayer* player() const override { return _mediaPlayer.get(); }
    IPressable& skipButton() override { return _skip; }
    IPressable& nextButton() override { return _next; }
    void NeedParts(ViewParts& parts) const override;
    void Starting() override;
    std::string OpenClip(int index) override;
    void ShowCaption(int page) override;
    void MarkDot(int page, bool on) override;
    void LastPageShown() override;
    void ApplyPageAlpha(float alpha) override;
    void PageFading(bool out) override;

  private:
    GazePressable _skip{skip};
    GazePressable _next{next};
    engine::Ref<engine::MediaPlayer> _mediaPlayer;
    std::vector<engine::Ref<engine::GameObject>> _pager;
    bool _enabledOnce = false;
    engine::Subscription _videoEvents;
};

}  // namespace UI
