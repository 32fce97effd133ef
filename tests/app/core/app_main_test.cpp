// The root's start-up sequence, driven in a headless world with real folders: first run, version
// error, the service check's outcomes, StartLoading once, resume and quit.
#include <nlohmann/json.hpp>

#include "app/core/check_google_play_service.h"
#include "app/core/prefab_loader.h"
#include "app/core/sound_service.h"
#include "app/settings/config.h"
#include "app_main_fixture.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "platform/native_dialog/native_dialog.h"
#include "platform/service_check/google_service.h"

namespace coretest {
namespace {

using Services::AppMain;
using Services::CheckGooglePlayService;
using Services::Config;
using Sounds = Services::SoundService<Types::SoundType>;
using Types::LanguageType;
using Types::LoadState;
using Types::RegionType;

TEST_F(AppMainTest, FirstRunAsksForEnglishAndOtherWhileTheConfigurationKeepsNone) {
    InstallHooks();
    ASSERT_NE(Build(), nullptr);
    EXPECT_EQ(AppMain::Origin(), app);
    EXPECT_EQ(world->targetFrameRate(), 60);
    EXPECT_TRUE(log.Contains("CachePath : " + cache / "spherecast"));
    EXPECT_TRUE(log.Contains("DataPath : " + data / "spherecast"));
    EXPECT_TRUE(log.Contains("ConfigPath : " + data / "spherecast/config.json"));

    ASSERT_EQ(loader.inits.size(), 1u);
    // The loader needs a definite language and region, so it is given English and Other, while the
    // configuration keeps None. The fallback is for the request only and is not saved as if the
    // user had chosen it.
    const Services::LoaderSettings& s = loader.inits[0];
    EXPECT_EQ(s.language, LanguageType::English);
    EXPECT_EQ(s.region, RegionType::Other);
    EXPECT_EQ(s.movieListPath, "movie_list.json");
    EXPECT_EQ(s.thumbDir, "thumb");
    EXPECT_EQ(s.movieDir, "movie");
    EXPECT_EQ(s.cmsHost, Config::CMS_HOST());
    EXPECT_EQ(s.cmsHostMovieList, Config::MOVIE_LIST());
    EXPECT_FALSE(s.cmsHost.empty()) << "the packed host settings were read";
    EXPECT_EQ(s.dataPath, data / "spherecast");
    EXPECT_EQ(s.cachePath, cache / "spherecast");
    // Exactly one load was started, and it did not ask for thumbnails.
    EXPECT_EQ(loader.loadThumbnails, std::vector<bool>{false});
    EXPECT_EQ(Config::language(), LanguageType::None);
    EXPECT_EQ(Config::region(), RegionType::None);

    Answer(LoadState::Success);
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    EXPECT_EQ(Config::language(), LanguageType::None);
    EXPECT_FALSE(engine::files::FileExists(data / "spherecast/config.json"))
        << "the defaults are not written before quit";

    // What StartLoading started, in its order.
    ASSERT_NE(Sounds::instance(), nullptr);
    EXPECT_EQ(Sounds::instance()->sources().size(), 10u);
    EXPECT_EQ(Sounds::instance()->clips().size(), 2u);
    EXPECT_EQ(store.inits, std::vector<std::string>{data / "spherecast/movie_files.json"});
    // The root template carries its loading view.
    EXPECT_FALSE(log.Contains("first loading is null"));
    EXPECT_TRUE(app->firstLoading);
    EXPECT_NE(Services::PrefabLoader::instance(), nullptr);
    EXPECT_EQ(rootCalls, (std::vector<std::string>{"messagebox", "stage", "scene"}));
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::kNeverSleep);

    // The configuration is written by the quit hooks, so the file can be read only after this
    // call.
    world->RunQuitHooks();
    const std::string text = ReadConfig();
    ASSERT_FALSE(text.empty());
    // The ordered variant keeps the keys as they stand in the file; the plain json type would sort
    // them and hide a changed order.
    auto json = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "lang", "region", "lens", "notifyState",
                                              "notifUserID", "notifRegisterID", "fcmTopics"}));
    EXPECT_EQ(json["version"], 1);
    // None is stored as -1, for the language as for the region. The English given to the loader
    // has not found its way into the file.
    EXPECT_EQ(json["lang"], -1);
    EXPECT_EQ(json["region"], -1);
    EXPECT_EQ(json["lens"], -1);
    EXPECT_EQ(json["notifyState"], 0);
    EXPECT_EQ(json["notifUserID"], "");
    EXPECT_EQ(json["notifRegisterID"], "");
    EXPECT_TRUE(json["fcmTopics"].is_array() && json["fcmTopics"].empty());
}

TEST_F(AppMainTest, FreshRunWithoutLaterSubsystemsStillStartsAndWritesConfigAtQuit) {
    // The state of the product before the loader and the scenes exist: nothing installed.
    ASSERT_NE(Build(""), nullptr);
    EXPECT_TRUE(log.Contains("catalogue loader is not available"));
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    EXPECT_TRUE(log.Contains("movie store is not available"));
    EXPECT_FALSE(log.Contains("first loading is null"));
    world->RunQuitHooks();
    auto json = nlohmann::ordered_json::parse(ReadConfig());
    // The same number of keys as in the first run with the hooks installed, so the file does not
    // depend on what else is present.
    EXPECT_EQ(json.size(), 8u);
    EXPECT_EQ(json.begin().key(), "version");
}

TEST_F(AppMainTest, UnreadableConfigIsKeptAsBadAndTheAppStarts) {
    ASSERT_TRUE(engine::files::CreateDirectories(data / "spherecast").ok());
    // The closing brace is missing, so the text cannot be parsed, although the language in it is
    // still readable to a person.
    ASSERT_TRUE(
        engine::files::WriteText(data / "spherecast/config.json", "{\"lang\": \"English\"").ok());
    InstallHooks();
    ASSERT_NE(Build(), nullptr);
    EXPECT_TRUE(engine::files::FileExists(data / "spherecast/config.json.bad"));
    auto bad = engine::files::ReadText(data / "spherecast/config.json.bad");
    ASSERT_TRUE(bad.ok());
    EXPECT_EQ(bad.value(), "{\"lang\": \"English\"") << "nothing of the old file is lost";
    EXPECT_EQ(Config::language(), LanguageType::None);
    // A network error does not hold up the start, unlike a version error.
    Answer(LoadState::NetworkError);
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    world->RunQuitHooks();
    auto json = nlohmann::ordered_json::parse(ReadConfig());
    // The new file starts from the defaults; the language is not rescued from the broken one.
    EXPECT_EQ(json["lang"], -1);
}

TEST_F(AppMainTest, VersionErrorStopsTheStartAndEveryResumeShowsTheUpgradeDialog) {
    InstallHooks();
    Build();
    Answer(LoadState::VersionError);
    EXPECT_TRUE(app->versionError());
    EXPECT_TRUE(log.Contains("native dialog : A new version is available. Please update. [OK]"));
    EXPECT_EQ(platform::NativeDialog::shownCount(), 1);
    Frames(1);  // the dialog's button was pressed: the store page opens
    auto address = log.ContainsPart("open url https://");
    EXPECT_TRUE(address);

    // A start that is allowed to go on needs about two frames after the answer, as the cancelled
    // check below shows, so 120 frames leave ample room for one that should not happen.
    Frames(120);
    EXPECT_FALSE(app->startLoading());
    EXPECT_FALSE(app->movieListLoadFinish());
    // The service check, sounds, store, prefab loader and root components are all made later in
    // the sequence, so each of them would betray a start that went on.
    EXPECT_EQ(app->checkService(), nullptr);
    EXPECT_EQ(Sounds::instance(), nullptr);
    EXPECT_TRUE(store.inits.empty());
    EXPECT_TRUE(rootCalls.empty());
    EXPECT_EQ(Services::PrefabLoader::instance(), nullptr);

    // No frames are stepped between the resumes: the dialog is shown during the resume itself,
    // once for each.
    Resume();
    EXPECT_EQ(platform::NativeDialog::shownCount(), 2);
    Resume();
    EXPECT_EQ(platform::NativeDialog::shownCount(), 3);
    Frames(10);
    EXPECT_FALSE(app->startLoading());
    EXPECT_TRUE(rootCalls.empty());
}

TEST_F(AppMainTest, UpgradeTextFollowsTheDeviceLanguage) {
    struct Case {
        engine::SystemLanguage device;
        const char* expected;
    };
    const Case cases[] = {
        {engine::SystemLanguage::ChineseSimplified, "native dialog : 有新版本可用，请更新。 [OK]"},
        {engine::SystemLanguage::Japanese,
         "native dialog : A new version is available. Please update. [OK]"},
        {engine::SystemLanguage::English,
         "native dialog : A new version is available. Please update. [OK]"},
    };
    InstallHooks();
    Build();
    Answer(LoadState::VersionError);
    for (const Case& c : cases) {
        // Japanese and English expect the same line, so the log has to be emptied or the English
        // case would pass on the Japanese one's message.
        log.Clear();
        // The language is changed after the version error was found, and the next resume already
        // uses it: the text is chosen each time the dialog is shown, not once at the start.
        // Japanese is not in the table and gets the English text.
        engine::Application::OverrideSystemLanguage(c.device);
        Resume();
        EXPECT_TRUE(log.Contains(c.expected)) << static_cast<int>(c.device);
    }
    // A device in Traditional Chinese asks for "zh", which this table lacks: no dialog at all.
    log.Clear();
    const int shown = platform::NativeDialog::shownCount();
    engine::Application::OverrideSystemLanguage(engine::SystemLanguage::ChineseTraditional);
    Resume();
    EXPECT_TRUE(log.Contains("message is null"));
    EXPECT_EQ(platform::NativeDialog::shownCount(), shown);
}

TEST_F(AppMainTest, CancelledCheckStillStartsWithSupportedFalse) {
    InstallHooks();
    Build();
    Answer(LoadState::Success);
    Frames(1);  // the routine sees the finished load and runs the check
    ASSERT_NE(app->checkService(), nullptr);
    EXPECT_FALSE(app->startLoading()) << "waits for the listener's answer";
    // The check ran in the frame before, and its answer arrives in this one. A negative answer
    // still lets the start go on.
    Frames(1);
    EXPECT_TRUE(app->startLoading());
    EXPECT_FALSE(CheckGooglePlayService::supported());
    EXPECT_EQ(rootCalls.size(), 3u);
}

TEST_F(AppMainTest, ConfiguredPushServiceMakesTheCheckSupported) {
    // Has to be set before the root runs its check. Without it, as in the test above, the service
    // counts as unsupported.
    platform::GoogleService::SetPushConfiguredProbe([] { return true; });
    InstallHooks();
    Build();
    Answer(LoadState::Success);
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    EXPECT_TRUE(CheckGooglePlayService::supported());
    // A resume with a working service only keeps the screen awake.
    engine::Application::setSleepTimeout(5);
    Resume();
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::kNeverSleep);
}

TEST_F(AppMainTest, StartLoadingTwiceDoesNothingTheSecondTime) {
    InstallHooks();
    Build();
    Answer(LoadState::Success);
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    // Kept to compare the address later: a second start that replaced the service would give
    // another object.
    Sounds* sounds = Sounds::instance();
    app->StartLoading();
    // A resume while unsupported re-runs the check; the listener's answer reaches StartLoading.
    Resume();
    // One frame more than the answer of a check has needed above, so the second call through the
    // listener has taken place before the counts are read.
    Frames(2);
    EXPECT_EQ(store.inits.size(), 1u);
    EXPECT_EQ(rootCalls.size(), 3u);
    EXPECT_EQ(Sounds::instance(), sounds);
    // Counts the components on the object itself, not the service's own list: a second start would
    // have added another ten.
    EXPECT_EQ(world->FindObject("SoundService")->GetComponents<engine::AudioSource>().size(), 10u);
    // The loading view was started once: the root listens to it once.
    ASSERT_TRUE(app->firstLoading);
    auto* view = app->firstLoading->GetComponent<Services::EventDispatcher<UI::EventType>>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ListenerCount(UI::EventType::Complete), 1u);
    EXPECT_EQ(view->ListenerCount(UI::EventType::Finish), 1u);
}

TEST_F(AppMainTest, ResumeBeforeTheCheckMakesAServiceWithoutRunningIt) {
    InstallHooks();
    Build();
    Resume();  // catalogue not loaded yet: nothing happens
    EXPECT_EQ(app->checkService(), nullptr);
    Answer(LoadState::Success);
    // Placed between the answer and the next frame, the one moment when the catalogue is loaded
    // but the routine has not yet run its check.
    Resume();  // loaded, no check yet: only the service is made
    ASSERT_NE(app->checkService(), nullptr);
    EXPECT_FALSE(app->startLoading());
    // A check without a push service leaves this line in the log, so its absence shows that the
    // resume did not run one.
    EXPECT_FALSE(log.ContainsPart("push service is not configured"));
    // The routine goes on as usual on its next frame.
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    EXPECT_EQ(rootCalls.size(), 3u);
}

TEST_F(AppMainTest, TestObjectIsDestroyedBeforeAnythingElseIsCreated) {
    world->CreateObject("Test");
    // Starts as true, so the test also fails if the loader is never created and the callback never
    // runs.
    bool seenWhenLoaderMade = true;
    // The hook looks up onInit when it is called, so it may be set before or after InstallHooks,
    // but it must be set before Build.
    loader.onInit = [&] { seenWhenLoaderMade = world->FindObject("Test", true) != nullptr; };
    InstallHooks();
    Build();
    EXPECT_FALSE(seenWhenLoaderMade);
    EXPECT_EQ(world->FindObject("Test", true), nullptr);
}

TEST_F(AppMainTest, LanguageAndRegionChangesReachTheLoader) {
    InstallHooks();
    Build();
    Config::setLanguage(LanguageType::Spanish);
    Config::setRegion(RegionType::NorthAmerica);
    // The list holds Spanish alone: the English of the first run went to the loader with its
    // settings and was not sent as a change.
    EXPECT_EQ(loader.languages, std::vector<LanguageType>{LanguageType::Spanish});
    EXPECT_EQ(loader.regions, std::vector<RegionType>{RegionType::NorthAmerica});
    EXPECT_EQ(Config::language(), LanguageType::Spanish);
}

TEST_F(AppMainTest, DownloadedMoviesGoIntoTheStoreWithTheConfiguredSettings) {
    InstallHooks();
    Build();
    Answer(LoadState::Success);
    ASSERT_TRUE(StepUntil([&] { return app->startLoading(); }, 1));
    // Changed after the start, yet the movies below are stored with these values: the settings are
    // read when a movie arrives, not when the subscription is made.
    Config::setLanguage(LanguageType::SimplifiedChinese);
    Config::setRegion(RegionType::NorthAmerica);
    // The first movie is an ordinary one and is stored under its file name, clip01.mp4. The second
    // is a branching one, so "story" is stored and not story.zip.
    loader.downloads.Publish(
        {"t01.jpg", "clip01.mp4", "clip01", Types::MovieListCategoryID::Fun, false});
    loader.downloads.Publish(
        {"t02.jpg", "story.zip", "story", Types::MovieListCategoryID::Clearward, true});
    // An error is logged and adds nothing to the store. It does not end the subscription either,
    // as the movies published after it are still handled.
    loader.downloads.Error("download of clip03.mp4 failed");
    ASSERT_EQ(store.added.size(), 2u);
    EXPECT_EQ(store.added[0].thumb, "t01.jpg");
    EXPECT_EQ(store.added[0].movie, "clip01.mp4");
    EXPECT_EQ(store.added[0].lang, LanguageType::SimplifiedChinese);
    EXPECT_EQ(store.added[0].region, RegionType::NorthAmerica);
    EXPECT_EQ(store.added[0].category, Types::MovieListCategoryID::Fun);
    EXPECT_FALSE(store.added[0].custom);
    EXPECT_EQ(store.added[1].movie, "story") << "a branching movie is kept by its folder name";
    EXPECT_TRUE(store.added[1].custom);
    EXPECT_TRUE(log.Contains("download of clip03.mp4 failed"));

    // A catalogue path that gave no safe name is refused, not stored under an empty name.
    loader.downloads.Publish({"t04.jpg", "", "", Types::MovieListCategoryID::Fun, false});
    // This one has a file name, but a branching movie is stored by its folder name, and that is
    // empty. Which of the two names must be present depends on the last flag.
    loader.downloads.Publish({"t05.jpg", "ok.mp4", "", Types::MovieListCategoryID::Fun, true});
    EXPECT_EQ(store.added.size(), 2u);
    EXPECT_EQ(log.Count("The downloaded movie has no usable file name (thumb t04.jpg)"), 1);
    EXPECT_EQ(log.Count("The downloaded movie has no usable file name (thumb t05.jpg)"), 1);

    // Without a store the movie is only logged.
    Services::AppServices::Get().store.exists = [] { return false; };
    loader.downloads.Publish({"t03.jpg", "c.mp4", "c", Types::MovieListCategoryID::Fun, false});
    EXPECT_EQ(store.added.size(), 2u);
    EXPECT_TRUE(log.Contains("not initialzied the file manager"));
}

}  // namespace
}  // namespace coretest
