/*
 * Turns the arguments into a CommandLine and finds the default assets folder. Parsing binds
 * options to fields, makes the folders absolute, translates the textual choices and finally checks
 * options that depend on each other. The result is -1 when the program should go on; any other
 * value is the exit status to end with.
 */
#include "main/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "main/viewer.h"

#ifndef SPHERECAST_SOURCE_ASSETS
// Used only when the build does not define the path itself.
#define SPHERECAST_SOURCE_ASSETS "assets"
#endif

// Fields whose option is not given keep the value the caller put there, so defaults belong in
// options before the call.
int ParseCommandLine(int argc, char** argv, CommandLine& options) {
    CLI::App app{"spherecast: a catalogue of 360-degree movies, watched in VR and chosen by gaze."};
    app.set_version_flag("--version", "spherecast " + engine::Application::version());
    // option_text keeps the help to what a user types, without the checks' own wording.
    app.add_option("--data", options.data, "Folder for persistent data")->option_text("DIR");
    app.add_option("--cache", options.cache, "Folder for the temporary cache")->option_text("DIR");
    app.add_option("--assets", options.assets, "Folder of packed assets")
        ->check(CLI::ExistingDirectory)
        ->option_text("DIR");
    app.add_option("--host-settings", options.hostSettings,
                   "Host settings file to use instead of the packed one")
        ->check(CLI::ExistingFile)
        ->option_text("FILE");
    // Parsed as text so that IsMember can check it; it becomes a RigChoice after parsing.
    std::string rig = "smartphone";
    app.add_option("--rig", rig, "Camera rig (smartphone by default)")
        ->check(CLI::IsMember({"smartphone", "hmd"}))
        ->option_text("smartphone|hmd");
    app.add_flag("--xr", options.xr,
                 "Show the world in a headset through OpenXR (the window mirrors one eye); "
                 "the window alone where no runtime answers. --rig hmd tries the same.");
    app.add_flag("--headless", options.headless, "Run without a window, on the fixed 1/60 s clock");
    app.add_option("--script", options.script, "Script of commands driving the run")
        ->check(CLI::ExistingFile)
        ->option_text("FILE");
    app.add_option("--log-file", options.logFile, "Also write the log to this file")
        ->option_text("FILE");
    app.add_flag("--fullscreen", options.frontend.fullscreen, "Open the window full screen");
    app.add_option("--play", options.play,
                   "Play this movie file, or branching movie folder (one holding a manifest.json), "
                   "without the catalogue; the end of the last movie quits instead of returning to "
                   "the menu. A file can also be dropped onto the window.")
        ->option_text("FILE");
    // Positional arguments: whatever is given without an option name lands here, in order.
    app.add_option("files", options.files,
                   "Movie files or folders to play, as --play does: in the order given, a "
                   "folder's movies by name; the end of one goes on to the next")
        ->option_text("FILE|FOLDER...");
    app.footer(
        "Keys in the viewer: Space/K pause and play, Left/Right seek 5 s (Shift: 30 s), J/L 10 s,\n"
        "Up/Down volume, M mute, F/F11 full screen, R recentre the view, N/P next/previous file,\n"
        "Home/End the start/end, V the next subtitle track (then none), Esc leaves full screen,\n"
        "then quits. The mouse: left-drag looks,\n"
        "the wheel zooms, a double click toggles full screen, a click on the bar seeks.");
    // Has no default here, so the check after parsing can take a non-empty value as a sign that
    // the option was given.
    app.add_option("--layout", options.layout,
                   "With --play: where each eye's picture lies in the frame, whatever the file "
                   "says")
        ->check(CLI::IsMember({"mono", "top-bottom", "side-by-side"}))
        ->option_text("mono|top-bottom|side-by-side");
    app.add_option("--projection", options.projection,
                   "With --play: how the picture maps onto the view, whatever the file says; a "
                   "fisheye's field of view may follow, as in fisheye:200")
        ->check([](const std::string& value) -> std::string {
            // A CLI11 check returns an empty string to accept the value and an error text to
            // refuse it.
            return ParseProjectionOption(value) ? std::string() : "not a projection: " + value;
        })
        ->option_text(
            "equirect|equirect180|fisheye[:DEG]|dual-fisheye[:DEG]|cubemap|cubemap-6x1|eac|flat");
    app.add_option("--sub", options.subtitles,
                   "With --play: show this SRT, WebVTT or ASS/SSA subtitle file with the first "
                   "movie (files beside a movie with its name, movie.en.srt, and the text tracks "
                   "inside it are found without it)")
        ->check(CLI::ExistingFile)
        ->option_text("FILE");
    app.add_option("--hwdec", options.hwdec,
                   "Decode movies on the graphics card (VA-API, then VDPAU) when the machine has "
                   "one (auto, by default), or always in software (no)")
        ->check(CLI::IsMember({"no", "auto"}))
        ->option_text("no|auto");
    // Starts as "mono", which the check after parsing treats as not asking for anything; only
    // stereo needs a movie to go with it.
    std::string view = "mono";
    app.add_option("--view", view,
                   "With --play: one view (mono, by default) or one per eye (stereo) for a "
                   "two-lens viewer")
        ->check(CLI::IsMember({"mono", "stereo"}))
        ->option_text("mono|stereo");
    app.add_flag("--mouse-look", options.frontend.mouseLook,
                 "Turn the head with the mouse without holding the right button");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help and --version. exit prints the fitting text and returns 0
        // for those two; its various error codes all become kExitUsage.
        int status = app.exit(e);
        return status == 0 ? 0 : kExitUsage;
    }
    // The folders are made absolute once, here: the application joins stored relative names to
    // them, and the movie player reads a relative path as one inside the packed assets.
    for (std::string* folder : {&options.data, &options.cache, &options.assets}) {
        std::error_code ec;
        // The error_code form does not throw. An empty folder, or one that cannot be made
        // absolute, keeps its value. From /home/u, "../x/./data" becomes /home/x/data; the
        // normalizing works on the text alone and does not follow symbolic links.
        std::filesystem::path whole = std::filesystem::absolute(*folder, ec);
        if (!folder->empty() && !ec) *folder = whole.lexically_normal().string();
    }
    options.rig = rig == "hmd" ? RigChoice::Hmd : RigChoice::Smartphone;
    options.stereoView = view == "stereo";
    // These options describe a movie named on the command line, by --play or as a positional
    // argument. CLI11 checks each value by itself, so this rule across options comes afterwards:
    // --layout mono alone ends with kExitUsage.
    if (options.play.empty() && options.files.empty() &&
        (!options.layout.empty() || !options.projection.empty() || view != "mono" ||
         !options.subtitles.empty())) {
        std::cerr << "spherecast: --layout, --projection, --view and --sub go with --play\n";
        return kExitUsage;
    }
    // No exit status: the caller goes on with the filled options.
    return -1;
}

// Prefers an assets folder next to the executable, so the result does not depend on the working
// directory; /opt/app/viewer gives /opt/app/assets if that folder exists.
std::string DefaultAssetsPath() {
    char exe[4096];
    // readlink writes no terminating NUL. One byte is held back for it, so n is at most 4095 and
    // exe[n] stays inside the buffer. On failure n is -1 and the fallback is used.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string beside = engine::files::Join(engine::files::DirectoryName(exe), "assets");
        if (engine::files::DirectoryExists(beside)) return beside;
    }
    // Returned without checking that the folder exists.
    return SPHERECAST_SOURCE_ASSETS;
}
