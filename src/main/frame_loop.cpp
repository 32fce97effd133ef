#include "main/frame_loop.h"

#include <csignal>

#include "engine/core/guard.h"
#include "engine/core/log.h"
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
    if (!build) return std::nullopt;
    return engine::Catch([&] { build(); });
}

int RunFrames(engine::World& world, Frontend& frontend, ScriptRunner* runner,
              std::optional<std::string> buildFailure) {
    int status = 0;
    std::optional<std::string> failure = std::move(buildFailure);
    if (!failure) {
        failure = engine::Catch([&] {
            while (true) {
                if (int sig = ReceivedQuitSignal()) {
                    engine::Log::Info(engine::Fmt("{0} received", SignalName(sig)));
                    break;
                }
                if (runner && runner->Advance() == ScriptRunner::State::Failed) {
                    engine::Log::Error(engine::Fmt("script failed: {0}", runner->failure()));
                    status = EXIT_SCRIPT_FAILED;
                    break;
                }
                if (world.quitRequested()) break;
                if (!frontend.Frame(world)) break;
            }
        });
    }
    if (failure) {
        engine::Log::Error(engine::Fmt("the frame loop failed: {0}; quitting", *failure));
        status = EXIT_SCRIPT_FAILED;
    }
    world.RunQuitHooks();
    engine::Log::Info("quit");
    return status;
}

int RunFrameLoop(engine::World& world, Frontend& frontend, ScriptRunner* runner,
                 const std::function<void()>& build) {
    return RunFrames(world, frontend, runner, BuildGuarded(build));
}
