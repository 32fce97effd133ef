// The command line's folders: the application keeps paths under --data and --cache and opens
// them later (a downloaded movie by the cache folder's path), so relative folders are taken
// against the folder the command was typed in, once, at the start.
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main/viewer.h"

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

// --projection names how the picture maps onto the view; a fisheye's may carry its field of view.
TEST(CommandLineProjection, NamesAndFieldsOfViewTheViewerCanShow) {
    using engine::video::Projection;
    struct Case {
        const char* value;
        bool accepted;
        Projection projection;
        float fov;  // 0: none given
    };
    const Case cases[] = {
        {"equirect", true, Projection::Equirect360, 0},
        {"equirect180", true, Projection::Equirect180, 0},
        {"fisheye", true, Projection::Fisheye, 0},
        {"fisheye:200", true, Projection::Fisheye, 200},
        {"dual-fisheye:220", true, Projection::DualFisheye, 220},
        {"cubemap", true, Projection::Cubemap3x2, 0},
        {"cubemap-6x1", true, Projection::Cubemap6x1, 0},
        {"eac", true, Projection::EquiAngularCubemap, 0},
        {"flat", true, Projection::Flat, 0},
        {"fisheye:0", false, Projection::Fisheye, 0},
        {"fisheye:1000", false, Projection::Fisheye, 0},
        {"fisheye:", false, Projection::Fisheye, 0},
        {"fisheye:-5", false, Projection::Fisheye, 0},
        {"cubemap:90", false, Projection::Cubemap3x2, 0},
        {"sphere", false, Projection::Equirect360, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CommandLine options;
        const int status = Parse({"--play", "x.mp4", "--projection", c.value}, options);
        EXPECT_EQ(status, c.accepted ? -1 : 2);
        auto parsed = ParseProjectionOption(c.value);
        ASSERT_EQ(parsed.has_value(), c.accepted);
        if (!parsed) continue;
        EXPECT_EQ(parsed->projection, c.projection);
        EXPECT_EQ(parsed->fovDegrees.value_or(0), c.fov);
    }
    CommandLine options;
    EXPECT_EQ(Parse({"--projection", "eac"}, options), 2);  // only with --play
}

TEST(CommandLineHwdec, AutoByDefaultNoOnRequestNothingElse) {
    CommandLine byDefault, off, odd;
    EXPECT_EQ(Parse({}, byDefault), -1);
    EXPECT_EQ(byDefault.hwdec, "auto");
    EXPECT_EQ(Parse({"--hwdec", "no"}, off), -1);
    EXPECT_EQ(off.hwdec, "no");
    EXPECT_EQ(Parse({"--hwdec", "vaapi"}, odd), 2);
}

}  // namespace
