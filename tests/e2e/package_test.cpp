// The Debian package of the build: cpack makes it, dpkg unpacks it into a scratch root, and the
// application runs from there (its version, and a movie played headless with the movie module
// and assets the package put beside it).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/files.h"
#include "support/child_process.h"
#include "support/test_support.h"
#include "tools/movie_encoder.h"

using ::testing::HasSubstr;

namespace {

TEST(Package, TheDebianPackageInstallsIntoAScratchRootAndPlaysFromThere) {
    const std::string cpack = e2e::FindProgram("cpack"), dpkg = e2e::FindProgram("dpkg"),
                      dpkgDeb = e2e::FindProgram("dpkg-deb");
    if (cpack.empty() || dpkg.empty() || dpkgDeb.empty() ||
        e2e::FindProgram("dpkg-shlibdeps").empty()) {
        GTEST_SKIP() << "no cpack, dpkg or dpkg-shlibdeps here";
    }
    sctest::TempDir dir;
    // gzip: the test's package need not be small, only quick to make.
    auto made = e2e::Run(cpack,
                         {"-G", "DEB", "--config", sctest::BinaryDir() + "/CPackConfig.cmake", "-B",
                          dir / "out", "-D", "CPACK_DEBIAN_COMPRESSION_TYPE=gzip"},
                         dir.path(), 600);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    std::string deb;
    for (const auto& e : std::filesystem::directory_iterator(dir / "out")) {
        if (e.path().extension() == ".deb") deb = e.path().string();
    }
    ASSERT_FALSE(deb.empty()) << made.out;

    auto depends = e2e::Run(dpkgDeb, {"-f", deb, "Depends"}, dir / "out");
    ASSERT_EQ(depends.status, 0) << depends.err;
    for (const char* lib : {"libsdl2", "libavcodec", "libcurl4", "libc6"}) {
        EXPECT_THAT(depends.out, HasSubstr(lib));
    }

    const std::string root = dir / "root";
    auto unpacked = e2e::Run(dpkg, {"-x", deb, root}, dir.path());
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    const std::string entry = e2e::ReadFile(root + "/usr/share/applications/spherecast.desktop");
    EXPECT_THAT(entry, HasSubstr("Exec=spherecast %F"));
    EXPECT_THAT(entry, HasSubstr("MimeType=video/mp4;"));
    EXPECT_TRUE(
        std::filesystem::exists(root + "/usr/share/icons/hicolor/256x256/apps/spherecast.png"));
    for (const char* tool :
         {"spherecast-server", "spherecast-demo-content", "spherecast-publish"}) {
        EXPECT_TRUE(std::filesystem::exists(root + "/usr/bin/" + tool)) << tool;
    }
    // Where the push client looks for its MQTT process: beside the executable.
    EXPECT_TRUE(std::filesystem::exists(root + "/usr/lib/spherecast/spherecast-mqtt"));

    const std::string app = root + "/usr/bin/spherecast";
    auto version = e2e::Run(app, {"--version"}, dir.path());
    ASSERT_EQ(version.status, 0) << version.err;
    EXPECT_THAT(version.out, HasSubstr("spherecast 0.1.0"));

    const std::string movie = dir / "movie.mp4";
    std::string error;
    ASSERT_TRUE(demo::EncodeMovie(
        movie, {256, 128, 24, 24},
        [](int, demo::Image& f) {
            f.FillRect(0, 0, f.width(), f.height(), {30, 200, 30});
        },
        error))
        << error;
    auto played = e2e::Run(app, {"--headless", movie, "--log-file", dir / "log.txt"}, dir.path());
    ASSERT_EQ(played.status, 0) << played.err << e2e::ReadFile(dir / "log.txt");
    EXPECT_THAT(e2e::ReadFile(dir / "log.txt"), HasSubstr("the movie is over"));
}

}  // namespace
