// Templates by name, at once and on a later frame.
#include "app/core/prefab_loader.h"

#include <stdexcept>

#include "engine/core/templates.h"
#include "support/test_support.h"

namespace {

using Services::PrefabLoader;

class PrefabLoaderTest : public sctest::WorldTest {
  protected:
    // Registers under the full path, folder included, while the tests ask for plain "TestPanel".
    // The root is called "panel-root" on purpose: the object's final name then tells whether the
    // loader renamed it or the template's own name was kept.
    PrefabLoaderTest() {
        engine::Templates::Register("Prefabs/TestPanel", [](engine::World& w) {
            engine::GameObject* root = w.CreateObject("panel-root");
            w.CreateObject("child", &root->transform());
            return root;
        });
    }
};

TEST_F(PrefabLoaderTest, InitReturnsTheOneLoader) {
    // Has to come before the first Init, which creates the loader; afterwards Init hands back the
    // same one.
    EXPECT_EQ(PrefabLoader::instance(), nullptr);
    PrefabLoader* loader = PrefabLoader::Init();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(PrefabLoader::Init(), loader);
    EXPECT_EQ(PrefabLoader::instance(), loader);
}

TEST_F(PrefabLoaderTest, LoadPrefabNamesTheObjectAfterTheTemplate) {
    engine::GameObject* obj = PrefabLoader::Init()->LoadPrefab("TestPanel");
    ASSERT_NE(obj, nullptr);
    // The template built the root as "panel-root", so this name was set by the loader. The
    // children are left as the template made them.
    EXPECT_EQ(obj->name(), "TestPanel");
    EXPECT_NE(obj->FindChild("child"), nullptr);
    EXPECT_EQ(PrefabLoader::Init()->LoadPrefab("Missing"), nullptr);
}

// Names carry no folder; a name registered already keeps its template (so a stand-in registered
// before the application's table stays), and the object keeps its template's own name.
TEST_F(PrefabLoaderTest, TheFirstRegistrationOfANameWins) {
    // The fixture already registered this name with the folder in front, and RegisterTemplate adds
    // that folder itself, so both mean one entry. The later function is ignored, hence
    // "panel-root" and not "second-root" below.
    Services::RegisterTemplate("TestPanel",
                               [](engine::World& w) { return w.CreateObject("second-root"); });
    engine::GameObject* kept = Services::InstantiateTemplate("TestPanel");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->name(), "panel-root");

    Services::RegisterTemplate("Fresh", [](engine::World& w) { return w.CreateObject("fresh"); });
    EXPECT_TRUE(engine::Templates::Exists("Prefabs/Fresh"));
    engine::GameObject* fresh = Services::InstantiateTemplate("Fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->name(), "fresh");
    EXPECT_EQ(Services::InstantiateTemplate("Missing"), nullptr);
    // The folder goes in front of whatever is passed, so this looks for "Prefabs/Prefabs/Fresh",
    // which does not exist.
    EXPECT_EQ(Services::InstantiateTemplate("Prefabs/Fresh"), nullptr)
        << "the folder is added once";
}

TEST_F(PrefabLoaderTest, LoadPrefabAsyncCallsBackOnceOnALaterFrame) {
    int calls = 0;
    engine::GameObject* got = nullptr;
    PrefabLoader::Init()->LoadPrefabAsync("TestPanel", [&](engine::GameObject* obj) {
        ++calls;
        got = obj;
    });
    EXPECT_TRUE(log.Contains("LoadPrefabAsync Prefabs/TestPanel"));
    // The callback must not run inside the call itself, so a caller can finish its own setup
    // before the object arrives.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }, 1));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name(), "TestPanel");
    EXPECT_GE(log.Count("request wait"), 1);
    // Further frames, to catch a completion that is delivered a second time.
    Frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(PrefabLoaderTest, LoadPrefabAsyncOfAMissingTemplateStillAnswers) {
    int calls = 0;
    // A made-up non-null address, so that null afterwards can only have come from the callback. It
    // is compared and never read through.
    engine::GameObject* got = reinterpret_cast<engine::GameObject*>(1);
    PrefabLoader::Init()->LoadPrefabAsync("Missing", [&](engine::GameObject* obj) {
        ++calls;
        got = obj;
    });
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }, 1));
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(log.Contains("no template Prefabs/Missing"));
}

// A failing completion is logged with the new object's name; the other loads still arrive.
TEST_F(PrefabLoaderTest, AFailingCompletionIsNamedAfterTheLoadedObject) {
    int arrived = 0;
    // This completion throws before the second load is answered. Both are waiting at once, so the
    // test shows that one failure does not hold up the other.
    PrefabLoader::Init()->LoadPrefabAsync(
        "TestPanel", [](engine::GameObject*) { throw std::runtime_error("boom"); });
    PrefabLoader::Init()->LoadPrefabAsync("TestPanel", [&](engine::GameObject*) { ++arrived; });
    Frames(3);
    EXPECT_TRUE(log.Contains("TestPanel: template load completion failed: boom"));
    EXPECT_EQ(arrived, 1);
}

}  // namespace
