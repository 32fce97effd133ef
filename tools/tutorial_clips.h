#pragma once
// The tutorial's looping clips, drawn in code and encoded with FFmpeg: one per tutorial page, for
// the phone in a viewer ("tutorial_smp_N.mp4": look around, gaze at a button until the cursor
// fills, gaze at a thumbnail to download and play it, shake the phone to pause) and for the
// head-mounted display ("tutorial_gearvr_N.mp4": the same pages with a tap on the headset's touch
// pad instead of the dwell and the shake). Each clip's last frame leads back into its first.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/image.h"

namespace demo {

struct TutorialClipSettings {
    // The touch tutorial shows its clips at 1284 x 454.
    int width = 1284;
    int height = 454;
    int framesPerSecond = 30;
    int frameCount = 120;  // 4 s
};

// The pages of one tutorial.
inline constexpr int kTutorialPages = 4;

// File names of the clips, relative to the folder they are written to.
std::vector<std::string> TutorialClipNames();

// Paints frame index of clip name ("tutorial_smp_1.mp4" ...) into frame.
void PaintTutorialFrame(const std::string& name, int index, const TutorialClipSettings& settings,
                        Image& frame);

struct TutorialClipsReport {
    bool ok = false;
    std::string error;
    int written = 0;
    int skipped = 0;  // already there (kept without force)
};

// Writes every clip into outDir (created when missing). Clips already present are kept unless
// force is set.
TutorialClipsReport WriteTutorialClips(const std::filesystem::path& outDir,
                                       const TutorialClipSettings& settings, bool force);

}  // namespace demo
