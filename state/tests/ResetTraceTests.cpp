#include <gtest/gtest.h>

#include "state/GuildClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/ResetTrace.h"
#include "state/TutorialHintClientState.h"

namespace {

using QELT::State::ResetTrace;

TEST(ResetTrace, RecordsOnlyWhileStartedAndInCallOrder) {
    QELT::State::GuildClientState::Reset();  // before Start: not recorded
    {
        ResetTrace::Scope scope;
        QELT::State::LocalPlayerCache::Reset();
        QELT::Network::TutorialHintClientState::Clear();
        QELT::Network::IslandBattleMatchClientState::Reset();
        QELT::Network::IslandBattleMatchClientState::ClearPanel();
        EXPECT_TRUE(ResetTrace::IsEnabled());
    }
    QELT::State::GuildClientState::Reset();  // after Stop: not recorded
    EXPECT_FALSE(ResetTrace::IsEnabled());
    EXPECT_EQ(ResetTrace::Calls(),
              (std::vector<std::string>{"LocalPlayerCache", "TutorialHintClientState::Clear",
                                        "IslandBattleMatchClientState", "IslandBattleMatchClientState::ClearPanel"}));
}

}  // namespace
