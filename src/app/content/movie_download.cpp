// Movie downloads, unpacking of branching movies and the manifest check of MovieListLoader.
#include <utility>

#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "app/records/file_naming.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/address.h"
#include "engine/net/web_request.h"
#include "engine/video/movie_probe.h"
#include "platform/unzip/zipper.h"

namespace Services {
namespace {

constexpr const char* kDownloadFailed = "failed download movie";
constexpr const char* kManifestInvalid = "failed download : manifest file is invalid";

// A section movie must stay inside the unpacked folder: relative, without ".." components.
bool IsContainedRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return path.find('\0') == std::string::npos;
}

// Whether the store holds a movie of the other kind under this name.
bool StoredAsOtherKind(const std::string& name, bool custom) {
    MovieFileManager* store = MovieFileManager::instance();
    if (!store) return false;
    for (const Models::MovieFile& file : store->fileList()) {
        if (file.movie == name && file.is_custom_movie != custom) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> MovieListLoader::RefusedDownloadNames(
    const Models::MovieParams& entry) const {
    const bool custom = entry.isCustomMovie();
    // The names this download writes: a plain movie's file; a branching movie's archive and the
    // folder it unpacks into.
    std::vector<std::pair<std::optional<std::string>, bool>> names;  // name, written as a folder
    if (custom) {
        names.emplace_back(Models::CustomMovieArchiveFileName(entry), false);
        names.emplace_back(Models::CustomMovieDirectoryName(entry), true);
    } else {
        names.emplace_back(Models::MovieFileName(entry), false);
    }
    for (const auto& [name, folder] : names) {
        if (!name)
            return std::string("the movie's file name is refused: '") +
                   (custom ? entry.archive : entry.movie) + "'";
        if (Models::IsTemporaryName(*name))
            return "'" + *name + "' is a name of the store's temporary files";
        // Another entry's movie is never replaced: a stored movie of the other kind under this
        // name, or a file where a folder goes (and the other way round).
        auto path = GetMoviePath(*name);
        const bool otherKindOnDisk = path && (folder ? engine::files::FileExists(*path)
                                                     : engine::files::DirectoryExists(*path));
        if (StoredAsOtherKind(*name, custom) || otherKindOnDisk)
            return "'" + *name + "' collides with a stored movie";
    }
    return std::nullopt;
}

float MovieListLoader::movieProgress() const {
    return _downloadRequest ? _downloadRequest->downloadProgress() : 0.0f;
}

void MovieListLoader::MovieDownload(const Models::MovieParams& entry, DownloadCallback callback) {
    StartRoutine(DownloadRoutine(entry, std::move(callback)));
}

void MovieListLoader::FailDownload(const DownloadCallback& callback, const std::string& error) {
    if (!error.empty()) engine::Log::Error(error);
    // The failed request stays visible until its callback and the stream have heard of it; a
    // download that either of them starts keeps its own request.
    const std::shared_ptr<engine::WebRequest> failed = _downloadRequest;
    if (callback) callback(false, "");
    movieDownloaded.Error(kDownloadFailed);
    if (_downloadRequest == failed) _downloadRequest.reset();
}

engine::Routine MovieListLoader::DownloadRoutine(Models::MovieParams entry,
                                                 DownloadCallback callback) {
    const std::string tmpPath = engine::files::Join(movieDirPath(), Models::TempDownloadFileName());
    const bool custom = entry.isCustomMovie();
    const std::string url = _settings.cmsHost + (custom ? entry.archive : entry.movie);
    std::optional<std::string> outPath =
        custom ? CustomMovieArchiveFilePath(entry) : MovieFilePath(entry);
    engine::Log::Info(engine::net::RedactAddress(url));

    // The archive and the folder it unpacks into must be two different plain names.
    if (custom && outPath) {
        auto dir = CustomMovieDirectory(entry);
        if (!dir || *dir == *outPath) outPath.reset();
    }
    if (!outPath) {
        FailDownload(callback,
                     engine::Fmt("Error : {0}", "the movie's file name is refused: '" +
                                                    (custom ? entry.archive : entry.movie) + "'"));
        co_return;
    }
    if (auto refused = RefusedDownloadNames(entry)) {
        FailDownload(callback, engine::Fmt("Error : {0}", *refused));
        co_return;
    }

    auto request = engine::WebRequest::GetToFile(url, tmpPath);
    _downloadRequest = request;
    double lastProgress = engine::World::Current().time();
    int64_t lastBytes = 0;
    bool abort = false;
    request->Send();

    // The stall rule runs on the frame clock: a paused or slow frame never counts as a stall.
    while (true) {
        co_await engine::NextFrame{};
        const double now = engine::World::Current().time();
        const int64_t bytes = request->downloadedBytes();
        if (bytes != lastBytes) {
            lastBytes = bytes;
            lastProgress = now;
        } else if (now > lastProgress + TimeoutSeconds) {
            request->Abort();
            abort = true;
            break;
        }
        if (request->isDone()) break;
    }

    if (abort || request->isNetworkError() || request->isHttpError()) {
        if (abort) {
            engine::Log::Error("Error : timeout");
            // The worker closes the file as it ends the transfer; delete it only after that.
            while (!request->isDone()) co_await engine::NextFrame{};
        } else {
            engine::Log::Error(
                engine::Fmt("Error : {0}", request->error().empty()
                                               ? engine::Fmt("HTTP {0}", request->responseCode())
                                               : request->error()));
        }
        if (engine::files::PathExists(tmpPath)) engine::files::DeleteFile(tmpPath);
        FailDownload(callback, "");
        co_return;
    }

    _downloadRequest.reset();
    engine::Log::Info(engine::Fmt("Download Completed {0}", engine::net::RedactAddress(url)));
    if (!custom) {
        // A server can answer 200 with a page, sound only or noise: such a file is never
        // recorded (every later press would open the same empty sphere), and an older good copy
        // stays.
        auto probe =
            engine::Tasks::Run([path = tmpPath] { return engine::video::ProbeMovie(path); });
        co_await probe;
        const std::string why = probe.result() ? *probe.result() : probe.error();
        if (!why.empty()) {
            engine::files::DeleteFile(tmpPath);
            FailDownload(callback, engine::Fmt("Error : not a playable movie ({0})", why));
            co_return;
        }
    }
    if (engine::files::FileExists(*outPath)) engine::files::DeleteFile(*outPath);
    auto moved = engine::files::Move(tmpPath, *outPath);
    if (!moved) {
        engine::files::DeleteFile(tmpPath);
        FailDownload(callback, engine::Fmt("Error : {0}", moved.error()));
        co_return;
    }

    if (!custom) {
        movieDownloaded.Publish(entry);
        if (callback) callback(true, *outPath);
        co_return;
    }

    _unpacking = true;
    ManifestTask task = Unpack(entry);
    co_await task;
    _unpacking = false;
    const bool valid = task.result() && task.result()->has_value();
    if (!task.error().empty()) engine::Log::Error(task.error());
    if (valid) {
        movieDownloaded.Publish(entry);
        if (callback) callback(true, *outPath);
    } else {
        if (callback) callback(false, *outPath);
        movieDownloaded.Error(kManifestInvalid);
    }
}

MovieListLoader::ManifestTask MovieListLoader::Unpack(const Models::MovieParams& entry) {
    auto zipPath = CustomMovieArchiveFilePath(entry);
    auto dirPath = CustomMovieDirectory(entry);
    if (!zipPath || !dirPath || !engine::files::FileExists(*zipPath)) {
        auto state = std::make_shared<ManifestTask::State>();
        state->value = std::optional<Models::CustomMovieManifest>{};
        state->done.store(true, std::memory_order_release);
        return ManifestTask(state);
    }
    // The worker has its own copies of both paths and of the unzip plug-in and touches nothing
    // else.
    return engine::Tasks::Run(
        [zip = *zipPath, dir = *dirPath,
         zipper = platform::Zipper::Current()]() -> std::optional<Models::CustomMovieManifest> {
            // A folder left by an earlier unpack goes first, so every unpack starts empty.
            if (engine::files::DirectoryExists(dir)) DeleteDirectory(dir);
            auto status = zipper->Unzip(zip, dir, platform::ZipLimits{});
            if (!status)
                engine::Log::Error(engine::Fmt("failed unpack {0} : {1}", zip, status.error()));
            engine::files::DeleteFile(zip);
            auto manifest = CheckManifest(dir);
            if (!manifest) return manifest;
            // Every section must play; a folder with one that does not goes at once, or the
            // next check (which only asks that the files exist) would take it for a movie.
            for (const Models::Section& section : manifest->sections) {
                const std::string why =
                    engine::video::ProbeMovie(engine::files::Join(dir, section.movie));
                if (why.empty()) continue;
                engine::Log::Error(
                    engine::Fmt("s.movie {0} is not a playable movie ({1})", section.movie, why));
                DeleteDirectory(dir);
                return std::optional<Models::CustomMovieManifest>{};
            }
            return manifest;
        });
}

std::optional<Models::CustomMovieManifest> MovieListLoader::LoadCustomMovieManifestFiles(
    const Models::MovieParams& entry) const {
    auto dir = CustomMovieDirectory(entry);
    if (!dir) {
        engine::Log::Error("Failed load manifest");
        return std::nullopt;
    }
    return CheckManifest(*dir);
}

std::optional<Models::CustomMovieManifest> MovieListLoader::CheckManifest(const std::string& dir) {
    const std::string path = engine::files::Join(dir, kManifestFile);
    if (!engine::files::FileExists(path)) {
        engine::Log::Error("Failed load manifest");
        return std::nullopt;
    }
    auto text = engine::files::ReadText(path);
    if (!text) {
        engine::Log::Error("Failed load manifest");
        return std::nullopt;
    }
    auto manifest = Models::ReadCustomMovieManifest(text.value(), path);
    // A manifest without sections has nothing to play.
    if (!manifest || manifest->sections.empty()) {
        engine::Log::Error(
            engine::Fmt("Faield decode manifest json {0}", engine::Excerpt(text.value())));
        return std::nullopt;
    }
    for (const Models::Section& section : manifest->sections) {
        engine::Log::Info(engine::Fmt("s.movie {0}", engine::Excerpt(section.movie)));
        if (section.movie.empty()) {
            engine::Log::Error(engine::Fmt("s.movie {0} is null", section.movie));
            return std::nullopt;
        }
        if (!IsContainedRelativePath(section.movie)) {
            engine::Log::Error(
                engine::Fmt("s.movie {0} leaves the movie folder", engine::Excerpt(section.movie)));
            return std::nullopt;
        }
        const std::string moviePath = engine::files::Join(dir, section.movie);
        if (!engine::files::FileExists(moviePath)) {
            engine::Log::Error(
                engine::Fmt("s.movie {0} is missing", engine::Excerpt(section.movie)));
            return std::nullopt;
        }
        engine::Log::Info(engine::Fmt("Checked file '{0}'", moviePath));
    }
    return std::move(manifest.value());
}

bool MovieListLoader::ExistContentsFile(const Models::MovieParams& entry) {
    if (entry.isCustomMovie()) return ExistCustomMovieFile(entry);
    auto path = MovieFilePath(entry);
    return path && engine::files::FileExists(*path);
}

bool MovieListLoader::ExistCustomMovieFile(const Models::MovieParams& entry) {
    auto dir = CustomMovieDirectory(entry);
    if (!dir || !engine::files::DirectoryExists(*dir)) return false;
    if (LoadCustomMovieManifestFiles(entry)) return true;
    // A broken unpacked folder is removed so the movie is downloaded again.
    DeleteDirectory(*dir);
    return false;
}

void MovieListLoader::DeleteDirectory(const std::string& path) {
    if (!engine::files::DirectoryExists(path)) return;
    auto status = engine::files::DeleteDirectory(path);
    if (!status) engine::Log::Error(status.error());
}

}  // namespace Services
