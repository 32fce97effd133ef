// The --script file: SplitScriptLine and ParseScript, with every command the executable
// registers (the built-ins, the gaze and scene commands, the window commands). Commands are only
// built, never run.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "main/script_parser.h"

namespace {

const char* const kFileName = "fuzz.txt";

// A word as the script would spell it: bare when that reads back the same, else quoted. Inside
// quotes only \" and \\ are escapes and every other byte stands for itself, so quoting any word
// this way reads back as that word.
std::string Spelled(const std::string& word, bool alwaysQuote) {
    const bool bare =
        !alwaysQuote && !word.empty() && word.find_first_of(" \t\r\n#\"") == std::string::npos;
    if (bare) return word;
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Joined(const std::vector<std::string>& words, bool alwaysQuote) {
    std::string line;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) line += ' ';
        line += Spelled(words[i], alwaysQuote);
    }
    return line;
}

void CheckRoundTrip(const std::vector<std::string>& words) {
    for (bool alwaysQuote : {false, true}) {
        auto again = SplitScriptLine(Joined(words, alwaysQuote));
        FUZZ_CHECK(again.ok(), "a re-joined line splits");
        FUZZ_CHECK(again.value() == words, "a re-joined line splits into the same words");
    }
}

// Every command the executable knows must be in the registry: the fuzz target links the same
// objects, so a command lost to the link would be lost in spherecast too.
void CheckRegistry() {
    static const bool once = [] {
        const std::vector<std::string> names = ScriptCommands::Names();
        for (const char* name :
             {"wait", "wait-log", "pause", "resume", "quit", "look", "gaze-at", "shake", "tap",
              "wait-scene", "expect-scene", "screenshot", "touch-button"}) {
            FUZZ_CHECK(std::find(names.begin(), names.end(), name) != names.end(),
                       "every command is registered");
        }
        return true;
    }();
    (void)once;
}

size_t LineCount(std::string_view text) {
    size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n') ++lines;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scfuzz::QuietLog();
    const std::string_view text = scfuzz::Text(data, size);

    // Each line on its own, as the parser meets it.
    std::vector<std::vector<std::string>> lineWords;
    for (size_t pos = 0; pos <= text.size();) {
        size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = text.substr(pos, end - pos);
        auto words = SplitScriptLine(line);
        // Alone, the line reaches its command's factory even when an earlier line is bad.
        auto alone = ParseScript(line, kFileName);
        FUZZ_CHECK(words.ok() || !alone.ok(), "a line that does not split does not parse");
        FUZZ_CHECK(!alone.ok() || alone->steps.size() == (words->empty() ? 0u : 1u),
                   "a line parses as one step, or none when it has no words");
        if (words) {
            CheckRoundTrip(words.value());
            if (!words->empty()) lineWords.push_back(words.value());
        } else {
            FUZZ_CHECK(!words.error().empty(), "a refused line says why");
        }
        pos = end + 1;
    }

    auto script = ParseScript(text, kFileName);
    CheckRegistry();
    const size_t lines = LineCount(text);
    if (!script) {
        const std::string& error = script.error();
        const std::string prefix = std::string(kFileName) + ":";
        FUZZ_CHECK(error.compare(0, prefix.size(), prefix) == 0, "a refusal names the file");
        const long line = std::strtol(error.c_str() + prefix.size(), nullptr, 10);
        FUZZ_CHECK(line >= 1 && static_cast<size_t>(line) <= std::max<size_t>(lines, 1),
                   "a refusal names a line of the script");
        return 0;
    }

    int last = 0;
    for (const ScriptStep& step : script->steps) {
        FUZZ_CHECK(step.command != nullptr, "every step has a command");
        FUZZ_CHECK(step.line > last, "steps come in line order");
        FUZZ_CHECK(static_cast<size_t>(step.line) <= lines, "a step names a line of the script");
        FUZZ_CHECK(step.file == kFileName, "a step names its file");
        FUZZ_CHECK(step.text.find('\n') == std::string::npos, "a step's text is one line");
        last = step.line;
    }
    // Only lines with words become steps, and every one of them must.
    FUZZ_CHECK(script->steps.size() == lineWords.size(), "every line with words is one step");

    // The script written out again in its canonical spelling reads back as the same steps.
    std::string canonical;
    for (const auto& words : lineWords) canonical += Joined(words, false) + "\n";
    auto again = ParseScript(canonical, kFileName);
    FUZZ_CHECK(again.ok(), "a re-spelled script parses");
    FUZZ_CHECK(again->steps.size() == script->steps.size(),
               "a re-spelled script has the same steps");
    return 0;
}
