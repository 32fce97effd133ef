/*
 * Drives a video decoder from the frame loop: an update drains the decoder's events, moves the
 * state from Opening through Ready and Playing to Ended or Failed, advances the clock and shows
 * the pictures that are due. Playback time is either summed frame times or the audio stream's
 * played frames counted from an anchor, so a jump in _clockMs has to be followed by Anchor. The
 * picture on show is shared with the plane textures, which read its memory directly and must let
 * go when the file is replaced. Event handlers may change the state, so it is tested again after
 * events go out.
 */
#include "engine/video/media_player.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/audio/listener_head.h"
#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
// How long a deterministic run waits for one picture before it calls the decoder stuck.
constexpr auto kDecoderPatience = std::chrono::seconds(10);
}  // namespace

MediaPlayer::MediaPlayer() = default;
MediaPlayer::~MediaPlayer() = default;

std::string MediaPlayer::ResolvePath(const std::string& path) {
    std::filesystem::path p(path);
    // An empty path stays empty; joined to the assets folder it would name the folder itself.
    if (p.is_absolute() || path.empty()) return path;
    return (std::filesystem::path(Application::assetsPath()) / p).string();
}

void MediaPlayer::Awake() {
    // Sets the field directly and leaves _waitChosen false, so the first OpenMedia reads the
    // world's clock again and only then fixes the choice.
    if (!_waitChosen) _waitForDecoder = world().fixedClock();
}

double MediaPlayer::ClockMs() const {
    if (!SoundClocked()) return _clockMs;
    // With an anchor of 2000 ms at frame 48000 and 72000 frames played at 48000 Hz, 24000 frames
    // have passed and the clock reads 2500 ms.
    return _anchorMs + static_cast<double>(_audio->framesPlayed() - _anchorFrames) * 1000.0 /
                           _audio->sampleRate();
}

// Pairs _clockMs with the device's present frame count. _clockMs must already hold the wanted
// time, because ClockMs counts on from this pair.
void MediaPlayer::Anchor() {
    if (!_audio) return;
    _anchorMs = _clockMs;
    _anchorFrames = _audio->framesPlayed();
}

// Goes further than Pause: the stream is cleared as well, so this is for a file that is finished
// or being left, not for one that will resume.
void MediaPlayer::SilenceSound() {
    if (!_audio) return;
    _audio->setPaused(true);
    _audio->Clear();
}

void MediaPlayer::Preload(const std::string& path) {
    if (path.empty() || preloaded(path)) return;
    constexpr size_t kMaxPreloaded = 2;
    // Entries stand in the order they were added, so the front is the oldest: with A and B
    // waiting, preloading C leaves B and C.
    if (_preloaded.size() >= kMaxPreloaded) _preloaded.erase(_preloaded.begin());
    Preloaded p;
    p.path = path;
    p.decoder = std::make_unique<video::VideoDecoder>(video::PreloadDecoderOptions());
    p.audio = AudioDevice::Current().OpenStream();
    // Kept paused until the file is really opened and started, or the preloaded sound would be
    // heard over the movie now playing.
    if (p.audio) p.audio->setPaused(true);
    p.decoder->SetAudioOutput(p.audio);
    // Only the decoder gets the resolved path. The entry keeps the path as given, so OpenMedia
    // must be called with the same spelling to find it.
    p.decoder->Open(ResolvePath(path));
    _preloaded.push_back(std::move(p));
}

bool MediaPlayer::preloaded(const std::string& path) const {
    for (const auto& p : _preloaded) {
        if (p.path == path) return true;
    }
    return false;
}

// False both for a path that was not preloaded and for one whose first picture is still being
// decoded.
bool MediaPlayer::preloadReady(const std::string& path) const {
    for (const auto& p : _preloaded) {
        if (p.path == path) return p.decoder->Front() != nullptr;
    }
    return false;
}

// Takes over the decoder and stream of a matching preload if there is one, else reuses the decoder
// left from the last file, else makes a new pair. The state of the old file is then wiped before
// the new one is opened, and playback itself starts later, in Advance.
bool MediaPlayer::OpenMedia(const std::string& path, bool autoStart) {
    bool ready = false;
    for (auto& p : _preloaded) {
        if (p.path != path || path.empty()) continue;
        SilenceSound();
        // Assigning destroys the old decoder while its stream is still held by _audio; the stream
        // is replaced after it, the same order as in OnDestroy.
        _decoder = std::move(p.decoder);
        // Preload made this decoder with its own options; from now on it gets the queue length of
        // an ordinary one.
        _decoder->SetQueuePictures(video::DecoderOptions{}.queuePictures);
        _audio = std::move(p.audio);
        ready = true;
        break;
    }
    _preloaded.clear();
    if (!_decoder) {
        _decoder = std::make_unique<video::VideoDecoder>();
        _audio = AudioDevice::Current().OpenStream();
        _decoder->SetAudioOutput(_audio);
    }
    if (_audio) {
        _audio->setPaused(true);
        _audio->setVolume(_volume);
    }
    if (!_waitChosen) setWaitForDecoder(world().fixedClock());
    _path = path;
    _info = {};
    _picture.reset();
    // A picture of the old file that has not gone up yet never will.
    ReleasePlanes();
    // A seek left over from the old file would make TakeFirstPicture throw away the new file's
    // opening pictures.
    _seekShown.reset();
    _decoderEnded = false;
    _clockMs = 0;
    _lastError.clear();
    _pendingError.clear();
    _wantPlay = autoStart;
    if (path.empty()) {
        _decoder->Close();
        _state = State::Failed;
        // The error is stored rather than raised here, so a caller can still subscribe after this
        // returns; the next Advance turns it into the Error event.
        _pendingError = "no movie path";
        return false;
    }
    // A preloaded decoder has had its Open call already, in Preload.
    if (!ready) _decoder->Open(ResolvePath(path));
    _state = State::Opening;
    return true;
}

void MediaPlayer::Play() {
    // Going back to Ready lets the next Advance start the stream and raise Started again, as for a
    // newly opened file.
    if (_state == State::Ended) {
        SeekTo(0);
        _state = State::Ready;
    }
    // Resuming from a pause: the clock goes on from the time Pause stored, leaving out frames the
    // device counted after that. In the Opening and Ready states the flag below is enough, as
    // Advance does the rest.
    if (!_wantPlay && _state == State::Playing && _audio) {
        Anchor();
        _audio->setPaused(false);
    }
    _wantPlay = true;
}

void MediaPlayer::Pause() {
    // The time must be stored while _wantPlay is still true. A paused movie stays in the Playing
    // state with _wantPlay false, and a second Pause leaves the stored time alone.
    if (_wantPlay && _state == State::Playing) _clockMs = ClockMs();
    _wantPlay = false;
    if (_audio) _audio->setPaused(true);
}

// The decoder is closed but kept, together with the stream, for the next OpenMedia to reuse.
// Preloaded files stay as they are.
void MediaPlayer::Stop() {
    if (_decoder) _decoder->Close();
    SilenceSound();
    _state = State::Idle;
    _wantPlay = false;
    _picture.reset();
    ReleasePlanes();
    _decoderEnded = false;
    _clockMs = 0;
}

void MediaPlayer::setVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (_audio) _audio->setVolume(_volume);
}

void MediaPlayer::SeekTo(int64_t ms) {
    // A seek is accepted while the file is still opening: _seekShown then tells TakeFirstPicture
    // where the movie begins.
    if (!_decoder || _state == State::Idle || _state == State::Failed) return;
    _decoder->Seek(ms);
    _seekShown = ms;
    // The decoder will deliver pictures again after the seek; with the flag left set, Present
    // could take a momentarily empty queue for the end of the movie.
    _decoderEnded = false;
    _clockMs = static_cast<double>(ms);
    Anchor();
}

int64_t MediaPlayer::positionMs() const {
    // While paused this is the stored time, which a seek has already moved to its target. In the
    // other states it is the time of the picture on show.
    if (_state == State::Playing) return static_cast<int64_t>(_wantPlay ? ClockMs() : _clockMs);
    return _picture ? _picture->ptsMs : 0;
}

void MediaPlayer::BindPicture(std::shared_ptr<Material> material) {
    _boundMaterial = material;
    if (!material) return;
    static const char* const kNames[3] = {"_TexY", "_TexU", "_TexV"};
    for (int i = 0; i < 3; ++i) {
        // The textures are made once and handed to later materials as well, so binding another
        // material does not change the pointers planeTexture returns.
        if (!_planes[i]) {
            _planes[i] = std::make_shared<Texture2D>();
            _planes[i]->setName(std::string("movie") + kNames[i]);
        }
        material->SetTexture(kNames[i], _planes[i]);
    }
    // Rows come top-down from the decoder; textures are read bottom-up.
    material->SetTextureScale("_MainTex", Vec2(1, -1));
    // Together with the scale this maps v to 1 - v: the row at 0 is read from 1, and the row at 1
    // from 0.
    material->SetTextureOffset("_MainTex", Vec2(0, 1));
    ApplyLayout();
    // Shown pictures are numbered from 1, so 0 matches none of them and the upload below is not
    // skipped as already done.
    _uploadedSerial = 0;
    if (_picture) UploadPicture();
}

void MediaPlayer::ApplyLayout() {
    auto material = _boundMaterial.lock();
    // Without a material nothing is lost: BindPicture applies the layout again, so a file may be
    // opened before or after binding.
    if (!material) return;
    const video::MovieLayout& layout = _layout.layout;
    material->SetFloat("_Layout", layout.stereo == video::StereoLayout::TopBottom    ? 1.0f
                                  : layout.stereo == video::StereoLayout::SideBySide ? 2.0f
                                                                                     : 0.0f);
    material->SetFloat("_Projection", ProjectionStep(layout.projection));
    material->SetFloat("_Fov", layout.fovDegrees);
}

float MediaPlayer::ProjectionStep(video::Projection projection) {
    switch (projection) {
        case video::Projection::Equirect360:
        case video::Projection::Flat:
            return 0;
        case video::Projection::Equirect180:
            return 1;
        case video::Projection::Fisheye:
            return 2;
        case video::Projection::DualFisheye:
            return 3;
        case video::Projection::Cubemap3x2:
            return 4;
        case video::Projection::Cubemap6x1:
            return 5;
        case video::Projection::EquiAngularCubemap:
            return 6;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

// Needs _path and the _info of the Opened event. It also runs when the overrides change on an open
// file, so its warnings and the layout line are then logged again.
void MediaPlayer::DecideLayout() {
    _layout = video::DecideLayout(_path, _info, _overrides);
    for (const std::string& w : _layout.warnings) Log::Warning(Fmt("MediaPlayer: {0}", w));
    Log::Info(Fmt("MediaPlayer: layout of {0}: {1}", _path, _layout.Describe()));
    ApplyLayout();
}

void MediaPlayer::setLayoutOverride(std::optional<video::StereoLayout> layout) {
    // Starts from the present overrides, so a forced projection or field of view survives; an
    // empty layout gives the stereo choice back to the file's own rules.
    video::LayoutOverrides o = _overrides;
    o.stereo = layout;
    setLayoutOverrides(o);
}

void MediaPlayer::setLayoutOverrides(const video::LayoutOverrides& overrides) {
    _overrides = overrides;
    // A known width is the sign that the Opened event has come and the full rules can run.
    if (_info.width > 0) {
        DecideLayout();
    } else {
        // Before the file is open only the user's word is known.
        if (overrides.stereo) _layout.layout.stereo = *overrides.stereo;
        if (overrides.projection) _layout.layout.projection = *overrides.projection;
        ApplyLayout();
    }
}

void MediaPlayer::UploadPicture() {
    // BindPicture makes the three textures together, so the first one stands for all of them.
    if (!_picture || !_planes[0] || _boundMaterial.expired()) return;
    if (_uploadedSerial == _pictureSerial) return;
    _uploadedSerial = _pictureSerial;
    const video::Picture& p = *_picture;
    for (int i = 0; i < 3; ++i) {
        // A plane without data leaves its texture as it was.
        if (p.stride[i] <= 0 || !p.plane[i]) continue;
        // The planes go up straight from the decoder's memory; the texture holds the picture
        // until the renderer has uploaded it.
        _planes[i]->SetExternalPixels(p.planeWidth[i], p.planeHeight[i], TextureFormat::R8,
                                      p.plane[i], p.stride[i], _picture);
    }
}

void MediaPlayer::ReleasePlanes() {
    for (auto& plane : _planes) {
        if (plane) plane->ReleaseExternalPixels();
    }
}

bool MediaPlayer::busy() const {
    return _decoder && _decoder->busy();
}

// The order matters: the textures let go of the picture, then the decoder and its writing thread
// end, and only then is the stream cleared, so that thread cannot write into it afterwards.
void MediaPlayer::OnDestroy() {
    ReleasePlanes();
    _preloaded.clear();
    _decoder.reset();  // joins the thread that writes the sound
    SilenceSound();
    _audio.reset();
}

void MediaPlayer::Raise(MediaPlayerEvent e) {
    _events.Publish(e);
}

// The event goes out last, so a handler that opens another file does not have its new state
// overwritten here.
void MediaPlayer::Fail(const std::string& text) {
    SilenceSound();
    _state = State::Failed;
    _wantPlay = false;
    _lastError = text;
    Log::Error(Fmt("media player: {0}", text));
    Raise(MediaPlayerEvent::Error);
}

void MediaPlayer::Show(std::shared_ptr<const video::Picture> p) {
    _picture = std::move(p);
    ++_pictureSerial;
    // The key picture before the target goes up first; the seek has landed with the target's.
    if (_seekShown && _picture->ptsMs + 1 >= *_seekShown) {
        Log::Info(
            Fmt("media: seek to {0} ms shows the picture at {1} ms", *_seekShown, _picture->ptsMs));
        _seekShown.reset();
    }
}

void MediaPlayer::HandleEvents() {
    while (auto e = _decoder->PollEvent()) {
        switch (e->type) {
            case video::DecoderEventType::Opened:
                _info = e->info;
                if (!_info.decoding.empty()) {
                    Log::Info(Fmt("MediaPlayer: decoding {0} with {1}", _path, _info.decoding));
                }
                if (!_info.soundWarning.empty())
                    Log::Warning(Fmt("MediaPlayer: {0}", _info.soundWarning));
                if (_info.sound != video::VideoInfo::Sound::Plain) {
                    Log::Info(Fmt("MediaPlayer: the sound of {0} is ambisonic, heard {1}", _path,
                                  _info.soundRendering));
                }
                DecideLayout();
                break;
            case video::DecoderEventType::EndOfStream:
                _decoderEnded = true;
                break;
            case video::DecoderEventType::Error:
                Fail(e->error);
                // Stops at once: the handler of the Error event may have opened another file or
                // closed this one.
                return;
        }
    }
}

bool MediaPlayer::TakeFirstPicture() {
    auto front = _decoder->Front();
    // A seek made while the file opened starts the movie at its target: the key picture before
    // the target, which a seek later on shows at once, is not the movie's first picture.
    auto skipToTarget = [&] {
        // For a seek to 5000, pictures before 4999 are dropped. If the queue runs dry first, front
        // becomes null and the search goes on in the wait below or in the next frame.
        while (front && _seekShown && front->ptsMs + 1 < *_seekShown) {
            _decoder->PopFront();
            front = _decoder->Front();
        }
    };
    skipToTarget();
    // The file's Opened event comes before its first picture (long before it when the open
    // starts at a point sought to): a deterministic run waits on past it for the picture.
    while (!front && _waitForDecoder && !_decoderEnded &&
           _decoder->WaitForPicture(kDecoderPatience)) {
        HandleEvents();
        // One of the events may have been an error, which has already moved the state to Failed.
        if (_state != State::Opening) return false;
        front = _decoder->Front();
        skipToTarget();
    }
    if (!front) {
        // A waiting run with an idle decoder has nothing more to hope for, so this is an error. In
        // real time the caller simply tries again next frame.
        if (_waitForDecoder && !_decoder->busy() && _state == State::Opening) {
            Fail("the decoder stopped before the first picture of " + _path);
        }
        return false;
    }
    _decoder->PopFront();
    // The clock starts at the picture's own time, not at 0: a file whose first picture is at 80 ms
    // does not begin with an 80 ms gap.
    _clockMs = static_cast<double>(front->ptsMs);
    Show(std::move(front));
    _state = State::Ready;
    Raise(MediaPlayerEvent::FirstFrameReady);
    return true;
}

// Shows the pictures that are due, one after another, until the next one lies ahead of the clock.
// After a slow frame several pass through here and the last one stays on show.
void MediaPlayer::Present() {
    while (_state == State::Playing) {
        auto front = _decoder->Front();
        if (!front) {
            if (_decoderEnded) break;
            // In real time a late decoder just leaves the old picture up for another frame.
            if (!_waitForDecoder) return;
            // Deterministic runs never let the clock overtake the decoder.
            if (!_decoder->WaitForPicture(kDecoderPatience)) {
                // Still busy after the full wait means stuck. Otherwise the decoder may have
                // stopped with an end or error event, which is collected next.
                if (_decoder->busy()) Fail("the decoder is stuck on " + _path);
                HandleEvents();
                // With neither a picture nor an end to act on, give up for this frame rather than
                // loop here.
                if (!_decoder->Front() && !_decoderEnded && _state == State::Playing) return;
                continue;
            }
            HandleEvents();
            continue;
        }
        // Picture times are whole milliseconds; the clock sums frame times and may fall a hair
        // short of the moment a picture is due.
        if (static_cast<double>(front->ptsMs) > _clockMs + 0.5) return;
        _decoder->PopFront();
        Show(std::move(front));
    }
    // The movie is over only when the decoder has reported its end and the queue is empty too;
    // pictures still queued have yet to become due.
    if (_state != State::Playing || !_decoderEnded || _decoder->Front()) return;
    if (loop) {
        // The seek clears the end flag and sets the clock back, while the state stays Playing, so
        // a loop raises neither FinishedPlaying nor Started.
        SeekTo(0);
        return;
    }
    _state = State::Ended;
    SilenceSound();
    Raise(MediaPlayerEvent::FinishedPlaying);
}

void MediaPlayer::Update() {
    Advance();
    PublishListenerHead();
    // Only the newest picture of the frame goes up; ones skipped over never cost an upload.
    UploadPicture();
}

void MediaPlayer::PublishListenerHead() {
    if (_info.sound == video::VideoInfo::Sound::Plain || !isPlaying()) return;
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Transform& frame = soundFrame ? soundFrame->transform() : transform();
    // The camera's turn in the frame's own axes: when the camera and the picture's object have the
    // same rotation the result is no turn at all, so the sound moves with the picture.
    const Quat q = glm::inverse(frame.rotation()) * camera->transform().rotation();
    SetListenerHead(HeadTurn{q.w, q.x, q.y, q.z});
}

void MediaPlayer::Advance() {
    // Must come before the state test below: OpenMedia has already set Failed, and that test would
    // return without raising the error.
    if (!_pendingError.empty()) {
        std::string text = std::move(_pendingError);
        // Emptied before Fail, so that a message set by a handler's own OpenMedia call is kept for
        // the next frame.
        _pendingError.clear();
        Fail(text);
        return;
    }
    if (!_decoder || _state == State::Idle || _state == State::Failed) return;
    HandleEvents();
    if (_state == State::Opening && !TakeFirstPicture()) return;
    // Runs in the same frame as the first picture, so an auto-started file can raise
    // FirstFrameReady and Started in one update.
    if (_state == State::Ready && _wantPlay) {
        _state = State::Playing;
        Anchor();
        if (_audio) _audio->setPaused(false);
        Raise(MediaPlayerEvent::Started);
        // The handler of Started may have stopped the player or opened another file.
        if (_state != State::Playing) return;
    }
    if (_state == State::Playing && !_wantPlay && _seekShown) {
        // Paused: the picture sought to goes up at once, and the clock stays where it is.
        if (auto front = _decoder->Front()) {
            // One picture a frame: first the key picture, then those after it, until Show sees the
            // target and clears _seekShown.
            _decoder->PopFront();
            Show(std::move(front));
        }
        return;
    }
    if (_state != State::Playing || !_wantPlay) return;
    if (SoundClocked()) {
        // Stored every frame, because Present compares picture times with _clockMs and not with
        // the stream.
        _clockMs = ClockMs();
    } else {
        _clockMs += world().deltaTime() * 1000.0;
    }
    Present();
}

}  // namespace engine
