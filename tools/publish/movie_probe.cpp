/*
 * Opens a movie file with the media module and reports whether it plays, what it holds and a
 * picture from it. ProbeMovie() treats failures up to the first decoded picture as a refusal,
 * written to the probe's error; after that a failed seek or decode just leaves the first picture
 * in place. ShownOnTheSphere() and Describe() work on the info of such a probe and open nothing
 * themselves.
 */
#include "tools/publish/movie_probe.h"

#include <cmath>
#include <cstdio>

#include "engine/video/media_module_loader.h"
#include "engine/video/movie_layout.h"

namespace publish {
namespace {

using engine::video::DecodeResult;

// No sound is wanted: the module then reads past sound packets without decoding them.
class SilentHost final : public engine::video::MediaHost {
  public:
    bool Obsolete() const override { return false; }
    bool Interrupting() const override { return false; }
    int sampleRate() const override { return 0; }
    int channels() const override { return 0; }
    size_t bufferedFrames() const override { return 0; }
    void ClearSound() override {}
    // The samples are dropped and reported as written.
    bool WriteSound(const float*, size_t) override { return true; }
};

// The module names the file in most of its reasons; the caller names it once already.
std::string WithoutPath(std::string why, const std::string& path) {
    // With path "a.mp4", "cannot open a.mp4: no such file" becomes "no such file". A reason in
    // another form comes back unchanged.
    for (const std::string& prefix : {"cannot open " + path + ": ", "cannot read " + path + ": "}) {
        if (why.starts_with(prefix)) return why.substr(prefix.size());
    }
    if (why.starts_with(path + " ")) return why.substr(path.size() + 1);
    return why;
}

}  // namespace

MovieProbe ProbeMovie(const std::string& path, double pictureAtSeconds) {
    MovieProbe probe;
    std::string error;
    const engine::video::MediaModule* module = engine::video::LoadMediaModule(error);
    if (!module) {
        probe.error = error;
        return probe;
    }
    // Lives until the function returns, so it spans opening, decoding and seeking.
    const engine::video::QuietMediaLog quiet;
    SilentHost host;
    std::unique_ptr<engine::video::MediaFile> file =
        module->open(path, 2, engine::video::HwDecoding::No, host, error);
    if (!file) {
        probe.error = "not a movie the application plays (" + WithoutPath(error, path) + ")";
        return probe;
    }
    probe.info = file->info();
    std::shared_ptr<engine::video::Picture> picture;
    DecodeResult result = file->NextPicture(picture, error);
    // An empty pointer is refused even with a result of Picture, because the publisher
    // dereferences the picture of a probe that is ok().
    if (result != DecodeResult::Picture || !picture) {
        probe.error =
            result == DecodeResult::Ended
                ? "not a movie the application plays (it holds no picture)"
                : "not a movie the application plays (the first picture does not decode: " +
                      WithoutPath(error, path) + ")";
        return probe;
    }
    probe.picture = std::move(picture);
    // Rounded to the nearest millisecond, the unit of ptsMs and durationMs: 12.3456 s becomes
    // 12346.
    const auto wantedMs = static_cast<int64_t>(std::llround(pictureAtSeconds * 1000));
    // The first picture already is at or past the asked time, as with a time of 0, so no seek is
    // needed.
    if (wantedMs <= probe.picture->ptsMs) return probe;
    // A duration of 0 or less cannot rule the time out, so the seek is tried then.
    if (probe.info.durationMs > 0 && wantedMs >= probe.info.durationMs) return probe;
    std::string seekError;
    // The seek has its own error text: from here on a failure must not make a playable movie look
    // refused.
    if (!file->Seek(wantedMs, seekError)) return probe;
    std::shared_ptr<engine::video::Picture> later;
    if (file->NextPicture(later, seekError) == DecodeResult::Picture && later)
        probe.picture = std::move(later);
    return probe;
}

bool ShownOnTheSphere(const engine::video::VideoInfo& info) {
    return engine::video::DecideLayout("", info).layout.projection !=
           engine::video::Projection::Flat;
}

std::string Describe(const engine::video::VideoInfo& info) {
    char text[160];
    const char* stereo =
        info.stereo == engine::video::StereoLayout::TopBottom    ? ", top-bottom stereo"
        : info.stereo == engine::video::StereoLayout::SideBySide ? ", side-by-side stereo"
                                                                 : "";
    // Metadata is tested first, so a 2:1 picture that also carries it is described by its
    // metadata. Text beyond the buffer is cut off, not written past it.
    std::snprintf(text, sizeof text, "%dx%d, %.1f s, %s%s, %s", info.width, info.height,
                  static_cast<double>(info.durationMs) / 1000.0,
                  info.spherical           ? "360 (spherical metadata)"
                  : ShownOnTheSphere(info) ? "360 (2:1 picture)"
                                           : "flat",
                  stereo, info.hasAudio ? "sound" : "no sound");
    return text;
}

}  // namespace publish
