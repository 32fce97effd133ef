// log-text writes its words as one line of the log, at once and in script order, so a script can
// mark where it is for whoever reads the log (and for its own wait-log).
#include <gtest/gtest.h>

#include "main/script_parser.h"
#include "main/script_runner.h"
#include "support/test_support.h"

namespace {

class LogTextCommand : public sctest::WorldTest {
  protected:
    // Runs the script to its end without a frame; false if it needed one or failed.
    bool RunWithoutFrames(const std::string& text) {
        auto script = ParseScript(text, "log.txt");
        EXPECT_TRUE(script.ok()) << script.error();
        if (!script.ok()) return false;
        ScriptContext context(*world, options);
        ScriptRunner runner(std::move(script.value()), context);
        const ScriptRunner::State state = runner.Advance();
        EXPECT_NE(state, ScriptRunner::State::Failed) << runner.failure();
        return state == ScriptRunner::State::Finished;
    }
    AppOptions options;
};

TEST_F(LogTextCommand, WritesItsTextAsAnInfoLineInScriptOrderAndWaitLogFindsIt) {
    ASSERT_TRUE(
        RunWithoutFrames("log-text \"round 1 # of 3\"\n"
                         "log-text second\n"
                         "wait-log \"round 1 # of 3\" 0\n"));
    const std::vector<engine::LogLine> lines = log.Lines();
    int first = -1, second = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].text == "round 1 # of 3") first = i;
        if (lines[i].text == "second") second = i;
    }
    ASSERT_GE(first, 0) << "the quoted words are one line, # and blanks kept";
    ASSERT_GT(second, first);
    EXPECT_EQ(lines[first].level, engine::LogLevel::Info);
    EXPECT_EQ(log.Count("round 1 # of 3"), 1);
}

TEST_F(LogTextCommand, TakesExactlyOneNonEmptyWord) {
    for (const char* line : {"log-text", "log-text \"\"", "log-text two words"}) {
        auto script = ParseScript(line, "log.txt");
        ASSERT_FALSE(script.ok()) << line;
        EXPECT_NE(script.error().find("usage: log-text TEXT"), std::string::npos) << script.error();
    }
}

}  // namespace
