#pragma once
// A movie player component: opens a local file (absolute, or relative to the packed assets),
// plays, pauses, loops and seeks, and presents decoded pictures by the frame clock. Decoding runs
// on the decoder's thread; Update only takes what is ready.
//
// Events, in the order a file produces them: FirstFrameReady (the first picture of every opened
// file is there, even when it was opened paused), Started (playback begins), FinishedPlaying (the
// last picture was shown; never while looping), Error (the file cannot be opened or decoded; the
// player then stays stopped and may open another file).
//
// A file's sound plays through the current audio device; while it does, the sound is the
// clock the pictures follow. Without sound (or with the null device of headless runs) the frame
// clock is.
//
// With a fixed-step clock (headless runs) the player waits for the decoder instead of dropping
// late pictures, so a scripted run shows the same pictures at the same frames every time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/subject.h"
#include "engine/render/material.h"
#include "engine/video/movie_layout.h"
#include "engine/video/video_decoder.h"

namespace engine {

enum class MediaPlayerEvent { FirstFrameReady, Started, FinishedPlaying, Error };

class MediaPlayer : public Component {
  public:
    MediaPlayer();
    ~MediaPlayer() override;

    // Replaces the open file; false (and Error raised on the next frame) for an empty path.
    bool OpenMedia(const std::string& path, bool autoStart = true);
    void Play();
    // Honoured at once, also while the file is still opening.
    void Pause();
    // Closes the file; the picture goes.
    void Stop();
    // Goes to the picture at ms: the key picture before it shows at once, then the picture at ms,
    // decoded forward from there (also while paused). The picture the seek lands on is logged
    // with the time asked for.
    void SeekTo(int64_t ms);
    // The loudness of the file's sound, 0 (silent) to 1; kept across files opened later.
    void setVolume(float volume);
    float volume() const { return _volume; }
    // Opens path ahead on a decoder of its own, so that a later OpenMedia of the same path shows
    // its first picture at once. At most two files wait like this (the two sections a choice
    // leads to); the oldest goes first, and every one goes at the next OpenMedia.
    void Preload(const std::string& path);
    bool preloaded(const std::string& path) const;
    // The preloaded file's first picture is decoded.
    bool preloadReady(const std::string& path) const;

    bool isPlaying() const { return _state == State::Playing && _wantPlay; }
    bool loop = false;
    // The object the picture is on: an ambisonic track's sound field keeps its turn, so the sound
    // stays with the picture. Null: the player's own object.
    Ref<GameObject> soundFrame;

    int64_t positionMs() const;
    // The sound's clock (milliseconds of the file, by the samples the device has taken) while
    // the sound drives the pictures; empty when the frame clock does.
    std::optional<double> soundClockMs() const {
        if (!SoundClocked()) return std::nullopt;
        return ClockMs();
    }
    int64_t durationMs() const { return _info.durationMs; }
    const video::VideoInfo& info() const { return _info; }
    const std::string& path() const { return _path; }
    const std::string& lastError() const { return _lastError; }

    // The picture on show (null before the first one of the open file).
    const std::shared_ptr<const video::Picture>& picture() const { return _picture; }
    // Counts pictures shown since creation; a change means a new picture to upload.
    uint64_t pictureSerial() const { return _pictureSerial; }

    Subject<MediaPlayerEvent>& events() { return _events; }

    // Shows the pictures through this material: its "_TexY", "_TexU" and "_TexV" textures get
    // the planes (single-channel, with the decoder's row stride, read straight from the
    // decoder's memory, which the textures hold until the renderer has uploaded them), updated
    // whenever a new picture is on show; "_MainTex"'s scale and offset turn the decoder's top-down
    // rows upright.
    void BindPicture(std::shared_ptr<Material> material);
    // The bound material follows the movie's layout (movie_layout.h), decided when the file
    // opens: "_Layout" (0 mono, 1 top-bottom, 2 side-by-side), "_Projection" (ProjectionStep)
    // and "_Fov" (a fisheye lens's field of view, degrees). The overrides beat what the file says.
    void setLayoutOverride(std::optional<video::StereoLayout> layout);
    void setLayoutOverrides(const video::LayoutOverrides& overrides);
    // The open file's layout and the rules that decided it.
    const video::LayoutDecision& layout() const { return _layout; }
    // "_Projection"'s value for a projection: 0 the sphere's own picture coordinates (a full
    // panorama, or a flat film on its screen), 1 half sphere, 2 fisheye, 3 two fisheyes, 4 cube
    // 3x2, 5 cube 6x1, 6 equi-angular cube.
    static float ProjectionStep(video::Projection projection);
    // The plane textures (Y, U, V); empty until a picture was bound and shown.
    const std::shared_ptr<Texture2D>& planeTexture(int plane) const { return _planes[plane]; }

    // True while the decoder has work the frame loop may be waiting for.
    bool busy() const;
    // Defaults to the world's clock: fixed step waits for the decoder, real time drops late ones.
    void setWaitForDecoder(bool wait) {
        _waitForDecoder = wait;
        _waitChosen = true;
    }

    // Resolves a relative path against the packed assets.
    static std::string ResolvePath(const std::string& path);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // While an ambisonic track plays: tells the sound which way the main camera looks, relative
    // to the picture.
    void PublishListenerHead();
    enum class State { Idle, Opening, Ready, Playing, Ended, Failed };

    void HandleEvents();
    bool TakeFirstPicture();
    void Present();
    void Show(std::shared_ptr<const video::Picture> p);
    void Fail(const std::string& text);
    void Raise(MediaPlayerEvent e);
    void UploadPicture();
    // The plane textures let go of the picture they show without a copy.
    void ReleasePlanes();
    void ApplyLayout();
    void DecideLayout();
    void Advance();
    bool SoundClocked() const { return _audio && _info.hasAudio; }
    // Playback time now: the sound's clock when it has one, else the summed frame times.
    double ClockMs() const;
    // Restarts the sound's clock at the present playback time.
    void Anchor();
    void SilenceSound();

    struct Preloaded {
        std::string path;
        std::unique_ptr<video::VideoDecoder> decoder;
        std::shared_ptr<AudioStream> audio;
    };
    std::vector<Preloaded> _preloaded;
    std::shared_ptr<AudioStream> _audio;
    float _volume = 1;
    std::optional<int64_t> _seekShown;  // a seek whose first picture is not shown yet
    double _anchorMs = 0;
    int64_t _anchorFrames = 0;
    std::unique_ptr<video::VideoDecoder> _decoder;
    State _state = State::Idle;
    bool _wantPlay = false;
    bool _decoderEnded = false;
    bool _waitForDecoder = false;
    bool _waitChosen = false;
    double _clockMs = 0;
    std::string _path;
    std::string _lastError;
    std::string _pendingError;
    video::VideoInfo _info;
    std::shared_ptr<const video::Picture> _picture;
    std::weak_ptr<Material> _boundMaterial;
    video::LayoutOverrides _overrides;
    video::LayoutDecision _layout;
    std::shared_ptr<Texture2D> _planes[3];
    uint64_t _pictureSerial = 0;
    uint64_t _uploadedSerial = 0;
    Subject<MediaPlayerEvent> _events;
};

}  // namespace engine
