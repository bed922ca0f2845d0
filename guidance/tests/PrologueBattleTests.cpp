// The stage-2 island battle on the fake clock: positions, the design deck,
// kill awards, the end and its finale, publishing to the island-battle store,
// the start zones' spawn buff, and the bots' pilots and the towers' aim.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "guidance/first_battle/PrologueBattle.h"
#include "guidance/tests/PrologueTestSupport.h"
#include "engine/Format.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/battle/IslandBattleZone.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/SelfStatusClientState.h"

namespace {

using namespace prologuetest;
using QELT::Network::IslandBattleMatchClientState;
using QELT::Prologue::PrologueBattle;
using QELT::State::SelfStatusClientState;
using QELT::State::SelfStatusId;
using Reason = Packets::IbFinaleReason;

// Bot ids run upward from a per-side base: the four allies take BotIdBase + 0 to 3, the five
// pirates BotIdBase + 100 to 104. Towers count downward instead, so tower index i has the id
// -900101 - i, and index 3 is -900104.
constexpr std::int32_t Ally0 = PrologueConfig::BotIdBase;
constexpr std::int32_t Ally1 = PrologueConfig::BotIdBase + 1;
constexpr std::int32_t Pirate0 = PrologueConfig::BotIdBase + 100;
constexpr std::int32_t Pirate1 = PrologueConfig::BotIdBase + 101;

// The stores are static and outlive any fixture, so a finale, score, zone or status left by one
// test would be seen by the next. That is why this runs before a battle is built as well as after
// it is gone.
void ResetMatchStores() {
    QELT::Maps::IslandBattleFinaleSequence::EndNow();
    IslandBattleMatchClientState::Reset();
    QELT::Maps::IslandBattleZone::Deactivate();
    QELT::Maps::IslandBattleZone::ClearMarkers();
    SelfStatusClientState::Reset();
}

// The battle works on the simulator by reference, while the simulator points back at the battle
// through a plain pointer that owns nothing. The fixture owns the battle and has to keep that
// pointer in step whenever the battle is replaced or destroyed.
class PrologueBattleTest : public PrologueWorld {
protected:
    std::unique_ptr<PrologueBattle> battle;

    void SetUp() override {
        PrologueWorld::SetUp();
        ResetMatchStores();
        // The last argument seeds the match's random choices. A fixed number makes designs and
        // approach angles repeat from run to run.
        battle = std::make_unique<PrologueBattle>(*sim, "Tester", "TST", 7);
        sim->Battle = battle.get();
    }
    void TearDown() override {
        // Detach first: the simulator must not hold a pointer to a battle that has been destroyed,
        // and the base class takes its world down only after both are apart.
        sim->Battle = nullptr;
        battle.reset();
        ResetMatchStores();
        PrologueWorld::TearDown();
    }
    // Teams (and towers) in, combat running.
    void StartMatch(int towers = 0) {
        // The order matters: the match is entered before ships exist, and teams and towers are in
        // place before combat starts. The clock does not move in between, so the match time counts
        // from the same moment the caller sees. With the default of 0 towers no bastion takes
        // part.
        battle->EnterMatch(Now());
        battle->SpawnTeams();
        for (int i = 0; i < towers; ++i) battle->SpawnTower(i);
        battle->StartCombat(Now());
    }
    // A fresh battle with teams and towers, every bot parked far away (a row of a table).
    void Restart(int towers) {
        ResetMatchStores();
        // The new battle spawns ships under the same ids, so the old ones have to leave the
        // simulator first. The player is not a battle ship here; a caller that needs a full hull
        // restores it separately.
        sim->ClearBattleShips();
        battle = std::make_unique<PrologueBattle>(*sim, "Tester", "TST", 7);
        sim->Battle = battle.get();
        StartMatch(towers);
        ParkEveryBotFarAway();
    }
    SimShip& Ship(std::int32_t id) {
        // For ships that must be alive at this point. A sunk ship leaves the simulator until it
        // respawns, so tests that expect it to be absent ask TryGetShip themselves.
        SimShip* ship = sim->TryGetShip(id);
        EXPECT_NE(ship, nullptr) << id;
        return *ship;
    }
    // Applies damage directly, so range, reload and aim play no part and the award arithmetic can
    // be tested with exact numbers. The target has to be in the simulator, but the attacker is
    // passed by id alone.
    void Hit(std::int32_t attacker, std::int32_t target, std::int32_t damage) {
        sim->ApplyHit(attacker, Ship(target), damage, false);
    }
    // Works for the player and the bots, which have statistics from SpawnTeams on. It reads the
    // battle's live figure, not the published one, which may lag behind.
    std::int64_t Kills(std::int32_t id) const { return battle->Find(id)->KillPoints; }
    // Keeps a bot where it is for the pilot tests' bystanders.
    void Park(std::int32_t id, engine::Vector2 at) { sim->Place(Ship(id), at, Now()); }
    void ParkEveryBotFarAway() {
        // The allies land at x = 50, 48, 46 and 44, the pirates in the next line at -50 to -42.
        // All stay inside their own start zone, 19 units around (60, -60) or (-60, -60): the last
        // pirate is about 18.7 units from its corner. At least 86 units separate the teams.
        for (int j = 0; j < 4; ++j) Park(Ally0 + j, {50.0f - 2.0f * static_cast<float>(j), -55.0f});
        for (int j = 0; j < 5; ++j) Park(Pirate0 + j, {-50.0f + 2.0f * static_cast<float>(j), -55.0f});
    }
};

TEST(PrologueBattlePositions, SpawnSlotsAndTowersLieWhereTheMapSays) {
    // The expected values spell out the geometry. Slots lie 13 units from the side's corner, 14
    // degrees apart from 17 degrees on, so slot 2 is at 45 degrees: 60 - 13 x 0.7071 = 50.8076.
    // Slot -3 would come to -25 degrees and is held at 10. Towers stand 72 degrees apart on a
    // circle of radius 16 around (0, 18). A zone edge is 19 units from the corner towards the
    // given point; from the corner itself there is no direction, so the inward diagonal is used.
    const struct {
        const char* name;
        engine::Vector2 got, expected;
    } cases[] = {
        {"player's slot", PrologueBattle::SpawnPosition(0, 2), {50.8076f, -50.8076f}},
        {"side 0 slot 0 (17 deg)", PrologueBattle::SpawnPosition(0, 0),
         {60.0f - 13.0f * std::cos(17.0f * 3.14159265f / 180.0f), 13.0f * std::sin(17.0f * 3.14159265f / 180.0f) - 60.0f}},
        {"side 1 mirrors side 0", PrologueBattle::SpawnPosition(1, 4),
         {-60.0f + 13.0f * std::cos(73.0f * 3.14159265f / 180.0f), 13.0f * std::sin(73.0f * 3.14159265f / 180.0f) - 60.0f}},
        {"a negative slot gives 10 deg", PrologueBattle::SpawnPosition(0, -3),
         {60.0f - 13.0f * std::cos(10.0f * 3.14159265f / 180.0f), 13.0f * std::sin(10.0f * 3.14159265f / 180.0f) - 60.0f}},
        {"tower 0 at the top", PrologueBattle::TowerPosition(0), {0.0f, 34.0f}},
        {"tower 1 counter-clockwise", PrologueBattle::TowerPosition(1),
         {16.0f * std::cos(162.0f * 3.14159265f / 180.0f), 18.0f + 16.0f * std::sin(162.0f * 3.14159265f / 180.0f)}},
        {"zone edge towards the map", PrologueBattle::ZoneEdge(0, {60.0f, 0.0f}), {60.0f, -41.0f}},
        {"zone edge from the corner itself", PrologueBattle::ZoneEdge(1, {-60.0f, -60.0f}),
         {-60.0f + 19.0f / std::sqrt(2.0f), -60.0f + 19.0f / std::sqrt(2.0f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(c.got.y, c.expected.y, 1e-3f);
    }
}

TEST(PrologueBattleDeck, DealsEveryDesignOnceBeforeRepeatingAndFallsBackWhenEmpty) {
    std::mt19937 random(3);
    const std::int32_t ids[] = {11, 12, 13, 14, 15, 16, 17};
    PrologueBattle::ShopDesigns deck(ids, random);
    for (int round = 0; round < 3; ++round) {
        // A multiset ignores the order, which is random, but keeps duplicates: a design dealt
        // twice within seven draws would push another out and fail the comparison. The fallback 99
        // is not among the ids, so using it would show too.
        std::multiset<std::int32_t> dealt;
        for (std::size_t i = 0; i < std::size(ids); ++i) dealt.insert(deck.Next(99));
        EXPECT_EQ(dealt, std::multiset<std::int32_t>(std::begin(ids), std::end(ids))) << "round " << round;
    }
    // With nothing to deal, Next hands back its argument. Two different arguments show that the
    // value is not remembered from the first call.
    PrologueBattle::ShopDesigns empty({}, random);
    EXPECT_EQ(empty.Next(25), 25);
    EXPECT_EQ(empty.Next(26), 26);
}

TEST_F(PrologueBattleTest, TeamsTakeTheirSlotsIdsNamesAndTags) {
    StartMatch();
    // Ten entries: the player, four allies and five pirates. The player comes first.
    ASSERT_EQ(battle->AllStats().size(), 10u);
    EXPECT_EQ(battle->AllStats()[0].first, OwnId);
    EXPECT_EQ(battle->AllStats()[0].second.Tag, "TST");
    // The allied bots skip slot 2, which is the player's, so the third ally sits in slot 3 and the
    // fourth in slot 4. The pirates have no such gap, and the bot with offset 2 takes slot 2.
    const struct {
        std::int32_t id;
        const char* name;
        const char* tag;
        std::uint8_t side;
        std::int32_t slot;
    } rows[] = {
        {Ally0, "Kestrel", "", 0, 0},        {Ally0 + 1, "Halyard", "", 0, 1}, {Ally0 + 2, "Brine", "", 0, 3},
        {Ally0 + 3, "Corvina", "", 0, 4},    {Pirate0, "Rook", "VEX", 1, 0},  {Pirate0 + 2, "Sable", "VEX", 1, 2},
    };
    std::set<std::int32_t> designs;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto* stats = battle->Find(r.id);
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(stats->Name, r.name);
        EXPECT_EQ(stats->Tag, r.tag);
        EXPECT_EQ(stats->Side, r.side);
        const SimShip& ship = Ship(r.id);
        EXPECT_EQ(ship.Home.x, PrologueBattle::SpawnPosition(r.side, r.slot).x);
        EXPECT_LE(std::fabs(ship.ApproachBias), 35.0f);
        designs.insert(ship.DesignId);
    }
    EXPECT_EQ(designs.size(), std::size(rows));  // the deck deals no repeats while it lasts
    // The argument is an index from 0, while the id and the name count from 1: index 3 gives
    // -900104 and "Bastion 4".
    EXPECT_EQ(battle->SpawnTower(3), -900104);
    EXPECT_EQ(Ship(-900104).Name, "Bastion 4 T1");
    EXPECT_TRUE(IslandBattleMatchClientState::InMatch());
    EXPECT_EQ(IslandBattleMatchClientState::MatchMapId(), 50);
}

// Awards on a pirate bot: a pool of n x 10,000 per death, 10 % of it to the
// last hit, the rest by the damage shares since the last respawn, halves to even.
TEST_F(PrologueBattleTest, KillAwardsSplitThePoolByShares) {
    StartMatch();
    // One third to Ally0, the rest and the sinking to Ally1: 3000 and 6000 + 1000.
    Hit(Ally0, Pirate0, 2000);
    // The bot has 6000 hull points, so this hit sinks it. Of the 10,000 pool, 1000 goes to the
    // sinking and 9000 is shared: 2000/6000 gives 3000, 4000/6000 gives 6000.
    Hit(Ally1, Pirate0, 4000);
    EXPECT_EQ(Kills(Ally0), 3000);
    EXPECT_EQ(Kills(Ally1), 7000);
    EXPECT_EQ(battle->Find(Ally1)->Sinks, 1);
    EXPECT_EQ(battle->Find(Ally0)->Sinks, 0);
    EXPECT_EQ(battle->Find(Pirate0)->Deaths, 1);

    // Halves to even: 9000 x 1 / 6000 = 1.5 -> 2, 9000 x 5999 / 6000 = 8998.5 -> 8998.
    Hit(OwnId, Pirate1, 1);
    Hit(Ally0, Pirate1, 5999);
    EXPECT_EQ(Kills(OwnId), 2);
    EXPECT_EQ(Kills(Ally0), 3000 + 8998 + 1000);
    EXPECT_EQ(IslandBattleMatchClientState::AttackerScore(), 0);  // published at the end of the step
    sim->Tick();
    // Both pools arrive whole: 10,000 for the first pirate and 2 + 8998 + 1000 for the second.
    // Rounding the two halves to even in opposite directions keeps the shared part at exactly
    // 9000.
    EXPECT_EQ(IslandBattleMatchClientState::AttackerScore(), 3000 + 7000 + 2 + 9998);
    EXPECT_EQ(IslandBattleMatchClientState::MyKillPoints(), 2);

    // Respawned after 5 s: its second death is worth 20,000, and the damage before
    // the respawn is forgotten. The killer's own share counts: 18000 x 1/2 + 2000.
    EXPECT_EQ(sim->TryGetShip(Pirate0), nullptr);
    AdvanceAndTick(5000);
    ASSERT_NE(sim->TryGetShip(Pirate0), nullptr);
    // Taken after the wait, so that the checks below measure this second death alone, whatever the
    // two have scored so far.
    const std::int64_t before0 = Kills(Ally0);
    const std::int64_t before1 = Kills(Ally1);
    Hit(Ally0, Pirate0, 3000);
    Hit(Ally1, Pirate0, 3000);
    EXPECT_EQ(Kills(Ally0) - before0, 9000);
    EXPECT_EQ(Kills(Ally1) - before1, 11000);
    EXPECT_EQ(battle->Find(Pirate0)->Deaths, 2);
}

TEST_F(PrologueBattleTest, FriendlyFireTowersAndForgottenSharesAwardNothing) {
    StartMatch(5);
    // A tower's sinking: nobody scores, the death counts.
    Hit(Ally0, Pirate0, 1000);
    // 1000 + 5000 sinks the bot, with the last hit from a tower. The ally's earlier share is then
    // lost as well, not just the bonus for the sinking.
    Hit(-900101, Pirate0, 5000);
    EXPECT_EQ(Kills(Ally0), 0);
    EXPECT_EQ(battle->Find(Pirate0)->Deaths, 1);
    // Friendly damage counts toward no one: only the enemy's share is paid.
    Hit(Pirate1, Pirate0 + 2, 3000);
    // The ally dealt half of the 6000 but all of the enemy damage, so it gets 9000 x 3000/3000 +
    // 1000 = 10,000. Counting the friendly half would have left it 5500.
    Hit(Ally0, Pirate0 + 2, 3000);
    EXPECT_EQ(Kills(Pirate1), 0);
    EXPECT_EQ(Kills(Ally0), 10000);
    // Damage to the player changes no score and the player never dies.
    sim->TryShoot(Ship(Pirate0 + 3), OwnId, Now() + 100000);
    EXPECT_EQ(battle->SideScore(0), 10000);
    EXPECT_EQ(battle->SideScore(1), 0);
    EXPECT_EQ(battle->Find(OwnId)->Deaths, 0);
    // Tower damage is bastion points for whoever has statistics.
    Hit(OwnId, -900102, 700);
    EXPECT_EQ(battle->Find(OwnId)->BastionPoints, 700);
}

TEST_F(PrologueBattleTest, EndingDecidesTheWinnerAndPlaysTheFinale) {
    // A draw goes to side 1, the defenders, so the allies need a strictly higher score. In the
    // third row they have 900 from damage plus two towers of 5000 each, 10,900 in all. The finale
    // targets are the towers still standing at a time-out, or the one that sank last when none is
    // left.
    const struct {
        const char* name;
        int alliedBastionDamage, pirateBastionDamage;
        int towersToSink;  // of five; 5 ends the match at once
        Reason reason;
        std::uint8_t winner;
        std::size_t targets;
    } cases[] = {
        {"0 : 0 time-out goes to the pirates", 0, 0, 0, Reason::Timeout, 1, 5},
        {"equal scores go to the pirates", 300, 300, 0, Reason::Timeout, 1, 5},
        {"three towers standing at the time-out", 900, 0, 2, Reason::Timeout, 0, 3},
        {"the last tower sinking ends it", 0, 0, 5, Reason::BastionsDown, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(5);
        if (c.alliedBastionDamage) Hit(Ally0, -900105, c.alliedBastionDamage);
        if (c.pirateBastionDamage) Hit(Pirate0, -900105, c.pirateBastionDamage);
        for (int i = 0; i < c.towersToSink; ++i) {
            const std::int32_t id = -900101 - i;
            Hit(OwnId, id, Ship(id).Hp);
            // The fourth sinking, at i = 3, must leave the match running; it is the fifth that
            // ends it.
            if (i < 4) EXPECT_FALSE(battle->Finished());
        }
        if (c.reason == Reason::Timeout) {
            // The match lasts 150 s from the start of combat: still open at 149 s, over one second
            // later.
            AdvanceAndTick(149000);
            EXPECT_FALSE(battle->Finished());
            AdvanceAndTick(1000);
        }
        ASSERT_TRUE(battle->Finished());
        EXPECT_EQ(battle->WinnerSide(), c.winner);
        const auto& finale = QELT::Maps::IslandBattleFinaleSequence::Current();
        ASSERT_TRUE(finale.has_value());
        EXPECT_EQ(finale->Reason, c.reason);
        EXPECT_EQ(finale->WinnerSide, c.winner);
        EXPECT_EQ(finale->DurationMs, 8000);
        // The finale centres on the middle of the tower circle, whose y is 18 on the map.
        EXPECT_EQ(finale->CenterZ, 18.0f);
        ASSERT_EQ(finale->Targets.size(), c.targets);
        if (c.reason == Reason::BastionsDown) {
            EXPECT_EQ(finale->Targets[0].EntityId, -900105);
            EXPECT_EQ(finale->Targets[0].DesignId, 100000);
            EXPECT_EQ(IslandBattleMatchClientState::AttackerScore(), 25000);  // published before the end
        }
        EXPECT_EQ(IslandBattleMatchClientState::AttackerScore(), battle->SideScore(0));
        EXPECT_FALSE(sim->SpawnBuffActive);
        // Ally0 is parked about 11 units from its corner, well inside its zone, so the flag can
        // only be false because the end of the match cleared it.
        EXPECT_FALSE(Ship(Ally0).InOwnZone);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                                 engine::Format("[Prologue] Mecz o pierścień — koniec ({0}, wygrywa strona {1}, "
                                                "drużyna gracza {2} : załoga pirata {3})",
                                                Packets::EnumName(c.reason), static_cast<int>(c.winner),
                                                battle->SideScore(0), battle->SideScore(1))));
        // Finished: further hits score nothing.
        const std::int64_t score = battle->SideScore(0);
        // After a time-out this tower still stands and takes the hit. In the last row it has sunk,
        // so there is no ship to hit and the score check holds by itself.
        if (SimShip* tower = sim->TryGetShip(-900105)) sim->ApplyHit(OwnId, *tower, 10, false);
        EXPECT_EQ(battle->SideScore(0), score);
    }
}

// Scores go out at the end of a step in which something scored, else once a second.
TEST_F(PrologueBattleTest, PublishingIsThrottledToOnceASecondUnlessSomethingScored) {
    StartMatch(1);
    ParkEveryBotFarAway();
    const auto published = [] { return IslandBattleMatchClientState::DataVersion().Value(); };
    std::uint32_t last = published();
    // Writing the hull directly bypasses ApplyHit, so no points arise and nothing asks for an
    // early publication.
    sim->TryGetShip(-900101)->Hp -= 100;  // no score: waits for the second
    // Five steps of 199 ms make 995 ms, just short of the second; the 5 ms after the loop complete
    // it.
    for (int step = 1; step <= 5; ++step) {
        AdvanceAndTick(199);
        EXPECT_EQ(published(), last) << step;
    }
    AdvanceAndTick(5);
    EXPECT_GT(published(), last);
    EXPECT_EQ(IslandBattleMatchClientState::BastionHp()[0], 4900);
    last = published();
    // This time the damage earns bastion points, so the next step publishes after 16 ms instead of
    // waiting for the second.
    Hit(Ally0, -900101, 50);
    AdvanceAndTick(16);
    EXPECT_GT(published(), last);
    EXPECT_EQ(IslandBattleMatchClientState::BastionHp()[0], 4850);
}

TEST_F(PrologueBattleTest, StandingsSortByTotalSinksDeathsThenId) {
    StartMatch(1);
    ParkEveryBotFarAway();
    // Ally1 scores before Ally0 on purpose: a table that kept the order of scoring would put it
    // first, while the tie rule puts the lower id first.
    Hit(Ally1, -900101, 400);   // 400 by bastion points
    Hit(Ally0, -900101, 400);   // 400 too: ids decide
    Hit(OwnId, Pirate0, 6000);  // 10000 with a sinking
    Hit(Pirate1, Ally0 + 2, 6000);
    Hit(Pirate0 + 2, -900101, 10000 - 1);  // 9999
    AdvanceAndTick(16);
    const auto& rows = IslandBattleMatchClientState::Standings().Rows;
    std::vector<std::int32_t> order;
    for (const auto& row : rows) order.push_back(row.PlayerId);
    // 10000: the player (sinking) and Pirate1 (sinking): ids; then 9999, 400, 400;
    // then the zeros without deaths by id, then the two dead ones by id.
    const std::vector<std::int32_t> expected{OwnId,       Pirate1,       Pirate0 + 2, Ally0,       Ally1,
                                             Ally0 + 3,   Pirate0 + 3, Pirate0 + 4, Ally0 + 2,   Pirate0};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(IslandBattleMatchClientState::Standings().DefenderTag, "VEX");
    EXPECT_EQ(IslandBattleMatchClientState::Standings().AttackerTag, "TST");
    EXPECT_TRUE(rows[0].InBattle);
}

TEST_F(PrologueBattleTest, SpawnBuffHoldsInTheZoneAndFiveSecondsAfterLeavingIt) {
    StartMatch();
    const engine::Vector2 inside = PrologueBattle::SpawnPosition(0, 2);
    // The rows run on one battle and build on each other, so their order matters. Leaving starts
    // the full 5000 ms at the first step outside; 4900 ms later 100 remain, and after another 100
    // the buff is gone. Coming back makes it endless again.
    const struct {
        const char* name;
        engine::Vector2 at;
        std::int64_t afterMs;
        std::int32_t status;  // the own status's remaining ms, -1 without end
        bool active;
    } steps[] = {
        {"in the zone", inside, 16, -1, true},
        {"just left", {30.0f, 0.0f}, 16, 5000, true},
        {"4.9 s later", {30.0f, 0.0f}, 4900, 100, true},
        {"5 s later", {30.0f, 0.0f}, 100, 0, false},
        {"back in", inside, 16, -1, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        PlaceOwn(s.at.x, s.at.y);
        AdvanceAndTick(s.afterMs);
        EXPECT_EQ(sim->SpawnBuffActive, s.active);
        const std::int32_t remaining = SelfStatusClientState::RemainingMs(SelfStatusId::IbSpawnBuff);
        // -1 (no end) and 0 (no status) are exact states; a running countdown is allowed 20 ms of
        // slack.
        if (s.status <= 0) EXPECT_EQ(remaining, s.status);
        else EXPECT_NEAR(remaining, s.status, 20);
    }
    // A bot leaving its zone keeps the buff for 5 s.
    SimShip& bot = Ship(Ally0);
    EXPECT_TRUE(bot.InOwnZone);
    Park(Ally0, {0.0f, 0.0f});
    AdvanceAndTick(16);
    EXPECT_FALSE(bot.InOwnZone);
    EXPECT_EQ(bot.SpawnBuffEndsMs, Now() + 5000);
}

// One seed, one match: the same log, standings and winner.
TEST_F(PrologueBattleTest, OneSeedPlaysTheSameMatch) {
    // The end is kept as time since the start, because the fake clock runs on between the two
    // matches and absolute times would differ.
    struct Result {
        std::vector<std::string> log;
        std::vector<std::int32_t> order;
        std::vector<std::int64_t> totals;
        std::uint8_t winner = 255;
        std::int64_t endedAfterMs = 0;
    };
    const auto play = [&] {
        ResetMatchStores();
        // Take apart before rebuilding: the battle refers to the simulator and the network client
        // points at it, so both let go before the assignment below destroys the old simulator. A
        // new simulator is needed as well as a new battle, since leftover state in it could change
        // the second match.
        sim->Battle = nullptr;
        battle.reset();
        NetworkClient::SetLocalAuthority(nullptr);
        sim = std::make_unique<PrologueSimulator>(OwnId, RealData());
        NetworkClient::SetLocalAuthority(sim.get());
        battle = std::make_unique<PrologueBattle>(*sim, "Tester", "TST", 21);
        sim->Battle = battle.get();
        log.Clear();
        PlaceOwn(PrologueBattle::SpawnPosition(0, 2).x, PrologueBattle::SpawnPosition(0, 2).y);
        const std::int64_t start = Now();
        StartMatch(5);
        // 9060 frames of 17 ms are about 154 s, enough to pass the 150 s time-out, while the limit
        // still stops the loop if the match never ends.
        for (int frame = 0; frame < 150 * 60 + 60 && !battle->Finished(); ++frame) AdvanceAndTick(17);
        Result r;
        for (const auto& line : log.Entries()) {
            if (line.text.starts_with("[Prologue]")) r.log.push_back(line.text);
        }
        // Read before the next call of play, which resets the store.
        for (const auto& row : IslandBattleMatchClientState::Standings().Rows) {
            r.order.push_back(row.PlayerId);
            r.totals.push_back(row.TotalPoints);
        }
        r.winner = battle->WinnerSide();
        r.endedAfterMs = Now() - start;
        EXPECT_TRUE(battle->Finished());
        sim->ClearBattleShips();
        return r;
    };
    const Result first = play();
    const Result second = play();
    ASSERT_EQ(first.log.size(), 1u);  // the end line
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.order, second.order);
    EXPECT_EQ(first.totals, second.totals);
    EXPECT_EQ(first.winner, second.winner);
    EXPECT_EQ(first.endedAfterMs, second.endedAfterMs);
    // Without this, two matches in which nobody scored would count as equal. The battle here is
    // still the one from the second call.
    EXPECT_GT(battle->SideScore(0) + battle->SideScore(1), 0);  // the bots fought
}

// --- pilots and towers ----------------------------------------------------------------------------------

// A bot with a ready gun fires at once, backs out to range + 2 while it
// reloads and comes back to range - 1 for the next shot.
TEST_F(PrologueBattleTest, PilotFiresThenSwaysOutAndBackForTheNextShot) {
    StartMatch();
    ParkEveryBotFarAway();
    PlaceOwn(0.0f, 0.0f);
    Park(Pirate0, {-9.0f, 0.0f});
    SimShip& bot = Ship(Pirate0);
    std::vector<std::int64_t> shots;
    // The player sits at the origin, so the bot's distance from it is simply the length of its
    // position.
    float farthest = 0.0f;
    float nearestAfterOut = 100.0f;
    std::int32_t hp = sim->PlayerHp();
    // 1200 frames of 16 ms give 19.2 s, room for the first shot, a reload of 8 s and the second
    // shot.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        AdvanceAndTick(16);
        // Shots are recognised by a drop in the player's hull. The other bots are parked far off
        // and there are no towers, so Pirate0 is the one firing.
        if (sim->PlayerHp() < hp) shots.push_back(Now());
        hp = sim->PlayerHp();
        const float d = bot.PosAt(Now()).Magnitude();
        if (!shots.empty() && shots.size() == 1) {
            farthest = std::max(farthest, d);
            // The nearest distance counts only once the bot has backed out beyond 11.5. Otherwise
            // its starting distance of 9 would be recorded and the return would not be tested at
            // all.
            if (farthest > 11.5f) nearestAfterOut = std::min(nearestAfterOut, d);
        }
    }
    ASSERT_GE(shots.size(), 2u);
    EXPECT_EQ(bot.TargetId, OwnId);
    EXPECT_NEAR(farthest, PrologueSimulator::BotRange + 2.0f, 1.2f);
    EXPECT_NEAR(nearestAfterOut, PrologueSimulator::BotRange - 1.0f, 1.2f);
    // Reloaded after 8 s, it closes the 2 units it backed out and fires.
    EXPECT_GE(shots[1] - shots[0], 8000);
    // The 800 ms beyond the reload are for the way back into range.
    EXPECT_LE(shots[1] - shots[0], 8800);
    EXPECT_EQ(battle->SideScore(0) + battle->SideScore(1), 0);
}

TEST_F(PrologueBattleTest, PilotsPickTheirTargets) {
    // Full hull is 6000, so 2000 makes the ally in the first row wounded enough to beat a player
    // three times closer. In the last row the bot stands at x = -1 because from x = 0 towers
    // -900102 - 1 and -900104 are equally far; the shift makes -900103 the nearer, about 9.8
    // against 11.6 units.
    const struct {
        const char* name;
        engine::Vector2 own;  // the player
        std::int32_t bot;
        engine::Vector2 botAt;
        std::int32_t other;
        engine::Vector2 otherAt;
        int otherHp;
        int alliedLead;  // bastion points of side 0 minus side 1
        bool invisible;
        std::int32_t expected;
    } cases[] = {
        {"a wounded ally over the closer healthy player", {4, 0}, Pirate0, {0, 0}, Ally0, {12, 0}, 2000, 0, false, Ally0},
        {"the nearer enemy in reach", {12, 0}, Pirate0, {0, 0}, Ally0, {8, 0}, 6000, 0, false, Ally0},
        {"the player when nearer", {6, 0}, Pirate0, {0, 0}, Ally0, {8, 0}, 6000, 0, false, OwnId},
        {"a leading side goes for the nearest tower", {40, -50}, Pirate0, {-10, 10}, Ally0, {40, -52}, 6000, -100,
         false, -900103},
        {"a trailing side crosses the map", {40, -50}, Pirate0, {-10, 10}, Ally0, {40, -45}, 6000, 100, false, Ally0},
        {"an invisible player is no target", {3, 0}, Pirate0, {-1, 0}, Ally0, {30, 30}, 6000, 0, true, -900103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(5);
        // The lead is made with damage to tower -900104, which no row expects as a target. One
        // point of damage is one point of score, and the hitting side decides the sign.
        if (c.alliedLead > 0) Hit(Ally1, -900104, c.alliedLead);
        if (c.alliedLead < 0) Hit(Pirate1, -900104, -c.alliedLead);
        PlaceOwn(c.own.x, c.own.y);
        Park(c.bot, c.botAt);
        Park(c.other, c.otherAt);
        Ship(c.other).Hp = c.otherHp;
        Ship(c.other).SelfHealReadyMs = Now() + 100000;  // the wounded one stays wounded
        if (c.invisible) {
            Send(PacketType::InvisibilityCommand, Packets::InvisibilityCommand{Packets::InvisibilityCommand::Activate});
        }
        AdvanceAndTick(16);
        // Checked first, since a command that did not take effect would make the target below mean
        // something else.
        ASSERT_EQ(sim->PlayerInvisible(), c.invisible);
        EXPECT_EQ(Ship(c.bot).TargetId, c.expected);
    }
}

TEST_F(PrologueBattleTest, ABotLosesTheInvisiblePlayerAndTowersIgnoreIt) {
    StartMatch(1);
    ParkEveryBotFarAway();
    const engine::Vector2 tower = PrologueBattle::TowerPosition(0);
    // The player is 5 units below the tower and the pirate about 7.8 units from the player, so
    // both could shoot at it if it were visible.
    PlaceOwn(tower.x, tower.y - 5.0f);
    Park(Pirate0, {tower.x + 6.0f, tower.y - 10.0f});
    AdvanceAndTick(16);
    ASSERT_EQ(Ship(Pirate0).TargetId, OwnId);
    Send(PacketType::InvisibilityCommand, Packets::InvisibilityCommand{Packets::InvisibilityCommand::Activate});
    const std::int32_t hp = sim->PlayerHp();
    // 15 steps of 16 ms, 240 ms in all, give the bot time to think again. The hull is read after
    // vanishing, so shots fired before do not count.
    for (int i = 0; i < 15; ++i) AdvanceAndTick(16);
    ASSERT_TRUE(sim->PlayerInvisible());
    EXPECT_NE(Ship(Pirate0).TargetId, OwnId);
    EXPECT_EQ(sim->PlayerHp(), hp);
}

// A tower shoots the nearest ship in its range of either side, the player included.
TEST_F(PrologueBattleTest, TowersShootTheNearestShipOfEitherSide) {
    const struct {
        const char* name;
        float own, ally, pirate;  // distances below the tower
        std::int32_t hit;         // 0: nothing in range
    } cases[] = {
        {"the player nearest", 4, 6, 8, OwnId},
        {"an ally nearest", 6, 4, 8, Ally0},
        {"a pirate nearest", 6, 5, 3, Pirate0},
        {"a tie goes to the player's side", 5, 7, 5, OwnId},
        {"nobody in range", 20, 20, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restart rebuilds the battle's ships but not the player, whose hull would otherwise carry
        // damage from the previous row.
        sim->RestorePlayerHull();
        Restart(1);
        const engine::Vector2 t = PrologueBattle::TowerPosition(0);
        PlaceOwn(t.x, t.y - c.own);
        // The ally stands to the right of the tower and the pirate to the left, with only the
        // player below. The ships do not overlap, and the distance alone decides.
        Park(Ally0, {t.x + c.ally, t.y});
        Park(Pirate0, {t.x - c.pirate, t.y});
        // Guns of the bots stay cold; the tower's is ready.
        Ship(Ally0).NextShotMs = Ship(Pirate0).NextShotMs = Now() + 100000;
        Ship(-900101).NextShotMs = Now();
        const std::int32_t ownHp = sim->PlayerHp();
        // A single millisecond lets the tower fire while the ships have hardly moved from the
        // distances in the table.
        AdvanceAndTick(1);
        EXPECT_EQ(sim->PlayerHp() < ownHp, c.hit == OwnId);
        EXPECT_EQ(Ship(Ally0).Hp < Ship(Ally0).MaxHp, c.hit == Ally0);
        EXPECT_EQ(Ship(Pirate0).Hp < Ship(Pirate0).MaxHp, c.hit == Pirate0);
    }
}

TEST_F(PrologueBattleTest, TwoBotsOnOneTargetSettleAtDifferentAngles) {
    StartMatch();
    ParkEveryBotFarAway();
    PlaceOwn(50.0f, -50.0f);
    Park(Pirate0, {0.0f, 0.0f});
    Ship(Pirate0).Hp = 2000;  // weak: both allies go for it, and it stays where it is
    Ship(Pirate0).NextShotMs = Ship(Pirate0).SelfHealReadyMs = Now() + 1000000;
    Ship(Pirate0).NextThinkMs = Now() + 1000000;
    Park(Ally0, {10.0f, -12.0f});
    Park(Ally1, {12.0f, -10.0f});
    // Opposite biases stand in for the random ones from spawning, which could happen to be close
    // together. They are 60 apart, and the check below asks for more than 35.
    Ship(Ally0).ApproachBias = -30.0f;
    Ship(Ally1).ApproachBias = 30.0f;
    for (int i = 0; i < 60 * 6; ++i) {
        AdvanceAndTick(16);
        Ship(Ally0).NextShotMs = Ship(Ally1).NextShotMs = Now() + 100000;  // they hold fire
    }
    const engine::Vector2 a = Ship(Ally0).PosAt(Now());
    const engine::Vector2 b = Ship(Ally1).PosAt(Now());
    ASSERT_EQ(Ship(Ally0).TargetId, Pirate0);
    ASSERT_EQ(Ship(Ally1).TargetId, Pirate0);
    // The target sits at the origin, so the angle between the two positions is the angle at which
    // it sees them.
    const float angle = engine::Vector2::Angle(a, b);
    EXPECT_GT(angle, 35.0f);
    // Both on the flank facing their own side's corner (60, -60).
    EXPECT_GT(engine::Vector2::Dot(a.Normalized(), engine::Vector2{1, -1}.Normalized()), 0.3f);
    EXPECT_GT(engine::Vector2::Dot(b.Normalized(), engine::Vector2{1, -1}.Normalized()), 0.3f);
}

TEST_F(PrologueBattleTest, OnlyAWeakBotHealsAndItDropsASlowFieldOnAClosingEnemy) {
    StartMatch();
    ParkEveryBotFarAway();
    PlaceOwn(50.0f, 50.0f);
    SimShip& pirate = Ship(Pirate0);
    SimShip& ally = Ship(Ally0);
    Park(Pirate0, {0.0f, 0.0f});
    Park(Ally0, {0.0f, 12.0f});  // out of its range
    // With both guns cold no hull changes through fire, and with the ally's slow field held back
    // any zone that appears must come from the pirate.
    pirate.NextShotMs = ally.NextShotMs = ally.SlowFieldReadyMs = Now() + 100000;
    ally.NextThinkMs = Now() + 100000;  // it holds still
    AdvanceAndTick(16);
    EXPECT_EQ(pirate.Hp, pirate.MaxHp);  // at full health: no heal
    EXPECT_TRUE(sim->Zones().empty());

    pirate.Hp = 2000;
    Park(Ally0, {0.0f, 9.0f});  // closing in, inside its range
    // Thinking is postponed again so the ally stays at 9 units. Damage and distance have now both
    // changed, and one wait of 250 ms must bring the heal and the field.
    ally.NextShotMs = ally.NextThinkMs = Now() + 100000;
    AdvanceAndTick(250);
    EXPECT_GT(pirate.Hp, 2000);
    ASSERT_EQ(sim->Zones().size(), 1u);
    // The side tells whose field it is: the defenders are the pirates.
    EXPECT_EQ(sim->Zones()[0].OwnerSide, PrologueSimulator::SideDefend);
}

}  // namespace
