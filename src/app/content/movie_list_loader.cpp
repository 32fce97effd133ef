#include "app/content/movie_list_loader.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/content/movie_file_manager.h"
#include "app/records/file_naming.h"
#include "app/settings/language.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/game_object.h"
#include "engine/core/json_record.h"
#include "engine/core/log.h"
#include "engine/core/tasks.h"
#include "engine/core/world_services.h"
#include "engine/net/address.h"
#include "engine/net/web_request.h"

namespace Services {
namespace {

// The loader of the current world (a service slot); a Ref, as the loader is a component.
struct InstanceSlot {
    engine::Ref<MovieListLoader> loader;
};
engine::Ref<MovieListLoader>& Instance() {
    return engine::CurrentService<InstanceSlot>().loader;
}

void EnsureFolder(const std::string& path) {
    if (path.empty() || engine::files::DirectoryExists(path)) return;
    auto status = engine::files::CreateDirectories(path);
    if (!status) engine::Log::Error(status.error());
}

std::string RequestError(const engine::WebRequest& request) {
    if (!request.error().empty()) return request.error();
    return engine::Fmt("HTTP {0}", request.responseCode());
}

// Any thread: touches only the cache file.
engine::Result<std::string> ReadLocalFile(const std::string& path, const std::string& fileName) {
    auto text = engine::files::ReadText(path);
    if (text) engine::Log::Info(engine::Fmt("loaded \"{0}\"", fileName));
    return text;
}

// Any thread: writes the cache file atomically; logs "save {0}".
engine::Status WriteCache(const std::string& path, std::string_view text) {
    auto status = engine::files::WriteAtomic(path, text);
    if (status) {
        engine::Log::Info(engine::Fmt("save {0}", path));
    } else {
        engine::Log::Error(status.error());
    }
    return status;
}

// A catalogue of many entries takes a while to free; a worker does it, not the frame.
void DropOnWorker(Models::MovieList list) {
    if (list.movieList().empty() && list.customMovieList().empty()) return;
    engine::Tasks::Run(
        [held = std::make_shared<Models::MovieList>(std::move(list))]() mutable { held.reset(); });
}

}  // namespace

// --- instance ---

MovieListLoader* MovieListLoader::Init(const Settings& settings) {
    if (MovieListLoader* existing = Instance().get()) return existing;
    engine::World& world = engine::World::Current();
    engine::GameObject* object = world.CreateObject(kObjectName);
    object->setSurviveSceneChange(true);
    auto* loader = object->AddComponent<MovieListLoader>();
    loader->instanceInit(settings);
    // Published once its folders and settings are in place.
    world.services().Get<InstanceSlot>().loader = engine::Ref<MovieListLoader>(loader);
    return loader;
}

MovieListLoader* MovieListLoader::instance() {
    InstanceSlot* slot = engine::FindCurrentService<InstanceSlot>();
    return slot ? slot->loader.get() : nullptr;
}

void MovieListLoader::Reset() {
    if (InstanceSlot* slot = engine::FindCurrentService<InstanceSlot>()) slot->loader.Reset();
}

void MovieListLoader::OnDestroy() {
    if (InstanceSlot* slot = world().services().Find<InstanceSlot>(); slot && slot->loader.Is(this))
        slot->loader.Reset();
    if (_downloadRequest) _downloadRequest->Abort();
}

void MovieListLoader::Update() {
    _thumbnails.Pump();
}

void MovieListLoader::instanceInit(const Settings& settings) {
    _settings = settings;
    EnsureFolder(_settings.dataPath);
    EnsureFolder(_settings.cachePath);
    EnsureFolder(thumbDirPath());
    EnsureFolder(movieDirPath());
}

void MovieListLoader::ChangeLanguage(Types::LanguageType language) {
    _settings.language = language;
}

void MovieListLoader::ChangeResion(Types::RegionType region) {
    _settings.region = region;
}

// --- names and paths ---

std::string MovieListLoader::thumbDirPath() const {
    return engine::files::Join(_settings.cachePath, _settings.thumbDir);
}

std::string MovieListLoader::movieDirPath() const {
    return engine::files::Join(_settings.cachePath, _settings.movieDir);
}

std::optional<std::string> MovieListLoader::GetThumbPath(const std::string& name) const {
    return Models::SafeJoin(thumbDirPath(), name);
}

std::optional<std::string> MovieListLoader::GetMoviePath(const std::string& name) const {
    return Models::SafeJoin(movieDirPath(), name);
}

std::optional<std::string> MovieListLoader::ThumbFileName(const Models::MovieParams& entry) const {
    return Models::ThumbFileName(entry);
}

std::optional<std::string> MovieListLoader::ThumbFilePath(const Models::MovieParams& entry) const {
    auto name = Models::ThumbFileName(entry);
    if (!name) return std::nullopt;
    return GetThumbPath(*name);
}

std::optional<std::string> MovieListLoader::MovieFileName(const Models::MovieParams& entry) const {
    return Models::MovieFileName(entry);
}

std::optional<std::string> MovieListLoader::MovieFilePath(const Models::MovieParams& entry) const {
    auto name = Models::MovieFileName(entry);
    if (!name) return std::nullopt;
    return GetMoviePath(*name);
}

std::optional<std::string> MovieListLoader::CustomMovieDirectory(
    const Models::MovieParams& entry) const {
    auto name = Models::CustomMovieDirectoryName(entry);
    if (!name) return std::nullopt;
    return GetMoviePath(*name);
}

std::optional<std::string> MovieListLoader::CustomMovieDirectoryName(
    const Models::MovieParams& entry) const {
    return Models::CustomMovieDirectoryName(entry);
}

std::optional<std::string> MovieListLoader::CustomMovieArchiveFilePath(
    const Models::MovieParams& entry) const {
    auto name = Models::CustomMovieArchiveFileName(entry);
    if (!name) return std::nullopt;
    return GetMoviePath(*name);
}

// --- catalogue files ---

engine::Result<Models::MovieList> MovieListLoader::Parse(std::string_view text,
                                                         std::string_view source) {
    // The branching movies go after the plain ones: the list is sized for both at once, so
    // merging them never holds two copies of a large catalogue.
    Models::MovieList list;
    const size_t entries = engine::json::CountItemsAt(text, {"movie_list"}) +
                           engine::json::CountItemsAt(text, {"add_json", "custom_movie_list"});
    if (entries * sizeof(Models::MovieParams) <= 4 * text.size()) list.movieList().reserve(entries);
    auto read = engine::json::ReadRecordInto(list, text, source);
    if (!read) return engine::Result<Models::MovieList>::Fail(read.error());
    if (!list.customMovieList().empty()) {
        auto& merged = list.movieList();
        auto& custom = list.customMovieList();
        merged.insert(merged.end(), std::make_move_iterator(custom.begin()),
                      std::make_move_iterator(custom.end()));
        custom.clear();
    }
    int32_t id = 0;
    for (auto& entry : list.movieList()) entry.id = id++;
    return list;
}

std::string MovieListLoader::localFilePath() const {
    return engine::files::Join(_settings.dataPath, _settings.movieListPath);
}

engine::Task<engine::Status> MovieListLoader::SaveLocalFile(std::string text) {
    std::string path = localFilePath();
    return engine::Tasks::Run([path, text = std::move(text)]() { return WriteCache(path, text); });
}

engine::Result<std::string> MovieListLoader::LoadLocalFile() const {
    return ReadLocalFile(localFilePath(), _settings.movieListPath);
}

// --- load routine ---

void MovieListLoader::LoadList(LoadCallback callback, bool loadThumbnail) {
    StartRoutine(LoadRoutine(std::move(callback), loadThumbnail));
}

engine::Routine MovieListLoader::LoadRoutine(LoadCallback callback, bool loadThumbnail) {
    _lastLoadList = Models::MovieList{};
    _newestFirst.reset();
    _loaded = false;

    const std::string languageCode = Language::GetCode(_settings.language);
    const std::string regionCode = Region::GetCode(_settings.region);
    const std::string url = _settings.cmsHost + _settings.cmsHostMovieList +
                            "?language=" + languageCode + "&region=" + regionCode;
    engine::Log::Info(engine::net::RedactAddress(url));

    auto request = engine::WebRequest::Get(url);
    // A server that drips its reply must not hold the start-up for as long as it likes.
    request->setTimeout(kCatalogueTimeLimitSeconds);
    request->Send();
    co_await *request;

    bool failed = request->isNetworkError() || request->isHttpError();
    if (failed) {
        engine::Log::Warning(engine::Fmt("Error : {0}", RequestError(*request)));
    } else {
        // A reply that is not a catalogue is treated like no reply: it never reaches the cache.
        // A large catalogue takes a while to read, so it is parsed on a worker; the frame only
        // receives the parsed list.
        const std::string source = "the movie list reply " + engine::net::RedactAddress(url);
        auto parsed = std::make_shared<std::optional<engine::Result<Models::MovieList>>>();
        auto parse = engine::Tasks::Run(
            [request, source, parsed] { parsed->emplace(Parse(request->text(), source)); });
        co_await parse;
        if (!*parsed || !**parsed) {
            engine::Log::Warning(engine::Fmt("{0} is not a catalogue: {1}", source,
                                             *parsed ? (*parsed)->error() : parse.error()));
            failed = true;
        } else if ((**parsed)->formatVersion() > supportDataVersion) {
            DropOnWorker(std::move((*parsed)->value()));
            callback(Types::LoadState::VersionError);
            co_return;
        } else {
            Models::MovieList list = std::move((*parsed)->value());
            parsed->reset();
            // The reply is written as it came, straight from the request's body, on a worker.
            auto save = engine::Tasks::Run(
                [request, path = localFilePath()] { return WriteCache(path, request->text()); });
            co_await save;
            if (loadThumbnail) {
                co_await CheckThumbnail(std::move(list), std::move(callback));
            } else {
                DropOnWorker(std::move(list));
                callback(Types::LoadState::Success);
            }
            co_return;
        }
    }

    // Offline: the cached catalogue, read and parsed on a worker.
    const std::string cachePath = localFilePath();
    struct CacheRead {
        engine::Result<std::string> text = engine::Result<std::string>::Fail("not read");
        std::optional<engine::Result<Models::MovieList>> list;
    };
    auto read = engine::Tasks::Run([path = cachePath, fileName = _settings.movieListPath]() {
        auto done = std::make_shared<CacheRead>();
        done->text = ReadLocalFile(path, fileName);
        if (done->text) {
            done->list = Parse(done->text.value(), path);
            done->text = std::string();  // only the parsed list goes back
        }
        return done;
    });
    co_await read;

    std::shared_ptr<CacheRead> cached = read.result() ? *read.result() : nullptr;
    Models::MovieList list;
    bool haveCache = false;
    if (cached && !cached->text.ok() && engine::files::PathExists(cachePath)) {
        engine::Log::Warning(engine::Fmt("the cached movie list {0} cannot be read: {1}", cachePath,
                                         cached->text.error()));
    }
    if (cached && cached->list) {
        engine::Result<Models::MovieList>& parsed = *cached->list;
        if (parsed) {
            if (parsed->formatVersion() > supportDataVersion) {
                DropOnWorker(std::move(parsed.value()));
                callback(Types::LoadState::VersionError);
                co_return;
            }
            list = std::move(parsed.value());
            haveCache = true;
        } else {
            // An unreadable cache is no cache; it stays on disk until a good reply replaces it.
            engine::Log::Warning(engine::Fmt("the cached movie list {0} is not a catalogue: {1}",
                                             cachePath, parsed.error()));
        }
    }
    if (!haveCache) engine::Log::Warning("WARNING : Failed to load movielist");

    engine::Log::Info(engine::Fmt("lang:{0}-{1}  region:{2}-{3}", list.language, languageCode,
                                  list.region, regionCode));
    if (haveCache && list.language == languageCode && list.region == regionCode) {
        if (loadThumbnail) {
            co_await CheckThumbnail(std::move(list), std::move(callback));
        } else {
            DropOnWorker(std::move(list));
            callback(Types::LoadState::Success);
        }
        co_return;
    }
    DropOnWorker(std::move(list));
    callback(Types::LoadState::NetworkError);
}

engine::Routine MovieListLoader::CheckThumbnail(Models::MovieList list, LoadCallback callback) {
    // The stored movies' thumbnails stay when the folder is trimmed: the delete page shows them.
    std::unordered_set<std::string> kept;
    if (MovieFileManager* store = MovieFileManager::instance()) {
        for (const auto& file : store->fileList()) {
            if (auto path = GetThumbPath(file.thumb)) kept.insert(std::move(*path));
        }
    }
    _thumbnails.Keep(std::move(kept));
    _thumbnails.setTimeLimit(kThumbnailTimeLimitSeconds);

    // A catalogue holds thousands of entries: their names, the newest-first order and whether
    // the first page's files are there are made on a worker (which also lists the folder once,
    // for its bound in bytes) while the routine waits; the frame only starts the fetches.
    // Only the first page is waited for: the six newest entries, which the movie list's first
    // page holds. The rest are fetched as the list shows them.
    struct Checked {
        std::vector<ThumbnailFetcher::Wanted> absent;
        std::unique_ptr<ThumbnailFetcher::Ledger> ledger;
        std::shared_ptr<std::vector<Models::MovieParams>> newestFirst;
    };
    const bool readFolder = !_folderRead;
    _folderRead = true;
    auto held = std::make_shared<Models::MovieList>(std::move(list));
    auto check =
        engine::Tasks::Run([held, readFolder, folder = thumbDirPath(), host = _settings.cmsHost] {
            auto checked = std::make_shared<Checked>();
            const auto& entries = held->movieList();
            checked->newestFirst =
                std::make_shared<std::vector<Models::MovieParams>>(NewestFirst(entries));
            std::unordered_set<std::string> seen;
            for (const Models::MovieParams& entry : entries) {
                auto name = Models::ThumbFileName(entry);
                if (!name || !Models::SafeJoin(folder, *name))
                    engine::Log::Warning(engine::Fmt("thumbnail name refused '{0}'", entry.thumb));
            }
            size_t taken = 0;
            for (const Models::MovieParams& entry : *checked->newestFirst) {
                if (taken++ == kFirstPageThumbnails) break;
                auto name = Models::ThumbFileName(entry);
                auto path = name ? Models::SafeJoin(folder, *name) : std::nullopt;
                if (!path) continue;  // refused above; the list shows its stand-in
                // An existing thumbnail is not fetched again; only complete files get this name.
                // Entries sharing a thumbnail fetch it once.
                if (!seen.insert(*path).second || engine::files::FileExists(*path)) continue;
                checked->absent.push_back({std::move(*path), host + entry.thumb});
            }
            if (readFolder) checked->ledger = ThumbnailFetcher::ReadFolder(folder);
            return checked;
        });
    co_await check;
    std::shared_ptr<Checked> checked;
    if (check.result())
        checked = *check.result();
    else
        engine::Log::Error(check.error());
    if (checked && checked->ledger) _thumbnails.Adopt(std::move(checked->ledger));

    auto remaining = std::make_shared<size_t>(checked ? checked->absent.size() : 0);
    if (checked) {
        for (ThumbnailFetcher::Wanted& thumb : checked->absent)
            _thumbnails.Fetch(
                std::move(thumb), [remaining](bool) { --*remaining; }, true);
    }
    // A plain pointer into the frame's own counter: a predicate that owns captures trips GCC 12.
    const size_t* left = remaining.get();
    co_await engine::Until{[left] { return *left == 0; }};
    _lastLoadList = std::move(*held);
    _newestFirst = checked ? std::move(checked->newestFirst) : nullptr;
    _loaded = true;
    callback(Types::LoadState::Success);
}

std::vector<Models::MovieParams> MovieListLoader::NewestFirst(
    const std::vector<Models::MovieParams>& entries) {
    // The order is made on indices and the entries copied once into it: moving whole entries
    // about while sorting costs far more for a large catalogue.
    std::vector<uint32_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&entries](uint32_t a, uint32_t b) {
        return entries[a].date > entries[b].date;
    });
    std::vector<Models::MovieParams> out;
    out.reserve(entries.size());
    for (uint32_t i : order) out.push_back(entries[i]);
    return out;
}

void MovieListLoader::FetchThumbnail(const Models::MovieParams& entry, ThumbnailFetcher::Done done,
                                     bool urgent) {
    auto path = ThumbFilePath(entry);
    if (!path) {
        if (done) done(false);
        return;
    }
    _thumbnails.Fetch({std::move(*path), _settings.cmsHost + entry.thumb}, std::move(done), urgent);
}

void MovieListLoader::ThumbnailUsed(const Models::MovieParams& entry) {
    if (auto path = ThumbFilePath(entry)) _thumbnails.Used(*path);
}

}  // namespace Services
