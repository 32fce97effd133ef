#pragma once
// Finds and loads the movie module (media_module.h) on demand: the first movie opened or probed
// loads it, on the thread that asks. Every result, good or bad, is kept for the rest of the run,
// so a missing module is reported once and costs nothing after.
#include <string>
#include <vector>

#include "engine/video/media_module.h"

namespace engine::video {

// The module's file name: built next to the executable, found beside it in an installed tree.
inline constexpr const char* kMediaModuleFile = "libspherecast_ffmpeg.so";

// Where the module is looked for, in order: beside the running executable, then where the build
// put it (so test and benchmark binaries elsewhere in the build tree find it too).
std::vector<std::string> MediaModuleCandidates();

// The module at path; null with error (naming the file and the reason) when it cannot be loaded,
// lacks the entry point or was built for another version of this interface.
const MediaModule* LoadMediaModuleFrom(const std::string& path, std::string& error);

// The first candidate that exists; a failure is logged once ("movies cannot be played: ...").
const MediaModule* LoadMediaModule(std::string& error);

// Silences the decoding library's own messages while alive (nests); nothing without the module.
class QuietMediaLog {
  public:
    QuietMediaLog();
    ~QuietMediaLog();
    QuietMediaLog(const QuietMediaLog&) = delete;
    QuietMediaLog& operator=(const QuietMediaLog&) = delete;

  private:
    const MediaModule* _module = nullptr;
};

}  // namespace engine::video
