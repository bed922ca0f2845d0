#include "engine/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Event, RaisesInSubscriptionOrderAndStableDuringRaise) {
    engine::Event<int> ev;
    std::vector<std::string> calls;
    engine::EventToken second = 0;
    ev.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        ev.Unsubscribe(second);                               // removed during the raise: still runs this time
        ev.Subscribe([&](int) { calls.push_back("late"); });  // added during the raise: not this time
    });
    second = ev.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    calls.clear();
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late"}));
}

TEST(Event, SubscriptionGuardUnsubscribes) {
    engine::Event<> ev;
    int n = 0;
    {
        engine::EventSubscription sub(ev, [&] { ++n; });
        ev.Raise();
    }
    ev.Raise();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ev.SubscriberCount(), 0u);
}
