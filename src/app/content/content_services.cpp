/*
 * Fills the loader and store hooks of AppServices with lambdas that forward to MovieListLoader and
 * MovieFileManager, translating between the hooks' own types and those of the two classes.
 * Installing creates neither object; that is left to the init hooks. The loader hooks look the
 * instance up at each call, so they can be installed before it exists.
 */
#include "app/content/content_services.h"

#include <utility>

#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "app/core/app_services.h"

namespace Services {

void InstallContentServices() {
    auto& services = AppServices::Get();
    auto& loader = services.loader;
    loader.init = [](const LoaderSettings& given) {
        MovieListLoader::Settings settings;
        settings.movieListPath = given.movieListPath;
        settings.thumbDir = given.thumbDir;
        settings.movieDir = given.movieDir;
        settings.cmsHost = given.cmsHost;
        settings.cmsHostMovieList = given.cmsHostMovieList;
        settings.dataPath = given.dataPath;
        settings.cachePath = given.cachePath;
        settings.language = given.language;
        settings.region = given.region;
        MovieListLoader::Init(settings);
    };
    loader.exists = [] { return MovieListLoader::instance() != nullptr; };
    // Without a loader the request is dropped and the callback is never called, so a caller that
    // waits for it should ask exists first.
    loader.loadList = [](std::function<void(Types::LoadState)> callback, bool loadThumbnail) {
        if (MovieListLoader* instance = MovieListLoader::instance())
            instance->LoadList(std::move(callback), loadThumbnail);
    };
    loader.changeLanguage = [](Types::LanguageType language) {
        if (MovieListLoader* instance = MovieListLoader::instance())
            instance->ChangeLanguage(language);
    };
    loader.changeRegion = [](Types::RegionType region) {
        if (MovieListLoader* instance = MovieListLoader::instance()) instance->ChangeResion(region);
    };
    loader.subscribeDownloads = [](std::function<void(const DownloadedMovie&)> onMovie,
                                   std::function<void(const std::string&)> onError) {
        MovieListLoader* instance = MovieListLoader::instance();
        // With no loader yet the caller gets an empty subscription and nothing subscribes it
        // later, so init has to come before this hook.
        if (!instance) return engine::Subscription();
        return instance->movieDownloaded.Subscribe(
            [onMovie = std::move(onMovie)](const Models::MovieParams& entry) {
                // Runs at each published download, long after subscribing, so the loader is looked
                // up again rather than captured.
                MovieListLoader* current = MovieListLoader::instance();
                if (!current || !onMovie) return;
                DownloadedMovie movie;
                // The three names are optional; a missing one leaves its field empty and the movie
                // is still reported.
                movie.thumbFileName = current->ThumbFileName(entry).value_or("");
                movie.movieFileName = current->MovieFileName(entry).value_or("");
                movie.customMovieDirectoryName =
                    current->CustomMovieDirectoryName(entry).value_or("");
                movie.category = entry.category_id;
                movie.isCustomMovie = entry.isCustomMovie();
                onMovie(movie);
            },
            std::move(onError));
    };

    auto& store = services.store;
    // The store file is read and parsed on a worker; downloads that end before the store
    // exists wait for it.
    store.init = [](const std::string& path) { MovieFileManager::InitInBackground(path); };
    store.exists = [] {
        // A store still loading counts as existing, because add already accepts movies during that
        // time.
        return MovieFileManager::instance() != nullptr || MovieFileManager::loading();
    };
    store.add = [](const std::string& thumb, const std::string& movie, Types::LanguageType lang,
                   Types::RegionType region, Types::MovieListCategoryID category,
                   bool customMovie) {
        MovieFileManager::AddWhenReady(thumb, movie, lang, region, category, customMovie);
    };
}

}  // namespace Services
