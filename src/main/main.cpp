// spherecast: the desktop executable. Reads the options, sets up folders and the log, builds the
// world and the application, and runs frames until the script, the application, the window or a
// signal ends the run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/tasks.h"
#include "engine/net/web_request.h"
#include "main/app_entry.h"
#include "main/command_line.h"
#include "main/frame_loop.h"
#include "main/headless_frontend.h"
#include "main/playlist.h"
#include "main/resume_store.h"
#include "main/script_runner.h"
#include "main/signal_watch.h"
#include "main/viewer.h"

namespace {

// Each download, unpack and decoding thread would otherwise get an allocator arena of its own (up
// to eight per core), and every arena keeps the frame-sized blocks its thread freed: resident
// memory then grows by megabytes with every movie played, though little of it is in use. Two
// arenas keep the threads from contending on one lock and the free space shared. A
// MALLOC_ARENA_MAX in the environment still wins, for measuring.
void BoundAllocatorArenas() {
#if defined(__GLIBC__)
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr) mallopt(M_ARENA_MAX, 2);
#endif
}

bool MakeFolder(const std::string& path, const char* what) {
    auto made = engine::files::CreateDirectories(path);
    if (!made) {
        engine::Log::Error(
            engine::Fmt("cannot create the {0} folder {1}: {2}", what, path, made.error()));
    }
    return made.ok();
}

std::unique_ptr<Frontend> ChooseFrontend(const CommandLine& options) {
    if (!options.headless) {
        std::string reason;
        const bool headset = options.xr || options.rig == RigChoice::Hmd;
        if (headset && HeadsetFrontendBuiltIn()) {
            // It shows the window itself where no headset answers.
            if (auto f = CreateHeadsetFrontend(options.frontend, options.xr, reason)) return f;
            engine::Log::Warning(engine::Fmt("{0}; running headless", reason));
            return std::make_unique<HeadlessFrontend>();
        }
        if (options.xr) {
            engine::Log::Warning("headset: this build has no OpenXR support; showing the window");
        }
        if (auto window = CreateWindowFrontend(options.frontend, reason)) return window;
        engine::Log::Warning(engine::Fmt("{0}; running headless", reason));
    }
    return std::make_unique<HeadlessFrontend>();
}

// Once the quit hooks have run (config.json is written) and the workers are idle, everything the
// run keeps is on disk: taking the world, the GL context, the window and the threads down one by
// one would only delay the exit (tens of milliseconds in a window, mostly waits on the X server
// and on threads), so the process ends here. Sanitizer builds take the long way, so that the
// leak checker sees everything freed.
[[maybe_unused]] void ExitNow(Frontend& frontend, int status) {
    frontend.LeaveForExit();
    engine::Tasks::WaitIdle();
    engine::Log::CloseFile();
    std::fflush(nullptr);
    std::_Exit(status);
}

// The frame loop. Returns the exit status.
int Run(const CommandLine& options, std::optional<Script> script) {
    FrontendOptions frontendOptions = options.frontend;
    frontendOptions.onDropFile = [](engine::World& world, const std::string& path) {
        OpenDroppedFile(world, path);
    };
    const bool viewer = !options.playlist.empty();
    if (viewer) {
        frontendOptions.onAudioSettled = [](engine::World& world) { ViewerAudioSettled(world); };
        frontendOptions.onPlayerKey = [](engine::World& world, PlayerKey key) {
            ViewerKey(world, key);
        };
        frontendOptions.onPointer = [](engine::World& world, const PointerEvent& e) {
            return ViewerPointer(world, e);
        };
    }
    CommandLine withDrop = options;
    withDrop.frontend = frontendOptions;

    // When a window is expected, its preparation (the GL driver's loading) runs on a thread while
    // the application is built here, and the window opens after that.
    const bool windowExpected = !options.headless && PrepareWindowFrontend();
    AppOptions app;
    app.hostSettingsPath = options.hostSettings;
    app.rig = options.rig;
    app.headless = !windowExpected;
    engine::Application::setHeadless(app.headless);

    int status = 0;
    std::unique_ptr<Frontend> frontend;  // outlives the world, as the renderer's caches must
    {
        engine::World world(windowExpected ? kWindowClock : kHeadlessClock);
        ScriptContext context(world, app);
        std::optional<ScriptRunner> runner;
        if (script) runner.emplace(std::move(*script), context);

        std::optional<std::string> buildFailure = BuildGuarded([&] {
            if (!viewer) {
                BuildApplication(world, app);
                return;
            }
            ViewerOptions viewerOptions;
            viewerOptions.playlist = options.playlist;
            viewerOptions.layout = ParseLayout(options.layout);
            if (auto projection = ParseProjectionOption(options.projection)) {
                viewerOptions.projection = projection->projection;
                viewerOptions.fovDegrees = projection->fovDegrees;
            }
            viewerOptions.headMountedRig = options.rig == RigChoice::Hmd;
            viewerOptions.stereoView = options.stereoView;
            viewerOptions.positionsFile = ResumeStore::DefaultPath();
            if (!options.subtitles.empty())
                viewerOptions.subtitleFile = std::filesystem::absolute(options.subtitles).string();
            BuildViewer(world, viewerOptions);
        });

        frontend = ChooseFrontend(withDrop);
        if (frontend->headless() != app.headless) {
            // The window that was expected did not open (or one opened that was not): no frame
            // has run yet, so the run simply goes on with the front end's own clock.
            world.UseClock(frontend->clock());
            app.headless = frontend->headless();
            engine::Application::setHeadless(app.headless);
        }
        context.SetFrontend(frontend.get());
        // Without a window there is no sound device to wait for.
        if (viewer && frontend->headless() && !buildFailure) ViewerAudioSettled(world);
        engine::Log::Info(engine::Fmt("spherecast {0}: {1}, rig {2}",
                                      engine::Application::version(), frontend->name(),
                                      RigChoiceName(app.rig)));
        status = RunFrames(world, *frontend, runner ? &*runner : nullptr, std::move(buildFailure));
        if (viewer) ViewerQuit(world);
#if !defined(__SANITIZE_ADDRESS__)
        ExitNow(*frontend, status);
#endif
    }
    frontend->LeaveForExit();
    frontend.reset();
    engine::WebRequest::StopNetwork();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    BoundAllocatorArenas();
    // First, so a signal arriving during start-up still takes the clean path.
    WatchQuitSignals();
    CommandLine options;
    if (int exitNow = ParseCommandLine(argc, argv, options); exitNow >= 0) return exitNow;
    engine::video::VideoDecoder::SetHardwareDecoding(
        options.hwdec == "no" ? engine::video::HwDecoding::No : engine::video::HwDecoding::Auto);

    if (!options.logFile.empty() && !engine::Log::OpenFile(options.logFile)) {
        std::fprintf(stderr, "spherecast: cannot open the log file %s\n", options.logFile.c_str());
        return kExitUsage;
    }

    // The viewer checks its file before any window opens, and stays out of the catalogue's
    // folders: it neither creates nor writes them.
    std::vector<std::string> arguments = options.files;
    if (!options.play.empty()) arguments.insert(arguments.begin(), options.play);
    const bool viewer = !arguments.empty();
    if (viewer) {
        // Paths come out absolute: the movie player reads relative ones against the packed
        // assets, and the user means the current folder.
        Playlist list = ExpandPlayArguments(arguments);
        for (const auto& [path, why] : list.problems) {
            std::fprintf(stderr, "spherecast: cannot play %s: %s\n", path.c_str(), why.c_str());
        }
        // The first file is checked before any window opens; the others when their turn comes.
        size_t first = 0;
        for (; first < list.items.size(); ++first) {
            const std::string& path = list.items[first];
            std::string why = ProbeMovie(path);
            if (why.empty()) break;
            std::fprintf(stderr, "spherecast: cannot play %s: %s\n", path.c_str(), why.c_str());
        }
        if (first == list.items.size()) {
            engine::Log::CloseFile();
            return kExitScriptFailed;
        }
        options.playlist.assign(list.items.begin() + static_cast<long>(first), list.items.end());
    }

    std::string data = options.data.empty() ? engine::Application::DefaultDataPath() : options.data;
    std::string cache =
        options.cache.empty() ? engine::Application::DefaultCachePath() : options.cache;
    std::string assets = options.assets.empty() ? DefaultAssetsPath() : options.assets;
    if (!viewer && (!MakeFolder(data, "data") || !MakeFolder(cache, "cache"))) {
        engine::Log::CloseFile();
        return kExitScriptFailed;
    }
    engine::Application::SetFolders(data, cache, assets);

    // Every line is checked before anything runs.
    std::optional<Script> script;
    if (!options.script.empty()) {
        auto loaded = LoadScript(options.script);
        if (!loaded) {
            engine::Log::Error(loaded.error());
            engine::Log::CloseFile();
            return kExitScriptFailed;
        }
        script.emplace(std::move(loaded.value()));
    }

    int status = Run(options, std::move(script));
    engine::Log::CloseFile();
    return status;
}
