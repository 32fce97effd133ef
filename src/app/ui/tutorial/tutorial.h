#pragma once
// The touch tutorial on the 2D canvas: pages of a looping clip with a caption, a row of page
// dots, next and skip. Next fades video and caption out (0.25 s), loads the next page's clip and
// fades them in again once its first picture is there (0.25 s); on the last page next and skip
// (which then shows the OK picture) close the view (0.5 s), switch the stage's buttons back on
// and dispatch Result once.
//
// The view becomes visible when page 0's first picture is ready; a clip that fails to open or
// decode, or shows nothing for 3 s, no longer holds the page: it goes on without a picture, so
// the tutorial can never stay invisible or stuck with its buttons off.
//
// It sits on the scene's root object, which it re-parents under the root canvas: the scene's
// destruction then takes the view (and its decoding) with it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/tutorial_interface.h"
#include "engine/core/subject.h"
#include "engine/render/sprite.h"
#include "engine/ui2d/button.h"
#include "engine/ui2d/graphic.h"
#include "engine/video/media_player.h"

namespace UI {

class Tutorial : public Services::EventDispatcher<Types::TutorialEvent>,
                 public Interface::ITutorial {
  public:
    static constexpr int VideoWidth = 1284;
    static constexpr int VideoHeight = 454;
    static constexpr float PAGER_MARGIN = 40.0f;
    // How long a page waits for its clip's first picture before it goes on without one.
    static constexpr float CLIP_PATIENCE = 3.0f;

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
    // One entry per page; its length is the number of pages.
    std::vector<std::string> movieList;

    void AddEventListener(Types::TutorialEvent t, EventHandler h) override {
        EventDispatcher::AddEventListener(t, std::move(h));
    }
    void RemoveEventListener(Types::TutorialEvent t, const EventHandler& h) override {
        EventDispatcher::RemoveEventListener(t, h);
    }
    engine::GameObject& gameObject() const override { return Component::gameObject(); }

    void StartTutorial() override;
    void SetButtonEnabled(bool enabled);
    // A picture of the clip on show is ready: runs the page's pending step once.
    void VideoFrameReady();

    int current() const { return _current; }
    int pageCount() const { return static_cast<int>(movieList.size()); }
    bool buttonEnabled() const { return _buttonEnabled; }
    bool closing() const { return _closing; }
    const std::vector<engine::Ref<engine::Image>>& pagers() const { return _pager; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void FirstEnable();
    void LoadMovie(int index, std::function<void()> callback);
    // The page's clip shows nothing: its step runs anyway, without a picture.
    void GoOnWithoutPicture(const std::string& why);
    void OnVideoEvent(engine::MediaPlayerEvent e);
    void SkipClick();
    void NextClick();
    void PageShown();
    void SetPageAlpha(float alpha);
    void Close();

    std::vector<engine::Ref<engine::Button>> _buttons;
    std::vector<engine::Ref<engine::Image>> _pager;
    int _current = 0;
    std::function<void()> _callbackLoadMovie;
    float _loadStartedAt = 0;
    bool _buttonEnabled = true;
    bool _enabledOnce = false;
    bool _started = false;
    bool _closing = false;
    engine::Subscription _videoEvents;
};

}  // namespace UI
