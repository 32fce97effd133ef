// WAV sound clips (the packed sounds; anything in assets/ may be replaced by a user).
// The bytes go through the memory loader and, for inputs the path loader would read, through a
// real file too; both must agree.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/audio_clip.h"
#include "fuzz_check.h"

namespace {

std::string g_dir;

// One folder per run, removed at exit; the file in it is removed after every input.
const std::string& TempFile() {
    static const std::string path = [] {
        char dir[] = "/tmp/spherecast-fuzz-wav-XXXXXX";
        FUZZ_CHECK(::mkdtemp(dir) != nullptr, "a temporary folder can be made");
        g_dir = dir;
        std::atexit([] { ::rmdir(g_dir.c_str()); });
        return g_dir + "/clip.wav";
    }();
    return path;
}

void CheckClip(const engine::AudioClip& clip) {
    FUZZ_CHECK(clip.frequency() > 0 && clip.channels() > 0, "a clip has a rate and channels");
    FUZZ_CHECK(clip.data().size() % static_cast<size_t>(clip.channels()) == 0, "whole frames only");
    for (float s : clip.data()) FUZZ_CHECK(!std::isnan(s), "no sample is NaN");
    FUZZ_CHECK(clip.length() >= 0, "a clip's length is not negative");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    auto clip = engine::AudioClip::LoadWavFromMemory({data, size}, "clip");
    if (clip) CheckClip(*clip);

    const std::string& path = TempFile();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr, "the temporary file can be written");
    if (size > 0)
        FUZZ_CHECK(std::fwrite(data, 1, size, f) == size, "the temporary file is written whole");
    std::fclose(f);
    auto fromFile = engine::AudioClip::LoadWav(path);
    std::remove(path.c_str());

    FUZZ_CHECK(static_cast<bool>(fromFile) == static_cast<bool>(clip),
               "both loaders agree on the file");
    if (clip) {
        FUZZ_CHECK(fromFile->name() == "clip", "a file's clip is named after the file");
        FUZZ_CHECK(fromFile->frequency() == clip->frequency() &&
                       fromFile->channels() == clip->channels() && fromFile->data() == clip->data(),
                   "both loaders decode the same samples");
    }
    return 0;
}
