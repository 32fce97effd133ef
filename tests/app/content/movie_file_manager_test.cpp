// The local movie store: reconciliation with the movie folder at start, Add, Delete, Cleanup,
// and recovery from an unreadable movie_files.json.
#include "app/content/movie_file_manager.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/content/movie_list_loader.h"
#include "app/records/movie_file_list.h"
#include "content_fixture.h"
#include "engine/core/files.h"

namespace contenttest {
namespace {

using Services::MovieFileManager;
using Types::LanguageType;
using Types::MovieListCategoryID;
using Types::RegionType;

// Starts the local movie store over a real folder and checks that its list, its saved file and the
// disk agree afterwards. A test usually builds the loader, plants movies and a store file, and
// then calls Init, which reconciles the two; the loader has to exist by then, or nothing is
// reconciled. The store is a single shared instance, so a test that starts it more than once calls
// Reset in between. Most tests give the loader this loopback address because they need no server,
// while the catalogue switch runs a real one.
const std::string kOffline = "http://127.0.0.1:1/";

// Builds the text with the application's own writer, so a store that leaves its file alone can be
// checked byte for byte. The flag in each pair marks a branching movie, which is stored as a
// folder; it also picks the category. Thumbnails become names like "clip03.mp4.png", unlike those
// in the catalogue.
std::string StoreJson(const std::vector<std::pair<std::string, bool>>& movies) {
    Models::MovieFileList list;
    for (const auto& [name, custom] : movies) {
        Models::MovieFile file;
        file.thumb = name + ".png";
        file.movie = name;
        file.lang_type = LanguageType::English;
        file.region_type = RegionType::NorthAmerica;
        file.category_id = custom ? MovieListCategoryID::Fun : MovieListCategoryID::Clearward;
        file.is_custom_movie = custom;
        list.movie_file.push_back(file);
    }
    return Models::WriteMovieFileList(list);
}

class StoreTest : public ContentTest {
  protected:
    std::string storeFile() const { return data / "movie_files.json"; }
    // Creates the folder first, since some tests delete it between cases and one never builds a
    // loader. An ASSERT in here ends only this helper, not the calling test.
    void PutMovie(const std::string& name) {
        ASSERT_TRUE(engine::files::CreateDirectories(movieDir()));
        ASSERT_TRUE(engine::files::WriteText(movieDir() + "/" + name, name));
    }
    // The manifest keeps the folder from being empty, so deleting it has to remove contents too.
    void PutFolder(const std::string& name) {
        ASSERT_TRUE(engine::files::CreateDirectories(movieDir() + "/" + name));
        ASSERT_TRUE(engine::files::WriteText(movieDir() + "/" + name + "/manifest.json", "{}"));
    }
    // Keeps the order of the list, which matters because Delete takes an index into it.
    std::vector<std::string> Names(const MovieFileManager& store) {
        std::vector<std::string> out;
        for (const auto& f : store.fileList()) out.push_back(f.movie);
        return out;
    }
    // Reads the file again instead of asking the store, so it shows what the next start would
    // find. A file that gives no list yields no names.
    std::vector<std::string> StoredNames() {
        auto list = Models::ReadMovieFileList(ReadFile(storeFile()));
        std::vector<std::string> out;
        if (list)
            for (const auto& f : list->movie_file) out.push_back(f.movie);
        return out;
    }
};

TEST_F(StoreTest, StartDeletesWhatTheListDoesNotKnowAndKeepsWhatItDoes) {
    MakeLoader(kOffline);
    PutMovie("clip01.mp4");        // unknown: deleted
    PutMovie("clip03.mp4");        // listed
    PutMovie("notes.txt");         // not a movie file: never looked at
    PutMovie("240101120000.tmp");  // an interrupted download
    PutFolder("story");            // unknown folder: deleted
    PutFolder("saga");             // listed branching movie
    PutMovie("saga.mp4");          // a plain file named like the branching entry: not its match
    const std::string stored = StoreJson({{"clip03.mp4", false}, {"saga", true}});
    ASSERT_TRUE(engine::files::WriteText(storeFile(), stored));

    auto* store = MovieFileManager::Init(storeFile());
    EXPECT_TRUE(log.Contains("FileListPath : " + storeFile()));
    // The three are clip01.mp4, clip03.mp4 and saga.mp4; the text file and the temporary file are
    // not counted as movies.
    EXPECT_TRUE(log.Contains("Movie Files : 3"));
    EXPECT_TRUE(log.Contains("Movie Directories : 2"));
    EXPECT_TRUE(log.Contains("delete : clip01.mp4"));
    // The entry "saga" is marked as branching, so only a folder can satisfy it and the plain file
    // counts as unknown.
    EXPECT_TRUE(log.Contains("delete : saga.mp4"));
    EXPECT_TRUE(log.Contains("delete dir: story"));
    // The temporary file is gone as well, though it was not among the counted movies, while the
    // text file is untouched.
    EXPECT_EQ(engine::files::ListFiles(movieDir()),
              (std::vector<std::string>{"clip03.mp4", "notes.txt"}));
    EXPECT_EQ(engine::files::ListDirectories(movieDir()), std::vector<std::string>{"saga"});
    EXPECT_EQ(Names(*store), (std::vector<std::string>{"clip03.mp4", "saga"}));
    // Nothing was dropped, so the file is left as it was.
    EXPECT_EQ(ReadFile(storeFile()), stored);
    // Once a store exists, Init hands it back whatever path it is given.
    EXPECT_EQ(MovieFileManager::Init("/elsewhere"), store);
}

// The application's start reads the store file on a worker: until the frame that takes the
// parsed list, there is no store, and a download that ends meanwhile waits for it instead of
// being lost. The store made then reconciles the folder as a store made at once does.
TEST_F(StoreTest, ABackgroundStartReconcilesAsInitDoesAndKeepsAddsMadeMeanwhile) {
    MakeLoader(kOffline);
    PutMovie("clip01.mp4");  // unknown: deleted
    PutMovie("clip03.mp4");  // listed
    PutMovie("clip04.mp4");  // downloaded while the store loads
    ASSERT_TRUE(engine::files::WriteText(storeFile(), StoreJson({{"clip03.mp4", false}})));

    MovieFileManager::InitInBackground(storeFile());
    MovieFileManager::InitInBackground(storeFile());  // a second start is no second load
    // Holds even if the worker has already finished, because the parsed list is taken over on a
    // frame and none has run since the start.
    EXPECT_TRUE(MovieFileManager::loading());
    EXPECT_EQ(MovieFileManager::instance(), nullptr);
    // The saved list does not name clip04.mp4. If this add were lost, or applied only after
    // reconciling, the file would be treated as unknown and go the way of clip01.mp4.
    MovieFileManager::AddWhenReady("clip04.png", "clip04.mp4", LanguageType::English,
                                   RegionType::NorthAmerica, MovieListCategoryID::Fun, false);
    ASSERT_TRUE(Pump([] { return MovieFileManager::instance() != nullptr; }));
    EXPECT_FALSE(MovieFileManager::loading());
    auto* store = MovieFileManager::instance();
    EXPECT_EQ(Names(*store), (std::vector<std::string>{"clip03.mp4", "clip04.mp4"}));
    // The waiting entry has been saved too, not just added in memory.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"clip03.mp4", "clip04.mp4"}));
    EXPECT_TRUE(log.Contains("delete : clip01.mp4"));
    EXPECT_FALSE(engine::files::FileExists(movieDir() + "/clip01.mp4"));
    // One line for two starts shows that the second call loaded nothing.
    EXPECT_EQ(log.Count("FileListPath : " + storeFile()), 1);

    // An unreadable store read on the worker is kept aside and rebuilt, as at once.
    MovieFileManager::Reset();
    // Cut off inside an entry, so it is not valid JSON. The Reset before it matters: with the old
    // store still there, the wait below would end at once.
    ASSERT_TRUE(engine::files::WriteText(storeFile(), "{\"movie_file\": [{\"movie\": "));
    MovieFileManager::InitInBackground(storeFile());
    ASSERT_TRUE(Pump([] { return MovieFileManager::instance() != nullptr; }));
    EXPECT_TRUE(engine::files::FileExists(storeFile() + ".bad"));
    EXPECT_TRUE(log.ContainsPart("is unreadable"));
}

TEST_F(StoreTest, EntriesWhoseFilesAreGoneAreDroppedAndSaved) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> listed;
        std::vector<std::string> kept;
    };
    // Both kept.mp4 and clip.webm are on disk in each case, so what differs is the list. In the
    // last row "../kept.mp4" ends in the name of an existing movie; matching by the last part
    // alone would wrongly keep it.
    const Case cases[] = {
        {"plain file gone", {{"clip02.mp4", false}, {"kept.mp4", false}}, {"kept.mp4"}},
        {"branching folder gone", {{"saga", true}, {"kept.mp4", false}}, {"kept.mp4"}},
        {"existing file with another extension stays",
         {{"clip.webm", false}, {"gone", true}},
         {"clip.webm"}},
        {"a name that leaves the folder is dropped",
         {{"../kept.mp4", false}, {"kept.mp4", false}},
         {"kept.mp4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, Init would return the store of the previous case and never read the new
        // file.
        MovieFileManager::Reset();
        engine::files::DeleteDirectory(movieDir());
        MakeLoader(kOffline);
        ASSERT_TRUE(engine::files::CreateDirectories(movieDir()));
        PutMovie("kept.mp4");
        PutMovie("clip.webm");
        ASSERT_TRUE(engine::files::WriteText(storeFile(), StoreJson(c.listed)));
        auto* store = MovieFileManager::Init(storeFile());
        EXPECT_EQ(Names(*store), c.kept);
        // Dropping an entry changes the list, so here the file is rewritten, unlike a start that
        // drops nothing.
        EXPECT_EQ(StoredNames(), c.kept);
    }
}

TEST_F(StoreTest, AMissingStoreIsEmptyAndAddReplacesAnEntryOfTheSameName) {
    MakeLoader(kOffline);
    auto* store = MovieFileManager::Init(storeFile());
    EXPECT_TRUE(store->fileList().empty());
    // Starting without a file does not create one; the first Add does.
    EXPECT_FALSE(engine::files::PathExists(storeFile()));
    // No such movie is on disk at this point: Add records what it is told and does not look at the
    // folder.
    store->Add("t.png", "clip01.mp4", LanguageType::Spanish, RegionType::Other,
               MovieListCategoryID::Fun, false);
    store->Add("s.png", "saga", LanguageType::Spanish, RegionType::Other, MovieListCategoryID::Fun,
               true);
    // The same movie downloaded again: one entry, with the new values, in its old place.
    store->Add("t2.png", "clip01.mp4", LanguageType::English, RegionType::NorthAmerica,
               MovieListCategoryID::Clearward, false);
    ASSERT_EQ(store->fileList().size(), 2u);
    // Parsed from disk, which shows that Add saves without a separate call.
    auto saved = Models::ReadMovieFileList(ReadFile(storeFile()));
    ASSERT_TRUE(saved.ok());
    ASSERT_EQ(saved->movie_file.size(), 2u);
    EXPECT_EQ(saved->movie_file[0].movie, "clip01.mp4");
    EXPECT_EQ(saved->movie_file[0].lang_type, LanguageType::English);
    EXPECT_EQ(saved->movie_file[0].region_type, RegionType::NorthAmerica);
    EXPECT_EQ(saved->movie_file[0].category_id, MovieListCategoryID::Clearward);
    EXPECT_EQ(saved->movie_file[0].thumb, "t2.png");
    EXPECT_EQ(saved->movie_file[1].movie, "saga");
    // Still the value from its own Add, so the replacement touched only the entry with the same
    // name.
    EXPECT_EQ(saved->movie_file[1].lang_type, LanguageType::Spanish);

    // Deleting it leaves nothing that points at the gone file.
    PutMovie("clip01.mp4");
    // The index is the place in the list, and clip01.mp4 kept place 0 when it was replaced. The
    // second argument asks for the list to be saved.
    store->Delete(0, true);
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"saga"});
}

TEST_F(StoreTest, DeleteRemovesTheMovieButNotItsThumbnail) {
    MakeLoader(kOffline);
    PutMovie("clip01.mp4");
    PutFolder("saga");
    // Named after the folder that is about to be deleted, so a delete that also went by thumbnail
    // name would be caught.
    ASSERT_TRUE(engine::files::WriteText(thumbDir() + "/saga.png", "png"));
    ASSERT_TRUE(
        engine::files::WriteText(storeFile(), StoreJson({{"clip01.mp4", false}, {"saga", true}})));
    auto* store = MovieFileManager::Init(storeFile());

    // Index 1 is "saga", as the store keeps the file's order. With false, the folder and the entry
    // in memory go but the file stays as it was.
    store->Delete(1, false);
    EXPECT_FALSE(engine::files::PathExists(movieDir() + "/saga"));
    EXPECT_TRUE(engine::files::FileExists(thumbDir() + "/saga.png"));
    EXPECT_EQ(Names(*store), std::vector<std::string>{"clip01.mp4"});
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"clip01.mp4", "saga"}));  // not saved

    store->Delete(0, true);
    EXPECT_FALSE(engine::files::PathExists(movieDir() + "/clip01.mp4"));
    // Saving writes the current list as a whole, so the earlier unsaved removal of "saga" reaches
    // the file now too.
    EXPECT_TRUE(StoredNames().empty());
    // The list is empty by now, so no index is valid.
    store->Delete(5, true);  // out of range: logged, nothing else
    EXPECT_TRUE(store->fileList().empty());
}

TEST_F(StoreTest, CleanupAfterSwitchingCataloguesDropsWhatTheNewOneDoesNotList) {
    ReferenceServer server;
    server.Put("catalogue/movie_list_en_us.json",
               CatalogueJson("en", "us", {PlainEntry("clip01")}, 2, {CustomEntry("saga")}));
    server.Put("catalogue/movie_list_es_us.json", CatalogueJson("es", "us", {PlainEntry("otro")}));
    MakeLoader(server.base());
    PutMovie("clip01.mp4");
    PutMovie("clip02.mp4");
    PutFolder("saga");
    ASSERT_TRUE(engine::files::WriteText(
        storeFile(), StoreJson({{"clip01.mp4", false}, {"clip02.mp4", false}, {"saga", true}})));
    // Init keeps clip02.mp4 because the store lists it and the file exists. That the catalogue
    // does not know it matters only to Cleanup.
    auto* store = MovieFileManager::Init(storeFile());

    // Cleanup judges by the catalogue the loader holds, so the load has to succeed first.
    ASSERT_EQ(Load(true), Types::LoadState::Success);
    store->Cleanup();
    EXPECT_EQ(Names(*store), (std::vector<std::string>{"clip01.mp4", "saga"}));
    EXPECT_FALSE(engine::files::PathExists(movieDir() + "/clip02.mp4"));

    // Changing the language is followed by a fresh load before Cleanup, so the store is compared
    // with the Spanish list.
    loader->ChangeLanguage(LanguageType::Spanish);
    ASSERT_EQ(Load(true), Types::LoadState::Success);
    store->Cleanup();
    // The Spanish catalogue names just "otro", which was never downloaded. Cleanup removes the
    // three old movies and adds no entry for the new one.
    EXPECT_TRUE(store->fileList().empty());
    EXPECT_TRUE(engine::files::ListFiles(movieDir()).empty());
    EXPECT_TRUE(engine::files::ListDirectories(movieDir()).empty());
    // An empty list must still be written as an array. A file without the 'movie_file' array
    // counts as unreadable, so leaving it out would make the next start rebuild the store.
    EXPECT_NE(ReadFile(storeFile()).find("\"movie_file\": []"), std::string::npos)
        << ReadFile(storeFile());
}

// An unreadable store can vouch for nothing, so nothing on disk is shown to be stale: the
// movies the cached catalogue lists are recorded with its details, the others are kept too.
TEST_F(StoreTest, AnUnreadableStoreIsKeptAsideAndRebuiltFromTheCachedCatalogue) {
    MakeLoader(kOffline);
    // Of the three movies listed here, "notdownloaded" has no file on disk and so must not appear
    // in the rebuilt store.
    ASSERT_TRUE(engine::files::WriteText(
        cacheFile(), CatalogueJson("en", "us", {PlainEntry("clip01"), PlainEntry("notdownloaded")},
                                   2, {CustomEntry("saga")})));
    PutMovie("clip01.mp4");
    PutMovie("stranger.mp4");
    PutFolder("saga");
    PutFolder("unknown");
    const std::string broken = "{\"movie_file\": [{\"movie\": \"clip01.mp4\"";
    ASSERT_TRUE(engine::files::WriteText(storeFile(), broken));

    auto* store = MovieFileManager::Init(storeFile());
    // The copy set aside holds the damaged text unchanged.
    EXPECT_EQ(ReadFile(storeFile() + ".bad"), broken);
    EXPECT_TRUE(log.ContainsPart("is unreadable"));
    // Movies known to the catalogue come first, followed by those found only on disk.
    EXPECT_EQ(Names(*store),
              (std::vector<std::string>{"clip01.mp4", "saga", "stranger.mp4", "unknown"}));
    ASSERT_EQ(store->fileList().size(), 4u);
    // This is the catalogue's thumbnail name; the broken store text contained none.
    EXPECT_EQ(store->fileList()[0].thumb, "clip01.png");
    EXPECT_EQ(store->fileList()[0].category_id, MovieListCategoryID::Clearward);
    EXPECT_TRUE(store->fileList()[1].is_custom_movie);
    // The catalogue says nothing about the last two, so the flag follows from what is on disk: a
    // file is a plain movie, a folder a branching one.
    EXPECT_FALSE(store->fileList()[2].is_custom_movie);
    EXPECT_TRUE(store->fileList()[3].is_custom_movie);
    EXPECT_TRUE(log.ContainsPart("kept stranger.mp4: " + storeFile() + " was unreadable"));
    // The rebuilt list is saved during the start, so the next one reads a good file.
    EXPECT_EQ(StoredNames(),
              (std::vector<std::string>{"clip01.mp4", "saga", "stranger.mp4", "unknown"}));
    EXPECT_EQ(engine::files::ListFiles(movieDir()),
              (std::vector<std::string>{"clip01.mp4", "stranger.mp4"}));
    EXPECT_EQ(engine::files::ListDirectories(movieDir()),
              (std::vector<std::string>{"saga", "unknown"}));
}

// The fault this guards against: a truncated store with no cached catalogue deleted every movie.
// The same holds for a folder or a named pipe in place of movie_files.json or movie_list.json.
TEST_F(StoreTest, AStoreThatCannotBeReadNeverCostsAMovie) {
    // What stands at a path in place of a proper file.
    enum class Odd { Truncated, Folder, Pipe };
    struct Case {
        const char* name;
        Odd store;
        Odd catalogue;  // Truncated here: no catalogue file at all
    } cases[] = {
        {"truncated store, no catalogue", Odd::Truncated, Odd::Truncated},
        {"folder as store, folder as catalogue", Odd::Folder, Odd::Folder},
        {"pipe as store, pipe as catalogue", Odd::Pipe, Odd::Pipe},
    };
    // Puts the chosen oddity at a path. With Truncated and an empty text it creates nothing, which
    // is how the first case gets no catalogue.
    auto make = [](const std::string& path, Odd odd, const std::string& text) {
        switch (odd) {
            case Odd::Truncated:
                if (!text.empty()) {
                    ASSERT_TRUE(engine::files::WriteText(path, text));
                }
                break;
            case Odd::Folder:
                ASSERT_TRUE(engine::files::CreateDirectories(path + "/x"));
                break;
            case Odd::Pipe:
                // Opening a named pipe for reading normally blocks until someone opens it for
                // writing. Nobody does here, so a start that simply opened the path would hang.
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                break;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieFileManager::Reset();
        for (const std::string& p : {storeFile(), storeFile() + ".bad", cacheFile()}) {
            // Both deletes are needed, because the previous case may have left a folder, a pipe or
            // a file at any of these paths.
            engine::files::DeleteDirectory(p);
            engine::files::DeleteFile(p);
        }
        engine::files::DeleteDirectory(movieDir());
        MakeLoader(kOffline);
        PutMovie("clip01.mp4");
        PutMovie("clip02.mp4");
        PutFolder("saga");
        make(storeFile(), c.store, "{\"movie_file\": [{\"thumb\": \"clip01.png\", \"mo");
        make(cacheFile(), c.catalogue, "");
        // Drops the previous case's lines, since the paths in them are the same for each case.
        log.Clear();

        auto* store = MovieFileManager::Init(storeFile());
        // With no usable store and no usable catalogue the disk is the only source, and each movie
        // on it gets an entry.
        EXPECT_EQ(Names(*store), (std::vector<std::string>{"clip01.mp4", "clip02.mp4", "saga"}));
        EXPECT_EQ(engine::files::ListFiles(movieDir()),
                  (std::vector<std::string>{"clip01.mp4", "clip02.mp4"}));
        EXPECT_EQ(engine::files::ListDirectories(movieDir()), std::vector<std::string>{"saga"});
        EXPECT_TRUE(log.ContainsPart(storeFile() + " is unreadable"));
        EXPECT_TRUE(engine::files::FileExists(storeFile()));
        // The names can be read back only if a proper list has replaced the folder or pipe that
        // stood at this path.
        EXPECT_EQ(StoredNames(), (std::vector<std::string>{"clip01.mp4", "clip02.mp4", "saga"}));
        // A catalogue that exists but cannot be read is named in the log. In the first case there
        // is none, so no such line is required.
        if (c.catalogue != Odd::Truncated) {
            EXPECT_TRUE(log.ContainsPart(cacheFile()));
        }
    }
}

// A store that parses but is not what the writer makes (mistyped values, no list, entries
// without names) would read as fewer entries than the folder holds, and the reconciliation would
// delete the rest. Each is unusable: it is kept as ".bad", the readable entries keep their
// values, and every movie on disk stays and is recorded.
TEST_F(StoreTest, AStoreOfTheWrongShapeNeverCostsAMovie) {
    // One row for each way the text can be valid JSON and still be no store. In the lang_type row
    // the value is a number, but 99999999999 lies far above 2147483647, the largest 32-bit
    // integer, so it is the range that fails.
    struct Case {
        const char* text;
        // The reason details the first problem and counts the rest. In the third row the string at
        // index 0 is described, and the number 7 at index 1 becomes "(and 1 more)".
        const char* why;        // part of the logged reason
        // Empty where no entry for clip02.mp4 could be read; the movie is then recorded from the
        // disk without a thumbnail.
        const char* keptThumb;  // clip02.mp4's thumbnail when its entry was readable
    } cases[] = {
        {R"({"movie_file": "clip01.mp4"})", "'movie_file' should be an array but is string", ""},
        {R"({"movie_file": {"movie": "clip01.mp4"}})", "'movie_file' should be an array", ""},
        {R"({"movie_file": ["clip01.mp4", 7, {"thumb": "c2.png", "movie": "clip02.mp4"}]})",
         "'movie_file[0]' should be an object but is string (and 1 more)", "c2.png"},
        {R"({"movie_file": [{"thumb": "c2.png", "movie": "clip02.mp4"}, {"movie": 12}]})",
         "'movie_file[1].movie' should be a string", "c2.png"},
        {R"({"movie_file": [{"thumb": "c2.png", "movie": "clip02.mp4"},
                            {"movie": "saga", "is_custom_movie": "yes"}]})",
         "'movie_file[1].is_custom_movie' should be a boolean", "c2.png"},
        {R"({"movie_file": [{"thumb": "c2.png", "movie": "clip02.mp4"},
                            {"movie": "clip01.mp4", "lang_type": 99999999999}]})",
         "'movie_file[1].lang_type' should be an integer in range", "c2.png"},
        {R"({"movie_file": [{"thumb": "c2.png", "movie": "clip02.mp4"}, {"thumb": "c1.png"}]})",
         "'movie_file[1]' names no movie", "c2.png"},
        {R"({"movies": [{"movie": "clip01.mp4"}]})", "no 'movie_file' array", ""},
        {R"({"movie_file": null})", "no 'movie_file' array", ""},
        {R"({})", "no 'movie_file' array", ""},
        {R"([{"movie": "clip01.mp4"}])", "not a JSON object", ""},
        {R"("clip01.mp4")", "not a JSON object", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MovieFileManager::Reset();
        // A copy left by the previous row must not stand in for the one this row has to produce.
        engine::files::DeleteFile(storeFile() + ".bad");
        engine::files::DeleteDirectory(movieDir());
        MakeLoader(kOffline);  // no cached catalogue to rebuild from
        PutMovie("clip01.mp4");
        PutMovie("clip02.mp4");
        PutFolder("saga");
        ASSERT_TRUE(engine::files::WriteText(storeFile(), c.text));
        log.Clear();

        auto* store = MovieFileManager::Init(storeFile());
        EXPECT_EQ(engine::files::ListFiles(movieDir()),
                  (std::vector<std::string>{"clip01.mp4", "clip02.mp4"}));
        EXPECT_EQ(engine::files::ListDirectories(movieDir()), std::vector<std::string>{"saga"});
        std::vector<std::string> names = Names(*store);
        // Salvaged entries and those found on disk may come in different orders from row to row.
        // The set of names is what counts, so both lists are sorted before comparing.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"clip01.mp4", "clip02.mp4", "saga"}));
        std::vector<std::string> stored = StoredNames();
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(stored, names);
        // The whole original text is kept, including the entries that could not be used.
        EXPECT_EQ(ReadFile(storeFile() + ".bad"), c.text);
        EXPECT_TRUE(log.ContainsPart(storeFile() + " is unreadable"));
        EXPECT_TRUE(log.ContainsPart(c.why));
        for (const auto& file : store->fileList()) {
            // The thumbnail tells where the entry came from: "c2.png" exists only in the store
            // text, so finding it proves that the readable entry survived its damaged neighbours.
            if (file.movie == "clip02.mp4") {
                EXPECT_EQ(file.thumb, c.keptThumb);
            }
            if (file.movie == "saga") {
                // Holds also for the row where the flag was the string "yes": the folder on disk
                // settles it.
                EXPECT_TRUE(file.is_custom_movie);
            }
        }
    }
}

// What a process killed mid-write or mid-unpack leaves behind goes at the next start; stored
// movies stay, even one whose name ends in ".zip".
TEST_F(StoreTest, LeftoversOfInterruptedWorkAreRemovedAtStart) {
    MakeLoader(kOffline);
    PutMovie("clip01.mp4");
    PutMovie("old.zip");                  // a stored plain movie
    // Has the same extension as old.zip but is not in the stored list, and that alone decides that
    // it goes.
    PutMovie("story.zip");                // an archive whose unpack was cut short
    PutMovie("240101120000.tmp");         // an interrupted download
    PutFolder("story.unpacking-Ab12Cd");  // the unpacker's working folder
    PutFolder("saga");
    ASSERT_TRUE(engine::files::WriteText(thumbDir() + "/t01.png", "png"));
    // Partial files are planted in the thumbnail folder and, below, next to the store, for three
    // different target names, so the sweep cannot be limited to the store's own file.
    ASSERT_TRUE(engine::files::WriteText(thumbDir() + "/t02.png.0123456789abcdef.part", "pn"));
    ASSERT_TRUE(engine::files::WriteText(data / "movie_list.json.fedcba9876543210.part", "{"));
    ASSERT_TRUE(engine::files::WriteText(data / "config.json.00000000000000aa.part", "{"));
    const std::string stored =
        StoreJson({{"clip01.mp4", false}, {"old.zip", false}, {"saga", true}});
    ASSERT_TRUE(engine::files::WriteText(storeFile(), stored));
    ASSERT_TRUE(engine::files::WriteText(storeFile() + ".0123456789abcdef.part", "{"));

    auto* store = MovieFileManager::Init(storeFile());
    EXPECT_EQ(Names(*store), (std::vector<std::string>{"clip01.mp4", "old.zip", "saga"}));
    EXPECT_EQ(engine::files::ListFiles(movieDir()),
              (std::vector<std::string>{"clip01.mp4", "old.zip"}));
    EXPECT_EQ(engine::files::ListDirectories(movieDir()), std::vector<std::string>{"saga"});
    // The finished thumbnail stays although no entry refers to it; only the partial one is
    // removed.
    EXPECT_EQ(engine::files::ListFiles(thumbDir()), std::vector<std::string>{"t01.png"});
    // An exact listing, so it covers the partial files of the catalogue, the configuration and the
    // store at once.
    EXPECT_EQ(engine::files::ListFiles(data.path()), std::vector<std::string>{"movie_files.json"});
    // The removed leftovers were never in the list, so there was nothing to save.
    EXPECT_EQ(ReadFile(storeFile()), stored);
}

TEST_F(StoreTest, WithoutTheLoaderNothingIsReconciled) {
    // No store file lists this movie, so with a loader present the start would have deleted it as
    // unknown.
    PutMovie("clip01.mp4");
    auto* store = MovieFileManager::Init(storeFile());
    EXPECT_TRUE(log.Contains("not initialized the movie list loader"));
    // Cleanup has no catalogue to compare with either, and must leave the folder alone instead of
    // taking that for an empty catalogue.
    store->Cleanup();
    EXPECT_TRUE(engine::files::FileExists(movieDir() + "/clip01.mp4"));
}

}  // namespace
}  // namespace contenttest
