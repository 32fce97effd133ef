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

int RunFrameLoop(engine::World& world, Frontend& frontend, ScriptRunner* runner,
                 const std::function<void()>& build) {
    int status = 0;
    auto failure = engine::Catch([&] {
        if (build) build();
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
    if (failure) {
        engine::Log::Error(engine::Fmt("the frame loop failed: {0}; quitting", *failure));
        status = EXIT_SCRIPT_FAILED;
    }
    world.RunQuitHooks();
    engine::Log::Info("quit");
    return status;
}
