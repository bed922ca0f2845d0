// The local server's faction population, the guilds' faction votes and the
// island treasury's bastions, bonus and abandoning, with scripted players over
// loopback, and the config sections that set them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Log.h"
#include "protocol/FactionPackets.h"
#include "protocol/GuildPackets.h"
#include "protocol/SessionPackets.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerFactionVote.h"
#include "server/LocalServerGuilds.h"
#include "server/LocalServerTreasury.h"
#include "server/tests/LocalServerTestSupport.h"
#include "world/GameConstants.h"

namespace QELT::Testing::TestSupport {

using namespace QELT::Server;
namespace {

using Packets::GuildFactionVoteRequest;
using Packets::IslandOwnerBonusKind;
using Packets::IslandTreasuryAction;

// One text that sets both sections must come back value by value, then each of eight bad texts
// must be refused with a message that names the offending line.
TEST(LocalServerFactionVoteConfigTest, TheSectionsSetTheirSettingsAndRefuseBadValues) {
    std::string error;
    const auto config = LocalServerConfig::Parse("[treasury]\n"
                                                 "bastions = 3\n"
                                                 "upgrade_costs = 100, 200\n"
                                                 "bonus = 1 10\n"
                                                 "bonus = 4 5\n"
                                                 "abandon_locked = true\n"
                                                 "[faction_vote]\n"
                                                 "required_captain_level = 15\n"
                                                 "window_enabled = yes\n"
                                                 "window_open_hour_utc = 20\n"
                                                 "window_close_hour_utc = 2\n"
                                                 "population_lock_pct = 40\n",
                                                 error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->Treasury.Bastions, 3);
    EXPECT_EQ(config->Treasury.UpgradeCosts, (std::vector<std::int64_t>{100, 200}));
    // A repeated bonus key adds to the list instead of replacing the line before it: "1 10" and "4
    // 5" give two pairs of kind and percent, in the order of the text.
    EXPECT_EQ(config->Treasury.BonusOptions,
              (std::vector<std::pair<std::uint8_t, std::uint8_t>>{{1, 10}, {4, 5}}));
    EXPECT_TRUE(config->Treasury.AbandonLocked);
    EXPECT_EQ(config->FactionVote.RequiredCaptainLevel, 15);
    EXPECT_TRUE(config->FactionVote.WindowEnabled);
    // An opening hour after the closing hour is accepted, since 20 to 2 means a window that runs
    // across midnight.
    EXPECT_EQ(config->FactionVote.WindowOpenHourUtc, 20);
    EXPECT_EQ(config->FactionVote.WindowCloseHourUtc, 2);
    EXPECT_EQ(config->FactionVote.PopulationLockPct, 40);

    // Each text breaks one rule: a bastion count of 9 or 0, a negative cost, five costs, a bonus
    // of kind 5 or without its percent, an hour of 24, a share of 0.
    for (const char* bad : {"[treasury]\nbastions = 9\n", "[treasury]\nbastions = 0\n",
                            "[treasury]\nupgrade_costs = 1, -2\n", "[treasury]\nupgrade_costs = 1, 2, 3, 4, 5\n",
                            "[treasury]\nbonus = 5 10\n", "[treasury]\nbonus = 1\n",
                            "[faction_vote]\nwindow_open_hour_utc = 24\n", "[faction_vote]\npopulation_lock_pct = 0\n"}) {
        SCOPED_TRACE(bad);
        // Cleared for each text, so that a message left by the previous one cannot satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(LocalServerConfig::Parse(bad, error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

// Both players start in faction 1 and in guild SEA, which holds the island of map 1. The helpers
// send one request and return its answer, so a test reads as a sequence of questions and replies.
class LocalServerFactionVoteTest : public LocalServerFixture {
protected:
    engine::LogCapture log;
    ScriptedClient dev;     // the captain, level 10
    ScriptedClient second;  // a sailor, level 1

    // Only fills the config and starts nothing: a test may still change accounts, guilds or
    // settings, and must do so before its StartServer.
    void SetUp() override {
        for (auto& seed : config.Accounts) seed.FactionId = 1;
        config.Guilds.push_back({"SEA", 1, {1, 2}});
        LocalIslandSeed home;
        home.GuildTag = "SEA";
        home.MapId = 1;
        home.X = 10.0f;  // the first bastion 10 units from the ships' start, the third 70
        // Chosen to run out during the upgrades: 250 pays for two at 100 each, leaving 150 and
        // then 50, and neither remainder covers the 200 of the next tier.
        home.Balance = 250;
        home.Cap = 1000;
        config.Islands.push_back(home);
        config.Treasury.Bastions = 3;
        config.Treasury.UpgradeCosts = {100, 200};
        // Pairs of kind and percent. Kind 3 is left out, so that a test can ask for a bonus that
        // is not on offer.
        config.Treasury.BonusOptions = {{1, 10}, {2, 15}, {4, 5}};
    }

    // Discards the messages of this type that have already arrived. Called before an action, it
    // keeps an older message from being taken for the action's effect.
    static void Drain(ScriptedClient& client, PacketType type) {
        while (client.TakeMessage(static_cast<std::uint16_t>(type))) {
        }
    }
    // Takes the oldest message of the reply type, so one the server pushed earlier and nobody took
    // would be returned as the answer. Without a reply the test is marked failed but goes on with
    // a default Reply, which keeps the later checks from reading an empty optional.
    template <class Reply, class Request>
    Reply Ask(ScriptedClient& client, PacketType type, const Request& request, PacketType replyType) {
        client.Send(type, request);
        EXPECT_TRUE(WaitFor(client, replyType)) << static_cast<int>(replyType);
        return client.Take<Reply>(replyType).value_or(Reply{});
    }
    // The server answers an operation with the vote's state whether or not it took effect, so a
    // refusal shows only as a state that did not change. The target matters to OpStart; the other
    // operations here leave it at 0.
    Packets::GuildFactionVoteState Vote(ScriptedClient& client, std::uint8_t op, std::uint8_t target = 0) {
        return Ask<Packets::GuildFactionVoteState>(client, PacketType::GuildFactionVoteRequest,
                                                   GuildFactionVoteRequest{op, target},
                                                   PacketType::GuildFactionVoteState);
    }
    Packets::GuildFactionVoteState VoteState(ScriptedClient& client) {
        return Ask<Packets::GuildFactionVoteState>(client, PacketType::GuildFactionVoteStateRequest,
                                                   Packets::GuildFactionVoteStateRequest{},
                                                   PacketType::GuildFactionVoteState);
    }
    Packets::FactionPopulationState Population(ScriptedClient& client) {
        return Ask<Packets::FactionPopulationState>(client, PacketType::FactionPopulationRequest,
                                                    Packets::FactionPopulationRequest{},
                                                    PacketType::FactionPopulationState);
    }
    // Drains first because this state also arrives unasked, for instance when a guild is given an
    // island; the answer must be the one to this request.
    Packets::IslandTreasuryState Treasury(ScriptedClient& client) {
        Drain(client, PacketType::IslandTreasuryState);
        return Ask<Packets::IslandTreasuryState>(client, PacketType::IslandTreasuryStateRequest,
                                                 Packets::IslandTreasuryStateRequest{},
                                                 PacketType::IslandTreasuryState);
    }
    // Upgrading, choosing a bonus and abandoning share one result message; its Action tells them
    // apart and its LocKey tells the outcome.
    template <class Request>
    Packets::IslandTreasuryResult Act(ScriptedClient& client, PacketType type, const Request& request) {
        return Ask<Packets::IslandTreasuryResult>(client, type, request, PacketType::IslandTreasuryResult);
    }
};

TEST_F(LocalServerFactionVoteTest, PopulationCountsLevelsAndClosesAFactionAboveItsShare) {
    // The second player leaves both the faction and the guild of the first, so that each faction's
    // sum rests on a single player: level 10 in faction 1, level 1 in faction 2.
    config.Accounts[1].FactionId = 2;
    config.Guilds.back().Members = {1};
    StartServer();
    EnterWorld(dev);
    EnterWorld(second, "second@localhost", "second-password");
    // 10 of 11 level points are the sapphire's: closed to the emerald player, open to its own.
    const auto forSecond = Population(second);
    EXPECT_EQ(forSecond.Faction1Lp, 10);
    EXPECT_EQ(forSecond.Faction2Lp, 1);
    EXPECT_EQ(forSecond.Faction3Lp, 0);
    // Faction 1 holds 10 of 11 points, about 91 percent, faction 2 about 9 and faction 3 none, so
    // only the first is closed to this player.
    EXPECT_FALSE(forSecond.Faction1Reachable);
    EXPECT_TRUE(forSecond.Faction2Reachable);
    EXPECT_TRUE(forSecond.Faction3Reachable);
    EXPECT_EQ(forSecond.OwnGuildLp, 0);
    const auto forDev = Population(dev);
    // Reachability depends on who asks: the faction closed to the other player stays open to its
    // own member.
    EXPECT_TRUE(forDev.Faction1Reachable);
    EXPECT_EQ(forDev.OwnGuildLp, 10);
}

// Follows one vote from start through approval to apply. Both clients are sent states they did not
// ask for, so each push has to be taken or drained before that client's next request, or Ask would
// return it as the reply.
TEST_F(LocalServerFactionVoteTest, AGuildChangesFactionWhenEveryMemberAgreedAndTheCaptainApplies) {
    StartServer();
    EnterWorld(dev);
    EnterWorld(second, "second@localhost", "second-password");
    auto state = VoteState(dev);
    EXPECT_EQ(state.GuildId, server->Guilds().GuildOf(1)->Id);
    EXPECT_EQ(state.CurrentFactionId, 1);
    EXPECT_TRUE(state.CanStart);
    EXPECT_EQ(state.CaptainLevel, 10);
    EXPECT_FALSE(VoteState(second).CanStart);  // a sailor

    // A sailor's start and a start for the own faction change nothing.
    EXPECT_FALSE(Vote(second, GuildFactionVoteRequest::OpStart, 3).VoteActive);
    // Faction 1 is the guild's current one, so even the captain cannot start a vote for it.
    EXPECT_FALSE(Vote(dev, GuildFactionVoteRequest::OpStart, 1).VoteActive);

    state = Vote(dev, GuildFactionVoteRequest::OpStart, 3);
    ASSERT_TRUE(state.VoteActive);
    EXPECT_EQ(state.TargetFactionId, 3);
    EXPECT_FALSE(state.CanApply);  // the sailor has not agreed
    ASSERT_EQ(state.Members.size(), 2u);
    // Starting the vote counts as the captain's own approval; no OpApprove was sent for it.
    EXPECT_TRUE(state.Members[0].Approved);
    EXPECT_FALSE(state.Members[1].Approved);
    // The sailor heard of it.
    ASSERT_TRUE(WaitFor(second, PacketType::GuildFactionVoteState));
    // The sailor's earlier replies were all taken by their requests, so this is the push caused by
    // the captain's start. It is taken before the sailor's next request for the same reason.
    const auto pushed = second.Take<Packets::GuildFactionVoteState>(PacketType::GuildFactionVoteState);
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(pushed->VoteActive);
    EXPECT_TRUE(pushed->CanApprove);
    EXPECT_FALSE(pushed->CanCancel);
    // An apply from the sailor does not end the vote: the approval that follows still finds it
    // running.
    EXPECT_FALSE(Vote(second, GuildFactionVoteRequest::OpApply).CanApply);

    EXPECT_TRUE(Vote(second, GuildFactionVoteRequest::OpApprove).Members[1].Approved);
    // The sailor's approval is pushed to the captain too. Waiting for it before draining matters:
    // if it came in after the drain, the apply below could read it as its own answer.
    ASSERT_TRUE(WaitFor(dev, PacketType::GuildFactionVoteState));
    Drain(dev, PacketType::GuildFactionVoteState);
    // Emptied so that the count of updates further down starts at zero and covers only what the
    // apply sends.
    Drain(dev, PacketType::FactionGuildUpdate);
    state = Vote(dev, GuildFactionVoteRequest::OpApply);
    EXPECT_FALSE(state.VoteActive);
    EXPECT_EQ(state.CurrentFactionId, 3);
    EXPECT_FALSE(state.CanStart);  // the guild's cooldown runs
    // The guild's next change lies more than a day after the test's clock.
    EXPECT_GT(state.GuildChangeAvailableAtUnixMs, now + LocalServerFactionVote::DayMs);
    // The change must reach both the guild and the account of a member who did not apply it
    // himself; the two are looked up separately.
    EXPECT_EQ(server->Guilds().GuildOf(2)->FactionId, 3);
    EXPECT_EQ(server->Accounts().FindById(2)->FactionId, 3);
    ASSERT_TRUE(Step(dev, [&] { return CountOf(dev, PacketType::FactionGuildUpdate) >= 2; }));
    const auto update = dev.Take<Packets::FactionGuildUpdate>(PacketType::FactionGuildUpdate);
    ASSERT_TRUE(update);
    EXPECT_EQ(update->FactionId, 3);
}

TEST_F(LocalServerFactionVoteTest, TheCaptainsLevelAndTheWindowAreConditions) {
    // Five above the captain's level of 10, so the level alone bars a start that the previous test
    // allowed.
    config.FactionVote.RequiredCaptainLevel = 15;
    StartServer();
    EnterWorld(dev);
    auto state = VoteState(dev);
    EXPECT_EQ(state.RequiredCaptainLevel, 15);
    EXPECT_FALSE(state.CanStart);
    EXPECT_FALSE(Vote(dev, GuildFactionVoteRequest::OpStart, 2).VoteActive);
    EXPECT_FALSE(state.WindowEnabled);
    // With the window switched off the state reports it as open, so it does not hold back a vote.
    EXPECT_TRUE(state.WindowOpen);

    // The window's arithmetic is checked directly, without the server or its clock: WindowOpenAt
    // takes the settings and a time in milliseconds.
    LocalFactionVoteSettings window;
    window.WindowEnabled = true;
    window.WindowOpenHourUtc = 22;
    window.WindowCloseHourUtc = 2;  // across midnight
    const std::int64_t hour = 60 * 60 * 1000;
    // Only the hour of the day counts, the opening hour is inside and the closing hour outside.
    // With 22 to 2, hour 22 is open, hour 1 of the next day (25 hours in) is open, and hour 2 is
    // closed.
    struct Case {
        std::int64_t at;
        bool open;
    } cases[] = {{21 * hour, false}, {22 * hour, true}, {LocalServerFactionVote::DayMs + hour, true},
                 {2 * hour, false}, {12 * hour + 5, false}};
    for (const Case& c : cases) EXPECT_EQ(LocalServerFactionVote::WindowOpenAt(window, c.at), c.open) << c.at;
}

TEST_F(LocalServerFactionVoteTest, OfficersUpgradeNearTheirBastionsPickABonusAndAbandon) {
    StartServer();
    EnterWorld(dev);
    EnterWorld(second, "second@localhost", "second-password");
    // Three bastions on the map, the guild's.
    Barrier(dev);
    // Bastion ids count down from FirstBastionId, so an id at or below it, together with the
    // guild's tag, picks the bastions out of the other entries.
    int bastions = 0;
    while (auto entry = dev.Take<Packets::EntityEnterAOI>(PacketType::EntityEnterAOI))
        if (entry->EntityId <= LocalServerTreasury::FirstBastionId && entry->GuildTag == "SEA") ++bastions;
    EXPECT_EQ(bastions, 3);

    auto state = Treasury(dev);
    EXPECT_EQ(state.Tiers, (std::vector<std::uint8_t>{1, 1, 1}));
    EXPECT_EQ(state.NextCosts, (std::vector<std::int64_t>{100, 100, 100}));
    // A bonus is in force before any officer has chosen one.
    EXPECT_EQ(state.OwnerBonus, IslandOwnerBonusKind::NpcDamage);
    ASSERT_EQ(state.BonusOptions.size(), 3u);
    EXPECT_EQ(state.BonusOptions[1].Percent, 15);

    struct Upgrade {
        ScriptedClient* who;
        std::uint8_t index;
        const char* key;
        // The treasury's balance after the step; for a refusal it equals that of the step before.
        std::int64_t balance;
    };
    // The steps share one treasury and depend on their order: 250 pays 100 for bastion 0 and
    // leaves 150, too little for its next 200; bastion 1 takes 100 and leaves 50. Index 7 lies
    // past the three bastions, and the sailor is refused for his rank while the money would
    // suffice.
    const Upgrade steps[] = {
        {&second, 0, LocalServerTreasury::NotOfficerKey, 250},
        {&dev, 7, LocalServerTreasury::InvalidKey, 250},
        {&dev, 0, LocalServerTreasury::UpgradedKey, 150},
        {&dev, 0, LocalServerTreasury::UpgradeShortKey, 150},  // tier 2 costs 200
        {&dev, 1, LocalServerTreasury::UpgradedKey, 50},
        {&dev, 1, LocalServerTreasury::UpgradeShortKey, 50},
    };
    Drain(second, PacketType::DesignChangedEvent);
    for (const Upgrade& s : steps) {
        SCOPED_TRACE(s.index);
        const auto result = Act(*s.who, PacketType::BastionUpgradeRequest, Packets::BastionUpgradeRequest{s.index});
        EXPECT_EQ(result.Action, IslandTreasuryAction::Upgrade);
        EXPECT_EQ(result.LocKey, s.key);
        EXPECT_EQ(Treasury(dev).Balance, s.balance);
    }
    state = Treasury(dev);
    EXPECT_EQ(state.Tiers, (std::vector<std::uint8_t>{2, 2, 1}));
    // Each price belongs to the bastion's own tier: the two raised ones now cost 200, the
    // untouched third still 100.
    EXPECT_EQ(state.NextCosts, (std::vector<std::int64_t>{200, 200, 100}));
    // The map saw each bastion that went up rebuilt to its tier: a design change
    // (49: the bastion's id, then its model, i32 each), none for a refusal.
    Barrier(second);
    // Builds the expected body by hand, lowest byte first. The cast to unsigned keeps the bit
    // pattern of a negative number, so -1 becomes four bytes of 255.
    const auto change = [](std::int32_t id, std::int32_t design) {
        std::vector<std::uint8_t> b;
        for (const std::int32_t v : {id, design})
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return b;
    };
    std::vector<std::vector<std::uint8_t>> changes;
    while (auto message = second.TakeMessage(static_cast<std::uint16_t>(PacketType::DesignChangedEvent)))
        changes.push_back(message->Body);
    const std::int32_t tier2 = QELT::World::GameConstants::DesignIds::BastionT2;
    const std::int32_t first = LocalServerTreasury::FirstBastionId;
    // Exactly two changes, in the order of the successful upgrades; the second bastion's id is one
    // below the first's.
    EXPECT_EQ(changes, (std::vector<std::vector<std::uint8_t>>{change(first, tier2), change(first - 1, tier2)}));

    // The bonus: an offered kind only, by an officer.
    EXPECT_EQ(Act(dev, PacketType::IslandOwnerBonusSelectRequest,
                  Packets::IslandOwnerBonusSelectRequest{IslandOwnerBonusKind::LevelPoints})
                  .LocKey,
              LocalServerTreasury::InvalidKey);
    // Silver is on offer, so this refusal comes from the sailor's rank and not from the choice.
    EXPECT_EQ(Act(second, PacketType::IslandOwnerBonusSelectRequest,
                  Packets::IslandOwnerBonusSelectRequest{IslandOwnerBonusKind::Silver})
                  .LocKey,
              LocalServerTreasury::NotOfficerKey);
    const auto chosen = Act(dev, PacketType::IslandOwnerBonusSelectRequest,
                            Packets::IslandOwnerBonusSelectRequest{IslandOwnerBonusKind::Silver});
    EXPECT_EQ(chosen.Action, IslandTreasuryAction::SelectBonus);
    EXPECT_EQ(chosen.LocKey, LocalServerTreasury::BonusSelectedKey);
    // The second argument is the percent configured for the chosen kind, 15 from the pair {2, 15},
    // sent as text.
    EXPECT_EQ(chosen.LocArgs, (std::vector<std::string>{"loc:guild.bastions.bonus.silver", "15"}));
    EXPECT_EQ(Treasury(dev).OwnerBonus, IslandOwnerBonusKind::Silver);

    // Abandoning: the bastions leave the map and the guild holds nothing.
    EXPECT_EQ(Act(dev, PacketType::IslandAbandonRequest, Packets::IslandAbandonRequest{5}).LocKey,
              LocalServerTreasury::NoIslandKey);
    // Clears earlier departures, so that the three awaited below are the bastions removed by
    // abandoning.
    Drain(second, PacketType::EntityLeaveAOI);
    const auto abandoned = Act(dev, PacketType::IslandAbandonRequest, Packets::IslandAbandonRequest{1});
    EXPECT_EQ(abandoned.Action, IslandTreasuryAction::Abandon);
    EXPECT_EQ(abandoned.LocArgs, (std::vector<std::string>{"map:1"}));
    EXPECT_FALSE(Treasury(dev).Owns);
    ASSERT_TRUE(Step(second, [&] { return CountOf(second, PacketType::EntityLeaveAOI) >= 3; }));
}

TEST_F(LocalServerFactionVoteTest, AnIslandChangesHandsWithItsBastionsAndALockedOneStays) {
    config.Treasury.AbandonLocked = true;
    // Splits the players into two guilds, so that the island can pass from one to the other and
    // each side can be asked what it holds.
    config.Guilds.back().Members = {1};
    config.Guilds.push_back({"OAK", 1, {2}});
    StartServer();
    EnterWorld(dev);
    EnterWorld(second, "second@localhost", "second-password");
    EXPECT_TRUE(Treasury(dev).AbandonLocked);
    // The captain of the owning guild asks for the right map, so the lock is what refuses him.
    EXPECT_EQ(Act(dev, PacketType::IslandAbandonRequest, Packets::IslandAbandonRequest{1}).LocKey,
              LocalServerTreasury::AbandonLockedKey);
    EXPECT_FALSE(Treasury(second).Owns);

    // The second player was already shown the bastions under SEA when he entered; with those
    // entries gone, three new ones prove that they were sent again under OAK.
    Drain(second, PacketType::EntityEnterAOI);
    // Called on the server directly, not through a player's request. The abandon lock does not
    // prevent this change of owner.
    server->Treasury().GiveIsland(1, "OAK", 1);
    ASSERT_TRUE(Step(second, [&] { return CountOf(second, PacketType::EntityEnterAOI) >= 3; }));
    const auto entry = second.Take<Packets::EntityEnterAOI>(PacketType::EntityEnterAOI);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GuildTag, "OAK");
    const auto won = Treasury(second);
    EXPECT_TRUE(won.Owns);
    EXPECT_EQ(won.Tiers.size(), 3u);
    // The bastions pass to the new owner, but the list of contributors starts empty.
    EXPECT_TRUE(won.Contributors.empty());
    EXPECT_FALSE(Treasury(dev).Owns);

    // A map without an island gets a new one for the winner, with an empty treasury.
    Drain(dev, PacketType::IslandTreasuryState);
    server->Treasury().GiveIsland(4, "SEA", 1);
    // The winner is told without asking. The state was drained just before, so the one awaited
    // here comes from the handover.
    ASSERT_TRUE(Step(dev, [&] { return dev.HasReceived(PacketType::IslandTreasuryState); }));
    const auto fresh = Treasury(dev);
    EXPECT_TRUE(fresh.Owns);
    EXPECT_EQ(fresh.MapId, 4);
    EXPECT_EQ(fresh.Balance, 0);
    // A newly created island takes its cap from the treasury settings, as no island seed describes
    // map 4.
    EXPECT_EQ(fresh.Cap, config.Treasury.WonIslandCap);
}

}  // namespace
}  // namespace QELT::Testing::TestSupport
