// Component lifecycle order and deferred destruction.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

// Shared sink that Recorder's hooks write to, since the world calls them with no route back to the
// fixture. It is null unless a LifecycleTest is alive, and Note then drops the entry.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
  public:
    explicit Recorder(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
    int updates = 0;
    int starts = 0;
    std::function<void(Recorder&)> onUpdate;

  protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        ++starts;
        Note("Start");
    }
    void Update() override {
        ++updates;
        Note("Update");
        // Runs last, so a callback that throws or destroys objects has already been counted and
        // noted.
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    // Entries read tag, colon, hook: a Recorder tagged "a" notes "a:Awake". The tag is the
    // component's own, not the object's name.
    void Note(const char* hook) {
        if (g_events) g_events->push_back(tag + ":" + hook);
    }
};

class LifecycleTest : public sctest::WorldTest {
  protected:
    LifecycleTest() { g_events = &events; }
    // Cleared before the events member dies. The inherited world goes after that, and its teardown
    // can still fire OnDisable and OnDestroy, which would otherwise write into a destroyed vector.
    ~LifecycleTest() override { g_events = nullptr; }
    std::vector<std::string> events;
};

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdateOnce) {
    auto* go = world->CreateObject("a");
    auto* r = go->AddComponent<Recorder>("a");
    EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    Frames(3);
    EXPECT_EQ(r->starts, 1);
    EXPECT_EQ(r->updates, 3);
    // Stops the test here if entries are missing, because the indexing below would run past the
    // end. Indices 0 and 1 hold the creation hooks, so Start lands at 2 and the first Update at 3.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[2], "a:Start");
    EXPECT_EQ(events[3], "a:Update");
}

TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsOnTheNextOne) {
    auto* spawner = world->CreateObject("spawner")->AddComponent<Recorder>("s");
    Recorder* child = nullptr;
    spawner->onUpdate = [&](Recorder&) {
        // The spawner updates in both frames; the null check keeps it to one child.
        if (!child) child = world->CreateObject("late")->AddComponent<Recorder>("late");
    };
    Frames(1);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->starts, 0);
    EXPECT_EQ(child->updates, 0);
    Frames(1);
    EXPECT_EQ(child->starts, 1);
    EXPECT_EQ(child->updates, 1);
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivated) {
    auto* go = world->CreateObject("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("a");
    Frames(2);
    // Two frames pass without even Awake: adding a component to an inactive object holds back all
    // its hooks until activation.
    EXPECT_TRUE(events.empty());
    go->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    Frames(1);
    EXPECT_EQ(r->starts, 1);
    go->SetActive(false);
    EXPECT_EQ(events.back(), "a:OnDisable");
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefTurnsNull) {
    auto* parent = world->CreateObject("parent");
    auto* child = world->CreateObject("child", &parent->transform());
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Recorder> rec(child->AddComponent<Recorder>("c"));
    bool seenAliveAfterDestroy = false;
    auto* killer = world->CreateObject("killer")->AddComponent<Recorder>("k");
    // The killer sits outside the doomed tree, so its callback and captures stay valid while it
    // destroys the parent.
    killer->onUpdate = [&](Recorder&) {
        if (parentRef) {
            world->Destroy(parentRef.get());
            seenAliveAfterDestroy = static_cast<bool>(parentRef) && static_cast<bool>(rec);
        }
    };
    Frames(1);
    EXPECT_TRUE(seenAliveAfterDestroy);  // still there for the rest of the frame
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(rec);
    // Only the parent was passed to Destroy, so this entry shows the child's component got its
    // hook too.
    EXPECT_NE(std::find(events.begin(), events.end(), "c:OnDestroy"), events.end());
    EXPECT_EQ(world->FindObject("child"), nullptr);
}

TEST_F(LifecycleTest, AwakeBatchWakesAfterTheWholeTreeExists) {
    GameObject* root;
    {
        // The inner scope matters: the held hooks run when batch is destroyed at the closing
        // brace.
        World::AwakeBatch batch(*world);
        root = world->CreateObject("root");
        root->AddComponent<Recorder>("root");
        auto* c = world->CreateObject("child", &root->transform());
        c->AddComponent<Recorder>("child");
        EXPECT_TRUE(events.empty());
    }
    // Each object finishes Awake and OnEnable before the next begins, parent first.
    EXPECT_EQ(events, (std::vector<std::string>{"root:Awake", "root:OnEnable", "child:Awake",
                                                "child:OnEnable"}));
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedWithObjectNameAndFrameGoesOn) {
    auto* bad = world->CreateObject("broken")->AddComponent<Recorder>("b");
    bad->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    auto* good = world->CreateObject("fine")->AddComponent<Recorder>("g");
    Frames(2);
    // One update per frame, although the other object throws in both.
    EXPECT_EQ(good->updates, 2);
    EXPECT_TRUE(log.ContainsPart("broken: Update failed: boom"));
}

}  // namespace
