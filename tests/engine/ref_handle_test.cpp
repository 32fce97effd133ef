// Ref<T>: a handle that reads null once its target is gone, and only then. Deferred destruction
// keeps targets readable for the rest of the frame; immediate destruction nulls them at once;
// handles to objects and components below a destroyed object go too.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "support/test_support.h"

using namespace engine;

namespace {

class Part : public Component {};
class OtherPart : public Component {};

class RefHandleTest : public sctest::WorldTest {
  protected:
    // parent (Part, OtherPart) -> child (Part) -> grandchild (Part)
    void Build() {
        parent = world->CreateObject("parent");
        child = world->CreateObject("child", &parent->transform());
        grandchild = world->CreateObject("grandchild", &child->transform());
        parentPart = parent->AddComponent<Part>();
        parentOther = parent->AddComponent<OtherPart>();
        childPart = child->AddComponent<Part>();
        grandchildPart = grandchild->AddComponent<Part>();
    }
    // Every handle to the tree, made before it goes.
    struct Handles {
        Ref<GameObject> parent, child, grandchild;
        Ref<Part> parentPart, childPart, grandchildPart;
        Ref<OtherPart> parentOther;
        Ref<Component> childPartAsComponent;
        std::vector<bool> Alive() const {
            return {static_cast<bool>(parent),      static_cast<bool>(child),
                    static_cast<bool>(grandchild),  static_cast<bool>(parentPart),
                    static_cast<bool>(childPart),   static_cast<bool>(grandchildPart),
                    static_cast<bool>(parentOther), static_cast<bool>(childPartAsComponent)};
        }
    };
    Handles Take() const {
        Handles h{parent,    child,          grandchild,  parentPart,
                  childPart, grandchildPart, parentOther, {}};
        h.childPartAsComponent = Ref<Component>(h.childPart);
        return h;
    }

    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
    Part* parentPart = nullptr;
    OtherPart* parentOther = nullptr;
    Part* childPart = nullptr;
    Part* grandchildPart = nullptr;
};

const std::vector<bool> kAllAlive(8, true);
const std::vector<bool> kAllGone(8, false);

TEST_F(RefHandleTest, ADeferredDestroyNullsEveryHandleBelowAtTheEndOfTheFrameNotBefore) {
    Build();
    Handles h = Take();
    Handles copy = h;  // copies follow the same life
    std::vector<bool> seenLaterInTheFrame;
    std::vector<bool> seenByEndOfFrameHook;
    Frames(1);
    // Destroy from an input hook; a later phase of the same frame still reads everything.
    int input = world->AddHook(FramePhase::Input, [&] { world->Destroy(parent); });
    int completion =
        world->AddHook(FramePhase::Completion, [&] { seenLaterInTheFrame = h.Alive(); });
    int end = world->AddHook(FramePhase::EndOfFrame, [&] { seenByEndOfFrameHook = h.Alive(); });
    Frames(1);
    world->RemoveHook(input);
    world->RemoveHook(completion);
    world->RemoveHook(end);
    EXPECT_EQ(seenLaterInTheFrame, kAllAlive) << "deferred: alive for the rest of the frame";
    EXPECT_EQ(seenByEndOfFrameHook, kAllGone) << "gone once the frame's destruction has run";
    EXPECT_EQ(h.Alive(), kAllGone);
    EXPECT_EQ(copy.Alive(), kAllGone);
    EXPECT_TRUE(h.parent == nullptr);
    EXPECT_EQ(h.childPart.get(), nullptr);
    EXPECT_EQ(h.childPart.operator->(), nullptr);
    EXPECT_TRUE(h.parentPart.Is(parentPart)) << "a dead handle still knows its old target";
    EXPECT_EQ(world->FindObject("child", true), nullptr);
}

TEST_F(RefHandleTest, DestroyImmediateNullsAtOnceAndOnlyWhatItDestroys) {
    Build();
    Handles h = Take();
    world->DestroyImmediate(child);
    EXPECT_TRUE(h.parent);
    EXPECT_TRUE(h.parentPart);
    EXPECT_TRUE(h.parentOther);
    EXPECT_FALSE(h.child);
    EXPECT_FALSE(h.grandchild);
    EXPECT_FALSE(h.childPart);
    EXPECT_FALSE(h.grandchildPart);
    EXPECT_FALSE(h.childPartAsComponent);
    Frames(2);
    EXPECT_TRUE(h.parent);
    EXPECT_TRUE(h.parent->transform().children().empty());
}

TEST_F(RefHandleTest, DestroyingAComponentNullsOnlyThatComponent) {
    Build();
    Handles h = Take();
    world->Destroy(parentPart);
    EXPECT_EQ(h.Alive(), kAllAlive);
    Frames(1);
    EXPECT_FALSE(h.parentPart);
    EXPECT_TRUE(h.parent);
    EXPECT_TRUE(h.parentOther);
    EXPECT_TRUE(h.childPart);
    EXPECT_EQ(parent->GetComponent<Part>(), nullptr);
}

TEST_F(RefHandleTest, DeactivatingOrDisablingNeverNullsAHandle) {
    Build();
    Handles h = Take();
    Frames(1);
    parent->SetActive(false);
    childPart->setEnabled(false);
    Frames(3);
    EXPECT_EQ(h.Alive(), kAllAlive);
    parent->SetActive(true);
    Frames(1);
    EXPECT_EQ(h.Alive(), kAllAlive);
}

TEST_F(RefHandleTest, HandlesCopiedFromADeadOneAreDeadAndReassigningRevivesThem) {
    Build();
    Handles h = Take();
    Part* rawChildPart = childPart;
    world->DestroyImmediate(child);
    // A handle copied or converted from a dead one is dead too.
    Ref<Part> copied = h.childPart;
    Ref<Component> converted = h.childPart;
    EXPECT_FALSE(copied);
    EXPECT_FALSE(converted);
    EXPECT_FALSE(RefCast<Part>(h.childPartAsComponent));
    EXPECT_TRUE(copied.Is(rawChildPart));
    // Pointing a dead handle at a live target brings it back; Reset empties it.
    copied = parentPart;
    EXPECT_TRUE(copied);
    EXPECT_EQ(copied.get(), parentPart);
    EXPECT_TRUE(RefCast<Part>(Ref<Component>(parentPart)));
    EXPECT_FALSE(RefCast<Part>(Ref<Component>(parentOther))) << "another type casts to null";
    copied.Reset();
    EXPECT_FALSE(copied);
    EXPECT_FALSE(copied.Is(parentPart));
    // Two handles compare by what they read.
    EXPECT_TRUE(h.childPart == Ref<Part>());
    EXPECT_FALSE(h.parentPart == Ref<Part>());
}

// The world ending nulls every handle, roots and children alike.
TEST_F(RefHandleTest, TheWorldEndingNullsEveryHandle) {
    Build();
    Handles h = Take();
    Frames(1);
    world.reset();
    EXPECT_EQ(h.Alive(), kAllGone);
    world = std::make_unique<World>();
}

}  // namespace
