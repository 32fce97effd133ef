// The world's service slots: made on first use, one per type, destroyed with the world after its
// objects' destroy hooks (newest first), so a new world starts from nothing.
#include "engine/core/service_slots.h"

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world_services.h"
#include "support/test_support.h"

namespace {

// Records destructions and destroy hooks as text, so that tests can compare the order in which
// service values end. The destructors and the hook have no access to the fixture, so they reach
// its list through this global pointer and record nothing while it is null. Some tests use a
// ServiceSlots of their own, others the slots of the fixture's world.
std::vector<std::string>* g_events = nullptr;

struct Counter {
    int value = 0;
};

struct Named {
    // The default argument lets Get make the value with no arguments, while Emplace can pass a
    // name that tells two values apart in the log.
    explicit Named(std::string n = "plain") : name(std::move(n)) {}
    ~Named() {
        if (g_events) g_events->push_back("gone " + name);
    }
    std::string name;
};

struct Later {
    ~Later() {
        if (g_events) g_events->push_back("gone later");
    }
};

// Reads a slot from its destroy hook, as a singleton's owner does.
class Reader : public engine::Component {
  protected:
    // Uses Find, which does not create a missing slot, so an entry proves that the value was still
    // alive when the hook ran.
    void OnDestroy() override {
        if (g_events && world().services().Find<Named>())
            g_events->push_back("destroy hook sees " + world().services().Find<Named>()->name);
    }
};

class ServiceSlotsTest : public sctest::WorldTest {
  protected:
    ServiceSlotsTest() { g_events = &events; }
    // Runs before the events member and the base class's world are destroyed. Values that die with
    // that world therefore find a null pointer instead of a dead list.
    ~ServiceSlotsTest() override { g_events = nullptr; }
    std::vector<std::string> events;
};

TEST_F(ServiceSlotsTest, OneValuePerTypeMadeOnFirstUseThatKeepsItsAddress) {
    engine::ServiceSlots slots;
    EXPECT_EQ(slots.Find<Counter>(), nullptr);
    Counter& counter = slots.Get<Counter>();
    counter.value = 3;
    for (int i = 0; i < 20; ++i) slots.Get<Named>();  // more types must not move the first
    EXPECT_EQ(&slots.Get<Counter>(), &counter);
    EXPECT_EQ(slots.Get<Counter>().value, 3);
    // Counter and Named: the repeated Get calls returned the same Named.
    EXPECT_EQ(slots.count(), 2u);

    // Emplace over an existing value destroys the old one, which logs "gone plain" exactly once.
    slots.Emplace<Named>("second");
    EXPECT_EQ(events, std::vector<std::string>{"gone plain"});
    EXPECT_EQ(slots.Get<Named>().name, "second");
    slots.Drop<Counter>();
    EXPECT_EQ(slots.Find<Counter>(), nullptr);
    EXPECT_EQ(slots.Get<Counter>().value, 0) << "a dropped slot comes back fresh";
}

TEST_F(ServiceSlotsTest, ClearGoesNewestFirstAndTakesValuesMadeMeanwhile) {
    struct MakesMore {
        engine::ServiceSlots* slots = nullptr;
        ~MakesMore() {
            if (g_events) g_events->push_back("gone maker");
            // Runs after the log line above, so "gone maker" comes before "gone later".
            if (slots) slots->Get<Later>();  // made while the slots are being cleared
        }
    };
    {
        engine::ServiceSlots slots;
        // Made in the order maker, Named, Counter and cleared in reverse: Counter goes silently,
        // then "gone first", then "gone maker", whose destructor adds the Later that goes last.
        slots.Get<MakesMore>().slots = &slots;
        slots.Emplace<Named>("first");
        slots.Get<Counter>();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"gone first", "gone maker", "gone later"}));
}

TEST_F(ServiceSlotsTest, AWorldDestroysItsSlotsAfterItsObjectsDestroyHooks) {
    world->services().Emplace<Named>("the store");
    world->CreateObject("reader")->AddComponent<Reader>();
    // Ends the world while the fixture still listens, so both the hook and the slot's destructor
    // are recorded.
    world.reset();
    EXPECT_EQ(events, (std::vector<std::string>{"destroy hook sees the store", "gone the store"}));
    world = std::make_unique<engine::World>();
    EXPECT_EQ(world->services().Find<Named>(), nullptr);
}

TEST_F(ServiceSlotsTest, StaticAccessorsReadTheCurrentWorld) {
    engine::CurrentService<Counter>().value = 7;
    struct Thing {};
    Thing thing;
    engine::Publish(*world, &thing);
    {
        // Constructing a second world makes it the current one, with empty slots. When it goes out
        // of scope the outer world is current again, with its 7 intact.
        engine::World inner;
        EXPECT_EQ(engine::CurrentService<Counter>().value, 0);
        EXPECT_EQ(engine::PublishedInstance<Thing>(), nullptr);
        engine::Withdraw(inner, &thing);  // not inner's: nothing happens to the outer one
    }
    EXPECT_EQ(engine::CurrentService<Counter>().value, 7);
    EXPECT_EQ(engine::PublishedInstance<Thing>(), &thing);
    // Same type as the published object but another address, and withdrawal goes by address.
    Thing other;
    engine::Withdraw(*world, &other);
    EXPECT_EQ(engine::PublishedInstance<Thing>(), &thing) << "only the published one withdraws";
    engine::Withdraw(*world, &thing);
    EXPECT_EQ(engine::PublishedInstance<Thing>(), nullptr);
}

}  // namespace
