#pragma once
// The local movie store: one entry per downloaded plain movie or unpacked branching movie, kept
// as movie_files.json in the data folder. At creation it reconciles the list with the loader's
// movie folder (files and folders the list does not know are deleted, entries whose files are
// gone are dropped). A plain object, one per run, reached through instance(). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/records/movie_file.h"
#include "app/content/records/movie_file_list.h"
#include "app/content/records/types.h"
#include "engine/core/result.h"

namespace Services {

class MovieFileManager {
  public:
    static constexpr const char* DATA_PATH = "/movie_files.json";
    // An unreadable store file is kept under this suffix for inspection.
    static constexpr const char* BAD_FILE_SUFFIX = ".bad";

    // Creates the store on first call (reading and reconciling path); later calls return it.
    static MovieFileManager* Init(const std::string& path);
    static MovieFileManager* instance();
    // Drops the store (tests; also done when the world shuts down).
    static void Reset();

    explicit MovieFileManager(std::string path);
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
    engine::Status SaveJSON();

    static engine::Result<Models::MovieFileList> Parse(std::string_view text,
                                                       std::string_view source = {});
    static void DeleteDirectory(const std::string& path);

  private:
    void Load();
    // The store file could not be read: the movies the cached catalogue lists and that are on
    // disk become the list, so the reconciliation keeps what the user downloaded.
    void RecoverFromCatalogue();
    void RemoveTemporaries(const std::string& movieFolder, const std::string& thumbFolder);

    std::string _fileListPath;
    std::vector<Models::MovieFile> _fileList;
    bool _storeUnreadable = false;
};

}  // namespace Services
