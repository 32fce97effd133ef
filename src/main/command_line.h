#pragma once
// The executable's options.
#include <string>
#include <vector>

#include "main/app_entry.h"
#include "main/frontend.h"

struct CommandLine {
    std::string data;    // empty: Application::DefaultDataPath()
    std::string cache;   // empty: Application::DefaultCachePath()
    std::string assets;  // empty: DefaultAssetsPath()
    std::string hostSettings;
    RigChoice rig = RigChoice::Smartphone;
    bool headless = false;
    bool xr = false;  // --xr: show the world in an OpenXR headset, the window mirroring one eye
    std::string script;
    std::string logFile;
    FrontendOptions frontend;
    // --play: a movie file or branching movie folder, played without the catalogue.
    std::string play;
    // Plain arguments: more files or folders for the viewer, played after --play's.
    std::vector<std::string> files;
    // What the viewer plays: --play's and the plain arguments, folders expanded (set by main).
    std::vector<std::string> playlist;
    std::string layout;          // empty, "mono", "top-bottom" or "side-by-side"
    std::string projection;      // empty, or what ParseProjectionOption reads
    std::string hwdec = "auto";  // "auto" or "no"
    std::string subtitles;       // --sub: a subtitle file for the first movie
    bool stereoView = false;     // --view stereo: one picture per eye
};

// Exit status for bad command-line usage.
constexpr int kExitUsage = 2;

// Fills options from argv. Returns -1 to go on, or the status to exit with at once (0 after
// --help or --version, kExitUsage for bad usage, with the message already printed).
int ParseCommandLine(int argc, char** argv, CommandLine& options);

// The packed assets: the "assets" folder beside the executable when there is one (an installed
// tree), else the source tree's assets (running from the build tree).
std::string DefaultAssetsPath();
