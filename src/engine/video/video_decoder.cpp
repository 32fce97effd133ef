/*
 * Runs one decoder thread that either takes the newest command from a single slot or decodes one
 * unit of work, then posts pictures and events for the caller to collect. Caller methods change
 * the shared state under _mutex and signal _wake; the thread answers through _produced. Calls into
 * the movie module run with the lock released, so a module asks through atomics whether it should
 * give up. Results carry the generation of their session, and the push methods compare it under
 * the lock, which drops whatever a replaced file still delivers.
 */
#include "engine/video/video_decoder.h"

#include <algorithm>
#include <atomic>

#include "engine/audio/audio_stream.h"
#include "engine/video/media_module_loader.h"

namespace engine::video {

// One open file: the module's side of it, and this side's answers to what it asks.
struct VideoDecoder::Session final : MediaHost {
    VideoDecoder* owner = nullptr;
    uint64_t generation = 0;
    // Null when no output was set or the opened file has no sound; the methods below then report
    // zeros and swallow samples.
    std::shared_ptr<AudioStream> audioOut;
    // Declared last: the file goes before what it uses.
    std::unique_ptr<MediaFile> file;

    // In the destructor body the overrides and members still exist, so a file that calls its host
    // while closing reaches a whole object.
    ~Session() { file.reset(); }

    // A waiting seek does not make the session obsolete, because Seek keeps the generation; it
    // only makes Interrupting true.
    bool Obsolete() const override { return owner->Obsolete(generation); }
    bool Interrupting() const override { return owner->Interrupting(generation); }
    int sampleRate() const override { return audioOut ? audioOut->sampleRate() : 0; }
    int channels() const override { return audioOut ? audioOut->channels() : 0; }
    void SetSoundRenderer(std::shared_ptr<SoundRenderer> renderer) override {
        if (audioOut) audioOut->SetRenderer(std::move(renderer));
    }
    size_t bufferedFrames() const override { return audioOut ? audioOut->bufferedFrames() : 0; }
    void ClearSound() override {
        if (audioOut) audioOut->Clear();
    }
    // Blocks until the stream has taken all frames. False means a command or shutdown cut it
    // short, and part of the frames may already be in the stream.
    bool WriteSound(const float* samples, size_t frames) override {
        if (!audioOut) return true;
        const auto perFrame = static_cast<size_t>(audioOut->inputChannels());
        size_t done = 0;
        while (done < frames) {
            // Write may take fewer frames than offered. Offsets count samples: with 2 input
            // channels and 100 frames done, the next write starts at sample 200.
            done += audioOut->Write(samples + done * perFrame, frames - done);
            if (done < frames) {
                // The device drains the stream in real time (or not at all while paused).
                if (Interrupting()) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return true;
    }
};

VideoDecoder::VideoDecoder(DecoderOptions options) : _options(options) {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // hardware_concurrency may report 0, hence the floor of 1 above. 16 cores with maxThreads 8
    // give 8 threads; a maxThreads of 0 gives 1, since clamp needs an upper bound no lower than
    // its lower one.
    _threads = std::clamp(static_cast<int>(cores), 1, std::max(1, _options.maxThreads));
    _options.queuePictures = std::max(1, _options.queuePictures);
    _parking.store(_options.preload);
    // Started last, because Run reads the options set above.
    _thread = std::thread([this] { Run(); });
}

VideoDecoder::~VideoDecoder() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        // _stop ends the wait in Run; this copy reaches a module call in progress, which cannot
        // take the lock.
        _stopFlag.store(true);
    }
    _wake.notify_all();
    _thread.join();
}

bool VideoDecoder::Obsolete(uint64_t generation) const {
    return _stopFlag.load() || _latest.load() != generation;
}

bool VideoDecoder::Interrupting(uint64_t generation) const {
    return Obsolete(generation) || _commandWaiting.load();
}

DecoderOptions PreloadDecoderOptions() {
    DecoderOptions o;
    o.queuePictures = 1;
    o.preload = true;
    return o;
}

void VideoDecoder::SetQueuePictures(int pictures) {
    {
        std::lock_guard lock(_mutex);
        _options.queuePictures = std::max(1, pictures);
        _parking.store(false);
    }
    _wake.notify_all();
}

void VideoDecoder::SetAudioOutput(std::shared_ptr<AudioStream> output) {
    std::lock_guard lock(_mutex);
    _audioOutput = std::move(output);
}

// Returns at once; the outcome arrives as an Opened or Error event. Generation, command slot and
// queues change in one locked step, so a late result of the old file is either cleared here or
// refused by the push methods.
uint64_t VideoDecoder::Open(std::string path) {
    uint64_t gen;
    {
        std::lock_guard lock(_mutex);
        gen = ++_generation;
        _latest.store(gen);
        _pending = Command{Command::Open, std::move(path), 0, gen};
        _commandWaiting.store(true);
        _pictures.clear();
        _events.clear();
    }
    _wake.notify_all();
    return gen;
}

void VideoDecoder::Close() {
    {
        std::lock_guard lock(_mutex);
        uint64_t gen = ++_generation;
        _latest.store(gen);
        _pending = Command{Command::Close, {}, 0, gen};
        _commandWaiting.store(true);
        _pictures.clear();
        _events.clear();
    }
    _wake.notify_all();
}

void VideoDecoder::Seek(int64_t ms) {
    {
        std::lock_guard lock(_mutex);
        ms = std::max<int64_t>(0, ms);
        if (_pending && _pending->kind == Command::Open) {
            // Open followed by Seek(5000) stays one Open command with ms 5000. A seek after a
            // pending Close is dropped, as no file will be left to seek in.
            _pending->ms = ms;  // the open has not run yet: it starts there
        } else if (!_pending || _pending->kind != Command::Close) {
            _pending = Command{Command::Seek, {}, ms, _generation};
        }
        _commandWaiting.store(true);
        _pictures.clear();
        // The end may no longer hold after a seek. Opened and Error events stay, since the
        // generation is unchanged.
        std::erase_if(
            _events, [](const DecoderEvent& e) { return e.type == DecoderEventType::EndOfStream; });
    }
    _wake.notify_all();
}

std::optional<DecoderEvent> VideoDecoder::PollEvent() {
    std::lock_guard lock(_mutex);
    if (_events.empty()) return std::nullopt;
    DecoderEvent e = std::move(_events.front());
    _events.pop_front();
    return e;
}

// The shared pointer keeps the picture alive for the caller even if a seek clears the queue
// meanwhile.
std::shared_ptr<const Picture> VideoDecoder::Front() {
    std::lock_guard lock(_mutex);
    if (_pictures.empty()) return nullptr;
    return _pictures.front();
}

void VideoDecoder::PopFront() {
    {
        std::lock_guard lock(_mutex);
        if (!_pictures.empty()) _pictures.pop_front();
    }
    _wake.notify_all();
}

bool VideoDecoder::WaitForPicture(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    // Also wakes when the decoder falls idle, so a file that has ended does not use up the
    // time-out; the second test then gives false.
    return _produced.wait_for(lock, timeout, [&] {
        return !_pictures.empty() || !_events.empty() || !IsBusyLocked();
    }) && (!_pictures.empty() || !_events.empty());
}

// The caller holds _mutex. _working covers the time when a command has left _pending but is still
// being carried out.
bool VideoDecoder::IsBusyLocked() const {
    return _working || _pending.has_value() ||
           (_decoding && static_cast<int>(_pictures.size()) < _options.queuePictures);
}

bool VideoDecoder::busy() const {
    std::lock_guard lock(_mutex);
    return IsBusyLocked();
}

uint64_t VideoDecoder::generation() const {
    std::lock_guard lock(_mutex);
    return _generation;
}

void VideoDecoder::PushEvent(DecoderEvent e) {
    {
        std::lock_guard lock(_mutex);
        if (e.generation != _generation) return;
        _events.push_back(std::move(e));
    }
    _produced.notify_all();
}

// Comparing generations is not enough here: a seek keeps the generation, so a waiting command has
// to be checked as well.
void VideoDecoder::PushPicture(uint64_t generation, std::shared_ptr<Picture> p) {
    {
        std::lock_guard lock(_mutex);
        // A picture finished while a seek or close waited was decoded from the old place.
        if (generation != _generation || _pending) return;
        _pictures.push_back(std::move(p));
    }
    _produced.notify_all();
}

// Holds the lock except around Execute and Pump. The session belongs to this thread alone and
// needs no lock.
void VideoDecoder::Run() {
    std::unique_ptr<Session> session;
    std::shared_ptr<AudioStream> audio;
    std::unique_lock lock(_mutex);
    while (true) {
        auto ready = [&] {
            return _stop || _pending.has_value() ||
                   (_decoding && static_cast<int>(_pictures.size()) < _options.queuePictures);
        };
        // The sound drains without telling anyone, so a file with sound looks in now and then.
        if (_decoding && session && session->audioOut) {
            _wake.wait_for(lock, std::chrono::milliseconds(10), ready);
        } else {
            _wake.wait(lock, ready);
        }
        if (_stop) break;
        _working = true;
        if (_pending) {
            Command cmd = std::move(*_pending);
            _pending.reset();
            // Cleared in the same locked step that takes the command; otherwise the module would
            // see Interrupting true because of the very command it is serving.
            _commandWaiting.store(false);
            // Execute sets this again only when an open or seek succeeds.
            _decoding = false;
            audio = _audioOutput;
            lock.unlock();
            Execute(cmd, session, audio);
            lock.lock();
        } else if (_decoding && session) {
            // False when the timed wait ended with a full queue; Pump then looks after the sound
            // only.
            bool wantPicture = static_cast<int>(_pictures.size()) < _options.queuePictures;
            lock.unlock();
            bool more = Pump(*session, wantPicture);
            lock.lock();
            if (!more) _decoding = false;
        }
        _working = false;
        // Signals even if nothing was pushed, so WaitForPicture can notice that the work is over.
        _produced.notify_all();
    }
    lock.unlock();
    session.reset();
}

const MediaModule* VideoDecoder::Module(std::string& error) const {
    if (_options.modulePath.empty()) return LoadMediaModule(error);
    return LoadMediaModuleFrom(_options.modulePath, error);
}

// Runs on the decoder thread without the lock. It must not be called with _mutex held, since the
// pushes and the _decoding updates lock it themselves.
void VideoDecoder::Execute(const Command& cmd, std::unique_ptr<Session>& session,
                           const std::shared_ptr<AudioStream>& audio) {
    auto fail = [&](uint64_t gen, std::string text) {
        session.reset();
        PushEvent(DecoderEvent{DecoderEventType::Error, gen, {}, std::move(text)});
    };
    if (cmd.kind == Command::Seek) {
        // A seek whose file failed to open finds no session and does nothing.
        if (!session || session->generation != cmd.generation) return;
        std::string error;
        if (!session->file->Seek(cmd.ms, error)) {
            fail(cmd.generation, error);
            return;
        }
        std::lock_guard lock(_mutex);
        _decoding = true;
        return;
    }
    // The old file closes before the next one opens, so two are not held at once.
    session.reset();
    if (cmd.kind != Command::Open) return;

    std::string error;
    const MediaModule* module = Module(error);
    if (!module) {
        fail(cmd.generation, "cannot open " + cmd.path + ": " + error);
        return;
    }
    auto s = std::make_unique<Session>();
    s->owner = this;
    s->generation = cmd.generation;
    s->audioOut = audio;
    // Each file says anew what its sound is; until it does, the stream takes plain frames.
    if (audio) audio->SetRenderer(nullptr);
    const int threads = _parking.load() ? 1 : _threads;
    s->file = module->open(cmd.path, threads, _options.hw.value_or(hardwareDecoding()), *s, error);
    if (!s->file) {
        fail(cmd.generation, error);
        return;
    }
    // Without sound, Run can sleep until it is signalled instead of looking in every 10 ms.
    if (!s->file->info().hasAudio) s->audioOut.reset();
    const VideoInfo info = s->file->info();
    // Moves the pointer, not the Session, so the host reference given to open stays valid.
    session = std::move(s);
    if (cmd.ms > 0) {
        // Seeks before Opened is announced. If it fails, the session is gone and the caller gets
        // only the Error event.
        Execute(Command{Command::Seek, {}, cmd.ms, cmd.generation}, session, audio);
        if (!session) return;
    }
    PushEvent(DecoderEvent{DecoderEventType::Opened, cmd.generation, info, {}});
    std::lock_guard lock(_mutex);
    _decoding = true;
}

// Does one step per call, so Run can look for commands between steps.
bool VideoDecoder::Pump(Session& s, bool wantPicture) {
    std::string error;
    if (wantPicture) {
        std::shared_ptr<Picture> picture;
        switch (s.file->NextPicture(picture, error)) {
            case DecodeResult::Picture:
                PushPicture(s.generation, std::move(picture));
                // A preload waits with its first picture and holds nothing more.
                if (_parking.load()) s.file->Park(_threads);
                return true;
            case DecodeResult::Ended:
                PushEvent(DecoderEvent{DecoderEventType::EndOfStream, s.generation, {}, {}});
                return false;
            case DecodeResult::Failed:
                PushEvent(DecoderEvent{DecoderEventType::Error, s.generation, {}, error});
                return false;
            // Posts no event; _decoding stays off until a command turns it on again.
            case DecodeResult::Stopped:
                return false;
        }
        return false;
    }
    // Nothing to do now, but the session goes on.
    if (!s.audioOut || !s.file->SoundHungry()) return true;
    const int r = s.file->ReadAhead(error);
    if (r < 0 && !error.empty()) {
        PushEvent(DecoderEvent{DecoderEventType::Error, s.generation, {}, error});
    }
    return r >= 0;
}

namespace {
// Atomic because decoder threads read it at each open while another thread may set it.
std::atomic<HwDecoding> g_hardwareDecoding{HwDecoding::Auto};
}  // namespace

void VideoDecoder::SetHardwareDecoding(HwDecoding hw) {
    g_hardwareDecoding = hw;
}

HwDecoding VideoDecoder::hardwareDecoding() {
    return g_hardwareDecoding;
}

}  // namespace engine::video
