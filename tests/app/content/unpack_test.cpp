// Branching movies: download of the archive, unpacking on a worker, the manifest check, and
// archives that try to write outside their folder.
#include <cstdlib>
#include <filesystem>

#include "app/content/movie_list_loader.h"
#include "content_fixture.h"
#include "engine/core/files.h"

namespace contenttest {
namespace {

namespace fs = std::filesystem;

// Describes a branching movie whose paths all follow from one name: "story" gives
// "archive/story.zip", which the loader saves as story.zip and unpacks into the folder story. The
// content type is the one the manifest is expected to repeat.
Models::MovieParams Branching(const std::string& name) {
    Models::MovieParams entry;
    entry.title = name;
    entry.thumb = "thumb/" + name + ".png";
    entry.archive = "archive/" + name + ".zip";
    entry.content_type = "tallowby2018";
    entry.category_id = Types::MovieListCategoryID::Clearward;
    return entry;
}

// A complete archive: a manifest naming three sections, and the three movies it names. Only the
// manifest sets the third field; the movies leave it out and are stored as they are, which the CRC
// test needs to find their bytes in the file.
std::vector<ZipEntry> GoodArchive() {
    return {{"manifest.json", ManifestJson({"s0.mp4", "s1.mp4", "s2.mp4"}), true},
            {"s0.mp4", MovieBytes(20000, 10)},
            {"s1.mp4", MovieBytes(20000, 11)},
            {"s2.mp4", MovieBytes(20000, 12)}};
}

// Every path below root, relative, sorted.
std::vector<std::string> Tree(const std::string& root) {
    std::vector<std::string> out;
    // With an error code a missing root does not throw: the iterator starts out at the end and the
    // result is an empty list. A root that is gone and one that is empty therefore look the same
    // to the tests.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); ++it)
        out.push_back(fs::relative(it->path(), root).string());
    // Directory iteration has no fixed order, so the list is sorted before it is compared with a
    // literal one.
    std::sort(out.begin(), out.end());
    return out;
}

class UnpackTest : public ContentTest {
  protected:
    // Serves the archive as archive/<name>.zip from the reference server.
    void Serve(const std::string& name, const std::vector<ZipEntry>& entries) {
        // The archive is built in a folder apart from the cache and data folders, so the Tree
        // checks see only what the loader wrote.
        sctest::TempDir scratch;
        const std::string zip = scratch / "a.zip";
        ASSERT_TRUE(WriteZip(zip, entries));
        server.Put("archive/" + name + ".zip", ReadFile(zip));
    }
    // For archives that WriteZip did not produce as they stand: one from another tool, or one
    // damaged after it was written.
    void ServeBytes(const std::string& name, const std::string& bytes) {
        server.Put("archive/" + name + ".zip", bytes);
    }

    ReferenceServer server;
};

TEST_F(UnpackTest, AnArchiveIsUnpackedIntoItsFolderAndThenDeleted) {
    Serve("story", GoodArchive());
    MakeLoader(server.base());
    std::vector<std::string> published, errors;
    auto sub = loader->movieDownloaded.Subscribe(
        [&](const Models::MovieParams& e) { published.push_back(e.title); },
        [&](const std::string& e) { errors.push_back(e); });
    bool sawUnpacking = false;
    // The callback holds its own share of the outcome, so the object stays alive even if an
    // assertion ends the test before the download does.
    auto outcome = std::make_shared<Outcome>();
    loader->MovieDownload(Branching("story"), [outcome](bool ok, const std::string& path) {
        outcome->done = true;
        outcome->success = ok;
        outcome->path = path;
    });
    ASSERT_TRUE(Pump([&] {
        // Unpacking is a passing state, true only while the worker is busy, so it is sampled on
        // each pass and latched. It is read before done, so the last pass counts too.
        sawUnpacking = sawUnpacking || loader->unpacking();
        return outcome->done;
    }));
    EXPECT_TRUE(outcome->success);
    // The callback still names the archive, although by then it has been deleted: the tree below
    // holds the folder and its four files but no story.zip.
    EXPECT_EQ(outcome->path, movieDir() + "/story.zip");
    EXPECT_TRUE(sawUnpacking);
    EXPECT_FALSE(loader->unpacking());
    EXPECT_EQ(Tree(movieDir()),
              (std::vector<std::string>{"story", "story/manifest.json", "story/s0.mp4",
                                        "story/s1.mp4", "story/s2.mp4"}));
    EXPECT_EQ(published, std::vector<std::string>{"story"});
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(log.Contains("s.movie s1.mp4"));
    EXPECT_TRUE(log.Contains("Checked file '" + movieDir() + "/story/s2.mp4'"));

    EXPECT_TRUE(loader->ExistContentsFile(Branching("story")));
    auto manifest = loader->LoadCustomMovieManifestFiles(Branching("story"));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->type, "tallowby2018");
    ASSERT_EQ(manifest->sections.size(), 3u);
    // The sections lead to one another by index: the first of the three can be followed by either
    // of the other two.
    EXPECT_EQ(manifest->sections[0].nextIndex, (std::vector<int32_t>{1, 2}));
}

// An archive Info-ZIP wrote in streaming mode (as `zip - ...` into a pipe does) is a valid
// branching movie: it downloads, unpacks and passes its manifest check.
TEST_F(UnpackTest, AStreamedInfoZipArchiveIsABranchingMovie) {
    // A non-zero status from this trial run means the tool cannot be used here, so the test is
    // skipped rather than failed.
    if (std::system("zip -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "Info-ZIP zip is missing";
    sctest::TempDir scratch;
    for (const auto& e : GoodArchive())
        ASSERT_TRUE(engine::files::WriteText(scratch / e.name, e.data));
    const std::string zip = scratch / "streamed.zip";
    // The pipe through cat gives zip an output it cannot seek in. It cannot go back to fill in
    // sizes and checksums in an entry's header, so it writes them after the entry's data. The
    // files are named one by one, so the archive being written in the same folder is not packed
    // into itself.
    const std::string command = "cd '" + scratch.path() +
                                "' && zip -q - manifest.json s0.mp4 s1.mp4 s2.mp4 | cat > '" + zip +
                                "'";
    // The shell reports the status of cat, the last command in the pipe, so the signature check
    // that follows is what shows that zip did its part.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // These four bytes are the zip format's signature for a data descriptor, the record that
    // follows an entry's data in a streamed archive. Without it the test would only repeat the
    // ordinary case.
    ASSERT_NE(ReadFile(zip).find("PK\x07\x08"), std::string::npos) << "not written streaming";
    ServeBytes("saga", ReadFile(zip));
    MakeLoader(server.base());

    auto outcome = Download(Branching("saga"));
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(Tree(movieDir()),
              (std::vector<std::string>{"saga", "saga/manifest.json", "saga/s0.mp4", "saga/s1.mp4",
                                        "saga/s2.mp4"}));
    EXPECT_TRUE(loader->ExistContentsFile(Branching("saga")));
}

TEST_F(UnpackTest, AManifestNamingAMissingSectionFailsTheDownload) {
    // The archive itself is sound and unpacks. The download fails only afterwards, when the
    // manifest check looks for absent.mp4 in the folder.
    Serve("story",
          {{"manifest.json", ManifestJson({"s0.mp4", "absent.mp4"})}, {"s0.mp4", "movie"}});
    MakeLoader(server.base());
    std::vector<std::string> errors;
    auto sub = loader->movieDownloaded.Subscribe(
        [](const Models::MovieParams&) { ADD_FAILURE() << "published"; },
        [&](const std::string& e) { errors.push_back(e); });
    auto outcome = Download(Branching("story"));
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.path, movieDir() + "/story.zip");
    EXPECT_EQ(errors, std::vector<std::string>{"failed download : manifest file is invalid"});
    // The archive is deleted after a failed check as well as after a good one.
    EXPECT_FALSE(engine::files::PathExists(movieDir() + "/story.zip"));
    // The folder stays until the next look, which removes it so the movie is fetched again.
    EXPECT_TRUE(engine::files::DirectoryExists(movieDir() + "/story"));
    // This question changes the disk: it removes a folder that fails its manifest check. The check
    // that the folder is still there therefore has to come before it, and the check that it is
    // gone after it.
    EXPECT_FALSE(loader->ExistContentsFile(Branching("story")));
    EXPECT_FALSE(engine::files::PathExists(movieDir() + "/story"));
}

TEST_F(UnpackTest, TheManifestCheckRefusesBadManifests) {
    MakeLoader(server.base());
    const std::string dir = movieDir() + "/story";
    // This file really exists, so the manifest that names "../outside.mp4" is refused for leaving
    // the folder and not because the movie is missing.
    ASSERT_TRUE(engine::files::WriteText(movieDir() + "/outside.mp4", "x"));
    struct Case {
        const char* name;
        const char* manifest;  // nullptr: no manifest file
        // The whole log line, matched with the spelling the loader uses. The two spaces in
        // "s.movie  is null" surround an empty movie name, and an absent name gives the same line
        // as an empty one.
        const char* logged;
    };
    const Case cases[] = {
        {"no manifest", nullptr, "Failed load manifest"},
        {"not json", "{sections", "Faield decode manifest json {sections"},
        {"no sections", "{\"type\": \"tallowby2018\"}",
         "Faield decode manifest json {\"type\": \"tallowby2018\"}"},
        {"sections not an array", "{\"sections\": 3}",
         "Faield decode manifest json {\"sections\": 3}"},
        {"empty movie", "{\"sections\": [{\"movie\": \"\"}]}", "s.movie  is null"},
        {"absent movie", "{\"sections\": [{\"seconds\": 1}]}", "s.movie  is null"},
        {"leaves the folder", "{\"sections\": [{\"movie\": \"../outside.mp4\"}]}",
         "s.movie ../outside.mp4"},
        {"absolute", "{\"sections\": [{\"movie\": \"/etc/hostname\"}]}", "s.movie /etc/hostname"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases expect the same line, so a message left over from the case before would let
        // the next one pass wrongly.
        log.Clear();
        engine::files::DeleteDirectory(dir);
        ASSERT_TRUE(engine::files::CreateDirectories(dir));
        if (c.manifest) {
            ASSERT_TRUE(engine::files::WriteText(dir + "/manifest.json", c.manifest));
        }
        EXPECT_FALSE(loader->LoadCustomMovieManifestFiles(Branching("story")));
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(log.ContainsPart("Checked file"));
        // A bad folder found before a download is removed.
        EXPECT_FALSE(loader->ExistCustomMovieFile(Branching("story")));
        EXPECT_FALSE(engine::files::PathExists(dir));
    }
    // Removing the bad folders did not touch the file next to them, not even for the manifest that
    // pointed at it.
    EXPECT_TRUE(engine::files::FileExists(movieDir() + "/outside.mp4"));
}

TEST_F(UnpackTest, HostileArchivesWriteNothingOutsideTheirFolder) {
    // Even the absolute target lies inside the test's own cache folder, so a loader that did write
    // it would do no harm and would be caught by the tree check.
    const std::string absolute = cache / "absolute-target.txt";
    struct Case {
        const char* name;
        std::vector<ZipEntry> extra;
    };
    // Seen from movie/story, "../../escaped.txt" goes up two levels to the cache folder.
    // "sub/../../../escaped.txt" first goes down one and then up three, ending in the same place,
    // although it starts with a harmless folder name. For the link, the second field is its target
    // and the last flag makes it a symbolic link.
    std::vector<Case> cases = {
        {"traversal", {{"../../escaped.txt", "evil"}}},
        {"deep traversal", {{"sub/../../../escaped.txt", "evil"}}},
        {"absolute", {{absolute, "evil"}}},
        {"symbolic link", {{"link", "/etc", false, true}}},
    };
    MakeLoader(server.base());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto entries = GoodArchive();
        // The bad entry goes after the good ones, so valid files come first in the archive. The
        // empty movie folder checked below shows that none of them stays behind.
        entries.insert(entries.end(), c.extra.begin(), c.extra.end());
        Serve("story", entries);
        std::vector<std::string> errors;
        auto sub = loader->movieDownloaded.Subscribe(
            [](const Models::MovieParams&) { ADD_FAILURE() << "published"; },
            [&](const std::string& e) { errors.push_back(e); });
        auto outcome = Download(Branching("story"));
        EXPECT_FALSE(outcome.success);
        // Subscribers get the same message as for a bad manifest. Only the "failed unpack" line in
        // the log tells the two causes apart.
        EXPECT_EQ(errors, std::vector<std::string>{"failed download : manifest file is invalid"});
        EXPECT_TRUE(log.ContainsPart("failed unpack"));
        log.Clear();
        // Unlike a failed manifest check, a failed unpack leaves no folder behind, and the archive
        // is gone as well.
        EXPECT_TRUE(Tree(movieDir()).empty());
        EXPECT_EQ(Tree(cache.path()), (std::vector<std::string>{"movie", "thumb"}));
        EXPECT_EQ(Tree(data.path()), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(absolute));
    }
}

TEST_F(UnpackTest, AnEntryThatFailsItsCrcRefusesTheArchive) {
    sctest::TempDir scratch;
    const std::string zip = scratch / "a.zip";
    auto entries = GoodArchive();
    // Entry 2 is s1.mp4, since the manifest is entry 0.
    entries[2].data = std::string(20000, 'Q');  // stored as is, so its bytes can be found
    ASSERT_TRUE(WriteZip(zip, entries));
    std::string bytes = ReadFile(zip);
    const size_t at = bytes.find(std::string(64, 'Q'));
    ASSERT_NE(at, std::string::npos);
    // The search finds the start of the run of 20000 letters, so 5000 further on is well inside
    // the movie's data. Changing one byte there keeps the archive's structure and sizes intact and
    // leaves only the recorded checksum to disagree.
    bytes[at + 5000] = 'R';
    ServeBytes("story", bytes);
    MakeLoader(server.base());
    auto outcome = Download(Branching("story"));
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(log.ContainsPart("failed unpack"));
    EXPECT_TRUE(Tree(movieDir()).empty());
}

TEST_F(UnpackTest, ADownloadAfterAFailedUnpackStartsFromAnEmptyFolder) {
    Serve("story", GoodArchive());
    MakeLoader(server.base());
    // Leaves behind what an earlier failure might: a folder with a broken manifest and a file the
    // new archive does not contain. Unpacking over it would replace the manifest but keep
    // stale.mp4.
    ASSERT_TRUE(engine::files::CreateDirectories(movieDir() + "/story"));
    ASSERT_TRUE(engine::files::WriteText(movieDir() + "/story/stale.mp4", "left from before"));
    ASSERT_TRUE(engine::files::WriteText(movieDir() + "/story/manifest.json", "{broken"));
    EXPECT_TRUE(Download(Branching("story")).success);
    EXPECT_FALSE(engine::files::PathExists(movieDir() + "/story/stale.mp4"));
    EXPECT_TRUE(loader->ExistCustomMovieFile(Branching("story")));
}

TEST_F(UnpackTest, UnpackWithoutAnArchiveYieldsNoManifest) {
    MakeLoader(server.base());
    auto task = loader->Unpack(Branching("story"));
    // With no archive on disk the task is finished as soon as it is returned, without any frames
    // being stepped. It does have a result; it is the optional inside that is empty, which stands
    // for no manifest.
    ASSERT_TRUE(task.IsCompleted());
    ASSERT_TRUE(task.result());
    EXPECT_FALSE(task.result()->has_value());
}

TEST_F(UnpackTest, ArchiveNamesThatCannotMakeAFolderAreRefused) {
    MakeLoader(server.base());
    // The folder is named after the archive without ".zip". The first name has no such ending,
    // "..zip" would leave ".", the movie folder itself, and ".zip" and the empty path would leave
    // nothing.
    for (const char* archive : {"archive/story", "archive/..zip", "archive/.zip", ""}) {
        SCOPED_TRACE(archive);
        auto entry = Branching("story");
        entry.archive = archive;
        EXPECT_FALSE(Download(entry).success);
    }
    // The names are refused before anything is asked of the server, not after a download.
    EXPECT_EQ(server.CountRequests("GET"), 0);
}

}  // namespace
}  // namespace contenttest
