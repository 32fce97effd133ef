// Objects that are being destroyed are busy: their destroy hooks cannot grow the tree under
// them, and nothing created or added there outlives them or dangles.
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

class Marker : public Component {
  public:
    int updates = 0;
    int awakes = 0;

  protected:
    void Awake() override { ++awakes; }
    void Update() override { ++updates; }
};

// Runs a function from its destroy (or disable) hook.
class OnDestroyDoes : public Component {
  public:
    explicit OnDestroyDoes(std::function<void(OnDestroyDoes&)> fn, bool onDisable = false)
        : _fn(std::move(fn)), _onDisable(onDisable) {}

  protected:
    void OnDisable() override {
        if (_onDisable) _fn(*this);
    }
    void OnDestroy() override {
        if (!_onDisable) _fn(*this);
    }

  private:
    std::function<void(OnDestroyDoes&)> _fn;
    bool _onDisable;
};

using LifetimeTest = sctest::WorldTest;

enum class Kill { Deferred, Immediate, Parent, WorldEnd };

// Every way of destroying an object must refuse a child created under it from its hooks.
TEST_F(LifetimeTest, ChildCreatedUnderADyingObjectIsRefusedAndNeverDangles) {
    for (Kill kill : {Kill::Deferred, Kill::Immediate, Kill::Parent, Kill::WorldEnd}) {
        SCOPED_TRACE(static_cast<int>(kill));
        log.Clear();
        GameObject* top = world->CreateObject("top");
        Ref<GameObject> topRef(top);
        GameObject* dying = world->CreateObject("dying", &top->transform());
        Ref<GameObject> late;
        Marker* lateMarker = nullptr;
        dying->AddComponent<OnDestroyDoes>([&](OnDestroyDoes& self) {
            GameObject* child = self.world().CreateObject("late", &self.transform());
            ASSERT_NE(child, nullptr);  // the caller still gets an object to talk to
            late = child;
            lateMarker = child->AddComponent<Marker>();
            EXPECT_FALSE(child->activeInHierarchy());
            EXPECT_EQ(child->transform().parent(), nullptr);
        });
        switch (kill) {
            case Kill::Deferred:
                world->Destroy(dying);
                break;
            case Kill::Immediate:
                world->DestroyImmediate(dying);
                break;
            case Kill::Parent:
                world->Destroy(top);
                break;
            case Kill::WorldEnd:
                world.reset();
                break;
        }
        if (world) Frames(3);
        EXPECT_FALSE(late);
        EXPECT_TRUE(
            log.ContainsPart("dying is being destroyed: creating \"late\" under it is refused"));
        EXPECT_TRUE(log.ContainsPart("post the work instead"));
        if (!world) {
            world = std::make_unique<World>();
            continue;
        }
        EXPECT_EQ(world->FindObject("late", true), nullptr);
        EXPECT_NE(lateMarker, nullptr);
        if (topRef) world->Destroy(topRef.get());
        Frames(1);
    }
}

TEST_F(LifetimeTest, ComponentAddedToADyingObjectIsRefusedAndNeverRuns) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate);
        log.Clear();
        GameObject* dying = world->CreateObject("dying");
        Ref<Marker> added;
        dying->AddComponent<OnDestroyDoes>([&](OnDestroyDoes& self) {
            Marker* m = self.gameObject().AddComponent<Marker>();
            ASSERT_NE(m, nullptr);
            added = m;
            // Several, so the object's own list would have to grow under the loop that kills it.
            for (int i = 0; i < 8; ++i) self.gameObject().AddComponent<Marker>();
        });
        if (immediate) {
            world->DestroyImmediate(dying);
        } else {
            world->Destroy(dying);
        }
        Frames(3);
        EXPECT_FALSE(added);
        EXPECT_TRUE(
            log.ContainsPart("dying is being destroyed: adding a component to it is refused"));
        EXPECT_TRUE(log.ContainsPart("post the work instead"));
    }
}

TEST_F(LifetimeTest, DestroyHooksCannotMoveObjectsIntoOrOutOfADyingTree) {
    GameObject* keeper = world->CreateObject("keeper");
    GameObject* outsider = world->CreateObject("outsider");
    GameObject* dying = world->CreateObject("dying");
    GameObject* child = world->CreateObject("child", &dying->transform());
    Ref<GameObject> childRef(child), outsiderRef(outsider);
    dying->AddComponent<OnDestroyDoes>([&](OnDestroyDoes& self) {
        child->transform().SetParent(&keeper->transform());  // rescue a child
        outsider->transform().SetParent(&self.transform());  // adopt a stranger
    });
    world->Destroy(dying);
    Frames(2);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(keeper->transform().childCount(), 0);
    ASSERT_TRUE(outsiderRef);
    EXPECT_EQ(outsider->transform().parent(), nullptr);
    EXPECT_TRUE(outsider->activeInHierarchy());
    EXPECT_TRUE(log.ContainsPart("is being destroyed"));
}

// Work posted from a destroy hook is the way to build something in its place.
TEST_F(LifetimeTest, PostedWorkFromADestroyHookRunsOnTheNextFrame) {
    GameObject* dying = world->CreateObject("dying");
    Ref<GameObject> replacement;
    dying->AddComponent<OnDestroyDoes>([&](OnDestroyDoes& self) {
        World& w = self.world();
        w.Post([&w, &replacement] {
            replacement = w.CreateObject("replacement");
            replacement->AddComponent<Marker>();
        });
    });
    world->Destroy(dying);
    Frames(1);
    EXPECT_FALSE(replacement);
    Frames(2);
    ASSERT_TRUE(replacement);
    EXPECT_EQ(replacement->GetComponent<Marker>()->awakes, 1);
    EXPECT_FALSE(log.ContainsPart("refused"));
}

// A disable hook of a dying object runs inside the same destruction and is held to the same rule.
TEST_F(LifetimeTest, DisableHookOfADyingObjectIsBusyTooButDeactivationIsNot) {
    GameObject* go = world->CreateObject("panel");
    int created = 0;
    go->AddComponent<OnDestroyDoes>(
        [&](OnDestroyDoes& self) {
            if (self.world().CreateObject("piece", &self.transform())->transform().parent())
                ++created;
        },
        true);
    go->SetActive(false);  // a plain deactivation may still build under it
    EXPECT_EQ(created, 1);
    go->SetActive(true);
    world->Destroy(go);
    Frames(1);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(log.ContainsPart("panel is being destroyed"));
}

}  // namespace
