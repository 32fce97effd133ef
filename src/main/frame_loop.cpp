/*
 * Carries a run from building the application to its exit status. A throw from the build becomes a
 * text that RunFrames receives, skipping the loop but still running the quit hooks. BuildGuarded
 * holds back the network's start and RunFrames lifts that hold, so the two are called as a pair,
 * in that order.
 */
#include "main/frame_loop.h"

#include <csignal>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "main/signal_watch.h"

namespace {

const char* SignalName(int sig) {
    switch (sig) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "signal";
    }
}

}  // namespace

std::optional<std::string> BuildGuarded(const std::function<void()>& build) {
    // The network thread's libcurl load would hold the dynamic loader while the window opens and
    // draws its first frame (the GL driver loads, resolves and compiles then): it waits for the
    // first frame. Requests made meanwhile start after it.
    engine::WebRequest::HoldNetworkStart();
    // With nothing to build the network is still held; RunFrames lifts the hold either way.
    if (!build) return std::nullopt;
    return engine::Catch([&] { build(); });
}

int RunFrames(engine::World& world, Frontend& frontend, ScriptRunner* runner,
              std::optional<std::string> buildFailure) {
    int status = 0;
    bool firstFrameShown = false;
    std::optional<std::string> failure = std::move(buildFailure);
    if (!failure) {
        failure = engine::Catch([&] {
            while (true) {
                if (int sig = ReceivedQuitSignal()) {
                    engine::Log::Info(engine::Fmt("{0} received", SignalName(sig)));
                    break;
                }
                // Checked ahead of quitRequested, so a script that fails in the same turn as a
                // quit request still ends the run with status 1.
                if (runner && runner->Advance() == ScriptRunner::State::Failed) {
                    engine::Log::Error(engine::Fmt("script failed: {0}", runner->failure()));
                    status = kExitScriptFailed;
                    break;
                }
                if (world.quitRequested()) break;
                const bool goOn = frontend.Frame(world);
                // Done before goOn is looked at, so a first frame that also ends the run counts as
                // shown.
                if (!firstFrameShown) {
                    firstFrameShown = true;
                    engine::WebRequest::ReleaseNetworkStart();
                }
                if (!goOn) break;
            }
        });
    }
    // Reached without a frame when the build failed, the run ended beforehand or the first Frame
    // threw; the hold must not outlast the loop.
    if (!firstFrameShown) engine::WebRequest::ReleaseNetworkStart();
    if (failure) {
        engine::Log::Error(engine::Fmt("the frame loop failed: {0}; quitting", *failure));
        status = kExitScriptFailed;
    }
    world.RunQuitHooks();
    engine::Log::Info("quit");
    return status;
}

int RunFrameLoop(engine::World& world, Frontend& frontend, ScriptRunner* runner,
                 const std::function<void()>& build) {
    return RunFrames(world, frontend, runner, BuildGuarded(build));
}
