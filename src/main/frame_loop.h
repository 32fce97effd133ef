#pragma once
// The frame loop of a run: frames until the script, the application, the front end or a signal
// ends it, then the quit hooks (the application writes config.json in its own).
#include <functional>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "main/frontend.h"
#include "main/script_runner.h"

constexpr int kExitScriptFailed = 1;

// build creates the application before the first frame. Returns the exit status: 0, or
// kExitScriptFailed when the script failed. Every call into application code is guarded inside
// the frame; anything still thrown out of a frame (the front end's own code, the engine's) is the
// last resort: logged, the run ends the same clean way, quit hooks included, with status 1.
int RunFrameLoop(engine::World& world, Frontend& frontend, ScriptRunner* runner,
                 const std::function<void()>& build);

// The two halves of RunFrameLoop, for a run that builds the application before its front end
// exists. BuildGuarded returns what build threw, if anything; RunFrames then ends the run at once
// (logged, quit hooks, status 1) when it did.
std::optional<std::string> BuildGuarded(const std::function<void()>& build);
int RunFrames(engine::World& world, Frontend& frontend, ScriptRunner* runner,
              std::optional<std::string> buildFailure);
