/*
 * Drives the script's commands in order: each is begun once, stepped until it reports done, and
 * followed straight away by the next, so one Advance can finish several. A failure, a requested
 * quit or the end of the script settles the state, and later calls return it unchanged.
 */
#include "main/script_runner.h"

#include "engine/core/guard.h"

ScriptRunner::ScriptRunner(Script script, ScriptContext& context)
    : _script(std::move(script)), _context(context) {}

void ScriptRunner::FailAt(const ScriptStep& step, const std::string& reason) {
    _state = State::Failed;
    _failure = step.Where() + ": " + reason;
}

ScriptRunner::State ScriptRunner::Advance() {
    if (_state != State::Running) return _state;
    while (_index < _script.steps.size()) {
        if (_context.world().quitRequested()) break;
        ScriptStep& step = _script.steps[_index];
        std::string failure;
        bool done = false;
        // Commands call into the application (presses, gaze, dialogs): the same guard as a frame,
        // but a failure fails the run instead of being passed over.
        if (auto error = engine::Catch([&] {
                if (!_begun) {
                    _begun = true;
                    step.command->Begin(_context);
                }
                if (!_context.failed()) done = step.command->Step(_context, failure);
            })) {
            failure = "failed: " + *error;
        }
        // A reason from Step or from an exception comes first; the context's own is the fallback.
        if (failure.empty() && _context.failed()) failure = _context.failure();
        if (!failure.empty()) {
            FailAt(step, failure);
            return _state;
        }
        // _index and _begun stay as they are, so the next call steps this command without
        // beginning it again.
        if (!done) return _state;
        ++_index;
        _begun = false;
    }
    _context.world().RequestQuit();
    _state = State::Finished;
    return _state;
}
