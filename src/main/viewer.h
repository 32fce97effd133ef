#pragma once
// The viewer of `--play`: a world with only a camera rig and the player scene, no AppMain, so the
// catalogue's start-up, data and cache stay untouched.
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/video/movie_layout.h"
#include "engine/video/video_decoder.h"

struct ViewerOptions {
    std::string path;  // a movie file or a branching movie folder
    std::optional<engine::video::StereoLayout> layout;
    std::optional<engine::video::Projection> projection;
    std::optional<float> fovDegrees;
    bool headMountedRig = false;
    bool stereoView = false;  // the smartphone rig's two-lens view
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

// Builds the rig and the player in world and starts playing options.path.
void BuildViewer(engine::World& world, const ViewerOptions& options);

// A file dropped onto the window: checked as on the command line, then played in place of the
// movie on show (the catalogue run switches to the player scene for it). A file that cannot be
// played leaves the view as it is, with the reason in the log.
void OpenDroppedFile(engine::World& world, const std::string& path);
