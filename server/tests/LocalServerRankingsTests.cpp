// The local server's rankings answers, driven by scripted clients over
// loopback: the rank details of a few hundred accounts, banderas from the
// configured day figures, the bandera holder's port PvP skill, the guild
// boards, season rankings and journal lines of a finished island battle, and
// the journal line of a port fee.
#include <gtest/gtest.h>

#include <numeric>

#include "protocol/AbilityPackets.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/IslandBattlePackets.h"
#include "protocol/ProfilePackets.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerCombat.h"
#include "server/LocalServerEconomy.h"
#include "server/LocalServerIslandBattle.h"
#include "server/LocalServerRankings.h"
#include "server/tests/LocalServerTestSupport.h"
#include "server/tests/RankingsTestSupport.h"

namespace {

using namespace QELT::Server;
using namespace QELT::Testing;
using namespace QELT::Testing::TestSupport;
using Battle = LocalServerIslandBattle;
using Rankings = LocalServerRankings;

// Tests change `config` before StartServer and then move time by writing to `now`, so deadlines
// are reached without real waiting. The helpers build on each other: Journal goes through Ask, and
// Ask sends and then waits in Await.
class LocalServerRankingsTest : public LocalServerFixture {
protected:
    // A reply that does not come is recorded as a failure and replaced by a default Record, so the
    // test goes on and its later checks fail as well. A fatal ASSERT cannot be used here, because
    // it needs a function that returns void.
    template <class Record>
    Record Await(ScriptedClient& client, PacketType type) {
        EXPECT_TRUE(WaitFor(client, type)) << static_cast<int>(type);
        return client.Take<Record>(type).value_or(Record{});
    }
    // Reply comes first in the template list because callers have to name it, while Request is
    // deduced from the argument.
    template <class Reply, class Request>
    Reply Ask(ScriptedClient& client, PacketType type, const Request& request, PacketType replyType) {
        client.Send(type, request);
        return Await<Reply>(client, replyType);
    }
    // Returns void so that ASSERT_TRUE compiles. A failed login leaves only this helper; the
    // calling test carries on.
    void LogIn(ScriptedClient& client, const std::string& email, const std::string& password) {
        Secure(client);
        ASSERT_TRUE(Login(client, email, password).Success);
    }
    std::vector<Packets::JournalEntry> Journal(ScriptedClient& client, Packets::JournalCategory category) {
        return Ask<Packets::JournalResponse>(client, PacketType::JournalRequest, Packets::JournalRequest{category},
                                             PacketType::JournalResponse)
            .Entries;
    }
};

TEST_F(LocalServerRankingsTest, RankDetailsCutAFewHundredAccountsIntoSixteenTiers) {
    config = ManyAccountsConfig();
    StartServer();
    ScriptedClient dev;
    LogIn(dev, "dev@localhost", "dev-password");
    const auto d = Ask<Packets::RankDetailsResponse>(dev, PacketType::RankDetailsRequest, Packets::RankDetailsRequest{},
                                                     PacketType::RankDetailsResponse);
    EXPECT_EQ(d.Status, Packets::RankDetailsStatus::Ok);
    // The two accounts beyond the seeded sailors are ranked too, so they belong in the population.
    EXPECT_EQ(d.Population, SeededSailors + 2);
    EXPECT_EQ(d.Amounts, (std::vector<std::int64_t>{10, 0, 0, 0, 0}));
    EXPECT_EQ(d.Weights, (std::vector<double>(Rankings::Weights.begin(), Rankings::Weights.end())));
    // Only the first amount is non-zero, so its part alone makes up the total: 100 + 0 + 0 + 0 + 0
    // gives the 100 rank points checked next.
    EXPECT_EQ(d.Parts, (std::vector<std::int64_t>{100, 0, 0, 0, 0}));
    EXPECT_EQ(d.RankPoints, 100);
    ASSERT_EQ(d.Cutoffs.size(), 16u);
    ASSERT_EQ(d.TierCounts.size(), 16u);
    // Each ranked account falls in exactly one tier, so the sixteen counts add up to the
    // population.
    EXPECT_EQ(std::accumulate(d.TierCounts.begin(), d.TierCounts.end(), 0), d.Population);
    std::int64_t below = 0;
    // Works out the expected tier from the cutoffs in the reply. Tier 1 is the floor and needs no
    // cutoff; after that the highest tier whose cutoff is not above the rank points wins. With
    // cutoffs of 50, 90 and 120 for tiers 2 to 4, 100 points would give tier 3.
    int own = 1;
    for (int t = 2; t <= 16; ++t) {
        const std::int64_t c = d.Cutoffs[t - 1];
        // A cutoff of zero or less marks a tier without a usable threshold. It is skipped, so the
        // strict ordering is checked only between the cutoffs that remain.
        if (c <= 0) continue;
        EXPECT_GT(c, below) << t;
        below = c;
        if (c <= d.RankPoints) own = t;
    }
    // Without this, a reply whose cutoffs are all zero would skip every pass of the loop and still
    // look well ordered.
    EXPECT_GT(below, 0);
    EXPECT_EQ(d.Tier, own);
    EXPECT_GT(d.TierCounts[15], 0);
    EXPECT_GE(d.ComputedAtMs, now);
    // Recomputes fall on whole multiples of the period and not one period after the last
    // computation. If the last one ran at 2.5 periods, the next is due at 3.
    EXPECT_EQ(d.NextRecomputeAtMs % Rankings::RecomputeEveryMs, 0);
    EXPECT_GT(d.NextRecomputeAtMs, d.ComputedAtMs);
}

TEST_F(LocalServerRankingsTest, BanderasComeFromTheConfiguredDayFigures) {
    config = ManyAccountsConfig(20);
    StartServer();
    // The expected bandera follows from sinks divided by deaths, but only once the minimum number
    // of deaths is reached. Below it the status tells no deaths at all apart from too few.
    struct Case {
        int sailor;
        Packets::BanderaDetailsStatus status;
        int bandera;
    } cases[] = {
        {0, Packets::BanderaDetailsStatus::Inactive, 0},   // no deaths
        {1, Packets::BanderaDetailsStatus::FewDeaths, 0},  // 5 deaths
        {2, Packets::BanderaDetailsStatus::Ok, 2},         // 10 sinks over 10 deaths: KDA 1.0
        {6, Packets::BanderaDetailsStatus::Ok, 4},         // 30 over 10: 3.0
        {7, Packets::BanderaDetailsStatus::Ok, 3},         // 35 over 15: 2.33
    };
    for (const Case& c : cases) {
        ScriptedClient client;
        LogIn(client, "sailor" + std::to_string(c.sailor) + "@localhost", "sailor-password");
        const auto d = Ask<Packets::BanderaDetailsResponse>(client, PacketType::BanderaDetailsRequest,
                                                            Packets::BanderaDetailsRequest{},
                                                            PacketType::BanderaDetailsResponse);
        EXPECT_EQ(d.Status, c.status) << c.sailor;
        EXPECT_EQ(d.Bandera, c.bandera) << c.sailor;
        // The minimum, the cutoffs and the population are the same in each reply, including those
        // to sailors 0 and 1, who are not part of that population themselves.
        EXPECT_EQ(d.MinDeaths, 10);
        EXPECT_EQ(d.Cutoffs.size(), 5u);
        EXPECT_EQ(std::accumulate(d.Counts.begin(), d.Counts.end(), 0), d.Population);
        EXPECT_EQ(d.Population, 10);  // the sailors with 10 or 15 deaths
        client.Disconnect();
    }
}

TEST_F(LocalServerRankingsTest, TheTopBanderaHoldsThePortPvpSkillForOneWindow) {
    config.Accounts[0].BanderaDayDeaths = 10;
    // Sinks are configured in thousandths: 45'000 is 45 sinks, and 45 over 10 deaths is the 4.5.
    config.Accounts[0].BanderaDaySinksMilli = 45'000;  // KDA 4.5: tier 5
    config.BanderaPvpDurationMs = 5000;
    StartServer();
    using Reason = Packets::BanderaPvpActivateReason;
    using Status = Packets::BanderaPvpSkillStatus;
    ScriptedClient holder;
    ScriptedClient other;
    LogIn(holder, "dev@localhost", "dev-password");
    // The holder gets this state after login without asking. Taking it here also removes it, so
    // the wait after the activation sees the new state and not this one.
    const auto pushed = Await<Packets::BanderaPvpSkillState>(holder, PacketType::BanderaPvpSkillState);
    EXPECT_EQ(pushed.Status, Status::Available);
    EXPECT_EQ(pushed.DurationMs, 5000);
    EXPECT_GT(pushed.ExpiresAtMs, now);
    LogIn(other, "second@localhost", "second-password");
    const auto activate = [&](ScriptedClient& client) {
        return Ask<Packets::BanderaPvpActivateResponse>(client, PacketType::BanderaPvpActivateRequest,
                                                        Packets::BanderaPvpActivateRequest{},
                                                        PacketType::BanderaPvpActivateResponse)
            .Reason;
    };
    // The refused attempt comes first, which shows that it does not use up the skill: the holder's
    // activation right after it still succeeds.
    EXPECT_EQ(activate(other), Reason::NotHolder);
    EXPECT_EQ(activate(holder), Reason::Ok);
    const auto active = Await<Packets::BanderaPvpSkillState>(holder, PacketType::BanderaPvpSkillState);
    EXPECT_EQ(active.Status, Status::Active);
    // The window is announced to other players as well as to the holder, and its end has to match
    // the one in the holder's own skill state.
    const auto window = Await<Packets::PortPvpState>(other, PacketType::PortPvpState);
    EXPECT_FALSE(window.MapIds.empty());
    EXPECT_EQ(window.EndsAtMs, active.EndsAtMs);
    EXPECT_EQ(window.ActivatorName, "Developer");
    EXPECT_TRUE(WaitFor(holder, PacketType::PortPvpState));
    holder.Take<Packets::PortPvpState>(PacketType::PortPvpState);
    // The window is still open at this point; a second activation is refused and does not extend
    // it.
    EXPECT_EQ(activate(holder), Reason::AlreadyUsed);

    // The end time itself is already outside the window: moving the clock exactly there closes it.
    // Closing is announced by the same packet type with an empty map list.
    now = active.EndsAtMs;
    const auto closed = Await<Packets::PortPvpState>(other, PacketType::PortPvpState);
    EXPECT_TRUE(closed.MapIds.empty());
    EXPECT_EQ(Await<Packets::BanderaPvpSkillState>(holder, PacketType::BanderaPvpSkillState).Status, Status::Used);
}

TEST_F(LocalServerRankingsTest, AFinishedIslandBattleMakesASeasonDayGuildBoardsAndJournalLines) {
    // Each phase gets its own length, so the clock jumps below can end the freeze, the match and
    // the finale one at a time.
    config.IslandBattleFreezeMs = 1000;
    config.IslandBattleDurationMs = 10000;
    config.IslandBattleFinaleMs = 500;
    config.IslandBattleResultsWindowMs = 60000;
    config.Accounts[0].FactionId = 1;
    config.Accounts[1].FactionId = 1;
    // With one member per guild, a guild's total is simply that player's points, which keeps the
    // boards below easy to work out.
    config.Guilds.push_back({"ORKA", 1, {1}});
    config.Guilds.push_back({"WAVE", 1, {2}});
    StartServer();
    ScriptedClient attacker;
    ScriptedClient defender;
    EnterWorld(attacker);
    EnterWorld(defender, "second@localhost", "second-password");
    // Asked before any battle, so the season day found later must come from the battle played
    // here.
    const auto empty = Ask<Packets::IslandBattleRankingResponse>(
        attacker, PacketType::IslandBattleRankingRequest, Packets::IslandBattleRankingRequest{},
        PacketType::IslandBattleRankingResponse);
    EXPECT_TRUE(empty.Events.empty());

    // The event has to be registered before the sign-ups in the loop below. Each player then signs
    // up for a side, 0 or 1, and is entered, waiting for each answer before the next step.
    attacker.Send(PacketType::IslandBattleRegisterRequest, Packets::IslandBattleRegisterRequest{Battle::EventId, true});
    ASSERT_TRUE(Await<Packets::IslandBattleRegisterResult>(attacker, PacketType::IslandBattleRegisterResult).Success);
    for (auto [client, side] : {std::pair{&attacker, 0}, std::pair{&defender, 1}}) {
        client->Send(PacketType::IslandBattleSignupRequest,
                     Packets::IslandBattleSignupRequest{Battle::EventId, static_cast<std::uint8_t>(side), true});
        ASSERT_TRUE(Await<Packets::IslandBattleSignupResult>(*client, PacketType::IslandBattleSignupResult).Success);
        client->Send(PacketType::IslandBattleEntryAction, Packets::IslandBattleEntryAction{0});
        ASSERT_TRUE(Await<Packets::IslandBattleEntryResult>(*client, PacketType::IslandBattleEntryResult).Success);
    }
    // Kept because its EndsAtMs is the exact moment the clock is set to later to end the match.
    const auto in = Await<Packets::IslandBattleMatchTeleport>(attacker, PacketType::IslandBattleMatchTeleport);
    // The 1000 ms freeze runs out here. The points are awarded only after the start has been seen.
    now += 1000;
    ASSERT_TRUE(WaitFor(attacker, PacketType::IslandBattleMatchStart));
    // The two amounts add up on the season ranking and the total LP board: player 1 gets 30 + 1200
    // = 1230, player 2 gets 50 + 0 = 50.
    ASSERT_TRUE(server->AwardIslandBattlePoints(1, 30, 1200));
    ASSERT_TRUE(server->AwardIslandBattlePoints(2, 50, 0));
    // The end of the match and the end of the finale are separate clock steps, each confirmed by
    // its packet, so the server has handled one phase before time moves to the next.
    now = in.EndsAtMs;
    ASSERT_TRUE(WaitFor(attacker, PacketType::IslandBattleFinale));
    now += 500;
    ASSERT_TRUE(WaitFor(attacker, PacketType::IslandBattleMatchEnd));

    const auto season = Ask<Packets::IslandBattleRankingResponse>(
        attacker, PacketType::IslandBattleRankingRequest, Packets::IslandBattleRankingRequest{},
        PacketType::IslandBattleRankingResponse);
    ASSERT_EQ(season.Events.size(), 1u);
    EXPECT_EQ(season.Events[0].SeasonDay, 1);
    ASSERT_EQ(season.Events[0].Entries.size(), 2u);
    EXPECT_EQ(season.Events[0].Entries[0], (Packets::RankingEntry{1, 1, "ORKA", 1230}));
    EXPECT_EQ(season.Events[0].Entries[1].Tag, "WAVE");
    EXPECT_EQ(season.Events[0].Entries[1].Rank, 2);

    const auto board = [&](Packets::LeaderboardCategory category) {
        return Ask<Packets::LeaderboardResponse>(attacker, PacketType::LeaderboardRequest,
                                                 Packets::LeaderboardRequest{category}, PacketType::LeaderboardResponse)
            .Entries;
    };
    const auto lp = board(Packets::LeaderboardCategory::GuildTotalLp);
    ASSERT_EQ(lp.size(), 2u);
    EXPECT_EQ(lp[0], (Packets::LeaderboardEntry{1, 1, "ORKA", 1230, 0}));
    // This board counts only the first of the two awarded amounts, so the order turns round: WAVE
    // leads with 50 against ORKA's 30.
    const auto bp = board(Packets::LeaderboardCategory::GuildTotalBp);
    ASSERT_EQ(bp.size(), 2u);
    EXPECT_EQ(bp[0].Name, "WAVE");
    EXPECT_EQ(bp[0].Score, 50);

    const auto lines = Journal(attacker, Packets::JournalCategory::Activity);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Kind, Packets::JournalKind::IslandBattle);
    EXPECT_EQ(lines[0].Result, static_cast<std::int16_t>(Packets::JournalBattleResult::Won));
    EXPECT_EQ(lines[0].Points, 1230);
    EXPECT_EQ(lines[0].MapId, config.IslandBattleMapId);
    // The accessor at(0) throws if the journal is empty, so the test fails there and does not read
    // past the end.
    EXPECT_EQ(Journal(defender, Packets::JournalCategory::Activity).at(0).Result,
              static_cast<std::int16_t>(Packets::JournalBattleResult::Lost));

    const auto rank = Ask<Packets::RankDetailsResponse>(attacker, PacketType::RankDetailsRequest,
                                                        Packets::RankDetailsRequest{}, PacketType::RankDetailsResponse);
    // Compared with a fresh account's 10, 0, 0, 0, 0, the battle raised the second amount by the
    // 30 points alone, without the 1200, and set the next two to 1.
    EXPECT_EQ(rank.Amounts, (std::vector<std::int64_t>{10, 30, 1, 1, 0}));
}

TEST_F(LocalServerRankingsTest, ThePortFeeOfTheNearestPortTeleportIsAJournalLine) {
    config.Accounts[0].MapId = 2;
    StartServer();
    ScriptedClient dev;
    EnterWorld(dev);
    dev.Send(PacketType::NearestPortTeleportRequest, Packets::NearestPortTeleportRequest{false});
    ASSERT_TRUE(WaitFor(dev, PacketType::NearestPortTeleportUpdate));
    // The channel and the departure are passed one after the other. The Barrier between them lets
    // the server finish the channel before the departure time is added.
    now += LocalServerCombat::PortChannelMs;
    Barrier(dev);
    now += LocalServerCombat::PortDepartMs;
    Barrier(dev);
    const auto lines = Journal(dev, Packets::JournalCategory::Economy);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Kind, Packets::JournalKind::TravelFee);
    EXPECT_EQ(lines[0].Ref, Packets::JournalFee::NearestPort);
    // The fee is a tenth of the starting silver and is negative because the journal records it as
    // money leaving the account. A start of 1000 would give -100.
    EXPECT_EQ(lines[0].Silver, -LocalServerEconomy::StartSilver / 10);
}

}  // namespace
