#pragma once
// Runs a parsed script against the world, one command after another. Commands that finish at
// once cost no frame; the front end steps the world between calls to Advance.
#include <string>

#include "main/script_parser.h"

class ScriptRunner {
  public:
    enum class State { Running, Finished, Failed };

    ScriptRunner(Script script, ScriptContext& context);

    // Call once before each frame. Finished once the script ran out or a command asked to quit
    // (the end of a script without quit requests quit too).
    State Advance();
    State state() const { return _state; }
    // "file:line: reason" when Failed.
    const std::string& failure() const { return _failure; }

  private:
    void FailAt(const ScriptStep& step, const std::string& reason);

    Script _script;
    ScriptContext& _context;
    size_t _index = 0;
    bool _begun = false;
    State _state = State::Running;
    std::string _failure;
};
