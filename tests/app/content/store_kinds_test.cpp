// The store's reconciliation tells a plain movie (a file) from a branching movie (a folder): an
// entry is matched, and kept, only by a thing on disk of its own kind and name.
#include <ostream>
#include <string>
#include <vector>

#include "app/content/movie_file_manager.h"
#include "app/records/movie_file_list.h"
#include "content_fixture.h"
#include "engine/core/files.h"

namespace contenttest {
namespace {

using Services::MovieFileManager;

// Runs the store's start-up on real folders where a name is used by the wrong kind of thing, or
// listed as both kinds. Each case puts files and folders on disk, writes a store file that lists
// some names, and calls MovieFileManager::Init, which reads the list and reconciles it with the
// disk. The outcome is then compared in four places: the list in memory, the saved file, the movie
// folder and the log. Disk and store file must be ready before Init.
struct Listed {
    std::string movie;
    bool branching;
};

class StoreKindsTest : public ContentTest {
  protected:
    std::string storeFile() const { return data / "movie_files.json"; }
    // Only name and kind vary; the other fields are filler, and the thumb named here is not
    // created by these helpers. An ASSERT in a helper leaves only that helper, so after a failure
    // the calling test still runs on.
    void WriteStore(const std::vector<Listed>& entries) {
        Models::MovieFileList list;
        for (const Listed& e : entries) {
            Models::MovieFile file;
            file.thumb = e.movie + ".png";
            file.movie = e.movie;
            file.lang_type = Types::LanguageType::English;
            file.region_type = Types::RegionType::NorthAmerica;
            file.category_id = Types::MovieListCategoryID::Fun;
            file.is_custom_movie = e.branching;
            list.movie_file.push_back(file);
        }
        ASSERT_TRUE(engine::files::WriteText(storeFile(), Models::WriteMovieFileList(list)));
    }
    void PutFile(const std::string& name) {
        ASSERT_TRUE(engine::files::CreateDirectories(movieDir()));
        ASSERT_TRUE(engine::files::WriteText(movieDir() + "/" + name, "movie " + name));
    }
    // The folder gets a file inside, so deleting it has to work on a folder that is not empty.
    void PutFolder(const std::string& name) {
        ASSERT_TRUE(engine::files::CreateDirectories(movieDir() + "/" + name));
        ASSERT_TRUE(engine::files::WriteText(movieDir() + "/" + name + "/section1.mp4", "section"));
    }
    static std::vector<Listed> Entries(const std::vector<Models::MovieFile>& files) {
        std::vector<Listed> out;
        for (const auto& f : files) out.push_back({f.movie, f.is_custom_movie});
        return out;
    }
    // An unreadable store comes back as an empty list. Each case expects at least one kept entry,
    // so that failure still shows as a mismatch.
    std::vector<Listed> Saved() {
        auto list = Models::ReadMovieFileList(ReadFile(storeFile()));
        return list ? Entries(list->movie_file) : std::vector<Listed>{};
    }
};

// The vector comparisons need this operator, and it must stay in the namespace of Listed to be
// found from inside the library templates.
bool operator==(const Listed& a, const Listed& b) {
    return a.movie == b.movie && a.branching == b.branching;
}
// googletest calls this to print a mismatch; without it the entries would appear as raw bytes.
void PrintTo(const Listed& l, std::ostream* os) {
    *os << (l.branching ? "folder " : "file ") << l.movie;
}

TEST_F(StoreKindsTest, AFolderAndAFileOfTheSameNameAreDifferentEntries) {
    struct Case {
        const char* name;
        std::vector<Listed> listed;
        std::vector<std::string> files, folders;
        // What the store keeps, what stays on disk, and the deletions it logs.
        std::vector<Listed> kept;
        std::vector<std::string> filesLeft, foldersLeft;
        std::vector<std::string> logged;
    };
    // In the first case the plain entry looks for a file clip.mp4 and finds a folder, so the entry
    // is dropped; no branching entry claims the folder, so it is deleted too. When a name is
    // listed both ways, the entry whose kind is on disk wins and nothing is deleted, whichever
    // comes first in the list.
    const std::vector<Case> cases = {
        {"a folder where the list has a plain movie of that name",
         {{"clip.mp4", false}, {"keep.mp4", false}},
         {"keep.mp4"},
         {"clip.mp4"},
         {{"keep.mp4", false}},
         {"keep.mp4"},
         {},
         {"delete dir: clip.mp4"}},
        {"a file where the list has a branching movie of that name",
         {{"saga.mp4", true}, {"keep.mp4", false}},
         {"saga.mp4", "keep.mp4"},
         {},
         {{"keep.mp4", false}},
         {"keep.mp4"},
         {},
         {"delete : saga.mp4"}},
        {"a folder listed both ways keeps only the branching entry",
         {{"story", false}, {"story", true}},
         {},
         {"story"},
         {{"story", true}},
         {},
         {"story"},
         {}},
        {"a file listed both ways keeps only the plain entry",
         {{"twice.mp4", true}, {"twice.mp4", false}},
         {"twice.mp4"},
         {},
         {{"twice.mp4", false}},
         {"twice.mp4"},
         {},
         {}},
        // Files that are not .mp4 are never matched, only checked for existence, by kind.
        {"a .webm file listed both ways keeps only the plain entry",
         {{"clip.webm", true}, {"clip.webm", false}},
         {"clip.webm"},
         {},
         {{"clip.webm", false}},
         {"clip.webm"},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager outlives a case, so it is reset before the folder is wiped and the log
        // emptied; otherwise entries, files or log lines of one case would leak into the next.
        MovieFileManager::Reset();
        engine::files::DeleteDirectory(movieDir());
        log.Clear();
        MakeLoader("http://127.0.0.1:1/");
        ASSERT_TRUE(engine::files::CreateDirectories(movieDir()));
        for (const auto& f : c.files) PutFile(f);
        for (const auto& d : c.folders) PutFolder(d);
        WriteStore(c.listed);

        auto* store = MovieFileManager::Init(storeFile());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(Entries(store->fileList()), c.kept);
        EXPECT_EQ(Saved(), c.kept) << "the dropped entry is saved away";
        // At most one file and one folder are left in a case, so the order of the listing does not
        // matter.
        EXPECT_EQ(engine::files::ListFiles(movieDir()), c.filesLeft);
        EXPECT_EQ(engine::files::ListDirectories(movieDir()), c.foldersLeft);
        // Only the named lines are looked for; others may be in the log as well.
        for (const auto& line : c.logged) EXPECT_TRUE(log.Contains(line)) << line;
    }
}

}  // namespace
}  // namespace contenttest
