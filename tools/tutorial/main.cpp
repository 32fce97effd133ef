// spherecast-tutorial-clips: writes the tutorial's looping clips into a folder of packed assets.
#include <CLI/CLI.hpp>
#include <iostream>

#include "tools/tutorial_clips.h"

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
    std::string out;
    bool force = false;
    demo::TutorialClipSettings settings;
    CLI::App app{
        "spherecast-tutorial-clips: writes the tutorial pages' clips (MP4) into a folder."};
    app.add_option("--out", out, "Folder to write (created when missing)")->required();
    app.add_option("--width", settings.width, "Picture width")->check(CLI::Range(16, 4096));
    app.add_option("--height", settings.height, "Picture height")->check(CLI::Range(16, 4096));
    app.add_option("--frames", settings.frameCount, "Frames per clip")->check(CLI::Range(1, 3600));
    // Without this flag a clip that exists and is not empty is kept whatever its size or frame
    // count, so new settings reach old clips only with it.
    app.add_flag("--force", force, "Write the clips even when they are there already");
    // On a bad option or --help the macro returns from main, so no folder is created.
    CLI11_PARSE(app, argc, argv);
    av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are noise in a build
    // The encoder wants even sizes.
    settings.width &= ~1;
    settings.height &= ~1;

    demo::TutorialClipsReport report = demo::WriteTutorialClips(out, settings, force);
    // The report carries only the first error; other clips may have been written.
    if (!report.ok) {
        std::cerr << "spherecast-tutorial-clips: " << report.error << "\n";
        return 1;
    }
    std::cout << "tutorial clips in " << out << ": " << report.written << " written, "
              << report.skipped << " kept\n";
    return 0;
}
