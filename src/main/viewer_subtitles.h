#pragma once
// The viewer's subtitles: the tracks of the file on show (a --sub file, files beside the movie
// with its name, text tracks inside it), read on a thread of their own when the file opens, and
// drawn by libass on a panel 3 m away a little below the gaze. The panel turns with the viewer's
// heading, a moment behind it, and never with the pitch or roll of the head, so the text stands
// still in the world as the head moves about; in a stereo view it is one object both eyes see at
// the same depth. The text follows the movie's picture on show: it changes on the first picture
// at or after a cue's start and goes on the first at or after its end, seeks and pauses included.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/video/media_player.h"
#include "engine/video/subtitles/subtitle_renderer.h"

class ViewerSubtitles : public engine::Component {
  public:
    static constexpr float kDistance = 3.0f;
    // The panel's centre below the eyes (about 6 degrees at kDistance).
    static constexpr float kPanelY = -0.315f;
    // The time the panel takes to come most of the way round after the head turned.
    static constexpr float kLagSeconds = 0.35f;

    static ViewerSubtitles* Build(engine::World& world);

    // The player of the file on show (null while none), and where the view is.
    std::function<const engine::MediaPlayer*()> media;
    std::function<engine::Transform*()> head;
    // A line for the viewer's overlay.
    std::function<void(const std::string&)> note;

    // A new file is on show: its tracks are read from now on; extraFile (a --sub file) first.
    void Open(const std::string& moviePath, const std::string& extraFile);
    // V: the next track, after the last none, then the first again.
    void Cycle();
    // The panel's heading (degrees), for tests of its lag.
    float panelYaw() const { return _yaw; }

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    struct Job {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::string movie;
        std::unique_ptr<engine::video::subtitles::SubtitleRenderer> renderer;
        std::thread thread;
    };
    void TakeLoaded();
    void Follow();
    void ShowChoice();
    void ReapJobs(bool wait);

    std::unique_ptr<Job> _loading;
    std::vector<std::unique_ptr<Job>> _stopping;  // replaced while reading; joined once done
    std::unique_ptr<engine::video::subtitles::SubtitleRenderer> _renderer;
    std::string _movie;
    std::shared_ptr<engine::Texture2D> _texture;
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::MeshRenderer> _quad;
    float _yaw = 0;
    bool _placed = false;
    bool _shown = false;
};
