// libcurl through the real binary: the executable does not link it, and when it cannot be
// loaded the app starts as it does offline, says why once, and quits cleanly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/menu_run.h"
#include "engine/core/files.h"
#include "support/child_process.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(NetworkLibrary, TheExecutableDoesNotLinkLibcurl) {
    FILE* pipe = popen(("ldd '" + e2e::SpherecastBinary() + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string libraries;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) libraries += buffer;
    ASSERT_EQ(pclose(pipe), 0) << libraries;
    EXPECT_THAT(libraries, HasSubstr("libc.so.6"));
    // libcurl and libraries only it brings (librtmp, libssh2, libldap, libpsl, libnghttp2).
    for (const char* lib : {"libcurl", "librtmp", "libssh2", "libldap", "libpsl", "libnghttp2"})
        EXPECT_THAT(libraries, Not(HasSubstr(lib))) << libraries;
}

struct WithoutLibcurl : e2e::MenuRun {
    // The binary headless on the script with SPHERECAST_LIBCURL naming a missing file.
    e2e::RunResult RunWithoutLibcurl(const std::string& script) {
        EXPECT_TRUE(engine::files::WriteText(dir / "script.txt", script).ok());
        std::vector<std::string> args = {"SPHERECAST_LIBCURL=/nonexistent/libcurl.so.4",
                                         e2e::SpherecastBinary(), "--headless"};
        for (const auto& a : Args(dir / "script.txt")) args.push_back(a);
        return e2e::Run("/usr/bin/env", args, dir.path(), 240);
    }
};

const char* const kToMenu =
    "wait-scene MovieMenu 60\nwait-log \"movie list shown\" 60\nwait 1\nlist-buttons\nquit\n";

// With the server up and a catalogue cached by an earlier run: the cached list, as offline.
TEST_F(WithoutLibcurl, TheMenuShowsTheCachedCatalogueAndTheLogSaysWhyOnce) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    auto first = RunHeadless(kToMenu);
    ASSERT_EQ(first.status, 0) << first.err << Log();
    const size_t thumbnails = Count(Log(), "/Thumbnail yaw ");
    ASSERT_GT(thumbnails, 0u) << Log();
    EXPECT_THAT(Log(), Not(HasSubstr("network unavailable")));

    auto run = RunWithoutLibcurl(kToMenu);
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_EQ(Count(log, "network unavailable: "), 1u) << log;
    EXPECT_THAT(log, HasSubstr("/nonexistent/libcurl.so.4"));
    EXPECT_EQ(Count(log, "/Thumbnail yaw "), thumbnails) << "the cached catalogue's page";
}

// No cache: the network error message over the menu, as with the server down.
TEST_F(WithoutLibcurl, WithoutACacheTheMenuShowsTheNetworkError) {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    auto run = RunWithoutLibcurl(kToMenu);
    ASSERT_EQ(run.status, 0) << run.err << Log();
    const std::string log = Log();
    EXPECT_EQ(Count(log, "network unavailable: "), 1u) << log;
    EXPECT_THAT(log, HasSubstr("button AppMain/Canvas/Dialog/OK x "));
    EXPECT_THAT(log, HasSubstr("button Stage/StageMenu/BtnSetting yaw "));
}

}  // namespace
