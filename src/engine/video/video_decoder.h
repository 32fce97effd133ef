#pragma once
// Decodes one movie file at a time on a thread of its own. The thread opens the file through the
// movie module (media_module.h, loaded by the first open), decodes video with frame threading
// and keeps a small queue of pictures (8-bit 4:2:0 planes) for the main thread, which only polls:
// it takes events and pictures and never waits on the decoding (except through WaitForPicture,
// which deterministic runs use on purpose). Without the module every open fails with an Error
// event that says so.
//
// Every Open starts a new generation; pictures and events of an older generation are dropped
// before the main thread can see them, so a replaced file never shows a stale frame.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/video/media_module.h"

namespace engine {
class AudioStream;
}

namespace engine::video {

enum class DecoderEventType { Opened, EndOfStream, Error };

struct DecoderEvent {
    DecoderEventType type = DecoderEventType::Error;
    uint64_t generation = 0;
    VideoInfo info;     // Opened
    std::string error;  // Error
};

struct DecoderOptions {
    // Frame threading; capped so that the frames in flight (one per thread) keep memory bounded.
    int maxThreads = 8;
    // Pictures decoded ahead of presentation.
    int queuePictures = 4;
    // The movie module to load; empty: the one beside the executable or of the build.
    std::string modulePath;
    // Decoding on the graphics card; unset: the process-wide choice (SetHardwareDecoding).
    std::optional<HwDecoding> hw;
    // A file opened ahead (the sections a branching movie's choice leads to): it opens with one
    // thread and, once its first picture is out, lets its picture decoder go (the threads and the
    // pictures they hold) until SetQueuePictures asks for more; then it decodes with every thread.
    bool preload = false;
};

// What a player's decoder for a file opened ahead uses: a queue of the first picture alone.
DecoderOptions PreloadDecoderOptions();

class VideoDecoder {
  public:
    explicit VideoDecoder(DecoderOptions options = {});
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Where the sound of files opened from now on goes (null: their sound is not decoded).
    void SetAudioOutput(std::shared_ptr<AudioStream> output);

    // The pictures decoded ahead from now on; a preload's first picture waiting for this goes on
    // with every thread.
    void SetQueuePictures(int pictures);

    // Replaces whatever was open. Returns the new generation.
    uint64_t Open(std::string path);
    // Drops the file and every queued picture.
    void Close();
    // Decodes again from the key frame before ms; pictures earlier than ms are skipped.
    void Seek(int64_t ms);

    // Main thread: the next event of the current generation, if any.
    std::optional<DecoderEvent> PollEvent();
    // Main thread: the oldest queued picture of the current generation, or null.
    std::shared_ptr<const Picture> Front();
    void PopFront();
    // Blocks until a picture or an event of the current generation is queued, or the time-out
    // passes; true if one is there.
    bool WaitForPicture(std::chrono::milliseconds timeout);
    // True while the thread has work that the frame loop may be waiting for (opening, seeking,
    // or filling the queue of an open file).
    bool busy() const;

    uint64_t generation() const;
    // What decoders without a choice of their own do from their next open on (Auto to begin with).
    static void SetHardwareDecoding(HwDecoding hw);
    static HwDecoding hardwareDecoding();
    int threadCount() const { return _threads; }

  private:
    struct Command {
        enum Kind { None, Open, Close, Seek } kind = None;
        std::string path;
        int64_t ms = 0;
        uint64_t generation = 0;
    };
    struct Session;

    void Run();
    void Execute(const Command& cmd, std::unique_ptr<Session>& session,
                 const std::shared_ptr<AudioStream>& audio);
    // One unit of work: a picture when the queue wants one, else more sound when the sound
    // runs low. False when nothing more comes from this session.
    bool Pump(Session& s, bool wantPicture);
    const MediaModule* Module(std::string& error) const;
    // A newer command or shutdown: work for the present session should stop.
    bool Interrupting(uint64_t generation) const;
    void PushEvent(DecoderEvent e);
    void PushPicture(uint64_t generation, std::shared_ptr<Picture> p);
    bool IsBusyLocked() const;
    // A newer Open or Close, or shutdown, makes a session's work pointless.
    bool Obsolete(uint64_t generation) const;

    DecoderOptions _options;
    int _threads = 1;

    mutable std::mutex _mutex;
    std::condition_variable _wake;      // wakes the decoder thread
    std::condition_variable _produced;  // wakes WaitForPicture
    std::optional<Command> _pending;    // newest command wins; an Open replaces a pending Seek
    uint64_t _generation = 0;
    bool _decoding = false;  // the thread holds an open file that has not ended
    bool _working = false;   // the thread is executing a command or decoding
    bool _stop = false;
    std::deque<std::shared_ptr<Picture>> _pictures;
    std::deque<DecoderEvent> _events;
    std::atomic<uint64_t> _latest{0};  // _generation, readable without the lock
    std::atomic<bool> _stopFlag{false};
    std::atomic<bool> _commandWaiting{false};
    std::atomic<bool> _parking{false};  // a preload that has not been asked for more yet
    std::shared_ptr<AudioStream> _audioOutput;

    std::thread _thread;
};

}  // namespace engine::video
