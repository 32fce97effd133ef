/*
 * Turns script text into a list of ready-built commands without running them. LoadScript reads the
 * file and hands its text to ParseScript, which cuts it at newlines, has SplitScriptLine break
 * each line into words, and lets the factory found under the first word build a command from the
 * rest. The first failure ends the parse, and no partial script comes back.
 */
#include "main/script_parser.h"

#include "engine/core/files.h"
#include "engine/core/format.h"

std::string ScriptStep::Where() const {
    return file + ":" + std::to_string(line);
}

engine::Result<std::vector<std::string>> SplitScriptLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // A backslash escapes only a quote or another backslash; before anything else it stays
            // in the word, so "a\b" keeps all three characters.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        // Ends the line even in the middle of a word: ab#c gives ab, which is pushed after the
        // loop.
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quote test so that "" counts as an empty word, and a quote may open
        // inside a word: a"b c"d is the one word ab cd.
        inWord = true;
        if (c == '"') {
            quoted = true;
        } else {
            word += c;
        }
    }
    if (quoted) return engine::Result<std::vector<std::string>>::Fail("unterminated quote");
    if (inWord) words.push_back(std::move(word));
    return words;
}

namespace {
std::string Trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// The line without its trailing comment, for messages.
std::string WithoutComment(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Steps over the escaped character so that \" does not end the quoted part.
        if (quoted && line[i] == '\\' && i + 1 < line.size()) {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line[i] == '#') {
            return Trimmed(line.substr(0, i));
        }
    }
    return Trimmed(line);
}
}  // namespace

engine::Result<Script> ParseScript(std::string_view text, const std::string& fileName) {
    Script script;
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // Text ending in a newline leaves one empty piece after it, which is not a line.
        if (raw.empty() && end == text.size()) break;

        std::string shown = WithoutComment(raw);
        auto fail = [&](const std::string& reason) {
            return engine::Result<Script>::Fail(
                engine::Fmt("{0}:{1}: \"{2}\": {3}", fileName, number, shown, reason));
        };
        auto words = SplitScriptLine(raw);
        if (!words) return fail(words.error());
        if (words->empty()) continue;

        const std::string& name = words->front();
        const ScriptCommandFactory* factory = ScriptCommands::Find(name);
        if (!factory) return fail(engine::Fmt("unknown command \"{0}\"", name));
        std::vector<std::string> args(words->begin() + 1, words->end());
        std::string error;
        std::unique_ptr<ScriptCommand> command = (*factory)(args, error);
        // A null command means the factory refused the arguments; its own message wins over the
        // general one.
        if (!command) {
            return fail(error.empty() ? engine::Fmt("malformed {0}", name) : error);
        }
        ScriptStep step;
        step.file = fileName;
        step.line = number;
        step.text = shown;
        step.command = std::move(command);
        script.steps.push_back(std::move(step));
    }
    return script;
}

engine::Result<Script> LoadScript(const std::string& path) {
    auto text = engine::files::ReadText(path);
    if (!text) {
        return engine::Result<Script>::Fail(
            engine::Fmt("cannot read script {0}: {1}", path, text.error()));
    }
    return ParseScript(text.value(), path);
}
