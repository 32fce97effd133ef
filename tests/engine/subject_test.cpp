// Subjects: subscribers get values and errors until their subscription is released.
#include "engine/core/subject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Publishes values through a Subject to handlers that append to local lists, then compares the
// lists. A subscription ends through Reset, at the end of its scope or when another is assigned
// over it. The subject and the captured lists are declared before the subscriptions, so they are
// destroyed after them.
TEST(Subject, SubscribersGetValuesAndErrorsUntilReleased) {
    Subject<int> subject;
    std::vector<int> a, b;
    std::vector<std::string> errors;
    Subscription sa = subject.Subscribe([&](const int& v) { a.push_back(v); },
                                        [&](const std::string& e) { errors.push_back(e); });
    Subscription sb = subject.Subscribe([&](const int& v) { b.push_back(v); });
    subject.Publish(1);
    subject.Error("broken");  // a subscriber without an error handler is skipped
    sb.Reset();
    subject.Publish(2);
    {
        // The factor 100 marks what came through this handler: 3 arrives as 300, and 4 comes after
        // its scope has ended.
        Subscription temporary = subject.Subscribe([&](const int& v) { b.push_back(v * 100); });
        subject.Publish(3);
    }
    subject.Publish(4);
    EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(b, (std::vector<int>{1, 300}));
    EXPECT_EQ(errors, (std::vector<std::string>{"broken"}));
    EXPECT_FALSE(sb.active());
    EXPECT_TRUE(sa.active());
    EXPECT_EQ(subject.subscriberCount(), 1u);
}

TEST(Subject, ChangingSubscriptionsDuringPublish) {
    Subject<int> subject;
    std::vector<std::string> seen;
    // Declared ahead of the first handler, which captures both by reference and changes them while
    // a publish is running.
    Subscription late, second;
    Subscription first = subject.Subscribe([&](const int& v) {
        seen.push_back("first " + std::to_string(v));
        second.Reset();  // releasing another subscriber mid-publish stops it at once
        // Without this check the second publish would subscribe again.
        if (!late.active())
            late = subject.Subscribe(
                [&](const int& x) { seen.push_back("late " + std::to_string(x)); });
    });
    second =
        subject.Subscribe([&](const int& v) { seen.push_back("second " + std::to_string(v)); });
    subject.Publish(1);
    subject.Publish(2);
    // Publishing 1 runs the first handler, which releases the second before its turn and adds the
    // late one, too late for that value. Publishing 2 reaches the first and then the late one.
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
}

TEST(Subject, MovedSubscriptionStaysActiveAndReleasesOnce) {
    Subject<std::string> subject;
    int count = 0;
    Subscription moved;
    {
        Subscription s = subject.Subscribe([&](const std::string&) { ++count; });
        // The move leaves s empty, so the end of its scope releases nothing.
        moved = std::move(s);
    }
    subject.Publish("x");
    EXPECT_EQ(count, 1);
    // Assigning an empty subscription releases the one held until now.
    moved = Subscription();
    subject.Publish("y");
    EXPECT_EQ(count, 1);
}

}  // namespace
