/*
 * Pins down how events behave when their subscriber list changes, above all while a raise is
 * running. A raise calls the handlers that were subscribed when it began, in order; changes made
 * by a handler show from the next raise on. Lifetimes are watched through weak pointers to data
 * that the handlers own, which shows when the event has really let go of a handler.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

TEST(Event, RaisesInSubscriptionOrderAndStableDuringRaise) {
    engine::Event<int> ev;
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference, because the real token
    // exists only after the second Subscribe.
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
    // "late" runs once: the copy added in the first raise is called, the one added by "a2" in this
    // raise has to wait.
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

TEST(Event, ChangesBetweenRaisesKeepTheOrderAndLetGoOfRemovedHandlers) {
    engine::Event<int> ev;
    std::vector<std::string> calls;
    // Pairs a handler with a weak pointer to the tag it owns. The weak pointer expires when the
    // last copy of that handler is destroyed, so it tells whether the event still keeps one.
    auto handler = [&](std::string name) {
        auto tag = std::make_shared<std::string>(std::move(name));
        return std::pair<std::function<void(int)>, std::weak_ptr<std::string>>{
            [&calls, tag](int v) { calls.push_back(*tag + std::to_string(v)); }, tag};
    };
    auto [a, aLife] = handler("a");
    auto [b, bLife] = handler("b");
    auto [c, cLife] = handler("c");
    const engine::EventToken ta = ev.Subscribe(a);
    const engine::EventToken tb = ev.Subscribe(b);
    ev.Raise(1);
    const engine::EventToken tc = ev.Subscribe(c);
    a = nullptr;  // the event holds the only handlers
    b = nullptr;
    c = nullptr;
    ev.Unsubscribe(tb);
    ev.Unsubscribe(tb);       // twice: ignored
    ev.Unsubscribe(tc + 99);  // unknown: ignored
    // No raise is running, so the handler goes at once and not at the next raise.
    EXPECT_TRUE(bLife.expired());
    EXPECT_EQ(ev.SubscriberCount(), 2u);
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "c2"}));
    ev.Unsubscribe(ta);
    ev.Unsubscribe(tc);
    EXPECT_TRUE(aLife.expired());
    EXPECT_TRUE(cLife.expired());
    EXPECT_FALSE(ev.HasSubscribers());
    calls.clear();
    ev.Raise(3);
    EXPECT_TRUE(calls.empty());
}

TEST(Event, HandlerRemovingItselfDuringTheRaiseFinishesItsCall) {
    engine::Event<> ev;
    std::vector<std::string> calls;
    engine::EventToken self = 0;
    auto label = std::make_shared<std::string>("self");
    // The label is captured by value and self by reference, since the token is assigned only after
    // this lambda has been handed over.
    self = ev.Subscribe([&ev, &self, &calls, label] {
        ev.Unsubscribe(self);
        calls.push_back(*label);  // the handler still stands while it runs
    });
    // Leaves the handler as the label's only owner. If Unsubscribe destroyed the running handler,
    // its use of the label would touch freed memory.
    label.reset();
    ev.Subscribe([&calls] { calls.push_back("next"); });
    ev.Raise();
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "next", "next"}));
    EXPECT_EQ(ev.SubscriberCount(), 1u);
}

TEST(Event, KeepsOrderAndLetsGoOfHandlersWhateverTheirNumberAndWhereOneLeaves) {
    // Counts below, at and beyond what the list keeps in its own block.
    for (int count : {1, 2, 3, 4, 7}) {
        // Each position leaves once for each count, so the first, middle and last places are all
        // covered.
        for (int gone = 0; gone < count; ++gone) {
            SCOPED_TRACE(::testing::Message() << count << " handlers, number " << gone << " leaves");
            engine::Event<int> ev;
            std::vector<int> calls;
            std::vector<engine::EventToken> tokens;
            std::vector<std::weak_ptr<int>> lives;
            auto add = [&](int label) {
                auto life = std::make_shared<int>(label);
                lives.push_back(life);
                tokens.push_back(ev.Subscribe([&calls, life](int) { calls.push_back(*life); }));
            };
            for (int i = 0; i < count; ++i) add(i);
            std::vector<int> expected;
            for (int i = 0; i < count; ++i) expected.push_back(i);
            ev.Raise(0);
            EXPECT_EQ(calls, expected);

            ev.Unsubscribe(tokens[static_cast<std::size_t>(gone)]);
            EXPECT_TRUE(lives[static_cast<std::size_t>(gone)].expired());
            EXPECT_EQ(ev.SubscriberCount(), static_cast<std::size_t>(count - 1));
            // With count 3 and gone 1, the list goes from 0,1,2 to 0,2 and, after the new handler,
            // to 0,2,3.
            expected.erase(expected.begin() + gone);
            add(count);
            expected.push_back(count);
            calls.clear();
            ev.Raise(0);
            EXPECT_EQ(calls, expected);

            // During a raise a handler at the end takes out the one before it and
            // adds one: this raise calls the ones it began with, the next the new list.
            const engine::EventToken last = tokens.back();
            // The handler stays subscribed, so without this flag the following raise would change
            // the list again.
            bool changed = false;
            ev.Subscribe([&](int) {
                if (changed) return;
                changed = true;
                ev.Unsubscribe(last);
                add(count + 1);
            });
            calls.clear();
            ev.Raise(0);
            EXPECT_EQ(calls, expected);
            // The handler added during the raise was not called, but the event already holds it.
            EXPECT_FALSE(lives.back().expired());
            calls.clear();
            ev.Raise(0);
            // Continuing the example, 3 was taken out and 4 added, which gives 0,2,4. The handler
            // that made the change records nothing.
            expected.pop_back();
            expected.push_back(count + 1);
            EXPECT_EQ(calls, expected);
            // The newest entry belongs to the handler added during the raise, so the one before it
            // is the handler taken out.
            EXPECT_TRUE(lives[lives.size() - 2].expired());  // the one taken out, once no raise holds it
            ev.Clear();
            for (const auto& life : lives) EXPECT_TRUE(life.expired());
        }
    }
}
