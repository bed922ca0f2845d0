// The faction vote, faction population, faction island, island treasury and
// world-map stores.
#include <gtest/gtest.h>

#include <limits>

#include "protocol/FactionPackets.h"
#include "protocol/GuildPackets.h"
#include "state/tests/GuildStoreTestSupport.h"

namespace {

using namespace QELT::Network::Packets;
using namespace QELT::State;
using statetest::PacketType;
using Strings = std::vector<std::string>;

// Sets the own guild by the same path as a ship data packet. An id of 0 means no guild, and the
// role then goes to 0 with it, so the store never sees a rank without a guild.
void JoinGuild(std::int32_t guildId) {
    PlayerShipDataResponse data;
    data.FactionId = 1;
    data.GuildId = guildId;
    data.GuildTag = guildId ? "G" : "";
    data.GuildRole = guildId ? static_cast<std::uint8_t>(GuildRole::Sailor) : 0;
    GuildClientState::ApplyShipData(data);
}

// The recorder, event log, clock and captured log come from the base fixture. In this file a
// packet type is captured before a test reads its fields with Last; tests that only count packets
// don't capture theirs here.
class FactionStoreTest : public statetest::GuildStoreTest {
protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base setup has to be called by
        // hand, and before the client is made.
        GuildStoreTest::SetUp();
        MakeClient();
        recorder.Capture<GuildFactionVoteRequest>();
    }
};

// --- faction vote -------------------------------------------------------------------------------

TEST_F(FactionStoreTest, VoteOperationsShareOneGuardThatAnyStateReleases) {
    events.Watch(GuildFactionVoteClientState::OnChanged, "Changed");
    GuildFactionVoteClientState::SendStart(3);
    EXPECT_TRUE(GuildFactionVoteClientState::ActionPending());
    // Starting a vote is operation 1 and is the only one here that carries a faction; the others
    // send 0.
    EXPECT_EQ(recorder.Last<GuildFactionVoteRequest>(), (GuildFactionVoteRequest{1, 3}));
    EXPECT_EQ(events.entries, Strings{"Changed"});

    // Four seconds without an answer don't release the guard. Approve and cancel are then dropped
    // silently: no packet and no further Changed event.
    Advance(4.0);
    GuildFactionVoteClientState::SendApprove();
    GuildFactionVoteClientState::SendCancel();
    EXPECT_EQ(recorder.Count(PacketType::GuildFactionVoteRequest), 1u);
    EXPECT_EQ(events.entries, Strings{"Changed"});

    // An empty state is enough. It names no guild and no vote, but any answer ends the wait.
    GuildFactionVoteClientState::HandleState({});
    EXPECT_FALSE(GuildFactionVoteClientState::ActionPending());
    const std::pair<void (*)(), std::uint8_t> ops[] = {{&GuildFactionVoteClientState::SendApprove, 2},
                                                       {&GuildFactionVoteClientState::SendCancel, 3},
                                                       {&GuildFactionVoteClientState::SendApply, 4}};
    for (const auto& [send, op] : ops) {
        send();
        EXPECT_EQ(recorder.Last<GuildFactionVoteRequest>(), (GuildFactionVoteRequest{op, 0}));
        // Releases the guard for the next pass; without it the second and third operation would be
        // dropped and Last would still return the first.
        GuildFactionVoteClientState::HandleState({});
    }
}

TEST_F(FactionStoreTest, VoteStateCountsOnlyForTheCurrentOwnGuild) {
    GuildFactionVoteState state;
    state.GuildId = 7;
    // A marker that no default state holds. Finding it in Last shows that a state is stored even
    // when Has rejects it, and that a negative level is passed on unchanged.
    state.CaptainLevel = -3;

    struct Row {
        std::int32_t stateGuild;
        std::int32_t ownGuild;
        bool has;
    };
    // Has needs the guild of the state to equal the own guild and to be a real one. The last row
    // has equal ids, but 0 and 0 only means that neither names a guild.
    const Row rows[] = {{7, 7, true}, {7, 8, false}, {7, 0, false}, {0, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stateGuild * 100 + row.ownGuild);
        // Clears the own guild of the previous row, so each row starts from no guild.
        GuildClientState::Reset();
        JoinGuild(row.ownGuild);
        state.GuildId = row.stateGuild;
        GuildFactionVoteClientState::HandleState(state);
        EXPECT_EQ(GuildFactionVoteClientState::Has(), row.has);
        EXPECT_EQ(GuildFactionVoteClientState::Last().CaptainLevel, -3);
    }
    GuildFactionVoteClientState::Reset();
    EXPECT_EQ(GuildFactionVoteClientState::Last(), GuildFactionVoteState{});
}

TEST_F(FactionStoreTest, VoteStateRequestIsDroppedWhileOneIsInFlight) {
    GuildFactionVoteClientState::SendStateRequest();
    GuildFactionVoteClientState::SendStateRequest();
    EXPECT_EQ(recorder.Count(PacketType::GuildFactionVoteStateRequest), 1u);
    // The answer frees the request but sends nothing by itself: the second call was dropped, not
    // kept for later. The treasury store below behaves differently.
    GuildFactionVoteClientState::HandleState({});
    EXPECT_EQ(recorder.Count(PacketType::GuildFactionVoteStateRequest), 1u);
    GuildFactionVoteClientState::SendStateRequest();
    EXPECT_EQ(recorder.Count(PacketType::GuildFactionVoteStateRequest), 2u);
}

// --- population -------------------------------------------------------------------------------------

TEST_F(FactionStoreTest, PopulationSharesAndReachability) {
    // Nothing held: every id reachable, every share 0.
    for (std::uint8_t id : {0, 1, 2, 3, 4}) {
        // With no data held, even ids 0 and 4 count as reachable. Once a state has arrived, the
        // same ids are unreachable, as the last two rows of the table show.
        EXPECT_TRUE(FactionPopulationClientState::Reachable(id));
        EXPECT_EQ(FactionPopulationClientState::Share(id), 0.0f);
    }

    // The points of the three factions, whether each can be reached, then the points of the own
    // guild. The total is 100 + 300 + 600 = 1000, so the guild's 50 are a share of 0.05.
    FactionPopulationState population{100, 300, 600, true, false, true, 50};
    FactionPopulationClientState::HandleState(population);
    struct Row {
        std::uint8_t faction;
        std::int64_t lp;
        float share, afterMove;
        bool reachable;
    };
    // The share after a move is the faction's share plus the guild's own: for faction 2, 0.3 +
    // 0.05 = 0.35. The total stays at 1000, since a move only shifts points between factions. Ids
    // 0 and 4 have no points, so only the guild's 0.05 remains.
    const Row rows[] = {
        {1, 100, 0.1f, 0.15f, true}, {2, 300, 0.3f, 0.35f, false}, {3, 600, 0.6f, 0.65f, true},
        {0, 0, 0.0f, 0.05f, false},  {4, 0, 0.0f, 0.05f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.faction);
        EXPECT_EQ(FactionPopulationClientState::Lp(row.faction), row.lp);
        EXPECT_FLOAT_EQ(FactionPopulationClientState::Share(row.faction), row.share);
        EXPECT_FLOAT_EQ(FactionPopulationClientState::ShareAfterGuildMove(row.faction), row.afterMove);
        EXPECT_EQ(FactionPopulationClientState::Reachable(row.faction), row.reachable);
    }
    EXPECT_EQ(FactionPopulationClientState::Total(), 1000);
    EXPECT_FLOAT_EQ(FactionPopulationClientState::OwnGuildShare(), 0.05f);

    // A total of 0 divides nothing.
    FactionPopulationClientState::HandleState({0, 0, 0, true, true, true, 10});
    // Dividing 0 by 0 in floating point gives NaN, which compares unequal to everything, so these
    // exact checks would catch a missing guard. The guild's own 10 points don't help, as they are
    // not part of the total.
    EXPECT_EQ(FactionPopulationClientState::Share(1), 0.0f);
    EXPECT_EQ(FactionPopulationClientState::OwnGuildShare(), 0.0f);
    EXPECT_EQ(FactionPopulationClientState::ShareAfterGuildMove(2), 0.0f);

    // Totals beyond the i64 range are held at its bound instead of wrapping negative.
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // Max + Max + 1 can't be held in 64 bits, so the total stays at Max and faction 1 has Max /
    // Max = 1. Faction 3 has a single point, but with the guild's Max added it reaches 1 as well.
    FactionPopulationClientState::HandleState({Max, Max, 1, true, true, true, Max});
    EXPECT_EQ(FactionPopulationClientState::Total(), Max);
    EXPECT_FLOAT_EQ(FactionPopulationClientState::Share(1), 1.0f);
    EXPECT_FLOAT_EQ(FactionPopulationClientState::ShareAfterGuildMove(3), 1.0f);

    FactionPopulationClientState::Reset();
    EXPECT_FALSE(FactionPopulationClientState::Has());
    EXPECT_EQ(FactionPopulationClientState::Total(), 0);
    EXPECT_EQ(FactionPopulationClientState::OwnGuildLp(), 0);
}

// --- faction island ----------------------------------------------------------------------------------

TEST_F(FactionStoreTest, UnforcedIslandRequestsKeepOneSecondApart) {
    // The seconds that pass before the request, whether it is forced, and whether a packet must go
    // out.
    struct Step {
        double after;
        bool forced;
        bool sent;
    };
    // Traced in time: sent at 0.0, dropped at 0.5, sent at 1.1, forced at 1.1, dropped at 1.8,
    // sent at 2.2. A dropped request doesn't restart the window, or the one at 1.1 would fail,
    // coming only 0.6 after the drop. A forced one does restart it, so 1.8 is too early.
    const Step steps[] = {
        {0.0, true, true},  // forced: always sent, and starts the window
        {0.5, false, false}, {0.6, false, true}, {0.0, true, true}, {0.7, false, false}, {0.4, false, true},
    };
    std::size_t expected = 0;
    for (const Step& step : steps) {
        if (step.after > 0.0) Advance(step.after);
        FactionIslandClientState::Request(step.forced);
        // A running total, so a missing or extra packet fails at its own step and not only at the
        // end.
        expected += step.sent ? 1 : 0;
        EXPECT_EQ(recorder.Count(PacketType::FactionIslandStateRequest), expected);
    }
}

TEST_F(FactionStoreTest, TowerUpgradesOutsideTheByteAreNotSent) {
    recorder.Capture<FactionIslandUpgradeRequest>();
    // 255 is the highest index that fits the byte. Cut down to a byte, -1 would become 255 and 256
    // would become 0, so an unchecked value would upgrade a different tower. Both must be refused
    // before anything is sent.
    FactionIslandClientState::SendUpgrade(255);
    EXPECT_EQ(recorder.Last<FactionIslandUpgradeRequest>().BastionIndex, 255);
    FactionIslandClientState::SendUpgrade(-1);
    FactionIslandClientState::SendUpgrade(256);
    EXPECT_EQ(recorder.Count(PacketType::FactionIslandUpgradeRequest), 1u);
    EXPECT_TRUE(log.Contains("[FactionIslandClientState] Tower index -1 out of range; upgrade not sent"));
}

TEST_F(FactionStoreTest, IslandDataVersionMovesOnEveryStateAndReset) {
    // Compared with its starting value because the counter isn't set back by Reset. The state and
    // the reset each add one, so code that remembers the last version notices the reset too.
    const std::uint32_t before = FactionIslandClientState::DataVersion();
    FactionIslandState state;
    state.Active = true;
    state.Towers = {{0, 10, 20}};
    FactionIslandClientState::OnState(state);
    EXPECT_TRUE(FactionIslandClientState::HasState());
    EXPECT_EQ(FactionIslandClientState::State(), state);
    FactionIslandClientState::Reset();
    EXPECT_EQ(FactionIslandClientState::DataVersion(), before + 2);
    EXPECT_FALSE(FactionIslandClientState::HasState());
    EXPECT_EQ(FactionIslandClientState::State(), FactionIslandState{});
}

TEST_F(FactionStoreTest, TreasuryResultsReachTheUpgradeEventOnlyForFactionUpgrades) {
    // A second log keeps the forwarded events apart from the plain results, so each can be counted
    // on its own.
    statetest::EventLog upgrades;
    events.Watch(IslandTreasuryClientState::OnResult, "Result");
    upgrades.Watch(FactionIslandClientState::OnUpgradeResult(), "Upgrade");
    const IslandTreasuryAction actions[] = {IslandTreasuryAction::FactionUpgrade, IslandTreasuryAction::Upgrade,
                                            IslandTreasuryAction::Deposit};
    // All three actions raise OnResult, but only the first is passed on as an upgrade. With the
    // one sent after the reset that makes four results and two upgrades.
    for (const auto action : actions) IslandTreasuryClientState::HandleResult({action, "k", {}});
    FactionIslandClientState::Reset();  // the forwarder survives resets
    IslandTreasuryClientState::HandleResult({IslandTreasuryAction::FactionUpgrade, "k", {}});
    EXPECT_EQ(events.entries, (Strings{"Result", "Result", "Result", "Result"}));
    EXPECT_EQ(upgrades.entries, (Strings{"Upgrade", "Upgrade"}));
}

// --- island treasury --------------------------------------------------------------------------------------

TEST_F(FactionStoreTest, TreasuryCountsOnlyWhileInTheGuildItArrivedIn) {
    IslandTreasuryState owned;
    owned.Owns = true;

    // The store notes the own guild at the moment the state arrives, here none. Joining guild 7
    // afterwards doesn't make that older state valid.
    IslandTreasuryClientState::HandleState(owned);  // no guild: stored, not shown
    EXPECT_FALSE(IslandTreasuryClientState::Has());
    JoinGuild(7);
    EXPECT_FALSE(IslandTreasuryClientState::Has());

    IslandTreasuryClientState::HandleState(owned);
    EXPECT_TRUE(IslandTreasuryClientState::Has());
    EXPECT_TRUE(IslandTreasuryClientState::OwnsIsland());
    // The stored state still says the island is owned, but it arrived in guild 7. Moving to guild
    // 8 hides it at once, without waiting for a new state.
    JoinGuild(8);
    EXPECT_FALSE(IslandTreasuryClientState::OwnsIsland());
    JoinGuild(0);
    EXPECT_FALSE(IslandTreasuryClientState::Has());
}

TEST_F(FactionStoreTest, TreasuryStateSendsTheQueuedRequest) {
    events.Watch(IslandTreasuryClientState::OnState, "State");
    // The second request finds the first still unanswered and is kept, not dropped. The first
    // answer then sends it, which makes the count 2; the second answer finds nothing waiting and
    // sends no more.
    IslandTreasuryClientState::SendStateRequest();
    IslandTreasuryClientState::SendStateRequest();
    EXPECT_EQ(recorder.Count(PacketType::IslandTreasuryStateRequest), 1u);
    IslandTreasuryClientState::HandleState({});
    EXPECT_EQ(recorder.Count(PacketType::IslandTreasuryStateRequest), 2u);
    IslandTreasuryClientState::HandleState({});
    EXPECT_EQ(recorder.Count(PacketType::IslandTreasuryStateRequest), 2u);
    EXPECT_EQ(events.entries, (Strings{"State", "State"}));
}

// --- world map ----------------------------------------------------------------------------------------------

TEST_F(FactionStoreTest, OwnerSnapshotReplacesTheIslandsAndALaterEntryWins) {
    events.Watch(WorldMapClientState::Changed, "Changed");
    // Live events raise Changed but don't count as map data; HasData turns true only with an owner
    // snapshot.
    WorldMapClientState::OnLiveEvents({});
    EXPECT_FALSE(WorldMapClientState::HasData());

    // Island 3 is listed twice and the later entry, with tag B, must win.
    WorldMapClientState::OnSnapshot({{3, 5, 9, "A", 1}, {3, 5, 10, "B", 2}, {4, 5, 11, "C", 3}});
    WorldMapIsland island;
    ASSERT_TRUE(WorldMapClientState::TryGetIsland(3, island));
    EXPECT_EQ(island.Tag, "B");
    EXPECT_TRUE(WorldMapClientState::HasData());

    // An empty snapshot is a full replacement too, so island 4 must be gone afterwards instead of
    // surviving from the previous list.
    WorldMapClientState::OnSnapshot({});
    EXPECT_FALSE(WorldMapClientState::TryGetIsland(4, island));
    WorldMapClientState::Reset();
    EXPECT_FALSE(WorldMapClientState::HasData());
    // One event each for the live list, the two snapshots and the reset.
    EXPECT_EQ(events.entries, (Strings{"Changed", "Changed", "Changed", "Changed"}));
}

TEST_F(FactionStoreTest, LiveEventsOfAMapAtATime) {
    const std::int64_t now = 1000;
    // The first number is the map, the second the kind, with 1 for a battle, and the last the end
    // time. The third differs between the two battles of map 5, so the comparison can tell which
    // one was kept.
    const WorldMapLiveEvent battle{5, 1, 0, 0, 2000};
    const WorldMapLiveEvent earlierBattle{5, 1, 9, 0, 3000};
    const WorldMapLiveEvent raid{5, 2, 1, 1, 2000};
    const WorldMapLiveEvent grand{5, 3, 2, 0, 2500};
    const WorldMapLiveEvent expired{6, 2, 0, 0, 1000};  // ends exactly now: not current
    const WorldMapLiveEvent battle6{6, 1, 0, 0, 5000};
    // The earlier battle ends later, at 3000 against 2000, yet it is the one replaced: the place
    // in the list decides, not the end time.
    WorldMapClientState::OnLiveEvents({earlierBattle, battle, raid, grand, expired, battle6});

    using Events = std::vector<WorldMapLiveEvent>;
    struct Row {
        std::int32_t map;
        bool inMatch;
        std::int64_t at;
        Events expected;
    };
    // An event is gone at its exact end time, so at 2000 the raid drops out and at 2500 the grand
    // event does too. The empty result at 2500 also shows that the replaced battle is really gone:
    // it would run until 3000 and, with no other event left, would be returned as it is on map 6.
    const Row rows[] = {
        {5, true, now, {battle}},        // the later battle event of the map replaced the earlier
        {5, false, now, {raid, grand}},  // outside a match: the others in order
        {5, false, 2000, {grand}},      {5, false, 2500, {}},
        {6, false, now, {battle6}},  // only an expired other event: the battle
        {6, true, now, {battle6}},      {7, false, now, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.map << " " << row.inMatch << " " << row.at);
        // The list starts with a leftover entry, so a call that only appended would fail, most
        // plainly on map 7, which has no events.
        Events out{raid};
        WorldMapClientState::GetLiveEvents(row.map, row.at, row.inMatch, out);
        EXPECT_EQ(out, row.expected);
    }
    // AnyLive ignores end times until the next list.
    EXPECT_TRUE(WorldMapClientState::AnyLive());
    WorldMapClientState::OnLiveEvents({expired});
    EXPECT_TRUE(WorldMapClientState::AnyLive());
    WorldMapClientState::OnLiveEvents({});
    EXPECT_FALSE(WorldMapClientState::AnyLive());
}

}  // namespace
