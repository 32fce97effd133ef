#pragma once
// The catalogue loader: fetches the catalogue for the configured language and region, keeps the
// last good reply as movie_list.json for offline use, fetches the missing thumbnails of the first
// page (the rest are fetched as the movie list shows them, a few at a time), and downloads and
// unpacks movies. It lives on its own scene object "MovieListLoader", which survives
// scene changes; the one instance is reached through instance().
//
// Every name derived from a catalogue entry must be a plain file name (no separators, not "." or
// ".."); the naming operations return nothing for an entry that breaks that rule, so a hostile
// catalogue can never reach outside the thumbnail and movie folders.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/content/thumbnail_fetcher.h"
#include "app/core/interfaces/load_state.h"
#include "app/records/custom_movie_manifest.h"
#include "app/records/movie_list.h"
#include "app/records/movie_params.h"
#include "app/records/types.h"
#include "engine/core/component.h"
#include "engine/core/result.h"
#include "engine/core/routine.h"
#include "engine/core/subject.h"
#include "engine/core/tasks.h"

namespace engine {
class WebRequest;
}

namespace Services {

class MovieListLoader : public engine::Component {
  public:
    // Folders, server addresses, language and region of the loader.
    struct Settings {
        std::string movieListPath;     // catalogue cache file name in the data folder
        std::string thumbDir;          // thumbnail folder name in the cache folder
        std::string movieDir;          // movie folder name in the cache folder
        std::string cmsHost;           // content server base; paths are appended as they are
        std::string cmsHostMovieList;  // catalogue path below cmsHost
        std::string dataPath;
        std::string cachePath;
        Types::LanguageType language = Types::LanguageType::English;
        Types::RegionType region = Types::RegionType::Other;
    };

    static constexpr int32_t supportDataVersion = 2;
    static constexpr float TimeoutSeconds = 5.0f;
    // Overall limits of the catalogue request and of each thumbnail request; after them the
    // load goes on as after a network error (docs/net.md).
    static constexpr double kCatalogueTimeLimitSeconds = 20.0;
    static constexpr double kThumbnailTimeLimitSeconds = 10.0;
    // Thumbnails a load fetches before it ends: the first page of the movie list.
    static constexpr size_t kFirstPageThumbnails = 6;
    static constexpr const char* kObjectName = "MovieListLoader";
    static constexpr const char* kManifestFile = "manifest.json";

    using LoadCallback = std::function<void(Types::LoadState)>;
    using DownloadCallback = std::function<void(bool success, const std::string& path)>;
    using ManifestTask = engine::Task<std::optional<Models::CustomMovieManifest>>;

    // Creates the loader object on first call (in the current world); later calls return the
    // existing loader and ignore their settings.
    static MovieListLoader* Init(const Settings& settings);
    static MovieListLoader* instance();
    // Forgets the instance (the world owns the object); also done when the world shuts down.
    static void Reset();

    // Stores the settings and creates the data, cache, thumbnail and movie folders where missing.
    void instanceInit(const Settings& settings);
    const Settings& settings() const { return _settings; }

    // --- catalogue ---
    // Starts a load; the callback is called once when it ends.
    void LoadList(LoadCallback callback, bool loadThumbnail);
    const Models::MovieList& lastLoadList() const { return _lastLoadList; }
    // lastLoadList's entries newest first (entries of equal date in catalogue order), made on a
    // worker by the load; null when nothing is loaded.
    std::shared_ptr<const std::vector<Models::MovieParams>> newestFirst() const {
        return _newestFirst;
    }
    static std::vector<Models::MovieParams> NewestFirst(
        const std::vector<Models::MovieParams>& entries);
    bool loaded() const { return _loaded; }
    void ChangeLanguage(Types::LanguageType language);
    void ChangeResion(Types::RegionType region);

    // Reads text as a catalogue, appends add_json.custom_movie_list to movie_list and numbers the
    // entries 0, 1, 2, ... A text that is not a catalogue comes back as an error.
    // source names the file or reply in the warnings about mistyped fields.
    static engine::Result<Models::MovieList> Parse(std::string_view text,
                                                   std::string_view source = {});
    // Writes text over the cache file on a worker (atomically); logs "save {0}".
    engine::Task<engine::Status> SaveLocalFile(std::string text);
    // Reads the cache file whole; logs "loaded \"{0}\"". Fails when the file is missing.
    // Blocking: the load routine runs it on a worker.
    engine::Result<std::string> LoadLocalFile() const;
    std::string localFilePath() const;

    // --- names and paths ---
    std::string thumbDirPath() const;
    std::string movieDirPath() const;
    std::optional<std::string> GetThumbPath(const std::string& name) const;
    std::optional<std::string> GetMoviePath(const std::string& name) const;
    std::optional<std::string> ThumbFileName(const Models::MovieParams& entry) const;
    std::optional<std::string> ThumbFilePath(const Models::MovieParams& entry) const;
    std::optional<std::string> MovieFileName(const Models::MovieParams& entry) const;
    std::optional<std::string> MovieFilePath(const Models::MovieParams& entry) const;
    std::optional<std::string> CustomMovieDirectory(const Models::MovieParams& entry) const;
    std::optional<std::string> CustomMovieDirectoryName(const Models::MovieParams& entry) const;
    std::optional<std::string> CustomMovieArchiveFilePath(const Models::MovieParams& entry) const;

    // --- thumbnails ---
    // Fetches the entry's thumbnail into the thumbnail folder unless it is already being fetched;
    // done (main thread) says whether the file is there now. urgent: before those waiting.
    // A name that is not a plain file name is refused at once (done(false)).
    void FetchThumbnail(const Models::MovieParams& entry, ThumbnailFetcher::Done done, bool urgent);
    // The entry's thumbnail was shown: it is the last to go when the folder is trimmed.
    void ThumbnailUsed(const Models::MovieParams& entry);
    ThumbnailFetcher& thumbnails() { return _thumbnails; }

    // --- downloads ---
    // Starts a download (one at a time); the callback is called once with the outcome.
    void MovieDownload(const Models::MovieParams& entry, DownloadCallback callback);
    // Progress of the running download between 0 and 1; 0 when none runs.
    float movieProgress() const;
    bool unpacking() const { return _unpacking; }
    // Why a download of entry would be refused: a name that is not a plain file name, a name of
    // the store's temporary files, or one that collides with a stored movie of the other kind
    // (a folder where a file would go, an archive over a plain movie). Nothing when allowed.
    std::optional<std::string> RefusedDownloadNames(const Models::MovieParams& entry) const;
    bool ExistContentsFile(const Models::MovieParams& entry);
    bool ExistCustomMovieFile(const Models::MovieParams& entry);
    std::optional<Models::CustomMovieManifest> LoadCustomMovieManifestFiles(
        const Models::MovieParams& entry) const;
    // The manifest check on an unpacked folder; safe on any thread.
    static std::optional<Models::CustomMovieManifest> CheckManifest(const std::string& dir);
    // Unpacks the downloaded archive on a worker, deletes it and checks the manifest. A missing
    // archive gives a task that is already complete with no manifest.
    ManifestTask Unpack(const Models::MovieParams& entry);
    static void DeleteDirectory(const std::string& path);

    // Each downloaded movie, or an error message after a failed download (the stream goes on).
    engine::Subject<Models::MovieParams> movieDownloaded;

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Routine LoadRoutine(LoadCallback callback, bool loadThumbnail);
    engine::Routine CheckThumbnail(Models::MovieList list, LoadCallback callback);
    engine::Routine DownloadRoutine(Models::MovieParams entry, DownloadCallback callback);
    void FailDownload(const DownloadCallback& callback, const std::string& error);

    Settings _settings;
    Models::MovieList _lastLoadList;
    std::shared_ptr<const std::vector<Models::MovieParams>> _newestFirst;
    bool _loaded = false;
    std::shared_ptr<engine::WebRequest> _downloadRequest;
    bool _unpacking = false;
    ThumbnailFetcher _thumbnails;
    bool _folderRead = false;  // the thumbnail folder's listing was asked for
};

}  // namespace Services
