// The session list empties the stores themselves, not only their names: each
// store below is filled as its messages fill it, the list is run, and the
// store holds nothing afterwards.
#include <gtest/gtest.h>

#include "protocol/SessionPackets.h"
#include "protocol/TutorialPackets.h"
#include "state/EmoteClientState.h"
#include "state/SessionResetList.h"
#include "state/TutorialHintClientState.h"
#include "state/tests/StateTestSupport.h"

namespace {

using QELT::Network::EmoteClientState;
using QELT::Network::TutorialHintClientState;
namespace Packets = QELT::Network::Packets;

using SessionResetStoresTest = statetest::StoreTest;

TEST_F(SessionResetStoresTest, TheListEmptiesTheEmoteAndTutorialHintStores) {
    MakeClient();
    Packets::PlayerShipDataResponse data;
    data.OwnedEmotes = {101, 702};
    data.EmoteWheel = {101, 702};
    EmoteClientState::ApplyShipData(data);
    ASSERT_TRUE(EmoteClientState::SendPlay(101));
    EmoteClientState::SendWheel(std::vector<std::int32_t>{101, 702, 0, 0, 0});
    TutorialHintClientState::Apply(Packets::TutorialHint{1, 1, 1, "tut.sail", {}});
    ASSERT_TRUE(EmoteClientState::SavePending());

    QELT::State::ResetSessionStores();

    EXPECT_TRUE(EmoteClientState::Owned().empty());
    EXPECT_EQ(EmoteClientState::Wheel(), (std::array<std::int32_t, 5>{}));
    EXPECT_FALSE(EmoteClientState::SavePending());
    EXPECT_FALSE(TutorialHintClientState::Pending().has_value());
    EXPECT_FALSE(TutorialHintClientState::Last().has_value());
    // The play window was emptied too: three fresh plays fit at once.
    EmoteClientState::ApplyShipData(data);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(EmoteClientState::SendPlay(101)) << i;
    EmoteClientState::Reset();
}

}  // namespace
