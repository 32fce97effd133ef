// Whole-file reading and writing, and atomic replacement that survives a failed write.
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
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

// A folder or a named pipe where a file is expected reads as an error at once: no exception
// escapes (a stream on a folder throws), and the pipe is never waited on for a writer.
TEST(Files, AFolderOrANamedPipeInPlaceOfAFileIsRefusedAtOnce) {
    sctest::TempDir dir;
    ASSERT_TRUE(files::CreateDirectories(dir / "folder.json").ok());
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    for (const char* name : {"folder.json", "pipe.json"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        auto reading = std::async(std::launch::async, [path] {
            try {
                auto text = files::ReadText(path);
                return text.ok() ? std::string("read") : text.error();
            } catch (const std::exception& e) {
                return std::string("threw: ") + e.what();
            }
        });
        if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let the blocked open go on, so the test ends instead of hanging.
            int fd = ::open(path.c_str(), O_WRONLY);
            if (fd >= 0) ::close(fd);
            ADD_FAILURE() << "the read waited for a writer";
            continue;
        }
        const std::string outcome = reading.get();
        EXPECT_EQ(outcome, "cannot read " + path + ": not a regular file");
        EXPECT_FALSE(files::ReadBytes(path).ok());
    }
}

TEST(Files, AtomicWritesTakeTheModeAndTheirTemporariesAreRecognised) {
    sctest::TempDir dir;
    ::umask(022);
    ASSERT_TRUE(files::WriteAtomic(dir / "secret.json", "{}", 0600).ok());
    ASSERT_TRUE(files::WriteAtomic(dir / "open.json", "{}").ok());
    struct stat st {};
    ASSERT_EQ(::stat((dir / "secret.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir / "open.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    EXPECT_TRUE(files::IsAtomicTempName("movie_files.json.0123456789abcdef.part"));
    EXPECT_TRUE(files::IsAtomicTempName("t01.png.ffffffffffffffff.part"));
    EXPECT_FALSE(files::IsAtomicTempName("clip.part"));
    EXPECT_FALSE(files::IsAtomicTempName("x.0123456789abcdeg.part"));
    EXPECT_FALSE(files::IsAtomicTempName("x.0123456789abcdef.mp4"));

    ASSERT_TRUE(files::MakePrivateDirectory(dir / "data").ok());
    ASSERT_EQ(::stat((dir / "data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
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
