// The commands every run knows: waiting on the frame clock or the log, a line of its own in the
// log, pause, resume, quit.
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "main/script_command_table.h"

namespace {

// Frame times are sums of 1/60 steps; a hair of slack keeps "wait 0.5" from costing a frame more.
constexpr double kTimeSlack = 1e-9;
// Seconds; stands when the script line gives no timeout of its own.
constexpr double kDefaultWaitLogTimeout = 10.0;

std::string SecondsText(double s) {
    return engine::Fmt("{0}", s);
}

// Fixes its end time when its turn comes, not when the script is parsed: begun at 2.0, "wait 0.5"
// ends on the first frame at 2.5 or later. "wait 0" is done in its first step.
class WaitCommand : public ScriptCommand {
  public:
    explicit WaitCommand(double seconds) : _seconds(seconds) {}
    void Begin(ScriptContext& context) override { _end = context.world().time() + _seconds; }
    bool Step(ScriptContext& context, std::string& /*failure*/) override {
        return context.world().time() + kTimeSlack >= _end;
    }

  private:
    double _seconds;
    double _end = 0;
};

// Looks through the log at each step until a line contains the text, then moves the shared cursor
// past that line, so two equal wait-logs in a row need two matching lines.
class WaitLogCommand : public ScriptCommand {
  public:
    WaitLogCommand(std::string text, double timeout) : _text(std::move(text)), _timeout(timeout) {}
    void Begin(ScriptContext& context) override {
        _deadline.Start(context, _timeout);
        // Starting at the shared cursor, not at the log's end, lets a line logged before this
        // command began still count.
        _scanned = context.logCursor();
    }
    bool Step(ScriptContext& context, std::string& failure) override {
        // _scanned is the start of the search and, on a miss, receives the next start; a match
        // leaves it alone.
        if (auto next = context.FindLogLine(_text, _scanned, &_scanned)) {
            context.setLogCursor(*next);
            return true;
        }
        // Asked only after the search, so a line that arrives just as the time runs out still
        // counts.
        if (_deadline.Passed(context)) {
            failure = engine::Fmt("wait-log timed out after {0} s: no log line contains \"{1}\"",
                                  SecondsText(_timeout), _text);
        }
        // Also false after a time-out: the filled failure is what ends the run.
        return false;
    }

  private:
    std::string _text;
    double _timeout;
    WaitDeadline _deadline;
    size_t _scanned = 0;  // lines before this were already looked at
};

// The action runs when the command's turn comes; parsing only checks that no words follow the
// name.
std::unique_ptr<ScriptCommand> NoArgs(const std::string& name, const std::vector<std::string>& args,
                                      std::string& error,
                                      std::function<void(ScriptContext&)> action) {
    if (!args.empty()) {
        error = engine::Fmt("{0} takes no arguments", name);
        return nullptr;
    }
    return MakeInstantCommand(std::move(action));
}

}  // namespace

std::unique_ptr<ScriptCommand> ParseWait(const ScriptArgs& args, std::string& error) {
    double seconds = 0;
    if (args.size() != 1 || !ParseSeconds(args[0], seconds)) {
        error = "usage: wait SECONDS (a number of seconds, 0 or more)";
        return nullptr;
    }
    return std::make_unique<WaitCommand>(seconds);
}

std::unique_ptr<ScriptCommand> ParseWaitLog(const ScriptArgs& args, std::string& error) {
    double timeout = kDefaultWaitLogTimeout;
    // Empty text is refused because every line contains it, so the wait would end on whatever line
    // came next.
    if (args.empty() || args.size() > 2 || args[0].empty() ||
        (args.size() == 2 && !ParseSeconds(args[1], timeout))) {
        error = "usage: wait-log TEXT [TIMEOUT] (quote TEXT that has blanks)";
        return nullptr;
    }
    return std::make_unique<WaitLogCommand>(args[0], timeout);
}

std::unique_ptr<ScriptCommand> ParsePause(const ScriptArgs& args, std::string& error) {
    return NoArgs("pause", args, error, [](ScriptContext& c) { c.world().SetPaused(true); });
}

std::unique_ptr<ScriptCommand> ParseResume(const ScriptArgs& args, std::string& error) {
    return NoArgs("resume", args, error, [](ScriptContext& c) { c.world().SetPaused(false); });
}

std::unique_ptr<ScriptCommand> ParseQuit(const ScriptArgs& args, std::string& error) {
    return NoArgs("quit", args, error, [](ScriptContext& c) { c.world().RequestQuit(); });
}

std::unique_ptr<ScriptCommand> ParseLogText(const ScriptArgs& args, std::string& error) {
    if (args.size() != 1 || args[0].empty()) {
        error = "usage: log-text TEXT (quote TEXT that has blanks)";
        return nullptr;
    }
    // The text is copied into the command, which runs after this function has returned.
    return MakeInstantCommand([text = args[0]](ScriptContext&) { engine::Log::Info(text); });
}
