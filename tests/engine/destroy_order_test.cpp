// Going away: every component of an object and of everything below it hears OnDisable and then
// OnDestroy, each exactly once over its whole life, however it goes (deferred or immediate
// destruction, the world ending, a repeated or re-entrant destroy, after being deactivated or
// disabled first). And every Ref to what went reads null.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

using Events = std::vector<std::string>;

class Hooks : public Component {
  public:
    Hooks(std::string tag, std::shared_ptr<Events> events)
        : tag(std::move(tag)), events(std::move(events)) {}
    std::string tag;
    std::shared_ptr<Events> events;
    std::function<void()> onDisable;
    std::function<void()> onDestroy;

  protected:
    void OnDisable() override {
        events->push_back(tag + ":OnDisable");
        if (onDisable) onDisable();
    }
    void OnDestroy() override {
        events->push_back(tag + ":OnDestroy");
        if (onDestroy) onDestroy();
    }
};

// root (two components) -> child -> grandchild, and a sibling of child.
struct Tree {
    GameObject* root;
    GameObject* child;
    GameObject* grandchild;
    GameObject* sibling;
    Hooks* rootA;
    Hooks* rootB;
    Hooks* childHooks;
    Hooks* grandchildHooks;
    Hooks* siblingHooks;
};

Tree BuildTree(World& w, const std::shared_ptr<Events>& events) {
    Tree t{};
    t.root = w.CreateObject("root");
    t.child = w.CreateObject("child", &t.root->transform());
    t.grandchild = w.CreateObject("grandchild", &t.child->transform());
    t.sibling = w.CreateObject("sibling", &t.root->transform());
    t.rootA = t.root->AddComponent<Hooks>("rootA", events);
    t.rootB = t.root->AddComponent<Hooks>("rootB", events);
    t.childHooks = t.child->AddComponent<Hooks>("child", events);
    t.grandchildHooks = t.grandchild->AddComponent<Hooks>("grandchild", events);
    t.siblingHooks = t.sibling->AddComponent<Hooks>("sibling", events);
    return t;
}

// The going-away hooks that one component heard, in order.
Events HeardBy(const Events& events, const std::string& tag) {
    Events out;
    for (const std::string& e : events) {
        if (e.rfind(tag + ":", 0) == 0) out.push_back(e.substr(tag.size() + 1));
    }
    return out;
}

const Events kDisableThenDestroy{"OnDisable", "OnDestroy"};

class DestroyOrderTest : public sctest::WorldTest {};

TEST_F(DestroyOrderTest, EveryComponentBelowHearsOnDisableThenOnDestroyExactlyOnce) {
    struct Case {
        const char* name;
        // Runs before the frame in which the tree goes away.
        std::function<void(World&, Tree&)> before;
        // Makes the tree go away.
        std::function<void(World&, Tree&)> end;
    };
    const Case cases[] = {
        {"Destroy", nullptr, [](World& w, Tree& t) { w.Destroy(t.root); }},
        {"DestroyImmediate", nullptr, [](World& w, Tree& t) { w.DestroyImmediate(t.root); }},
        {"Destroy twice, and the child as well", nullptr,
         [](World& w, Tree& t) {
             w.Destroy(t.child);
             w.Destroy(t.root);
             w.Destroy(t.root);
             w.Destroy(t.grandchild);
         }},
        {"Destroy, then DestroyImmediate in the same frame", nullptr,
         [](World& w, Tree& t) {
             w.Destroy(t.root);
             w.DestroyImmediate(t.root);
         }},
        {"DestroyImmediate of the child, then Destroy of the root", nullptr,
         [](World& w, Tree& t) {
             w.DestroyImmediate(t.child);
             w.Destroy(t.root);
         }},
        {"Destroy of each component, then of the root", nullptr,
         [](World& w, Tree& t) {
             for (Hooks* h : {t.rootA, t.rootB, t.childHooks, t.grandchildHooks, t.siblingHooks})
                 w.Destroy(h);
             w.Destroy(t.root);
         }},
        {"the child deactivated a frame earlier",
         [](World&, Tree& t) { t.child->SetActive(false); },
         [](World& w, Tree& t) { w.Destroy(t.root); }},
        {"the root deactivated a frame earlier", [](World&, Tree& t) { t.root->SetActive(false); },
         [](World& w, Tree& t) { w.Destroy(t.root); }},
        {"components disabled a frame earlier",
         [](World&, Tree& t) {
             t.rootB->setEnabled(false);
             t.grandchildHooks->setEnabled(false);
         },
         [](World& w, Tree& t) { w.Destroy(t.root); }},
        {"the child's OnDisable destroys the root again, at once",
         [](World& w, Tree& t) {
             t.childHooks->onDisable = [w = &w, root = Ref<GameObject>(t.root)] {
                 if (root) w->DestroyImmediate(root.get());
             };
         },
         [](World& w, Tree& t) { w.Destroy(t.root); }},
        {"the grandchild's OnDestroy destroys its parents again",
         [](World& w, Tree& t) {
             t.grandchildHooks->onDestroy = [w = &w, root = Ref<GameObject>(t.root),
                                             child = Ref<GameObject>(t.child)] {
                 if (child) w->Destroy(child.get());
                 if (root) w->DestroyImmediate(root.get());
             };
         },
         [](World& w, Tree& t) { w.Destroy(t.root); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto events = std::make_shared<Events>();
        Tree t = BuildTree(*world, events);
        Ref<GameObject> root(t.root);
        Frames(1);
        if (c.before) {
            c.before(*world, t);
            Frames(1);
        }
        c.end(*world, t);
        Frames(1);
        EXPECT_FALSE(root) << "the root is gone after the frame";
        for (const char* tag : {"rootA", "rootB", "child", "grandchild", "sibling"})
            EXPECT_EQ(HeardBy(*events, tag), kDisableThenDestroy) << tag;
        Frames(2);
        for (const char* tag : {"rootA", "rootB", "child", "grandchild", "sibling"})
            EXPECT_EQ(HeardBy(*events, tag), kDisableThenDestroy) << tag << ", frames later";
    }
}

// The world going away takes every object with it, with the same two hooks each.
TEST_F(DestroyOrderTest, TheWorldEndingSendsOnDisableThenOnDestroyOnceToEveryComponent) {
    auto events = std::make_shared<Events>();
    Tree t = BuildTree(*world, events);
    Frames(1);
    t.child->SetActive(false);  // one part already disabled
    world->Destroy(t.sibling);  // and one destroy pending
    world.reset();
    for (const char* tag : {"rootA", "rootB", "child", "grandchild", "sibling"})
        EXPECT_EQ(HeardBy(*events, tag), kDisableThenDestroy) << tag;
    world = std::make_unique<World>();
}

// A component destroyed alone goes with its two hooks; the rest of its object stays.
TEST_F(DestroyOrderTest, DestroyingOneComponentLeavesItsObjectAndTheOthersAlone) {
    auto events = std::make_shared<Events>();
    Tree t = BuildTree(*world, events);
    Ref<Hooks> rootA(t.rootA), rootB(t.rootB);
    Ref<GameObject> root(t.root);
    Frames(1);
    world->Destroy(t.rootA);
    EXPECT_TRUE(rootA) << "deferred to the end of the frame";
    Frames(1);
    EXPECT_FALSE(rootA);
    EXPECT_TRUE(rootB);
    EXPECT_TRUE(root);
    EXPECT_EQ(HeardBy(*events, "rootA"), kDisableThenDestroy);
    for (const char* tag : {"rootB", "child", "grandchild", "sibling"})
        EXPECT_TRUE(HeardBy(*events, tag).empty()) << tag;
    EXPECT_EQ(t.root->GetComponent<Hooks>(), t.rootB);
}

// Each hook runs while its own component still reads alive, and by the end of the destroy every
// handle reads null.
TEST_F(DestroyOrderTest, HooksSeeThemselvesAliveAndHandlesReadNullOnceTheDestroyIsDone) {
    auto events = std::make_shared<Events>();
    Tree t = BuildTree(*world, events);
    struct Seen {
        bool selfInDisable = false;
        bool selfInDestroy = false;
    };
    // Held by the hooks themselves: they may run as late as the world's end.
    auto seen = std::make_shared<Seen>();
    Ref<Hooks> child(t.childHooks), grandchild(t.grandchildHooks);
    t.childHooks->onDisable = [seen, child] { seen->selfInDisable = static_cast<bool>(child); };
    t.childHooks->onDestroy = [seen, child] { seen->selfInDestroy = static_cast<bool>(child); };
    Frames(1);
    world->DestroyImmediate(t.root);
    EXPECT_TRUE(seen->selfInDisable);
    EXPECT_TRUE(seen->selfInDestroy);
    EXPECT_FALSE(child);
    EXPECT_FALSE(grandchild);
}

}  // namespace
