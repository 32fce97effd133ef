/*
 * Keeps the list of stored movies in a JSON file and in step with what lies in the movie and
 * thumbnail folders. Each world has one store, made either at once by Init or from a worker's read
 * that a frame hook picks up. Construction loads the list and then reconciles it with the disk;
 * later changes go through Add, Delete and Cleanup, which rewrite the whole file. The folder paths
 * come from the movie list loader, so it has to exist before the store, or reconciliation is
 * skipped with an error in the log.
 */
#include "app/content/movie_file_manager.h"

#include <string_view>
#include <utility>

#include "app/content/movie_list_loader.h"
#include "app/records/file_naming.h"
#include "app/settings/config.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/json_record.h"
#include "engine/core/log.h"
#include "engine/core/tasks.h"
#include "engine/core/world.h"
#include "engine/core/world_services.h"

namespace Services {
namespace {

// The store of the current world (a service slot: it goes with the world).
struct InstanceSlot {
    // Owns the store; the raw pointers given out by Init and instance end with Reset or with the
    // world.
    std::unique_ptr<MovieFileManager> store;
    // InitInBackground's read, until the frame that creates the store from it.
    bool loading = false;
    // Names a live hook only while loading is true, which is why Reset tests that flag before
    // removing it.
    int hook = 0;
    // Adds that arrive during the background read, replayed in order once the store exists.
    std::vector<Models::MovieFile> waitingAdds;
};

constexpr const char* kNoLoader = "not initialized the movie list loader";

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether the top object has a `movie_file` array (the writer always writes one, empty or not).
bool HasMovieFileArray(std::string_view text) {
    engine::json::Cursor cursor(text);
    if (!cursor.EnterObject()) return false;
    bool first = true;
    std::string_view key;
    while (cursor.NextMember(first, key)) {
        // The first member of this name decides; a later duplicate is not looked at.
        if (key == "movie_file") return cursor.Peek() == engine::json::Cursor::Kind::Array;
        if (!cursor.SkipValue()) return false;
    }
    return false;
}

// Reads the store's text into files; returns why it is not a usable store, or empty. The
// lenient record reader would default a mistyped value and drop a mistyped entry, and the
// reconciliation would then delete the movies those entries named: so anything the writer never
// produces (a value of the wrong type, no `movie_file` array, an entry without a movie name)
// makes the store unusable, and what could be read is kept.
std::string ReadStoreText(std::string_view text, std::vector<Models::MovieFile>& files) {
    if (std::string refused = engine::json::CheckLimits(text, {}); !refused.empty()) return refused;
    engine::json::Cursor cursor(text);
    if (cursor.Peek() != engine::json::Cursor::Kind::Object)
        return engine::json::UnreadableReason(text);
    Models::MovieFileList list;
    engine::json::Reader reader(cursor);
    reader.ReadFields(list);
    if (cursor.failed() || !cursor.AtEnd()) return engine::json::UnreadableReason(text);
    // Handed over before the checks below, so a store refused for its content still gives Load the
    // entries that could be read. Text that fails to parse has already returned and leaves files
    // untouched.
    files = std::move(list.movie_file);
    const std::vector<std::string>& warnings = reader.warnings();
    if (!warnings.empty()) {
        std::string why = warnings.front();
        constexpr std::string_view kKept = "; the default is kept";
        // The reader's closing remark would be untrue here, because a warning refuses the store
        // instead of accepting the default. Three warnings give the first one's text followed by "
        // (and 2 more)".
        if (EndsWith(why, kKept)) why.resize(why.size() - kKept.size());
        if (warnings.size() > 1) why += engine::Fmt(" (and {0} more)", warnings.size() - 1);
        return why;
    }
    if (!HasMovieFileArray(text)) return "it has no 'movie_file' array";
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].movie.empty()) return engine::Fmt("'movie_file[{0}]' names no movie", i);
    }
    return {};
}

}  // namespace

// The first path wins: a later call returns the existing store whatever path it names. During a
// background read this still creates the store at once, and the hook then drops what the worker
// read.
MovieFileManager* MovieFileManager::Init(const std::string& path) {
    InstanceSlot& slot = engine::CurrentService<InstanceSlot>();
    if (!slot.store) slot.store = std::make_unique<MovieFileManager>(path);
    return slot.store.get();
}

// Null until a store has been made, which includes the whole time of a background read, and null
// again after Reset.
MovieFileManager* MovieFileManager::instance() {
    InstanceSlot* slot = engine::FindCurrentService<InstanceSlot>();
    return slot ? slot->store.get() : nullptr;
}

void MovieFileManager::Reset() {
    if (InstanceSlot* slot = engine::FindCurrentService<InstanceSlot>()) {
        // Without this the hook would still fire when the read completes and bring a store back
        // after the reset.
        if (slot->loading) engine::World::Current().RemoveHook(slot->hook);
        slot->loading = false;
        slot->waitingAdds.clear();
        slot->store.reset();
    }
}

void MovieFileManager::InitInBackground(const std::string& path) {
    InstanceSlot& slot = engine::CurrentService<InstanceSlot>();
    if (slot.store || slot.loading) return;
    slot.loading = true;
    // The folders are listed on the worker too, so the frame that makes the store only compares.
    std::optional<std::pair<std::string, std::string>> folders;
    // The paths are fetched here and copied into the task, so the worker never reaches for the
    // loader. With no loader yet, folders stays empty and the constructor lists them itself.
    if (MovieListLoader* loader = MovieListLoader::instance())
        folders.emplace(loader->movieDirPath(), loader->thumbDirPath());
    auto read = engine::Tasks::Run([path, folders] {
        auto done = std::make_shared<StoreRead>(ReadStore(path));
        if (folders) {
            done->folders =
                ListFolders(folders->first, folders->second, engine::files::DirectoryName(path));
        }
        return done;
    });
    engine::World& world = engine::World::Current();
    // Polled after each frame's own work; the hook goes with the world.
    slot.hook = world.AddHook(engine::FramePhase::Completion, [read, path, &world] {
        if (!read.IsCompleted()) return;
        InstanceSlot& done = world.services().Get<InstanceSlot>();
        world.RemoveHook(done.hook);
        done.loading = false;
        std::shared_ptr<StoreRead> result = read.result() ? *read.result() : nullptr;
        // A read that ended without a result is passed on as an existing file with the task's
        // error. Left as a default StoreRead it would count as a missing file, and the movies on
        // disk would be judged against an empty list.
        if (!result) {
            result = std::make_shared<StoreRead>();
            result->exists = true;
            result->error = read.error();
        }
        // A store made by Init meanwhile is the store.
        if (!done.store) done.store = std::make_unique<MovieFileManager>(path, std::move(*result));
        // Replayed after construction, so loading and reconciliation are over before the first
        // add. Each one saves, so three waiting adds write the file three times.
        std::vector<Models::MovieFile> adds = std::move(done.waitingAdds);
        done.waitingAdds.clear();
        for (const Models::MovieFile& file : adds) {
            done.store->Add(file.thumb, file.movie, file.lang_type, file.region_type,
                            file.category_id, file.is_custom_movie);
        }
    });
}

bool MovieFileManager::loading() {
    InstanceSlot* slot = engine::FindCurrentService<InstanceSlot>();
    return slot && slot->loading;
}

// Adds at once if the store exists and queues the add while the background read runs. With
// neither, the add is dropped without a message.
void MovieFileManager::AddWhenReady(const std::string& thumb, const std::string& movie,
                                    Types::LanguageType lang, Types::RegionType region,
                                    Types::MovieListCategoryID category, bool customMovie) {
    if (MovieFileManager* store = instance()) {
        store->Add(thumb, movie, lang, region, category, customMovie);
        return;
    }
    InstanceSlot* slot = engine::FindCurrentService<InstanceSlot>();
    if (!slot || !slot->loading) return;
    Models::MovieFile file;
    file.thumb = thumb;
    file.movie = movie;
    file.lang_type = lang;
    file.region_type = region;
    file.category_id = category;
    file.is_custom_movie = customMovie;
    slot->waitingAdds.push_back(std::move(file));
}

// The path is copied, not moved, into the first argument: the order in which arguments are
// evaluated is not fixed, and ReadStore needs the path intact.
MovieFileManager::MovieFileManager(std::string path) : MovieFileManager(path, ReadStore(path)) {}

MovieFileManager::MovieFileManager(std::string path, StoreRead read)
    : _fileListPath(std::move(path)) {
    engine::Log::Info("FileListPath : " + _fileListPath);
    // Taken out first, because the move into Load carries the rest of the read away. Load must in
    // turn precede CheckFiles, which works from the list and the unreadable flag that Load sets.
    std::optional<FolderListing> folders = std::move(read.folders);
    Load(std::move(read));
    if (folders) {
        CheckFiles(*folders);
    } else {
        CheckFiles();
    }
}

MovieFileManager::FolderListing MovieFileManager::ListFolders(const std::string& movieFolder,
                                                              const std::string& thumbFolder,
                                                              const std::string& dataFolder) {
    // An empty data or thumbnail folder name leaves its list empty, so nothing from an unknown
    // place enters the plan.
    FolderListing listing;
    listing.movieFiles = engine::files::ListFiles(movieFolder);
    listing.movieDirs = engine::files::ListDirectories(movieFolder);
    if (!dataFolder.empty()) listing.dataFiles = engine::files::ListFiles(dataFolder);
    if (!thumbFolder.empty()) listing.thumbFiles = engine::files::ListFiles(thumbFolder);
    return listing;
}

engine::Result<Models::MovieFileList> MovieFileManager::Parse(std::string_view text,
                                                              std::string_view source) {
    return Models::ReadMovieFileList(text, source);
}

// Has three outcomes that Load tells apart: no file, a file with an error, and a file without one.
// It changes neither the disk nor the store object, which lets the worker run it.
MovieFileManager::StoreRead MovieFileManager::ReadStore(const std::string& path) {
    StoreRead read;
    if (!engine::files::PathExists(path)) return read;  // a missing store is an empty store
    read.exists = true;
    auto text = engine::files::ReadText(path);
    if (!text) {
        read.error = text.error();
        return read;
    }
    read.error = ReadStoreText(text.value(), read.files);
    return read;
}

void MovieFileManager::Load(StoreRead read) {
    if (!read.exists) return;
    if (read.error.empty()) {
        _fileList = std::move(read.files);
        return;
    }
    const std::string& error = read.error;
    // CheckFiles passes this to the planner, so that movies found on disk without an entry can be
    // recorded instead of being taken for stale.
    _storeUnreadable = true;
    // The entries that could be read keep their thumbnails and categories; one without a name
    // stands for nothing on disk.
    for (Models::MovieFile& file : read.files) {
        if (!file.movie.empty()) _fileList.push_back(std::move(file));
    }
    const std::string badPath = _fileListPath + kBadFileSuffix;
    // Only the latest unreadable file is kept; the older one goes first to free the name. The move
    // has to come before the recovery, which saves a new list under the original path.
    if (engine::files::FileExists(badPath)) engine::files::DeleteFile(badPath);
    auto moved = engine::files::Move(_fileListPath, badPath);
    engine::Log::Error(
        engine::Fmt("{0} is unreadable ({1}); kept as {2}", _fileListPath, error,
                    moved ? badPath : std::string("(could not be kept: ") + moved.error() + ")"));
    RecoverFromCatalogue();
}

// Adds an entry for each catalogue movie that is on disk and not yet listed. It runs after Load
// has restored the readable entries, so those win over what the catalogue would supply.
void MovieFileManager::RecoverFromCatalogue() {
    MovieListLoader* loader = MovieListLoader::instance();
    if (!loader) {
        engine::Log::Error(kNoLoader);
        return;
    }
    // Reads the catalogue's local copy, so the recovery does not depend on a list having been
    // loaded already.
    const std::string cataloguePath = loader->localFilePath();
    auto text = engine::files::ReadText(cataloguePath);
    if (!text) {
        engine::Log::Warning(engine::Fmt("no cached movie list {0} to rebuild {1} from: {2}",
                                         cataloguePath, _fileListPath, text.error()));
        return;
    }
    auto catalogue = MovieListLoader::Parse(text.value(), cataloguePath);
    if (!catalogue) {
        engine::Log::Warning(engine::Fmt("the cached movie list {0} is not a catalogue: {1}",
                                         cataloguePath, catalogue.error()));
        return;
    }
    for (const Models::MovieParams& entry : catalogue->movieList()) {
        auto name = Models::StoredMovieName(entry);
        if (!name) continue;
        auto path = loader->GetMoviePath(*name);
        const bool custom = entry.isCustomMovie();
        // The kind has to match as well as the name: a branching movie lives as a folder, a plain
        // one as a file. Movies never downloaded drop out here.
        if (!path ||
            !(custom ? engine::files::DirectoryExists(*path) : engine::files::FileExists(*path)))
            continue;
        // Entries added earlier in this loop are in _fileList too, so a catalogue that names a
        // movie twice still yields one entry.
        bool known = false;
        for (const auto& file : _fileList)
            known = known || (file.movie == *name && file.is_custom_movie == custom);
        if (known) continue;
        Models::MovieFile file;
        file.thumb = Models::ThumbFileName(entry).value_or("");
        file.movie = *name;
        // Language and region of the lost entry cannot be read back, so the current settings stand
        // in for them; thumbnail and category do come from the catalogue.
        file.lang_type = Config::language();
        file.region_type = Config::region();
        file.category_id = entry.category_id;
        file.is_custom_movie = custom;
        _fileList.push_back(std::move(file));
    }
    engine::Log::Info(engine::Fmt("rebuilt the movie list with {0} movies", _fileList.size()));
    SaveJSON();
}

void MovieFileManager::Remove(const ReconcileAction& action, const std::string& movieFolder,
                              const std::string& thumbFolder) {
    std::string folder = movieFolder;
    if (action.folder == ReconcileAction::Folder::Data) {
        folder = engine::files::DirectoryName(_fileListPath);
        // With no known folder nothing is deleted, so a bare name is never resolved against some
        // other place.
        if (folder.empty()) return;
    } else if (action.folder == ReconcileAction::Folder::Thumbs) {
        folder = thumbFolder;
        if (folder.empty()) return;
    }
    if (action.kind == ReconcileAction::Kind::DeleteFolder) {
        engine::Log::Info("delete dir: " + action.name);
        DeleteDirectory(engine::files::Join(folder, action.name));
    } else {
        engine::Log::Info("delete : " + action.name);
        engine::files::DeleteFile(engine::files::Join(folder, action.name));
    }
}

// Lists the folders now, for a store whose read brought no listing along.
void MovieFileManager::CheckFiles() {
    MovieListLoader* loader = MovieListLoader::instance();
    if (!loader) {
        engine::Log::Error(kNoLoader);
        return;
    }
    CheckFiles(ListFolders(loader->movieDirPath(), loader->thumbDirPath(),
                           engine::files::DirectoryName(_fileListPath)));
}

void MovieFileManager::CheckFiles(const FolderListing& folders) {
    MovieListLoader* loader = MovieListLoader::instance();
    if (!loader) {
        engine::Log::Error(kNoLoader);
        return;
    }
    const std::string folder = loader->movieDirPath();
    const std::string thumbFolder = loader->thumbDirPath();
    // The actions refer to entries by their index in _fileList, so the list must not change until
    // the loop below has finished.
    const ReconcilePlan plan = PlanReconciliation(_fileList, folders, _storeUnreadable);
    for (const ReconcileAction& action : plan.temporaries) Remove(action, folder, thumbFolder);
    engine::Log::Info(engine::Fmt("Movie Files : {0}", plan.movieFiles));
    engine::Log::Info(engine::Fmt("Movie Directories : {0}", plan.movieDirs));

    // Entries are marked here and left out later, because erasing one would shift the indexes of
    // the actions still to come. Dropping 1 and 3 of five entries keeps 0, 2 and 4, in that order,
    // with recorded movies after them.
    std::vector<bool> dropped(_fileList.size(), false);
    std::vector<Models::MovieFile> recorded;
    bool removed = false;
    for (const ReconcileAction& action : plan.actions) {
        switch (action.kind) {
            case ReconcileAction::Kind::DeleteFile:
            case ReconcileAction::Kind::DeleteFolder:
                Remove(action, folder, thumbFolder);
                break;
            case ReconcileAction::Kind::Record: {
                engine::Log::Warning(
                    engine::Fmt("kept {0}: {1} was unreadable, so nothing shows it is stale",
                                action.name, _fileListPath));
                Models::MovieFile file;
                // The disk gives only a name and a kind, so thumbnail and category stay at their
                // defaults.
                file.movie = action.name;
                file.lang_type = Config::language();
                file.region_type = Config::region();
                file.is_custom_movie = action.custom;
                recorded.push_back(std::move(file));
                break;
            }
            case ReconcileAction::Kind::DropIfMissing: {
                // Asks the disk again, since a listing made by the worker can be some frames old
                // and the movie may have arrived since. A name that GetMoviePath refuses counts as
                // missing.
                auto path = loader->GetMoviePath(action.name);
                const bool present = path && (action.custom ? engine::files::DirectoryExists(*path)
                                                            : engine::files::FileExists(*path));
                if (!present) {
                    dropped[action.index] = true;
                    removed = true;
                }
                break;
            }
        }
    }
    // Deleting stray files does not alter the list, so the store file is written only if an entry
    // was dropped or recorded.
    if (!removed && recorded.empty()) return;
    std::vector<Models::MovieFile> kept;
    kept.reserve(_fileList.size() + recorded.size());
    for (size_t i = 0; i < _fileList.size(); ++i) {
        if (!dropped[i]) kept.push_back(std::move(_fileList[i]));
    }
    for (Models::MovieFile& file : recorded) kept.push_back(std::move(file));
    _fileList = std::move(kept);
    SaveJSON();
}

void MovieFileManager::Add(const std::string& thumb, const std::string& movie,
                           Types::LanguageType lang, Types::RegionType region,
                           Types::MovieListCategoryID category, bool customMovie) {
    Models::MovieFile file;
    file.thumb = thumb;
    file.movie = movie;
    file.lang_type = lang;
    file.region_type = region;
    file.category_id = category;
    file.is_custom_movie = customMovie;
    // A movie downloaded again replaces its entry, so a later Delete leaves nothing dangling.
    for (Models::MovieFile& existing : _fileList) {
        // Matches by name alone, not by kind, and replaces in place, so the indexes of the other
        // entries stay valid.
        if (existing.movie == movie) {
            existing = std::move(file);
            SaveJSON();
            return;
        }
    }
    _fileList.push_back(std::move(file));
    SaveJSON();
}

// Removes the movie from disk and then its entry, which goes even if the loader is missing or
// nothing was found on disk. Later entries move down by one, so indexes held by a caller are stale
// afterwards.
void MovieFileManager::Delete(int32_t index, bool saveFile) {
    if (index < 0 || static_cast<size_t>(index) >= _fileList.size()) {
        engine::Log::Error(engine::Fmt("no movie at index {0}", index));
        return;
    }
    // Refers into _fileList and is valid only until the erase below, so all work on the disk comes
    // before it.
    const Models::MovieFile& file = _fileList[static_cast<size_t>(index)];
    if (MovieListLoader* loader = MovieListLoader::instance()) {
        // A name that is not a plain file name never reaches the disk.
        if (auto path = loader->GetMoviePath(file.movie)) {
            if (engine::files::FileExists(*path)) {
                engine::files::DeleteFile(*path);
            } else if (engine::files::DirectoryExists(*path)) {
                DeleteDirectory(*path);
            }
        }
    } else {
        engine::Log::Error(kNoLoader);
    }
    _fileList.erase(_fileList.begin() + index);
    if (saveFile) SaveJSON();
}

// Deletes every stored movie that the last loaded catalogue does not name, files included. Call it
// only once a catalogue has been loaded, since a name not found there costs the movie itself.
void MovieFileManager::Cleanup() {
    MovieListLoader* loader = MovieListLoader::instance();
    if (!loader) {
        engine::Log::Error(kNoLoader);
        return;
    }
    const Models::MovieList& list = loader->lastLoadList();
    int32_t index = 0;
    while (static_cast<size_t>(index) < _fileList.size()) {
        if (list.SearchFileName(_fileList[static_cast<size_t>(index)].movie) == -1) {
            // The index stays put because the next entry has moved into its place. Of three movies
            // with the second gone from the catalogue, index runs 0, 1, 1 and ends at 2. Saving is
            // left to the single call after the loop.
            Delete(index, false);
        } else {
            ++index;
        }
    }
    SaveJSON();
}

// Logs a failure here because the callers in this class ignore the status. The list in memory
// keeps its change even then, and as each save writes all entries, the next one that succeeds
// brings the file up to date.
engine::Status MovieFileManager::SaveJSON() {
    Models::MovieFileList list;
    list.movie_file = _fileList;
    auto status = engine::files::WriteAtomic(_fileListPath, Models::WriteMovieFileList(list));
    if (!status) engine::Log::Error(status.error());
    return status;
}

void MovieFileManager::DeleteDirectory(const std::string& path) {
    // A folder that is already gone is no error, and a failed deletion is only logged, so callers
    // carry on either way.
    MovieListLoader::DeleteDirectory(path);
}

}  // namespace Services
