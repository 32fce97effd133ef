#pragma once
// The local movie store: one entry per downloaded plain movie or unpacked branching movie, kept
// as movie_files.json in the data folder. At creation it reconciles the list with the loader's
// movie folder (files and folders the list does not know are deleted, entries whose files are
// gone are dropped): store_reconciliation.h decides what to do, the store does it. A plain object,
// one per run, reached through instance(). Main thread only; only InitInBackground's read and parse
// run on a worker.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/store_reconciliation.h"
#include "app/records/movie_file.h"
#include "app/records/movie_file_list.h"
#include "app/records/types.h"
#include "engine/core/result.h"

namespace Services {

class MovieFileManager {
  public:
    static constexpr const char* DATA_PATH = "/movie_files.json";
    // An unreadable store file is kept under this suffix for inspection.
    static constexpr const char* kBadFileSuffix = ".bad";

    // Creates the store on first call (reading and reconciling path); later calls return it.
    static MovieFileManager* Init(const std::string& path);
    // Reads and parses path on a worker; the first frame that finds the parse done creates the
    // store from the parsed list, as Init would. Meanwhile instance() is null, loading() is
    // true, and entries given to AddWhenReady wait for the store. Nothing when a store exists or
    // is on its way.
    static void InitInBackground(const std::string& path);
    static bool loading();
    // Add on the store, now or as soon as InitInBackground's store exists.
    static void AddWhenReady(const std::string& thumb, const std::string& movie,
                             Types::LanguageType lang, Types::RegionType region,
                             Types::MovieListCategoryID category, bool customMovie);
    static MovieFileManager* instance();
    // Drops the store (tests; also done when the world shuts down).
    static void Reset();

    // The folders the reconciliation looks at, listed on any thread.
    using FolderListing = StoreFolderListing;
    static FolderListing ListFolders(const std::string& movieFolder, const std::string& thumbFolder,
                                     const std::string& dataFolder);
    // What reading the store file found; made on any thread.
    struct StoreRead {
        bool exists = false;
        std::string error;  // the file could not be read or is not a store
        std::vector<Models::MovieFile> files;
        // The folders as they were when the file was read (none when no loader named them).
        std::optional<FolderListing> folders;
    };
    static StoreRead ReadStore(const std::string& path);

    explicit MovieFileManager(std::string path);
    MovieFileManager(std::string path, StoreRead read);
    MovieFileManager(const MovieFileManager&) = delete;
    MovieFileManager& operator=(const MovieFileManager&) = delete;

    const std::string& fileListPath() const { return _fileListPath; }
    const std::vector<Models::MovieFile>& fileList() const { return _fileList; }

    // Appends an entry and saves; an entry with the same movie (or folder) name is replaced.
    void Add(const std::string& thumb, const std::string& movie, Types::LanguageType lang,
             Types::RegionType region, Types::MovieListCategoryID category, bool customMovie);
    // Deletes the entry's movie file or folder (its thumbnail stays) and removes the entry.
    void Delete(int32_t index, bool saveFile);
    // Removes every entry whose movie the loader's last catalogue does not list, then saves.
    void Cleanup();
    // Reconciles the list with the movie folder; saves when entries were dropped or added. Files
    // and folders the list does not know are deleted, unless the store file was unreadable: then
    // nothing shows them to be stale, and they are kept and recorded. Leftovers of interrupted
    // work (download and atomic-write temporaries, unpack folders, archives without an entry)
    // are removed.
    void CheckFiles();
    // The same on folders listed before (by a worker); what was deleted since is skipped.
    void CheckFiles(const FolderListing& folders);
    engine::Status SaveJSON();

    static engine::Result<Models::MovieFileList> Parse(std::string_view text,
                                                       std::string_view source = {});
    static void DeleteDirectory(const std::string& path);

  private:
    void Load(StoreRead read);
    // The store file could not be read: the movies the cached catalogue lists and that are on
    // disk become the list, so the reconciliation keeps what the user downloaded.
    void RecoverFromCatalogue();
    // Carries out one deletion of a reconciliation plan.
    void Remove(const ReconcileAction& action, const std::string& movieFolder,
                const std::string& thumbFolder);

    std::string _fileListPath;
    std::vector<Models::MovieFile> _fileList;
    bool _storeUnreadable = false;
};

}  // namespace Services
