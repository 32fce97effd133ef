// The root's start-up with the real catalogue loader and local store against the reference
// server: the first catalogue load is cached byte for byte, the store is created after the
// loader, and finished downloads are recorded in it.
#include <filesystem>

#include "app/content/content_services.h"
#include "app/content/movie_file_manager.h"
#include "app/content/movie_list_loader.h"
#include "app/core/app_main.h"
#include "app/core/app_services.h"
#include "app/core/check_google_play_service.h"
#include "app/core/prefab_loader.h"
#include "app/core/sound_service.h"
#include "app/core/system_utils.h"
#include "app/settings/config.h"
#include "app/settings/lang_manager.h"
#include "app/templates/app_bootstrap.h"
#include "content_fixture.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/resources.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "platform/native_dialog/native_dialog.h"
#include "platform/service_check/google_service.h"
#include "support/app_folders.h"

namespace contenttest {
namespace {

class AppStartupTest : public ContentTest {
  protected:
    ~AppStartupTest() override {
        engine::Tasks::WaitIdle();
        world.reset();
        world = std::make_unique<engine::World>();
    }

    sctest::TempDir assets;
    sctest::AppFolders folders{data, cache, assets, {"spherecast"}};
};

TEST_F(AppStartupTest, StartUpLoadsTheCatalogueCachesItAndRecordsDownloads) {
    ReferenceServer server;
    // A first start has no configuration: the catalogue is asked for in English for region Other.
    const std::string body =
        CatalogueJson("en", "other", {PlainEntry("clip01"), PlainEntry("clip02", 2)});
    // The file name carries the pair from the query: language=en and region=other select
    // movie_list_en_other.json.
    server.Put("catalogue/movie_list_en_other.json", body);
    server.Put("movie/clip02.mp4", MovieBytes(50000, 2));
    const std::string hostSettings = assets / "host_settings_test.json";
    // Both addresses use the server's run-time port, so the settings can only be written once the
    // server is up. The base ends in a slash, which is why "api/register" has none in front.
    ASSERT_TRUE(engine::files::WriteText(hostSettings,
                                         "{\"notif_register\": \"" + server.base() +
                                             "api/register\", \"cms_host\": \"" + server.base() +
                                             "\", \"movie_list\": \"api/movie_list\"}"));

    Services::InstallContentServices();
    Services::BootstrapOptions options;
    options.hostSettingsPath = hostSettings;
    options.languageSetting = "{\"data\": []}";
    engine::GameObject* root = Services::BuildApplication(*world, options);
    ASSERT_NE(root, nullptr);
    auto* app = root->GetComponent<Services::AppMain>();
    ASSERT_NE(app, nullptr);

    // startLoading is polled once per frame, so the world keeps stepping until start-up reaches
    // that state or Pump times out.
    ASSERT_TRUE(Pump([&] { return app->startLoading(); }));
    EXPECT_TRUE(app->movieListLoadFinish());
    EXPECT_FALSE(app->versionError());
    EXPECT_TRUE(log.Contains(server.base() + "api/movie_list?language=en&region=other"));
    EXPECT_EQ(ReadFile(data / "spherecast/movie_list.json"), body);

    auto* loader = Services::MovieListLoader::instance();
    // The store file is read on a worker; the store follows a frame or so later.
    ASSERT_TRUE(Pump([] { return Services::MovieFileManager::instance() != nullptr; }));
    auto* store = Services::MovieFileManager::instance();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(store, nullptr);
    // The record of downloads lives under the data folder, while the movies themselves go under
    // the cache folder.
    EXPECT_EQ(store->fileListPath(), data / "spherecast/movie_files.json");
    EXPECT_EQ(loader->movieDirPath(), cache / "spherecast/movie");
    EXPECT_TRUE(world->FindObject("MovieListLoader")->surviveSceneChange());
    // The store was made after the loader, so it could reconcile the movie folder.
    EXPECT_FALSE(log.Contains("not initialized the movie list loader"));
    // The store starts empty, so the single record found after the download can only come from
    // clip02.
    EXPECT_TRUE(log.Contains("Movie Files : 0"));

    // The test parses the same text itself to get an entry to download. Index 1 is clip02, written
    // with category 2, which is expected back as Fun.
    auto catalogue = Services::MovieListLoader::Parse(body);
    ASSERT_TRUE(catalogue.ok());
    bool done = false, ok = false;
    loader->MovieDownload(catalogue->movieList()[1], [&](bool success, const std::string&) {
        done = true;
        ok = success;
    });
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_TRUE(ok);
    ASSERT_EQ(store->fileList().size(), 1u);
    const auto& file = store->fileList()[0];
    EXPECT_EQ(file.movie, "clip02.mp4");
    EXPECT_EQ(file.thumb, "clip02.png");
    EXPECT_EQ(file.category_id, Types::MovieListCategoryID::Fun);
    EXPECT_FALSE(file.is_custom_movie);
    EXPECT_EQ(file.lang_type, Services::Config::language());
    // The file is read back with no further frames in between, so the record must already be on
    // disk once the download has reported its end, not just in memory.
    auto saved = Models::ReadMovieFileList(ReadFile(store->fileListPath()));
    ASSERT_TRUE(saved.ok());
    ASSERT_EQ(saved->movie_file.size(), 1u);
    EXPECT_EQ(saved->movie_file[0].movie, "clip02.mp4");
}

}  // namespace
}  // namespace contenttest
