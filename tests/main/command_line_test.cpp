// The command line's folders: the application keeps paths under --data and --cache and opens
// them later (a downloaded movie by the cache folder's path), so relative folders are taken
// against the folder the command was typed in, once, at the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/command_line.h"

namespace {

int Parse(std::vector<std::string> words, CommandLine& options) {
    words.insert(words.begin(), "spherecast");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(CommandLineFolders, RelativeDataAndCacheFoldersBecomeAbsoluteAgainstTheWorkingFolder) {
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        std::vector<std::string> words;
        std::string data, cache;
    };
    const Case cases[] = {
        {{"--data", "run/data", "--cache", "run/cache"}, here + "/run/data", here + "/run/cache"},
        {{"--data", "./run/../d", "--cache", "c"}, here + "/d", here + "/c"},
        {{"--data", "/srv/data", "--cache", "/srv/cache"}, "/srv/data", "/srv/cache"},
        // Not given: the application's own default folders, left to it.
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.empty() ? std::string("no folders") : c.words[1]);
        CommandLine options;
        EXPECT_EQ(Parse(c.words, options), -1);
        EXPECT_EQ(options.data, c.data);
        EXPECT_EQ(options.cache, c.cache);
    }
}

}  // namespace
