// Handlers run in registration order with one shared Event; equality by receiver and method makes
// removal with a newly built handler work; list changes and throwing handlers end the dispatch
// with a failure to the caller.
#include "app/core/event_dispatcher.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

// The number shows up in the log: the failure line expected further down starts with
// "DispatchEvent 0", which is Press. Renumbering Press breaks that check.
enum class ButtonEvent { Press = 0, Out = 1, Over = 2 };

class Button : public Services::EventDispatcher<ButtonEvent> {};

// A plain object, not a component. Bind is given its address, so it has to stay in place and
// outlive the dispatches that may call it.
struct Receiver {
    std::vector<std::string>* calls = nullptr;
    std::string name;
    // Addresses of the events received. They are only compared with each other; the event need not
    // exist any more once the dispatch is over, so do not read through them.
    std::vector<const Button::Event*> seen;
    void OnPress(const Button::Event& e) {
        calls->push_back(name + ".press");
        seen.push_back(&e);
    }
    void OnOther(const Button::Event&) { calls->push_back(name + ".other"); }
};

class EventDispatcherTest : public sctest::WorldTest {
  protected:
    // The initializer uses the world, which the base fixture has to have ready by the end of its
    // own construction.
    Button* button = world->CreateObject("Button")->AddComponent<Button>();
    std::vector<std::string> calls;
    Receiver a{&calls, "a", {}};
    Receiver b{&calls, "b", {}};
    // Builds a new delegate on every call. A test that removes with Press(a) therefore relies on
    // delegate equality, not on having kept the one it registered.
    Button::Delegate Press(Receiver& r) { return Button::Delegate::Bind(&r, &Receiver::OnPress); }
};

// b is registered before a, so the expected order cannot come about by sorting names or by the
// order in which the receivers are declared.
TEST_F(EventDispatcherTest, HandlersRunInRegistrationOrderWithOneEvent) {
    button->AddEventListener(ButtonEvent::Press, Press(b));
    button->AddEventListener(ButtonEvent::Press, Press(a));
    const Button::Event* fromLambda = nullptr;
    button->AddEventListener(ButtonEvent::Press, [&](const Button::Event& e) { fromLambda = &e; });

    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Press).ok());
    EXPECT_EQ(calls, (std::vector<std::string>{"b.press", "a.press"}));
    // Stops the test here if the count is off, because the next line reads the first element.
    ASSERT_EQ(a.seen.size(), 1u);
    // Comparing addresses rather than contents shows that the handlers share one event object
    // instead of getting a copy each. The lambda's address is checked against the same one below.
    EXPECT_EQ(a.seen[0], b.seen[0]);
    EXPECT_EQ(a.seen[0], fromLambda);
}

TEST_F(EventDispatcherTest, EventCarriesTypeAndTarget) {
    // Starts as a value that is not dispatched, and the target starts as null, so both checks pass
    // only if the handler really ran and read the event.
    ButtonEvent type = ButtonEvent::Out;
    Services::EventDispatcher<ButtonEvent>* target = nullptr;
    button->AddEventListener(ButtonEvent::Press, [&](const Button::Event& e) {
        type = e.type;
        target = e.target;
    });
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Press).ok());
    EXPECT_EQ(type, ButtonEvent::Press);
    EXPECT_EQ(target, button);
}

// Dispatching a type without handlers counts as success and writes nothing to the log, so callers
// need not ask first whether anyone listens.
TEST_F(EventDispatcherTest, OnlyHandlersOfTheDispatchedTypeRun) {
    button->AddEventListener(ButtonEvent::Press, Press(a));
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Over).ok());
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Out).ok());  // never had a list
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventDispatcherTest, EqualityIsSameReceiverAndSameMethod) {
    // Built separately, still equal; another method or another receiver is not.
    EXPECT_TRUE(Press(a) == Press(a));
    EXPECT_FALSE(Press(a) == Press(b));
    EXPECT_FALSE(Press(a) == Button::Delegate::Bind(&a, &Receiver::OnOther));
    // A lambda has no receiver and method to compare. A copy of the delegate equals its source,
    // while a second delegate from an identical-looking lambda does not, so whoever wants to
    // remove a lambda handler must keep a copy of the delegate.
    auto lambda = Button::Delegate([](const Button::Event&) {});
    auto copy = lambda;
    EXPECT_TRUE(lambda == copy);
    EXPECT_FALSE(lambda == Button::Delegate([](const Button::Event&) {}));
    // A keyed delegate wraps a lambda yet can be built again for removal: both calls make a new
    // delegate for the same receiver, and the key decides. "k" matches "k" but not "j".
    auto keyed = [&](const std::string& key) {
        return Button::Delegate::Keyed(&a, key, [](const Button::Event&) {});
    };
    EXPECT_TRUE(keyed("k") == keyed("k"));
    EXPECT_FALSE(keyed("k") == keyed("j"));
}

// Equal handlers are kept as separate entries, so the calls per dispatch go from 2 to 1 after one
// removal and to 0 after the next. Adds and removals have to be paired by the caller.
TEST_F(EventDispatcherTest, AddedTwiceRunsTwiceAndOneRemovalLeavesOne) {
    button->AddEventListener(ButtonEvent::Press, Press(a));
    button->AddEventListener(ButtonEvent::Press, Press(a));
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Press).ok());
    EXPECT_EQ(calls.size(), 2u);

    calls.clear();
    button->RemoveEventListener(ButtonEvent::Press, Press(a));  // a newly built handler
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Press).ok());
    EXPECT_EQ(calls, (std::vector<std::string>{"a.press"}));

    calls.clear();
    button->RemoveEventListener(ButtonEvent::Press, Press(a));
    button->RemoveEventListener(ButtonEvent::Press, Press(a));  // not there: nothing happens
    button->RemoveEventListener(ButtonEvent::Over, Press(a));   // no list: nothing happens
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Press).ok());
    EXPECT_TRUE(calls.empty());
}

// The list is a, b, a. Taking the first a leaves b, a, as expected here; taking the last would
// give a, b, and taking both would leave b alone.
TEST_F(EventDispatcherTest, RemovalTakesTheFirstEqualHandlerOnly) {
    button->AddEventListener(ButtonEvent::Press, Press(a));
    button->AddEventListener(ButtonEvent::Press, Press(b));
    button->AddEventListener(ButtonEvent::Press, Press(a));
    button->RemoveEventListener(ButtonEvent::Press, Press(a));
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Press).ok());
    EXPECT_EQ(calls, (std::vector<std::string>{"b.press", "a.press"}));
}

// The list holds three handlers and the first one changes it. That handler runs to its end, then
// the dispatch stops, so neither a nor the last handler is called. The change is not rolled back.
TEST_F(EventDispatcherTest, ChangingTheDispatchedListEndsTheDispatchWithAFailure) {
    struct Case {
        const char* name;
        bool add;  // else remove
    };
    for (Case c : {Case{"add", true}, Case{"remove", false}}) {
        SCOPED_TRACE(c.name);
        // Each pass gets its own dispatcher, so the handlers left from the add case do not count
        // in the remove case.
        Button* target = world->CreateObject("Target")->AddComponent<Button>();
        calls.clear();
        // Without this the second pass would find the message logged by the first and pass for the
        // wrong reason.
        log.Clear();
        target->AddEventListener(ButtonEvent::Press, [&](const Button::Event&) {
            calls.push_back("first");
            if (c.add) {
                target->AddEventListener(ButtonEvent::Press, Press(b));
            } else {
                // Removes the handler that sits directly behind the running one, the entry the
                // dispatch would go to next.
                target->RemoveEventListener(ButtonEvent::Press, Press(a));
            }
        });
        target->AddEventListener(ButtonEvent::Press, Press(a));
        target->AddEventListener(ButtonEvent::Press,
                                 [&](const Button::Event&) { calls.push_back("last"); });

        engine::Status status = target->DispatchEvent(ButtonEvent::Press);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
        EXPECT_TRUE(log.ContainsPart("changed during its dispatch"));
        // Three handlers were registered: adding one gives 4, removing one gives 2.
        EXPECT_EQ(target->ListenerCount(ButtonEvent::Press), c.add ? 4u : 2u);  // the change stands
    }
}

// The running handler is the only one in the list, so no other registered handler is cut off, yet
// the change is still reported. The handler added meanwhile does not run in this dispatch, which
// is why calls stays empty.
TEST_F(EventDispatcherTest, ChangingTheListAsTheLastHandlerStillFails) {
    button->AddEventListener(ButtonEvent::Press, [&](const Button::Event&) {
        button->AddEventListener(ButtonEvent::Press, Press(a));
    });
    EXPECT_FALSE(button->DispatchEvent(ButtonEvent::Press).ok());
    EXPECT_TRUE(calls.empty());
}

// The check for changes is kept per event type. While Press is dispatched, Over gains its first
// handler and a removal on Out finds no list; Press still runs on to a, and the new Over handler
// works in the next dispatch.
TEST_F(EventDispatcherTest, ChangingAnotherTypeDuringDispatchIsFine) {
    button->AddEventListener(ButtonEvent::Press, [&](const Button::Event&) {
        button->AddEventListener(ButtonEvent::Over, Press(b));
        button->RemoveEventListener(ButtonEvent::Out, Press(b));
    });
    button->AddEventListener(ButtonEvent::Press, Press(a));
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Press).ok());
    EXPECT_EQ(calls, (std::vector<std::string>{"a.press"}));
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Over).ok());
    EXPECT_EQ(calls, (std::vector<std::string>{"a.press", "b.press"}));
}

TEST_F(EventDispatcherTest, AThrowingHandlerStopsThatDispatchOnly) {
    int throwsLeft = 1;
    button->AddEventListener(ButtonEvent::Press, Press(a));
    button->AddEventListener(ButtonEvent::Press, [&](const Button::Event&) {
        // The first dispatch sees 1, throws and leaves 0. The second sees 0 and returns normally,
        // so the same handler fails exactly once.
        if (throwsLeft-- > 0) throw std::runtime_error("boom");
    });
    button->AddEventListener(ButtonEvent::Press, Press(b));

    // The exception does not reach the caller. It comes back as a failed status that carries its
    // text, and b, registered behind the thrower, is not called.
    engine::Status failed = button->DispatchEvent(ButtonEvent::Press);
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("boom"), std::string::npos);
    EXPECT_TRUE(log.ContainsPart("boom"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a.press"}));

    calls.clear();
    // The failure removed no handler: the same list now runs through to b.
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Press).ok());
    EXPECT_EQ(calls, (std::vector<std::string>{"a.press", "b.press"}));
}

TEST_F(EventDispatcherTest, DestroyedComponentReceiversAreSkipped) {
    struct Listener : engine::Component {
        int calls = 0;
        void OnPress(const Button::Event&) { ++calls; }
    };
    auto* obj = world->CreateObject("Listener");
    auto* listener = obj->AddComponent<Listener>();
    button->AddEventListener(ButtonEvent::Press,
                             Button::Delegate::Bind(listener, &Listener::OnPress));
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Press).ok());
    // Read the counter before the object is destroyed; the listener pointer must not be used after
    // the frames below.
    EXPECT_EQ(listener->calls, 1);
    world->Destroy(obj);
    // Gives the world frames to carry out the destruction, so the next dispatch meets a handler
    // whose receiver no longer exists. Nobody removed that handler, and the dispatch still reports
    // success.
    Frames(2);
    EXPECT_TRUE(button->DispatchEvent(ButtonEvent::Press).ok());  // no call into freed memory
}

// A failing handler of a component is named after its object; the dispatch still stops there.
TEST_F(EventDispatcherTest, AFailingHandlerIsNamedAfterItsObject) {
    struct Listener : engine::Component {
        void OnPress(const Button::Event&) { throw std::runtime_error("boom"); }
    };
    // The object's name, spaces included, is what the log line must show, so a failure can be
    // traced to an object instead of just an event number.
    auto* listener = world->CreateObject("Stage buttons")->AddComponent<Listener>();
    button->AddEventListener(ButtonEvent::Press,
                             Button::Delegate::Bind(listener, &Listener::OnPress));
    button->AddEventListener(ButtonEvent::Press, Press(a));
    engine::Status status = button->DispatchEvent(ButtonEvent::Press);
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(log.ContainsPart("DispatchEvent 0: a handler of Stage buttons failed: boom"));
    EXPECT_TRUE(calls.empty());
}

// A receiver on its way out (destroyed, or asked to be, itself or above) hears nothing more; if
// it removes its handlers while the dispatch runs, that is not a change that ends the dispatch.
TEST_F(EventDispatcherTest, GoingReceiversAreSkippedAndMayRetireTheirHandlersMidDispatch) {
    struct Listener : engine::Component {
        Button* button = nullptr;
        std::vector<std::string>* calls = nullptr;
        bool leaves = false;
        // Built anew for each use; registration and removal match because receiver and method are
        // the same.
        Button::Delegate Handler() { return Button::Delegate::Bind(this, &Listener::OnPress); }
        void OnPress(const Button::Event&) {
            calls->push_back(gameObject().name());
            if (!leaves) return;
            // Asks for the parent to go when there is one. The leaver sits under "Scene", so the
            // whole scene is going after this, its sibling too.
            world().Destroy(gameObject().transform().parent()
                                ? &gameObject().transform().parent()->gameObject()
                                : &gameObject());
            // Comes after the Destroy call, so the receiver is already going when it takes its
            // handler out. The second half of the test shows the same removal for a receiver that
            // stays ending the dispatch.
            button->RemoveEventListener(ButtonEvent::Press, Handler());
        }
    };
    engine::GameObject* scene = world->CreateObject("Scene");
    auto make = [&](const char* name, bool leaves) {
        auto* l = world->CreateObject(name, &scene->transform())->AddComponent<Listener>();
        l->button = button;
        l->calls = &calls;
        l->leaves = leaves;
        button->AddEventListener(ButtonEvent::Press, l->Handler());
        return l;
    };
    make("leaver", true);
    make("sibling", false);  // same scene: going too once the scene is asked to go
    button->AddEventListener(ButtonEvent::Press, Press(a));
    Listener* outsider = world->CreateObject("outsider")->AddComponent<Listener>();
    outsider->button = button;
    outsider->calls = &calls;
    button->AddEventListener(ButtonEvent::Press, outsider->Handler());

    // Four handlers are registered: leaver, sibling, a, outsider. The leaver runs and dooms the
    // scene, the sibling is passed over, and the two outside the scene are still called.
    engine::Status status = button->DispatchEvent(ButtonEvent::Press);
    EXPECT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(calls, (std::vector<std::string>{"leaver", "a.press", "outsider"}));
    // Four less the one the leaver removed. The sibling was skipped but its handler is still in
    // the list, so skipping and removing are separate things.
    EXPECT_EQ(button->ListenerCount(ButtonEvent::Press), 3u) << "the leaver's handler is gone";

    // A receiver that is not going still may not change the list under a dispatch.
    calls.clear();
    button->AddEventListener(ButtonEvent::Over, [&](const Button::Event&) {
        button->RemoveEventListener(ButtonEvent::Over, outsider->Handler());
    });
    // The Over list is the lambda, outsider, b. The lambda removes the outsider, which is not
    // going, so the dispatch fails before b and nothing is recorded.
    button->AddEventListener(ButtonEvent::Over, outsider->Handler());
    button->AddEventListener(ButtonEvent::Over, Press(b));
    EXPECT_FALSE(button->DispatchEvent(ButtonEvent::Over).ok());
    EXPECT_TRUE(calls.empty());
    Frames(1);
}

// Handlers of this variant receive the value itself, not an event with type and target. Order,
// equality and the silent dispatch without a list work as in the plain dispatcher.
TEST_F(EventDispatcherTest, WithParamPassesTheValueToEachHandler) {
    using Dispatcher = Services::EventDispatcherWithParam<ButtonEvent, std::string>;
    auto* d = world->CreateObject("Param")->AddComponent<Dispatcher>();
    std::vector<std::string> got;
    struct Sink {
        std::vector<std::string>* got;
        void On(const std::string& v) { got->push_back("sink:" + v); }
    } sink{&got};
    d->AddEventListener(ButtonEvent::Press, [&](const std::string& v) { got.push_back(v); });
    d->AddEventListener(ButtonEvent::Press, Dispatcher::Delegate::Bind(&sink, &Sink::On));
    EXPECT_TRUE(d->DispatchEvent(ButtonEvent::Press, "hello").ok());
    EXPECT_EQ(got, (std::vector<std::string>{"hello", "sink:hello"}));
    d->RemoveEventListener(ButtonEvent::Press, Dispatcher::Delegate::Bind(&sink, &Sink::On));
    EXPECT_TRUE(d->DispatchEvent(ButtonEvent::Over, "x").ok());
    EXPECT_TRUE(d->DispatchEvent(ButtonEvent::Press, "again").ok());
    // The sink was removed, so the lambda's entry is the last. Had the removal missed, the last
    // entry would be "sink:again".
    EXPECT_EQ(got.back(), "again");
}

}  // namespace
