// The script commands come from one table: every name a script may use reaches the reader of its
// own words, none is listed twice, and a test may still put a command of its own in its place.
#include "main/script_command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "main/script_parser.h"

namespace {

struct CommandCase {
    const char* good;  // a line the command takes
    const char* bad;   // a line it refuses, with a message that names the command
};

// One case per command of the table, so a command added without a case fails here too.
const CommandCase kCases[] = {
    {"wait 2", "wait soon"},
    {"wait-log \"spherecast started\" 30", "wait-log"},
    {"log-text \"round 1\"", "log-text"},
    {"pause", "pause now"},
    {"resume", "resume now"},
    {"quit", "quit now"},
    {"look 0 -40 over 0.5", "look left"},
    {"gaze-at Stage/StageMenu/BtnSetting", "gaze-at"},
    {"shake", "shake hard"},
    {"tap 10 20", "tap 10"},
    {"wait-scene MovieMenu 60", "wait-scene"},
    {"expect-scene MovieMenu", "expect-scene"},
    {"open-scene SettingMenu", "open-scene"},
    {"list-buttons", "list-buttons all"},
    {"stats menu", "stats menu twice"},
    {"screenshot /tmp/shot.png", "screenshot"},
    {"frame-cost 10 empty", "frame-cost 0"},
    {"touch-button AppMain/Canvas/Dialog/OK", "touch-button"},
    {"presented menu", "presented menu twice"},
    {"drop-file /tmp/movie.mp4", "drop-file"},
};

std::string NameOf(const char* line) {
    const std::string text(line);
    return text.substr(0, text.find(' '));
}

TEST(ScriptCommandTable, EveryCommandReadsItsOwnWordsAndNoNameIsListedTwice) {
    std::set<std::string> listed;
    for (const ScriptCommandEntry& entry : ScriptCommandTable()) {
        EXPECT_TRUE(listed.insert(entry.name).second) << entry.name << " is listed twice";
    }
    std::set<std::string> cased;
    for (const CommandCase& c : kCases) {
        const std::string name = NameOf(c.good);
        cased.insert(name);
        EXPECT_TRUE(listed.count(name)) << name << " is not in the table";

        auto good = ParseScript(c.good, "table.txt");
        ASSERT_TRUE(good.ok()) << c.good << ": " << good.error();
        ASSERT_EQ(good.value().steps.size(), 1u);
        EXPECT_NE(good.value().steps[0].command, nullptr);

        auto bad = ParseScript(c.bad, "table.txt");
        ASSERT_FALSE(bad.ok()) << c.bad << " was taken";
        // The refusal comes from the command's own reader: its message names the command after
        // the quoted line (a reader bound to another name would name that one).
        const std::string reason = bad.error().substr(bad.error().find("\": ") + 3);
        EXPECT_NE(reason.find(name), std::string::npos) << c.bad << " -> " << bad.error();
    }
    EXPECT_EQ(cased, listed) << "every command of the table has a case here";
}

TEST(ScriptCommandTable, TheRegistryHoldsTheTableAndARegistrationReplacesACommand) {
    const std::vector<std::string> names = ScriptCommands::Names();
    std::set<std::string> listed;
    for (const ScriptCommandEntry& entry : ScriptCommandTable()) listed.insert(entry.name);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), listed);

    ASSERT_NE(ScriptCommands::Find("wait"), nullptr);
    EXPECT_EQ(ScriptCommands::Find("no-such-command"), nullptr);
    auto unknown = ParseScript("no-such-command 1", "table.txt");
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().find("unknown command \"no-such-command\""), std::string::npos);

    // A test's own stand-in for a command wins over the table's, and the table's comes back.
    const ScriptCommandFactory original = *ScriptCommands::Find("list-buttons");
    ScriptCommands::Register("list-buttons", [](const ScriptArgs&, std::string& error) {
        error = "stand-in";
        return std::unique_ptr<ScriptCommand>();
    });
    auto replaced = ParseScript("list-buttons", "table.txt");
    ScriptCommands::Register("list-buttons", original);
    ASSERT_FALSE(replaced.ok());
    EXPECT_NE(replaced.error().find("stand-in"), std::string::npos);
    EXPECT_TRUE(ParseScript("list-buttons", "table.txt").ok());
}

}  // namespace
