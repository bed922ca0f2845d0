/*
 * Checks the trace that records which stores a reset list touches, and then uses that trace to
 * check the real session list. A trace scope switches recording on for its lifetime, ResetStores
 * walks a list and notes the name of an entry before running its operation, and the recorded names
 * stay readable after the scope has ended. The trace is shared static state, so what one test
 * records is still there until a new scope starts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "state/ResetTrace.h"
#include "state/SessionResetList.h"

namespace {

using QELT::State::ResetTrace;
using QELT::State::SessionStore;

std::vector<std::string> Names(std::span<const SessionStore> list) {
    std::vector<std::string> names;
    for (const SessionStore& store : list) names.emplace_back(store.name);
    return names;
}

TEST(ResetTrace, RecordsOnlyWhileStartedAndInCallOrder) {
    const SessionStore list[] = {
        {"LocalPlayerCache", [] {}},
        {"TutorialHintClientState::Clear", [] {}},
        {"IslandBattleMatchClientState", [] {}},
        {"IslandBattleMatchClientState::ClearPanel", [] {}},
    };
    QELT::State::ResetStores(list);  // before Start: not recorded
    {
        ResetTrace::Scope scope;
        QELT::State::ResetStores(list);
        EXPECT_TRUE(ResetTrace::IsEnabled());
    }
    QELT::State::ResetStores(list);  // after Stop: not recorded
    EXPECT_FALSE(ResetTrace::IsEnabled());
    // Four names and not twelve: the runs before and after the scope left nothing.
    EXPECT_EQ(ResetTrace::Calls(),
              (std::vector<std::string>{"LocalPlayerCache", "TutorialHintClientState::Clear",
                                        "IslandBattleMatchClientState", "IslandBattleMatchClientState::ClearPanel"}));
}

TEST(ResetTrace, EachEntryIsRecordedBeforeItsOperationRuns) {
    // Static, so that the lambdas below can use it without a capture. It outlives the test body,
    // hence the clear before use.
    static std::vector<std::size_t> seenAtCall;
    seenAtCall.clear();
    const SessionStore list[] = {
        {"A", [] { seenAtCall.push_back(ResetTrace::Calls().size()); }},
        {"B", [] { seenAtCall.push_back(ResetTrace::Calls().size()); }},
    };
    ResetTrace::Scope scope;
    QELT::State::ResetStores(list);
    // Sizes 1 and 2 show that an entry is already in the trace when its own operation runs;
    // recording afterwards would give 0 and 1. They also need the scope to start from an empty
    // trace.
    EXPECT_EQ(seenAtCall, (std::vector<std::size_t>{1, 2}));
}

TEST(SessionResetList, TheSessionListRunsInItsOrderAndNamesEveryStoreOnce) {
    const std::vector<std::string> names = Names(QELT::State::SessionResetList());
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const SessionStore& store : QELT::State::SessionResetList()) EXPECT_NE(store.reset, nullptr) << store.name;
    ResetTrace::Scope scope;
    QELT::State::ResetSessionStores();
    EXPECT_EQ(ResetTrace::Calls(), names);
    EXPECT_EQ(names.front(), "LocalPlayerCache");
}

}  // namespace
