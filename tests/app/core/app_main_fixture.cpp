/*
 * Builds the real application root for the tests while recording hooks take the place of the movie
 * loader, the movie store and the components added to the root later. A test calls InstallHooks,
 * then Build, and then Answer, which plays the part of the server by finishing the catalogue load
 * the root has started. The hooks write what they were asked into the fixture's loader, store and
 * rootCalls members, where the tests read it. Since the hooks capture the fixture, the world
 * holding them must not outlive it.
 */
#include "app_main_fixture.h"

#include <filesystem>

#include "app/core/check_google_play_service.h"
#include "app/core/prefab_loader.h"
#include "app/core/sound_service.h"
#include "app/core/system_utils.h"
#include "app/settings/config.h"
#include "app/settings/lang_manager.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/resources.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "platform/native_dialog/native_dialog.h"
#include "platform/service_check/google_service.h"

namespace coretest {

const char* const kTexts = R"({"data": [
  {"id": "error_please_upgrade", "block": [
    {"lang": "en", "text": ["A new version is available. Please update."]},
    {"lang": "sc", "text": ["有新版本可用，请更新。"]}]},
  {"id": "error_network", "block": [{"lang": "en", "text": ["Network error."]}]}
]})";

AppMainTest::AppMainTest() {
    // Every singleton, hook and stand-in lives in the world, so the fixture's new world is the
    // whole reset; the folders (with a copy of the packed assets, so a test can never change
    // them) are the fixture's own.
}

// The old world goes while the members its hooks point to are still alive. The explicit reset
// matters: assigning a new world directly would construct it before the old one was destroyed.
AppMainTest::~AppMainTest() {
    world.reset();
    world = std::make_unique<engine::World>();
}

void AppMainTest::InstallHooks() {
    auto& s = Services::AppServices::Get();
    // onInit runs before created is set, so a test looking in from there still sees no loader.
    s.loader.init = [this](const Services::LoaderSettings& settings) {
        if (loader.onInit) loader.onInit();
        loader.inits.push_back(settings);
        loader.created = true;
    };
    s.loader.exists = [this] { return loader.created; };
    // Nothing is answered here; the callback is kept until Answer runs it. A second load before
    // that would replace the first one's callback.
    s.loader.loadList = [this](std::function<void(Types::LoadState)> done, bool thumbs) {
        loader.loadThumbnails.push_back(thumbs);
        loader.pending = std::move(done);
    };
    s.loader.changeLanguage = [this](Types::LanguageType l) { loader.languages.push_back(l); };
    s.loader.changeRegion = [this](Types::RegionType r) { loader.regions.push_back(r); };
    // Backed by a real subject, so a test can publish a movie or an error through loader.downloads
    // and reach the root's handlers.
    s.loader.subscribeDownloads = [this](
                                      std::function<void(const Services::DownloadedMovie&)> onMovie,
                                      std::function<void(const std::string&)> onError) {
        return loader.downloads.Subscribe(std::move(onMovie), std::move(onError));
    };
    s.store.init = [this](const std::string& path) { store.inits.push_back(path); };
    // The store counts as existing once init has been called.
    s.store.exists = [this] { return !store.inits.empty(); };
    s.store.add = [this](const std::string& thumb, const std::string& movie,
                         Types::LanguageType lang, Types::RegionType region,
                         Types::MovieListCategoryID category, bool custom) {
        store.added.push_back({thumb, movie, lang, region, category, custom});
    };
    s.initMessageBox = [this](engine::GameObject&) { rootCalls.push_back("messagebox"); };
    s.addStageManager = [this](engine::GameObject&) { rootCalls.push_back("stage"); };
    s.addSceneManager = [this](engine::GameObject&) { rootCalls.push_back("scene"); };
}

// app stays null when no root was built, so a test may check the result.
Services::AppMain* AppMainTest::Build(std::string texts) {
    Services::BootstrapOptions options;
    options.languageSetting = std::move(texts);
    engine::GameObject* root = Services::BuildApplication(*world, options);
    app = root ? root->GetComponent<Services::AppMain>() : nullptr;
    return app;
}

// The callback is moved out and pending cleared before the call, so a load started from inside the
// callback is kept as the new pending one. A failed assertion here leaves only this helper, not
// the calling test.
void AppMainTest::Answer(Types::LoadState state) {
    ASSERT_TRUE(loader.pending) << "no catalogue load was started";
    auto done = std::move(loader.pending);
    loader.pending = nullptr;
    done(state);
}

// Pausing first is needed to give the world a change from paused to running.
void AppMainTest::Resume() {
    world->SetPaused(true);
    world->SetPaused(false);
}

// A missing or unreadable file gives an empty string.
std::string AppMainTest::ReadConfig() const {
    auto text = engine::files::ReadText(data / "spherecast/config.json");
    return text ? text.value() : std::string();
}

}  // namespace coretest
