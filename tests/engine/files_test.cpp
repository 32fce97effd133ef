// Whole-file reading and writing, and atomic replacement that survives a failed write.
#include "engine/core/files.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "support/test_support.h"

using namespace engine;

namespace {

TEST(Files, TextRoundTripKeepsUtf8AndBytes) {
    sctest::TempDir dir;
    const std::string text = "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C\n\r\n\0tail";
    ASSERT_TRUE(files::WriteAtomic(dir / "a.txt", text).ok());
    auto read = files::ReadText(dir / "a.txt");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), text);
    ASSERT_TRUE(files::WriteAtomic(dir / "a.txt", "short").ok());
    EXPECT_EQ(files::ReadText(dir / "a.txt").value(), "short") << "replacing shrinks the file";
    EXPECT_EQ(files::ListFiles(dir.path()), std::vector<std::string>{"a.txt"})
        << "no temporary file left";
}

TEST(Files, MissingFileAndFolderAreErrorsNotCrashes) {
    sctest::TempDir dir;
    auto missing = files::ReadText(dir / "none.txt");
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().empty());
    EXPECT_FALSE(files::WriteAtomic(dir / "no/such/folder/x.txt", "x").ok());
    EXPECT_FALSE(files::DirectoryExists(dir / "no"));
}

// The write really fails: a forked child gets a tiny file size limit (SIGXFSZ ignored, so the
// write returns EFBIG). Tests run as root, so permissions would not stop the write.
TEST(Files, FailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporary) {
    sctest::TempDir dir;
    const std::string path = dir / "settings.json";
    const std::string old = "{\"kept\": true}";
    ASSERT_TRUE(files::WriteAtomic(path, old).ok());

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        Status s = files::WriteAtomic(path, std::string(64 * 1024, 'n'));
        _exit(s.ok() ? 1 : (s.error().find("settings.json") != std::string::npos ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the write reported success; 2: the error does not name the file";

    EXPECT_EQ(files::ReadText(path).value(), old);
    EXPECT_EQ(files::ListFiles(dir.path()), std::vector<std::string>{"settings.json"});
}

TEST(Files, PathHelpers) {
    EXPECT_EQ(files::Join("a/", "b"), "a/b");
    EXPECT_EQ(files::Join("a", "b"), "a/b");
    EXPECT_EQ(files::FileName("x/y/z.mp4"), "z.mp4");
    EXPECT_EQ(files::FileNameWithoutExtension("x/y/z.tar.gz"), "z.tar");
    EXPECT_EQ(files::DirectoryName("x/y/z.mp4"), "x/y");
}

}  // namespace
