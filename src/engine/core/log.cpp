/*
 * Stamps each text with its level and the seconds since the log's state was created, then passes
 * it to standard error, the open file and the sinks, in that order. One process-wide state, built
 * on first use, holds the outputs behind one mutex. LogCapture is itself a sink that copies lines
 * into its own list under a second mutex, so reading a capture doesn't take the log's lock.
 */
#include "engine/core/log.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, LogSink> sinks;
    int nextId = 1;
    std::ofstream file;
    bool console = true;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::function<double()> clock;
};

LogState& State() {
    static LogState* state = new LogState();  // lives past static destruction for late loggers
    return *state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the three levels, such as a cast integer.
    return "info";
}

std::string Log::FormatLine(const LogLine& line) {
    char stamp[48];
    // Three decimals: a warning at 12.3456 seconds starts "[12.346] warning: ".
    std::snprintf(stamp, sizeof stamp, "[%.3f] ", line.seconds);
    std::string out = stamp;
    out += LogLevelName(line.level);
    out += ": ";
    out += line.text;
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // Held through the sink calls too, so every output sees lines in the same order. A sink must
    // not log, or add or remove sinks: that would lock this mutex again on the same thread.
    std::lock_guard lock(s.mutex);
    LogLine line;
    line.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
    line.level = level;
    line.text = std::string(text);
    std::string formatted = FormatLine(line);
    if (s.console) {
        std::fprintf(stderr, "%s\n", formatted.c_str());
    }
    if (s.file.is_open()) {
        s.file << formatted << '\n';
        s.file.flush();
    }
    for (auto& [id, sink] : s.sinks) {
        sink(line);
    }
}

int Log::AddSink(LogSink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

// Waits for a Write in progress, so the sink isn't called again once this returns. An unknown id
// changes nothing.
void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Closed before the new path is tried, so a failed open leaves no log file at all.
    s.file.close();
    s.file.open(path, std::ios::out | std::ios::trunc);
    return s.file.is_open();
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.file.close();
}

void Log::SetConsole(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

LogCapture::LogCapture() {
    _sink = Log::AddSink([this](const LogLine& line) {
        std::lock_guard lock(_mutex);
        _lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // Must come before the members go, since the sink holds this object's address.
    Log::RemoveSink(_sink);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& l : _lines) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::ContainsPart(std::string_view part) const {
    std::lock_guard lock(_mutex);
    for (auto& l : _lines) {
        if (l.text.find(part) != std::string::npos) return true;
    }
    return false;
}

// Compares the whole text, case included, and ignores level and time.
int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (auto& l : _lines) {
        if (l.text == text) ++n;
    }
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace engine
