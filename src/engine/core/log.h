#pragma once
// The engine's debug log. Texts are logged exactly as the code gives them; sinks decide the shape.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    double seconds = 0;  // real time since start-up when the line was logged
    LogLevel level = LogLevel::Info;
    std::string text;
};

// Sinks may be called from worker threads; the log serialises calls.
using LogSink = std::function<void(const LogLine&)>;

class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink.
    static int AddSink(LogSink sink);
    static void RemoveSink(int id);

    // Writes "[seconds] level: text" lines to the file; false if it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Echo to standard error (on by default; tests switch it off to keep output short).
    static void SetConsole(bool on);

    static std::string FormatLine(const LogLine& line);
};

// Collects every line logged while it lives; tests read it.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;      // a line equal to text
    bool ContainsPart(std::string_view part) const;  // a line containing part
    int Count(std::string_view text) const;
    void Clear();

  private:
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
    int _sink = -1;
};

}  // namespace engine
