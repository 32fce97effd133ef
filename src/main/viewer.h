#pragma once
// The viewer of `--play` and of plain file arguments: a world with only a camera rig and the
// player scene, no AppMain, so the catalogue's start-up, data and cache stay untouched. It plays
// a list of files in order (the end of one goes on to the next) and takes the desktop player's
// keys.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/video/movie_layout.h"
#include "engine/video/video_decoder.h"
#include "main/frontend.h"

struct ViewerOptions {
    std::vector<std::string> playlist;  // movie files or branching movie folders, absolute
    std::optional<engine::video::StereoLayout> layout;
    std::optional<engine::video::Projection> projection;
    std::optional<float> fovDegrees;
    bool headMountedRig = false;
    bool stereoView = false;  // the smartphone rig's two-lens view
    // Where each file was left (ResumeStore); empty keeps nothing.
    std::string positionsFile;
    // --sub: shown with the first file of the list (absolute).
    std::string subtitleFile;
};

// "mono", "top-bottom", "side-by-side"; nullopt for anything else (and for empty).
std::optional<engine::video::StereoLayout> ParseLayout(const std::string& name);

struct ProjectionOption {
    engine::video::Projection projection;
    std::optional<float> fovDegrees;
};
// "equirect", "equirect180", "fisheye", "dual-fisheye", "cubemap", "cubemap-6x1", "eac", "flat";
// a fisheye's may end in ":DEG" (a field of view the player can show). nullopt for anything else.
std::optional<ProjectionOption> ParseProjectionOption(const std::string& value);

// Checks that path can be played before anything opens: a branching folder's manifest and its
// sections, or a file's first picture. Empty when it can; else the reason, for one line.
std::string ProbeMovie(const std::string& path);

// Builds the rig in world. The first file opens once the sound device is settled
// (ViewerAudioSettled), so that every file, the first one too, opens with the device it plays
// its sound through.
void BuildViewer(engine::World& world, const ViewerOptions& options);
// The sound device is open (or will not be): the viewer may open its movie.
void ViewerAudioSettled(engine::World& world);
// The run ends: where the file on show was left is kept.
void ViewerQuit(engine::World& world);
// The mouse over the viewer's window: any of it brings the overlay back; a press on the bar
// (and the drag that follows) scrubs. True when it took the event.
bool ViewerPointer(engine::World& world, const PointerEvent& event);
// A movie key pressed in the viewer's window.
void ViewerKey(engine::World& world, PlayerKey key);

// A file dropped onto the window: checked as on the command line, then played in place of the
// movie on show (the catalogue run switches to the player scene for it). A file that cannot be
// played leaves the view as it is, with the reason in the log.
void OpenDroppedFile(engine::World& world, const std::string& path);
