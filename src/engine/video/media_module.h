#pragma once
// The seam between the engine's video player and the movie module, the shared library that holds
// every call into FFmpeg (opening and probing files, decoding pictures, decoding and resampling
// sound). The engine loads the module when the first movie is opened, so a run that plays no
// movie never loads FFmpeg and the hundred-odd libraries it pulls in.
//
// Only the types below cross the seam; none of them is FFmpeg's. Both sides are built by the
// same build with the same compiler and standard library, and kMediaModuleAbi changes whenever
// anything here does. The module is never unloaded: pictures it made (and their deleters) may
// outlive every decoder.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_renderer.h"
#include "engine/video/hw_decoding.h"

namespace engine::video {

enum class StereoLayout { Mono, TopBottom, SideBySide };

// The file's spherical-video metadata as the container gives it, unjudged (movie_layout.h
// decides what to make of it).
struct SphericalMetadata {
    enum class Kind { None, Equirect, EquirectTile, Cubemap, Other, Unreadable };
    Kind kind = Kind::None;
    // The picture's share cut off at each edge, as fractions of 2^32 (equirect).
    uint32_t boundLeft = 0, boundTop = 0, boundRight = 0, boundBottom = 0;
    uint32_t padding = 0;                                      // cubemap: pixels around each face
    double yawDegrees = 0, pitchDegrees = 0, rollDegrees = 0;  // the initial view
};

struct VideoInfo {
    int width = 0;
    int height = 0;
    int64_t durationMs = 0;  // 0 when the file does not say
    double frameRate = 0;    // 0 when the file does not say
    bool spherical = false;  // the file carries spherical (equirectangular) metadata
    StereoLayout stereo = StereoLayout::Mono;
    SphericalMetadata sphere;
    // The file carries a stereo mode; unreadable (a short record) or one the player cannot show.
    bool stereoTagged = false;
    bool stereoUnreadable = false;
    bool hasAudio = false;
    // How the sound track is heard: as it is, or an ambisonic sound field turned with the head
    // (with or without two head-locked channels that stay as they are).
    enum class Sound { Plain, Ambisonic, AmbisonicHeadLocked };
    Sound sound = Sound::Plain;
    // Why a track marked ambisonic plays as plain sound after all; empty when nothing is wrong.
    std::string soundWarning;
    // How an ambisonic track reaches the ears ("binaurally through the HRTFs of FILE", ...).
    std::string soundRendering;
    std::string decoding;  // "VA-API", "VDPAU" or "software (why)"
};

// One decoded picture: 8-bit 4:2:0 planes, rows top-down. The planes stay valid while the
// picture is alive; frame holds the decoder's buffers they point into.
struct Picture {
    int64_t ptsMs = 0;
    int width = 0;
    int height = 0;
    std::array<const uint8_t*, 3> plane{};
    std::array<int, 3> stride{};  // bytes from one row to the next
    std::array<int, 3> planeWidth{};
    std::array<int, 3> planeHeight{};
    std::shared_ptr<const void> frame;

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

// What an open file asks of the engine while it works on the decoder's thread.
class MediaHost {
  public:
    // A newer command or shutdown makes the file's work pointless: blocking reads stop.
    virtual bool Obsolete() const = 0;
    // Obsolete, or another command is waiting: long waits (a full sound buffer) stop.
    virtual bool Interrupting() const = 0;

    // Where the file's sound goes; sampleRate() 0 when it is not wanted.
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // The frames written from now on are the renderer's input, rendered into channels() as the
    // device plays them (null: they are channels() already). Before any sound is written.
    virtual void SetSoundRenderer(std::shared_ptr<engine::SoundRenderer> /*renderer*/) {}
    virtual size_t bufferedFrames() const = 0;
    virtual void ClearSound() = 0;
    // Queues frames of interleaved float samples (of the renderer's input channels when there is
    // one), waiting while the device drains the buffer;
    // false when Interrupting cut the wait short.
    virtual bool WriteSound(const float* samples, size_t frames) = 0;

  protected:
    ~MediaHost() = default;
};

enum class DecodeResult { Picture, Ended, Failed, Stopped };

// One open file, used on the decoder's thread only.
class MediaFile {
  public:
    virtual ~MediaFile() = default;
    virtual const VideoInfo& info() const = 0;
    // Goes back to the key frame before ms; pictures and sound before ms are skipped. False
    // (with error) when the file cannot seek.
    virtual bool Seek(int64_t ms, std::string& error) = 0;
    // Decodes until the next picture (into picture), the end of the stream, a failure (error)
    // or a stop asked for by the host.
    virtual DecodeResult NextPicture(std::shared_ptr<Picture>& picture, std::string& error) = 0;
    // True while the sound runs low and reading ahead would feed it.
    virtual bool SoundHungry() const = 0;
    // Reads one packet ahead: sound is decoded into the host at once, pictures wait for
    // NextPicture. 1 read, 0 end of the file, -1 failed (error set) or stopped (error empty).
    virtual int ReadAhead(std::string& error) = 0;
    // Lets the picture decoder go, with its threads and the pictures they hold, and reads no
    // further, until the next NextPicture or Seek makes it anew with threads threads and goes on
    // after the last picture given out (a preloaded file that waits with its first picture).
    virtual void Park(int /*threads*/) {}
};

// A text subtitle track of the file, read whole: its events as FFmpeg's decoders give them
// ("ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text", the text in ASS markup).
struct TextSubtitleEvent {
    int64_t startMs = 0;
    int64_t endMs = 0;
    std::string line;
};
struct TextSubtitleStream {
    int index = 0;  // the stream's number in the file
    std::string language, title, codec;
    bool ass = false;    // an ASS/SSA track: header holds its script's styles
    std::string header;  // the script before the events
    std::vector<TextSubtitleEvent> events;
    size_t tooLong = 0;  // events left out for their size
};

constexpr int kMediaModuleAbi = 4;

struct MediaModule {
    int abi = kMediaModuleAbi;
    // Opens path for decoding with threads frame threads, on the graphics card when hw allows
    // and the machine can; host must outlive the file. Null,
    // with error, when the file cannot be opened or holds no video that can be decoded.
    std::unique_ptr<MediaFile> (*open)(const std::string& path, int threads, HwDecoding hw,
                                       MediaHost& host, std::string& error) = nullptr;
    // Quiet nests: the library's own messages are silenced while any quiet is on.
    void (*setQuietLog)(bool quiet) = nullptr;
    // Reads the text subtitle tracks of path, demuxing nothing else (bitmap tracks are left
    // out). Blocks for as long as reading the file takes; stop cuts it short. False, with error,
    // when the file cannot be opened.
    bool (*readTextSubtitles)(const std::string& path, const std::atomic<bool>& stop,
                              std::vector<TextSubtitleStream>& out, std::string& error) = nullptr;
};

// The module's one exported symbol; null when it was built for another kMediaModuleAbi.
using MediaModuleEntry = const MediaModule* (*)(int abi);
inline constexpr const char* kMediaModuleEntryName = "spherecast_media_module";

}  // namespace engine::video
