/*
 * Turns command names into factories and gives running commands their shared state. Log lines
 * reach the context through a sink, possibly from other threads, and are searched by index under a
 * mutex. The registry fills itself from the command table on first use and has a mutex of its own.
 * A deadline must be started before it is asked whether it has passed.
 */
#include "main/script_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "main/script_command_table.h"

ScriptContext::ScriptContext(engine::World& world, const AppOptions& options, Frontend* frontend)
    : _world(world), _options(options), _frontend(frontend) {
    // The sink holds this, which is why the destructor has to remove it.
    _logSink = engine::Log::AddSink([this](const engine::LogLine& line) {
        std::lock_guard lock(_logMutex);
        _logLines.push_back(line.text);
    });
}

ScriptContext::~ScriptContext() {
    engine::Log::RemoveSink(_logSink);
}

void ScriptContext::Fail(std::string reason) {
    // The first reason wins; an empty one becomes "failed", since failed() goes by the text being
    // non-empty.
    if (_failure.empty()) _failure = reason.empty() ? std::string("failed") : std::move(reason);
}

void ScriptContext::SetValue(const std::string& key, std::string value) {
    _values[key] = std::move(value);
}

std::optional<std::string> ScriptContext::Value(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

std::optional<size_t> ScriptContext::FindLogLine(std::string_view part, size_t from,
                                                 size_t* scannedTo) const {
    std::lock_guard lock(_logMutex);
    for (size_t i = from; i < _logLines.size(); ++i) {
        if (_logLines[i].find(part) != std::string::npos) return i + 1;
    }
    // With 5 lines and from at 3 this gives 5, the index of the first new line; a from beyond the
    // end stays as it is.
    if (scannedTo) *scannedTo = std::max(from, _logLines.size());
    return std::nullopt;
}

namespace {
struct Registry {
    Registry() {
        for (const ScriptCommandEntry& entry : ScriptCommandTable())
            factories.emplace(entry.name, entry.parse);
    }
    std::mutex mutex;
    std::map<std::string, ScriptCommandFactory, std::less<>> factories;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

void ScriptCommands::Register(const std::string& name, ScriptCommandFactory factory) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.factories[name] = std::move(factory);
}

const ScriptCommandFactory* ScriptCommands::Find(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(name);
    // The pointer outlives the lock: map entries stay in place as others are added, and none is
    // removed here. Registering the same name again changes the factory it points to.
    return it == r.factories.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptCommands::Names() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    for (auto& [name, factory] : r.factories) names.push_back(name);
    return names;
}

void WaitDeadline::Start(ScriptContext& context, double seconds) {
    _frameEnd = context.world().time() + seconds;
    _realEnd = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
}

bool WaitDeadline::Passed(ScriptContext& context) const {
    constexpr double kSlack = 1e-9;  // frame times are sums of 1/60 s
    // With a 10 s limit, headless frames that reach 10 s after 1 real second still leave 9 real
    // seconds to wait.
    return context.world().time() + kSlack >= _frameEnd &&
           std::chrono::steady_clock::now() >= _realEnd;
}

bool ParseSeconds(const std::string& text, double& seconds) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Refuses trailing text ("2s"), "nan" and overflow ("1e999"). The caller's value is written
    // only on success.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0) return false;
    seconds = v;
    return true;
}

namespace {
class InstantCommand : public ScriptCommand {
  public:
    explicit InstantCommand(std::function<void(ScriptContext&)> action)
        : _action(std::move(action)) {}
    bool Step(ScriptContext& context, std::string& /*failure*/) override {
        // The action reports a failure through Fail on the context; the true below only says that
        // the step is done.
        _action(context);
        return true;
    }

  private:
    std::function<void(ScriptContext&)> _action;
};
}  // namespace

std::unique_ptr<ScriptCommand> MakeInstantCommand(std::function<void(ScriptContext&)> action) {
    return std::make_unique<InstantCommand>(std::move(action));
}
