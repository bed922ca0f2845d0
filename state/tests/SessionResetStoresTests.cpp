// The session list empties the stores themselves, not only their names: each
// store below is filled as its messages fill it, the list is run, and the
// store holds nothing afterwards (the order is checked by name in
// net/tests/DisconnectTests.cpp).
#include <gtest/gtest.h>

#include "protocol/EventPackets.h"
#include "protocol/SessionPackets.h"
#include "protocol/TutorialPackets.h"
#include "state/BountyRaidClientState.h"
#include "state/EmoteClientState.h"
#include "state/GameEventCalendarClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/SessionResetList.h"
#include "state/TimedEventCatalog.h"
#include "state/TimedEventClientState.h"
#include "state/TutorialHintClientState.h"
#include "state/tests/StateTestSupport.h"

namespace {

using QELT::Network::EmoteClientState;
using QELT::Network::TutorialHintClientState;
namespace Packets = QELT::Network::Packets;

using SessionResetStoresTest = statetest::StoreTest;

// The stores are static, so whatever a session leaves in them would be seen by the next one unless
// the list clears it.
TEST_F(SessionResetStoresTest, TheListEmptiesTheEmoteAndTutorialHintStores) {
    MakeClient();
    Packets::PlayerShipDataResponse data;
    data.OwnedEmotes = {101, 702};
    data.EmoteWheel = {101, 702};
    EmoteClientState::ApplyShipData(data);
    ASSERT_TRUE(EmoteClientState::SendPlay(101));
    // The wheel has five slots, and 0 marks an empty one. Sending it leaves a save pending until
    // something settles it, which gives the reset a flag to clear.
    EmoteClientState::SendWheel(std::vector<std::int32_t>{101, 702, 0, 0, 0});
    TutorialHintClientState::Apply(Packets::TutorialHint{1, 1, 1, "tut.sail", {}});
    // Makes sure the flag was really set; otherwise the check after the reset would pass without
    // proving anything.
    ASSERT_TRUE(EmoteClientState::SavePending());

    QELT::State::ResetSessionStores();

    EXPECT_TRUE(EmoteClientState::Owned().empty());
    EXPECT_EQ(EmoteClientState::Wheel(), (std::array<std::int32_t, 5>{}));
    EXPECT_FALSE(EmoteClientState::SavePending());
    EXPECT_FALSE(TutorialHintClientState::Pending().has_value());
    EXPECT_FALSE(TutorialHintClientState::Last().has_value());
    // The play window was emptied too: three fresh plays fit at once.
    EmoteClientState::ApplyShipData(data);
    // One play was sent before the reset. The reset also dropped the owned emotes, so the ship
    // data had to be applied again before these plays.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(EmoteClientState::SendPlay(101)) << i;
    // These plays went into static state, so it is cleared again for the tests that follow.
    EmoteClientState::Reset();
}

// Four event stores are filled with values that differ from their defaults, so that a store the
// list passes over shows up below.
TEST_F(SessionResetStoresTest, TheListEmptiesTheEventStores) {
    using namespace QELT::Network;
    TimedEventClientState::ApplyStatus(true, std::string(TimedEventCatalog::QuellVolcano));
    Packets::GameEventEntry entry;
    entry.Type = 2;
    entry.MapId = 4;
    GameEventCalendarClientState::Handle({entry});
    Packets::BountyRaidMyScore raid;
    raid.EventId = 9;
    raid.MyPoints = 120;
    BountyRaidClientState::OnMyScore(raid);
    Packets::GrandBattleMyScore battle;
    battle.EventId = 11;
    battle.KillPoints = 30;
    GrandBattleClientState::OnMyScore(battle);
    // These four checks confirm the filling. Without them a message that was ignored would look
    // the same as a store that was reset.
    ASSERT_TRUE(TimedEventClientState::IsOpen());
    ASSERT_TRUE(GameEventCalendarClientState::HasData());
    ASSERT_EQ(BountyRaidClientState::MyScore().MyPoints, 120);
    ASSERT_EQ(GrandBattleClientState::MyScore().KillPoints, 30);

    QELT::State::ResetSessionStores();

    EXPECT_FALSE(TimedEventClientState::IsOpen());
    // Closing the event is not enough: the key of the event has to go too, or it would outlive the
    // session.
    EXPECT_TRUE(TimedEventClientState::MechanicKey().empty());
    EXPECT_FALSE(GameEventCalendarClientState::HasData());
    EXPECT_TRUE(GameEventCalendarClientState::Events().empty());
    EXPECT_EQ(BountyRaidClientState::MyScore().MyPoints, 0);
    // The event id is checked next to the points, since a score of 0 that still named event 9
    // would be a partial reset.
    EXPECT_EQ(BountyRaidClientState::MyScore().EventId, 0);
    EXPECT_EQ(GrandBattleClientState::MyScore().KillPoints, 0);
}

}  // namespace
