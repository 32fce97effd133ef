// The unzip stand-in: real archives written with libzip. A good archive lands with its relative
// paths; a hostile or damaged one is refused with nothing left outside the target and no target
// folder (or an untouched old one) left behind.
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/core/files.h"
#include "platform/unzip/zipper.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using platform::ZipLimits;
using platform::Zipper;

namespace {

struct ZipEntry {
    std::string name;
    std::string data;
    bool directory = false;
    uint32_t unixMode = 0;  // written as the Unix external attributes when not 0
    bool store = false;     // no compression
};

void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& e : entries) {
        zip_int64_t index;
        if (e.directory) {
            index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip reads the buffer when the archive is closed; keep the bytes alive until then.
            zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
            index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) zip_source_free(src);
        }
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(za);
        if (e.store) zip_set_file_compression(za, index, ZIP_CM_STORE, 0);
        if (e.unixMode)
            zip_file_set_external_attributes(za, index, 0, ZIP_OPSYS_UNIX, e.unixMode << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every path below root, relative, folders with a trailing '/'.
std::set<std::string> Tree(const std::string& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).string();
        out.insert(e.is_directory() && !e.is_symlink() ? rel + "/" : rel);
    }
    return out;
}

struct UnzipTest : ::testing::Test {
    sctest::TempDir tmp;
    std::string zip = tmp / "movie.zip";
    std::string target = tmp / "movie/abc/def";  // deep, so ".." could land inside tmp
    UnzipTest() { fs::create_directories(tmp / "movie/abc"); }
};

TEST_F(UnzipTest, ExtractsEveryEntryKeepingRelativePaths) {
    const std::string big(3 << 20, 'z');  // spans several read buffers
    WriteZip(zip, {
                      {"manifest.json", R"({"sections":[]})"},
                      {"media/", "", true},
                      {"media/empty/", "", true},
                      {"media/s0.mp4", big},
                      {"media/deep/er/s1.mp4", "stored bytes", false, 0, true},
                      {"./dot/./file.txt", "dots"},
                      {"exec.sh", "#!/bin/sh", false, S_IFREG | 0755},
                      {"zero.bin", ""},
                  });
    engine::Status s = Zipper::Unzip(zip, target);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(Tree(target),
              (std::set<std::string>{"manifest.json", "media/", "media/empty/", "media/s0.mp4",
                                     "media/deep/", "media/deep/er/", "media/deep/er/s1.mp4",
                                     "dot/", "dot/file.txt", "exec.sh", "zero.bin"}));
    EXPECT_EQ(ReadFile(target + "/manifest.json"), R"({"sections":[]})");
    EXPECT_TRUE(ReadFile(target + "/media/s0.mp4") == big);
    EXPECT_EQ(ReadFile(target + "/media/deep/er/s1.mp4"), "stored bytes");
    EXPECT_EQ(ReadFile(target + "/zero.bin"), "");
    // Nothing but the target beside it: the temporary folder is gone.
    for (const auto& p : fs::directory_iterator(tmp / "movie/abc"))
        EXPECT_EQ(p.path().filename(), "def");
}

TEST_F(UnzipTest, HostileArchivesAreRefusedWithNothingWritten) {
    const ZipEntry manifest{"manifest.json", "{}"};
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        ZipLimits limits;
    };
    ZipLimits fewEntries;
    fewEntries.maxEntries = 3;
    ZipLimits fewBytes;
    fewBytes.maxTotalBytes = 1000;
    const std::vector<Case> cases = {
        {"parent", {manifest, {"../evil", "x"}}, {}},
        {"parent deeper", {manifest, {"a/../../b", "x"}}, {}},
        {"parent at the end", {manifest, {"a/..", "x"}}, {}},
        {"parent folder", {manifest, {"../up/", "", true}}, {}},
        {"backslash parent", {manifest, {"..\\evil", "x"}}, {}},
        {"backslash deeper", {manifest, {"a\\..\\..\\b", "x"}}, {}},
        {"absolute", {manifest, {"/abs", "x"}}, {}},
        {"absolute backslash", {manifest, {"\\abs", "x"}}, {}},
        {"drive letter", {manifest, {"C:/abs", "x"}}, {}},
        {"symbolic link", {manifest, {"link", "/etc/passwd", false, S_IFLNK | 0777}}, {}},
        {"fifo", {manifest, {"pipe", "", false, S_IFIFO | 0644}}, {}},
        {"device", {manifest, {"dev", "", false, S_IFCHR | 0644}}, {}},
        {"too many entries", {manifest, {"a", "1"}, {"b", "2"}, {"c", "3"}}, fewEntries},
        {"too large in total",
         {manifest, {"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}},
         fewBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteZip(zip, c.entries);
        engine::Status s = Zipper::Unzip(zip, target, c.limits);
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.error().empty());
        EXPECT_EQ(Tree(tmp.path()), (std::set<std::string>{"movie.zip", "movie/", "movie/abc/"}));
    }
}

// A stored entry with flipped bytes: only reading it to its end reveals the bad CRC.
TEST_F(UnzipTest, CorruptedEntryIsRefused) {
    const std::string marker = "UNIQUE-MARKER-0123456789-" + std::string(5000, 'q');
    WriteZip(
        zip,
        {{"manifest.json", "{}"}, {"media/s0.mp4", marker, false, 0, true}, {"z.txt", "after"}});
    std::string bytes = ReadFile(zip);
    const size_t at = bytes.find("UNIQUE-MARKER");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 3000] ^= 0x55;
    engine::files::WriteText(zip, bytes);

    engine::Status s = Zipper::Unzip(zip, target);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error().find("media/s0.mp4"), std::string::npos) << s.error();
    EXPECT_EQ(Tree(tmp.path()), (std::set<std::string>{"movie.zip", "movie/", "movie/abc/"}));
}

// Info-ZIP writing to a pipe cannot seek back, so it puts sizes and CRC in a descriptor after
// each entry and leaves them zero in the local header. Standard readers accept such archives;
// so must the unpacker, with its safety rules and the CRC check kept.
TEST_F(UnzipTest, StreamedArchivesFromInfoZipAreAccepted) {
    if (std::system("zip -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "Info-ZIP zip is missing";
    const std::string src = tmp / "src";
    fs::create_directories(src + "/media");
    const std::string movie =
        std::string(30000, 'm') + "UNIQUE-MARKER-9876543210" + std::string(30000, 'n');
    ASSERT_TRUE(engine::files::WriteText(src + "/manifest.json", "{\"sections\": []}"));
    ASSERT_TRUE(engine::files::WriteText(src + "/media/s0.mp4", movie));
    // -0: stored, so a flipped byte below lands in the entry's data.
    const std::string command =
        "cd '" + src + "' && zip -q -0 -r - manifest.json media | cat > '" + zip + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_EQ(std::system(("unzip -tq '" + zip + "' > /dev/null").c_str()), 0)
        << "the fixture is not a valid archive";
    const std::string archive = ReadFile(zip);
    ASSERT_NE(archive.find("PK\x07\x08"), std::string::npos) << "not written in streaming mode";

    engine::Status s = Zipper::Unzip(zip, target);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(ReadFile(target + "/media/s0.mp4"), movie);
    EXPECT_EQ(ReadFile(target + "/manifest.json"), "{\"sections\": []}");

    // The same streamed archive with one byte of the movie changed fails its CRC.
    std::string bad = archive;
    bad[bad.find("UNIQUE-MARKER") + 5] ^= 0x55;
    ASSERT_TRUE(engine::files::WriteText(zip, bad));
    fs::remove_all(target);
    s = Zipper::Unzip(zip, target);
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error().find("media/s0.mp4"), std::string::npos) << s.error();
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(UnzipTest, UnreadableOrMissingArchiveIsRefused) {
    EXPECT_FALSE(Zipper::Unzip(tmp / "none.zip", target).ok());
    engine::files::WriteText(zip, "this is not a zip archive at all");
    EXPECT_FALSE(Zipper::Unzip(zip, target).ok());
    WriteZip(zip, {{"manifest.json", "{}"}, {"a", std::string(10000, 'a')}});
    std::string bytes = ReadFile(zip);
    engine::files::WriteText(zip, bytes.substr(0, bytes.size() / 2));  // cut off mid-way
    EXPECT_FALSE(Zipper::Unzip(zip, target).ok());
    EXPECT_EQ(Tree(tmp.path()), (std::set<std::string>{"movie.zip", "movie/", "movie/abc/"}));
}

TEST_F(UnzipTest, AnExistingFolderIsReplacedOnlyAfterSuccess) {
    fs::create_directories(target);
    engine::files::WriteText(target + "/old.txt", "old");

    WriteZip(zip, {{"manifest.json", "new"}, {"../evil", "x"}});
    EXPECT_FALSE(Zipper::Unzip(zip, target).ok());
    EXPECT_EQ(Tree(target), (std::set<std::string>{"old.txt"}));

    WriteZip(zip, {{"manifest.json", "new"}, {"media/s0.mp4", "movie"}});
    engine::Status s = Zipper::Unzip(zip, target);
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(Tree(target), (std::set<std::string>{"manifest.json", "media/", "media/s0.mp4"}));
    EXPECT_EQ(Tree(tmp / "movie/abc"), (std::set<std::string>{"def/", "def/manifest.json",
                                                              "def/media/", "def/media/s0.mp4"}));
}

TEST_F(UnzipTest, MissingParentFoldersAreCreated) {
    WriteZip(zip, {{"manifest.json", "{}"}});
    const std::string deeper = tmp / "new/place/movie";
    ASSERT_TRUE(Zipper::Unzip(zip, deeper).ok());
    EXPECT_EQ(ReadFile(deeper + "/manifest.json"), "{}");
}

}  // namespace
