#pragma once
// Reads a script: one command a line, `#` starts a comment, blank lines are skipped. Every line is
// checked before anything runs, so a typo at the end does not waste a long run.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "main/script_commands.h"

struct ScriptStep {
    std::string file;
    int line = 0;
    std::string text;  // the line as written, without its comment
    std::unique_ptr<ScriptCommand> command;

    // "file:line" for messages about this step.
    std::string Where() const;
};

struct Script {
    std::vector<ScriptStep> steps;
};

// Splits a line into words: blanks separate words, "..." keeps blanks and `#` inside a word
// (with \" and \\ as escapes), and `#` outside quotes starts a comment.
engine::Result<std::vector<std::string>> SplitScriptLine(std::string_view line);

// Builds every command of the text; the error names the first bad line as
// `file:line: "text": reason`.
engine::Result<Script> ParseScript(std::string_view text, const std::string& fileName);
engine::Result<Script> LoadScript(const std::string& path);
