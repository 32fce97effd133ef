#pragma once
// The VR tutorial (gaze, and the head-mounted display): the same pages, dots, next and skip as
// the touch tutorial, made of 3D objects and gaze buttons. It fades in at once when started and
// switches the stage's buttons off meanwhile; a page's clip plays on the movie surface, and the
// page fades in when its clip has started (or failed, or shown nothing for 3 s). Closing happens
// once: the buttons' colliders go off, the pending clip step is dropped, and Result is
// dispatched a single time however the player restarts during the closing fade.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/camera/gaze_buttons/vr_button.h"
#include "app/core/event_dispatcher.h"
#include "app/core/interfaces/tutorial_interface.h"
#include "app/ui/tutorial/vr_tutorial_panel.h"
#include "engine/core/subject.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/video/media_player.h"

namespace UI {

class VRTutorial : public Services::EventDispatcher<Types::TutorialEvent>,
                   public Interface::ITutorial {
  public:
    static constexpr float PAGER_MARGIN = 0.075f;
    static constexpr float CLIP_PATIENCE = 3.0f;
    // Characters a caption line holds under the movie surface.
    static constexpr int CAPTION_WIDTH = 56;

    // --- set by the template ---
    std::shared_ptr<engine::Texture2D> onImage, offImage, okImage;
    engine::Ref<VRButton> skip, next;
    engine::Ref<VRTutorialPanel> movie;
    engine::Ref<engine::TextMesh> text;
    engine::Ref<engine::GameObject> pager;
    // The page clips, relative to the packed assets; its length is the number of pages.
    std::vector<std::string> movieList;
    // The player the template binds; handed over by SetMovieInstance when first enabled.
    engine::Ref<engine::MediaPlayer> moviePlayer;

    void AddEventListener(Types::TutorialEvent t, EventHandler h) override {
        EventDispatcher::AddEventListener(t, std::move(h));
    }
    void RemoveEventListener(Types::TutorialEvent t, const EventHandler& h) override {
        EventDispatcher::RemoveEventListener(t, h);
    }
    engine::GameObject& gameObject() const override { return Component::gameObject(); }

    // Connects the movie surface to the player, listens to it and loads page 0's clip.
    void SetMovieInstance(engine::MediaPlayer* player);
    void StartTutorial() override;
    void SetButtonEnabled(bool enabled);
    void OnVideoEvent(engine::MediaPlayerEvent e);

    int current() const { return _current; }
    int pageCount() const { return static_cast<int>(movieList.size()); }
    bool buttonEnabled() const { return _buttonEnabled; }
    bool closing() const { return _closing; }
    const std::vector<engine::Ref<engine::GameObject>>& pagers() const { return _pager; }

  protected:
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void LoadMovie(int index, std::function<void()> callback);
    void RunLoaded(const std::string& why);
    void SkipPress(const VRButton::Event& e);
    void NextPress(const VRButton::Event& e);
    void PageShown();
    void SetPageAlpha(float alpha);
    void Close();

    engine::Ref<engine::MediaPlayer> _mediaPlayer;
    std::vector<engine::Ref<engine::GameObject>> _pager;
    std::function<void()> _movieLoaded;
    float _loadStartedAt = 0;
    int _current = 0;
    bool _buttonEnabled = true;
    bool _enabledOnce = false;
    bool _started = false;
    bool _closing = false;
    engine::Subscription _videoEvents;
};

}  // namespace UI
