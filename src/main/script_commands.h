#pragma once
// Script commands and their registry. The registry starts out holding every command of the
// table in script_command_table.cpp (the one place that lists them); the runner knows none of
// them by name, and a test may add or replace one with ScriptCommands::Register.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "main/app_entry.h"

class Frontend;

// What a running command may use: the world, the options, the front end, the log lines of the run
// and a key/value store that commands and stand-ins share (for example the answer a headless
// native dialog should give).
class ScriptContext {
  public:
    ScriptContext(engine::World& world, const AppOptions& options, Frontend* frontend = nullptr);
    ~ScriptContext();
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    engine::World& world() { return _world; }
    const AppOptions& options() const { return _options; }
    Frontend* frontend() const { return _frontend; }
    // A run that builds the application before its front end exists names it here, before the
    // first command runs.
    void SetFrontend(Frontend* frontend) { _frontend = frontend; }

    // Ends the run as failed once the current command returns.
    void Fail(std::string reason);
    bool failed() const { return !_failure.empty(); }
    const std::string& failure() const { return _failure; }

    void SetValue(const std::string& key, std::string value);
    std::optional<std::string> Value(const std::string& key) const;

    // Every line logged since the context was made. FindLogLine returns the index just past the
    // first line at or after `from` whose text contains part; when none does, *scannedTo (if
    // given) is set to the number of lines looked through, so a caller polling each frame need
    // not look at them again.
    std::optional<size_t> FindLogLine(std::string_view part, size_t from,
                                      size_t* scannedTo = nullptr) const;
    // Where the next wait-log starts looking: just past the line the previous one matched.
    size_t logCursor() const { return _logCursor; }
    void setLogCursor(size_t cursor) { _logCursor = cursor; }

  private:
    engine::World& _world;
    const AppOptions& _options;
    Frontend* _frontend;
    std::string _failure;
    std::map<std::string, std::string> _values;

    mutable std::mutex _logMutex;  // lines may come from worker threads
    std::vector<std::string> _logLines;
    size_t _logCursor = 0;
    int _logSink = -1;
};

// One parsed script line. Begin runs when its turn comes; Step then runs in the same frame and
// once per frame after, until it returns true. Setting failure ends the run with that reason.
class ScriptCommand {
  public:
    virtual ~ScriptCommand() = default;
    virtual void Begin(ScriptContext& /*context*/) {}
    virtual bool Step(ScriptContext& context, std::string& failure) = 0;
};

// Parses the words after the command name. Returns null and fills error for malformed words.
using ScriptCommandFactory = std::function<std::unique_ptr<ScriptCommand>(
    const std::vector<std::string>& args, std::string& error)>;

class ScriptCommands {
  public:
    // A later registration under the same name replaces the earlier one.
    static void Register(const std::string& name, ScriptCommandFactory factory);
    static const ScriptCommandFactory* Find(std::string_view name);
    static std::vector<std::string> Names();
};

// The time-out of a wait for something to happen (a log line, a scene). It passes once the time
// has gone by on the frame clock and on the wall clock both: headless frames may run far ahead of
// real time while nothing the frame loop waits for is pending, yet what the wait is for can come
// from outside (a push message, a user), so a time-out always means at least real seconds.
class WaitDeadline {
  public:
    void Start(ScriptContext& context, double seconds);
    bool Passed(ScriptContext& context) const;

  private:
    double _frameEnd = 0;
    std::chrono::steady_clock::time_point _realEnd;
};

// Parses a non-negative, finite number of seconds ("2", "0.5", "1e3").
bool ParseSeconds(const std::string& text, double& seconds);

// A command that does its work in its first step and is done at once.
std::unique_ptr<ScriptCommand> MakeInstantCommand(std::function<void(ScriptContext&)> action);
