// Putting a faction in place of the own one and back: the id read everywhere
// (the relation rules' viewer), the one change event per real change, and a
// ship-data snapshot afterwards still winning.
#include <gtest/gtest.h>

#include "protocol/SessionPackets.h"
#include "state/GuildClientState.h"
#include "state/RelationRules.h"
#include "state/tests/GuildStoreTestSupport.h"

namespace {

using QELT::State::GuildClientState;
using Strings = std::vector<std::string>;

class OwnFactionSetTest : public statetest::GuildStoreTest {
protected:
    void SetUp() override {
        GuildStoreTest::SetUp();
        events.Watch(GuildClientState::OnChanged, "Changed");
    }
};

TEST_F(OwnFactionSetTest, SetReturnsTheReplacedFactionAndPuttingItBackRestoresIt) {
    QELT::Network::Packets::PlayerShipDataResponse data;
    data.FactionId = 3;
    GuildClientState::ApplyShipData(data);
    events.entries.clear();

    const std::uint8_t saved = GuildClientState::SetOwnFactionId(1);
    EXPECT_EQ(saved, 3);
    EXPECT_EQ(GuildClientState::OwnFactionId(), 1);
    EXPECT_TRUE(GuildClientState::HasFaction());
    EXPECT_TRUE(QELT::State::RelationRules::IsAlly(false, 1, QELT::State::RelationRules::NoSide));
    EXPECT_FALSE(QELT::State::RelationRules::IsAlly(false, 3, QELT::State::RelationRules::NoSide));
    EXPECT_EQ(events.entries, Strings{"Changed"});
    // The same id again changes nothing and raises nothing.
    EXPECT_EQ(GuildClientState::SetOwnFactionId(1), 1);
    EXPECT_EQ(events.entries, Strings{"Changed"});

    EXPECT_EQ(GuildClientState::SetOwnFactionId(saved), 1);
    EXPECT_EQ(GuildClientState::OwnFactionId(), 3);
    EXPECT_EQ(events.entries, (Strings{"Changed", "Changed"}));

    // None is a faction id too: 0 leaves the player without one.
    GuildClientState::SetOwnFactionId(0);
    EXPECT_FALSE(GuildClientState::HasFaction());
    GuildClientState::ApplyShipData(data);
    EXPECT_EQ(GuildClientState::OwnFactionId(), 3);
}

}  // namespace
