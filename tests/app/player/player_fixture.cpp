#include "player_fixture.h"

#include <filesystem>

#include "app/content/movie_list_loader.h"
#include "app/core/interfaces/movie_menu_interface.h"
#include "app/core/prefab_loader.h"
#include "engine/core/application.h"
#include "engine/core/templates.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "tools/movie_encoder.h"

namespace playertest {
namespace {

int g_menuCalls = 0;

// Stands in for the menu scene: records that the player came back.
class MenuStandIn : public engine::Component,
                    public Interface::IScene,
                    public Interface::IMovieMenu {
  public:
    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    void Enter(const Interface::SceneEntry& entry) override {
        Interface::EnterMovieMenu(*this, entry);
    }
    void StartOpeningMode() override {}
    void StartReturnFromMenu(bool) override {}
    // Only this way in is counted; an opening or a return from a menu leaves the number alone.
    void StartReturnFromPlayer() override { ++g_menuCalls; }
};

}  // namespace

Models::MovieParams PlainEntry(const std::string& file) {
    Models::MovieParams p;
    p.title = file;
    p.movie = "movie/" + file;
    p.thumb = "thumb/" + file + ".png";
    return p;
}

// Writes no archive: a test lays out the unpacked folder itself, as with archive/branch.zip and
// the folder branch under MovieFolder().
Models::MovieParams CustomEntry(const std::string& archive) {
    Models::MovieParams p;
    p.title = archive;
    p.archive = "archive/" + archive;
    p.content_type = "tallowby2018";
    p.thumb = "thumb/" + archive + ".png";
    return p;
}

// The movie lasts pictures / fps seconds: 6 pictures at 20 a second make 0.3 s.
void WriteMovie(const std::string& path, int pictures, int fps, int width, int height) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    demo::MovieSettings settings{width, height, fps, pictures};
    std::string error;
    bool ok = demo::EncodeMovie(
        path, settings,
        [](int index, demo::Image& frame) {
            // Grey steps by 20 from 10 (index 0) to 230 (index 11) and starts over at index 12, so
            // neighbouring pictures differ and the value fits a byte.
            auto v = static_cast<uint8_t>(10 + 20 * (index % 12));
            frame.FillRect(0, 0, frame.width(), frame.height(), {v, v, v});
        },
        error);
    ASSERT_TRUE(ok) << error;
}

PlayerTest::PlayerTest() {
    g_menuCalls = 0;
    InstallHooks();
    Build();
    rig = app && app->cameraSet ? app->cameraSet->GetComponent<CameraSet::CameraBase>() : nullptr;
    app->SetPrefabLoader();
    app->gameObject().AddComponent<Scene::SceneManager>();
    // The registration outlives the world it is used in, so the destructor removes it again.
    engine::Templates::Register(Services::TemplatePath("MovieMenu"), [](engine::World& w) {
        engine::GameObject* root = w.CreateObject("MovieMenu");
        root->AddComponent<MenuStandIn>();
        return root;
    });
    Services::MovieListLoader::Settings settings;
    settings.movieListPath = "movie_list.json";
    settings.thumbDir = "thumb";
    // MovieFolder() has to name this same folder under cachePath, or the player would not find
    // what WriteMovie wrote.
    settings.movieDir = "movie";
    settings.dataPath = engine::Application::persistentDataPath();
    settings.cachePath = engine::Application::temporaryCachePath();
    Services::MovieListLoader::Init(settings);
    Frames(2);
}

PlayerTest::~PlayerTest() {
    engine::Templates::Unregister(Services::TemplatePath("MovieMenu"));
}

std::string PlayerTest::MovieFolder() const {
    return engine::Application::temporaryCachePath() + "/movie";
}

void PlayerTest::Start(const Models::MovieParams& entry) {
    // Cleared first, so that the wait below cannot be satisfied by the player of an earlier Start.
    player = nullptr;
    // The entry is copied because the callback may run in a later frame. A scene of another type
    // leaves player null, and the wait fails.
    Scene::SceneManager::ChangeScene("MoviePlayer", [this, entry](Interface::IScene* scene) {
        player = dynamic_cast<Scene::MoviePlayer*>(scene);
        if (player) player->PlayMovie(entry);
    });
    ASSERT_TRUE(StepUntil([&] { return player != nullptr; }, 2)) << "the player scene did not open";
}

void PlayerTest::StartPlain(const std::string& file, int pictures) {
    WriteMovie(MovieFolder() + "/" + file, pictures);
    Start(PlainEntry(file));
}

void PlayerTest::StartWithoutFile(const Models::MovieParams& entry) {
    Start(entry);
}

void PlayerTest::Shake() {
    // The request is sent only while the rig has movie control, so under the pause menu a shake
    // never reaches the player.
    if (rig->movieControl()) rig->DispatchEvent(Types::CameraEventType::ShowVideoMenu);
}

// Walks the tree with a stack, the root included, and takes the last child first. With duplicate
// names the match is therefore not the first in child order.
engine::GameObject* PlayerTest::Find(const std::string& name) const {
    engine::GameObject* scene = Scene::SceneManager::current();
    if (!scene) return nullptr;
    std::vector<engine::Transform*> stack{&scene->transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name() == name) return &t->gameObject();
        for (engine::Transform* c : t->children()) stack.push_back(c);
    }
    return nullptr;
}

// Looks at the renderer's enabled flag, not at alpha: a fully faded picture still counts as
// visible. A name that is not found gives false, so a misspelt one passes a check for hidden.
bool PlayerTest::Visible(const std::string& name) const {
    engine::GameObject* o = Find(name);
    auto* r = o ? o->GetComponent<engine::Renderer>() : nullptr;
    return r && r->enabled();
}

UI::VRButton* PlayerTest::Button(const std::string& name) const {
    engine::GameObject* o = Find(name);
    return o ? o->GetComponent<UI::VRButton>() : nullptr;
}

engine::Color PlayerTest::ScreenColor() const {
    engine::GameObject* o = Find("Screen");
    auto* r = o ? o->GetComponent<engine::Renderer>() : nullptr;
    // Without a screen or its renderer the result is the clear colour, not a failure.
    return r ? r->material()->GetColor("_Color") : engine::Color::clear;
}

int PlayerTest::MenuCalls() const {
    return g_menuCalls;
}

}  // namespace playertest
