// The local server's island battle against scripted clients over loopback:
// signup, entry with freeze time and spawn buff, points and bastions, the
// finale and the end, leaving early, the scoreboard and the history.
#include <gtest/gtest.h>

#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/IslandBattlePackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerIslandBattle.h"
#include "server/tests/LocalServerTestSupport.h"

namespace QELT::Testing::TestSupport {

using namespace QELT::Server;
namespace {

using Battle = LocalServerIslandBattle;
using Packets::IbPanelMode;

// Plays whole island battles against the local server with short phases, moving the fixture's
// clock by hand through the freeze time, the fight, the finale and the results window. A client
// must enter the world, sign up for a side and then enter the battle, which SignUp and EnterBattle
// do while consuming the panel pushes on the way. Points are not fought for but handed out
// directly on the server. The tests then compare what the packets say with the server's own state.
class LocalServerIslandBattleTest : public LocalServerFixture {
protected:
    // The times are set before StartServer so that the server starts with them. The tests repeat
    // them as plain numbers, so a change here has to be carried over to the checks.
    void SetUp() override {
        config.IslandBattleFreezeMs = 2000;
        config.IslandBattleDurationMs = 30000;
        config.IslandBattleExitCountdownMs = 1000;
        config.IslandBattleFinaleMs = 500;
        config.IslandBattleResultsWindowMs = 5000;
        config.IslandBattleSpawnBuffMs = 3000;
        StartServer();
    }

    // Waits for a packet of the type and takes it. If none comes, the failure is recorded and a
    // default record returned, so the caller can go on.
    template <class Record>
    Record Await(ScriptedClient& client, PacketType type) {
        EXPECT_TRUE(WaitFor(client, type)) << static_cast<int>(type);
        return client.Take<Record>(type).value_or(Record{});
    }

    // Side 0 is the attack and side 1 the defence. The ASSERT lines end only this helper, not the
    // test that called it.
    void SignUp(ScriptedClient& client, std::uint8_t side) {
        client.Send(PacketType::IslandBattleSignupRequest,
                    Packets::IslandBattleSignupRequest{Battle::EventId, side, true});
        const auto result = Await<Packets::IslandBattleSignupResult>(client, PacketType::IslandBattleSignupResult);
        ASSERT_TRUE(result.Success) << int(result.ReasonCode);
        // Taking this panel matters: left in the queue, EnterBattle would find it in place of its
        // own InBattle panel.
        const auto panel = Await<Packets::IslandBattlePanelState>(client, PacketType::IslandBattlePanelState);
        ASSERT_EQ(panel.Mode, static_cast<std::uint8_t>(IbPanelMode::CanEnter));
    }

    // Action 0 enters and action 1 leaves. Returns the teleport, whose EndsAtMs the tests use
    // later to jump to the end of the battle.
    Packets::IslandBattleMatchTeleport EnterBattle(ScriptedClient& client) {
        client.Send(PacketType::IslandBattleEntryAction, Packets::IslandBattleEntryAction{0});
        const auto ack = Await<Packets::IslandBattleEntryResult>(client, PacketType::IslandBattleEntryResult);
        EXPECT_TRUE(ack.Success);
        const auto panel = Await<Packets::IslandBattlePanelState>(client, PacketType::IslandBattlePanelState);
        EXPECT_EQ(panel.Mode, static_cast<std::uint8_t>(IbPanelMode::InBattle));
        EXPECT_EQ(panel.ReachMapIds, (std::vector<std::int32_t>{config.IslandBattleMapId}));
        return Await<Packets::IslandBattleMatchTeleport>(client, PacketType::IslandBattleMatchTeleport);
    }
};

// Plays one battle from signup to the opening of the next event, with one player on each side.
TEST_F(LocalServerIslandBattleTest, SignUpEnterScoreAndFinish) {
    ScriptedClient attacker;
    ScriptedClient defender;
    // Without an email, EnterWorld uses the development account, so the attacker is player 1 and
    // the defender player 2.
    EnterWorld(attacker);
    EnterWorld(defender, "second@localhost", "second-password");

    // The state names the event; registration and signup answer and push the stale notice.
    attacker.Send(PacketType::IslandBattleStateRequest, Packets::IslandBattleStateRequest{});
    const auto state = Await<Packets::IslandBattleStateResponse>(attacker, PacketType::IslandBattleStateResponse);
    ASSERT_EQ(state.Events.size(), 1u);
    EXPECT_EQ(state.Events[0].EventId, Battle::EventId);
    EXPECT_TRUE(state.Events[0].SignupOpen);
    attacker.Send(PacketType::IslandBattleRegisterRequest, Packets::IslandBattleRegisterRequest{Battle::EventId, true});
    EXPECT_TRUE(Await<Packets::IslandBattleRegisterResult>(attacker, PacketType::IslandBattleRegisterResult).Success);
    ASSERT_TRUE(WaitFor(attacker, PacketType::IslandBattleStateStale));
    SignUp(attacker, 0);
    SignUp(defender, 1);

    // A side that is not one is refused.
    attacker.Send(PacketType::IslandBattleSignupRequest, Packets::IslandBattleSignupRequest{Battle::EventId, 7, true});
    // Only the reason is checked. The attacker's earlier signup stays valid, as the roster below
    // shows.
    EXPECT_EQ(Await<Packets::IslandBattleSignupResult>(attacker, PacketType::IslandBattleSignupResult).ReasonCode, 21);

    // The roster of the attack lists the attacker.
    attacker.Send(PacketType::IslandBattleRosterRequest, Packets::IslandBattleRosterRequest{Battle::EventId, 0});
    const auto roster = Await<Packets::IslandBattleRosterResponse>(attacker, PacketType::IslandBattleRosterResponse);
    ASSERT_TRUE(roster.Ok);
    // The defender has signed up too, but the roster covers only the side asked for.
    ASSERT_EQ(roster.Roster.size(), 1u);
    EXPECT_EQ(roster.Roster[0].PlayerId, 1);
    EXPECT_TRUE(roster.Roster[0].Online);

    const auto in = EnterBattle(attacker);
    EXPECT_EQ(in.MapId, config.IslandBattleMapId);
    EXPECT_EQ(in.Side, 0);
    EXPECT_FALSE(in.CombatStarted);
    // The first player to enter finds the whole freeze time ahead of him.
    EXPECT_EQ(in.FreezeRemainingMs, 2000);
    const auto buff = Await<Packets::IbSpawnBuffState>(attacker, PacketType::IbSpawnBuffState);
    EXPECT_EQ(buff.PlayerId, 1);
    // The buff outlasts the freeze time by its own length: 2000 + 3000 = 5000 ms.
    EXPECT_EQ(buff.RemainingMs, 5000);
    EXPECT_EQ(Await<Packets::IslandBattleBastionState>(attacker, PacketType::IslandBattleBastionState).Bastions.size(),
              5u);
    EXPECT_TRUE(server->IslandBattle().IsInBattle(1));
    EXPECT_EQ(server->AwardIslandBattlePoints(1, 10, 0), false);  // no points during the freeze time

    // The defender enters halfway through the freeze time. His entry does not restart it: another
    // 1000 ms make up the 2000 since the attacker came in.
    now += 1000;
    EnterBattle(defender);
    now += 1000;  // the freeze time is over
    const auto start = Await<Packets::IslandBattleMatchStart>(attacker, PacketType::IslandBattleMatchStart);
    // The end was fixed at entry and does not shift when the fight starts.
    EXPECT_EQ(start.EndsAtMs, in.EndsAtMs);
    ASSERT_TRUE(WaitFor(defender, PacketType::IslandBattleMatchStart));

    // The second argument counts as kill points and the third as bastion points, which also damage
    // the bastions.
    ASSERT_TRUE(server->AwardIslandBattlePoints(1, 30, 1200));
    ASSERT_TRUE(server->AwardIslandBattlePoints(2, 50, 0));
    // Each of the two awards brings a score update, so wait for both before reading; the loop
    // below keeps the newest.
    ASSERT_TRUE(Step(attacker, [&] { return CountOf(attacker, PacketType::IslandBattleScoreUpdate) >= 2; }));
    Packets::IslandBattleScoreUpdate score;
    while (auto next = attacker.Take<Packets::IslandBattleScoreUpdate>(PacketType::IslandBattleScoreUpdate))
        score = *next;
    // 30 kill points and 1200 bastion points make 1230.
    EXPECT_EQ(score.AttackerScore, 1230);
    EXPECT_EQ(score.DefenderScore, 50);
    EXPECT_EQ(score.MyKillPoints, 30);
    EXPECT_EQ(score.MyBastionPoints, 1200);
    Packets::IslandBattleBastionState bastions;
    while (auto next = attacker.Take<Packets::IslandBattleBastionState>(PacketType::IslandBattleBastionState)) {
        bastions = *next;
    }
    // Damage runs over from one bastion to the next: the 1200 bastion points bring the first down
    // to 0 and leave the second at 800.
    EXPECT_EQ(bastions.Bastions[0].Hp, 0);
    EXPECT_EQ(bastions.Bastions[1].Hp, 800);

    // Time runs out: the finale, then the end with the way home and the results panel.
    now = in.EndsAtMs;
    const auto finale = Await<Packets::IslandBattleFinale>(attacker, PacketType::IslandBattleFinale);
    EXPECT_EQ(finale.Reason, Packets::IbFinaleReason::Timeout);
    // The attack leads by 1230 to 50.
    EXPECT_EQ(finale.WinnerSide, 0);
    ASSERT_EQ(finale.Targets.size(), 1u);  // the bastion that fell
    EXPECT_EQ(finale.Targets[0].EntityId, Battle::FirstBastionEntityId);
    // The finale lasts 500 ms, and the end is sent only after it.
    now += 500;
    const auto end = Await<Packets::IslandBattleMatchEnd>(attacker, PacketType::IslandBattleMatchEnd);
    EXPECT_EQ(end.WinnerSide, 0);
    EXPECT_EQ(end.ExitMapId, 1);
    EXPECT_EQ(end.AttackerScore, 1230);
    EXPECT_EQ(end.ResultsExpireAtMs, now + 5000);
    // The players are out of the battle as soon as it ends, not only when the results expire.
    EXPECT_FALSE(server->IslandBattle().IsInBattle(1));

    attacker.Send(PacketType::IslandBattleLastResultRequest, Packets::IslandBattleLastResultRequest{0});
    const auto board =
        Await<Packets::IslandBattleLastResultResponse>(attacker, PacketType::IslandBattleLastResultResponse);
    EXPECT_TRUE(board.HasResult);
    EXPECT_EQ(board.EventId, Battle::EventId);
    EXPECT_EQ(board.MySide, 0);
    // One row for each of the two players, from both sides.
    EXPECT_EQ(board.Rows.size(), 2u);
    defender.Send(PacketType::IslandBattleHistoryRequest, Packets::IslandBattleHistoryRequest{});
    const auto history = Await<Packets::IslandBattleHistoryResponse>(defender, PacketType::IslandBattleHistoryResponse);
    ASSERT_EQ(history.Entries.size(), 1u);
    // The history is told from the view of the player who asks, here the defender with his 50
    // points.
    EXPECT_EQ(history.Entries[0].MySide, 1);
    EXPECT_EQ(history.Entries[0].MyTotalPoints, 50);

    // After the results window the next event opens.
    now += 5000;
    // The checks below read the server directly and have no packet to wait for, so the barrier
    // comes between moving the clock and reading.
    Barrier(attacker);
    EXPECT_EQ(server->IslandBattle().CurrentPhase(), Battle::Phase::Open);
    // Signups do not carry over to the next event.
    EXPECT_FALSE(server->IslandBattle().SignupSide(1).has_value());
}

// Leaves a running battle by choice: first the countdown, then the teleport home.
TEST_F(LocalServerIslandBattleTest, LeavingEarlyTakesTheShipHomeAfterTheCountdown) {
    ScriptedClient client;
    EnterWorld(client);
    // Entering without a signup is refused.
    client.Send(PacketType::IslandBattleEntryAction, Packets::IslandBattleEntryAction{0});
    const auto refused = Await<Packets::IslandBattleEntryResult>(client, PacketType::IslandBattleEntryResult);
    // The client is in the world but has no side yet, and the refusal does not stop the signup
    // that follows.
    EXPECT_FALSE(refused.Success);
    EXPECT_EQ(refused.ReasonCode, 19);

    SignUp(client, 1);
    // The only player in this battle: entering does not need an opponent.
    EnterBattle(client);
    client.Send(PacketType::IslandBattleEntryAction, Packets::IslandBattleEntryAction{1});
    EXPECT_TRUE(Await<Packets::IslandBattleEntryResult>(client, PacketType::IslandBattleEntryResult).Success);
    const auto leaving = Await<Packets::IslandBattlePanelState>(client, PacketType::IslandBattlePanelState);
    EXPECT_EQ(leaving.Mode, static_cast<std::uint8_t>(IbPanelMode::Leaving));
    // The countdown of 1000 ms starts with the request. Until it is over, the panel shows Leaving.
    EXPECT_EQ(leaving.ExitEndsAtMs, now + 1000);

    now += 1000;
    const auto exit = Await<Packets::IslandBattleExitTeleport>(client, PacketType::IslandBattleExitTeleport);
    EXPECT_EQ(exit.MapId, 1);
    const auto hidden = Await<Packets::IslandBattlePanelState>(client, PacketType::IslandBattlePanelState);
    EXPECT_EQ(hidden.Mode, static_cast<std::uint8_t>(IbPanelMode::Hidden));
    EXPECT_FALSE(server->IslandBattle().IsInBattle(1));
    // The spawn buff ended with the exit.
    bool buffEnded = false;
    // Each queued state overwrites the flag, so the last one decides: the 5000 ms sent at entry
    // give false, and a closing 0 gives true.
    while (auto buff = client.Take<Packets::IbSpawnBuffState>(PacketType::IbSpawnBuffState))
        buffEnded = buff->RemainingMs == 0;
    EXPECT_TRUE(buffEnded);
}

// A player who drops out of a battle is found at home at the next login.
TEST_F(LocalServerIslandBattleTest, DisconnectInTheBattleKeepsTheAccountAtHome) {
    {
        ScriptedClient client;
        EnterWorld(client);
        SignUp(client, 0);
        EnterBattle(client);
        // During the battle the account really is on the battle map; without this check the one at
        // the end would prove little.
        ASSERT_EQ(server->Accounts().FindByEmail("dev@localhost")->MapId, config.IslandBattleMapId);
        client.Disconnect();
        // The server notices the lost connection only in a later step. Reading the account before
        // that could still show the battle map.
        ASSERT_TRUE(Step(client, [&] { return server->ConnectionCount() == 0; }));
    }
    EXPECT_FALSE(server->IslandBattle().IsInBattle(1));
    EXPECT_EQ(server->Accounts().FindByEmail("dev@localhost")->MapId, 1);
}

// The validity threshold goes out with the standings; when no side reaches it
// the battle ends void, with no winner, on the end, the scoreboard and the history.
struct ThresholdCase {
    // Handed to the server as IslandBattleValidMinScore before it starts.
    std::int64_t threshold;
    bool isVoid;
    // The winning side, or 255 when the battle is void.
    std::uint8_t winner;
};

// Reuses the battle fixture and its helpers and runs the test once for each ThresholdCase.
class LocalServerIslandBattleThreshold : public LocalServerIslandBattleTest,
                                         public ::testing::WithParamInterface<ThresholdCase> {
protected:
    // The threshold has to be set first, because the base SetUp starts the server.
    void SetUp() override {
        config.IslandBattleValidMinScore = GetParam().threshold;
        LocalServerIslandBattleTest::SetUp();
    }
};

// One attacker scores 1230 without an opponent, so the threshold alone decides whether the battle
// counts.
TEST_P(LocalServerIslandBattleThreshold, ABattleBelowTheThresholdEndsVoid) {
    ScriptedClient attacker;
    EnterWorld(attacker);
    SignUp(attacker, 0);
    const auto in = EnterBattle(attacker);
    // Skips the freeze time, during which no points can be awarded.
    now += 2000;
    ASSERT_TRUE(WaitFor(attacker, PacketType::IslandBattleMatchStart));
    ASSERT_TRUE(server->AwardIslandBattlePoints(1, 30, 1200));
    Packets::IslandBattleStandings standings;
    // Standings from before the award may arrive first, so read on until one shows 30 + 1200 =
    // 1230.
    ASSERT_TRUE(Step(attacker, [&] {
        while (auto next = attacker.Take<Packets::IslandBattleStandings>(PacketType::IslandBattleStandings))
            standings = *next;
        return standings.AttackerScore == 1230;
    }));
    EXPECT_EQ(standings.ValidMinScore, GetParam().threshold);

    now = in.EndsAtMs;
    // A void battle has no winner as early as the finale, before the end packet marks it void.
    EXPECT_EQ(Await<Packets::IslandBattleFinale>(attacker, PacketType::IslandBattleFinale).WinnerSide,
              GetParam().winner);
    now += 500;
    const auto end = Await<Packets::IslandBattleMatchEnd>(attacker, PacketType::IslandBattleMatchEnd);
    EXPECT_EQ(end.Void, GetParam().isVoid);
    EXPECT_EQ(end.WinnerSide, GetParam().winner);
    attacker.Send(PacketType::IslandBattleLastResultRequest, Packets::IslandBattleLastResultRequest{0});
    const auto board =
        Await<Packets::IslandBattleLastResultResponse>(attacker, PacketType::IslandBattleLastResultResponse);
    EXPECT_EQ(board.Void, GetParam().isVoid);
    EXPECT_EQ(board.WinnerSide, GetParam().winner);
    attacker.Send(PacketType::IslandBattleHistoryRequest, Packets::IslandBattleHistoryRequest{});
    const auto history = Await<Packets::IslandBattleHistoryResponse>(attacker, PacketType::IslandBattleHistoryResponse);
    // A void battle still gets its entry in the history.
    ASSERT_EQ(history.Entries.size(), 1u);
    EXPECT_EQ(history.Entries[0].Void, GetParam().isVoid);
}

// The attack always reaches 1230. A threshold of 1230 is met exactly and still counts, while 1231
// is missed by one point and makes the battle void; 0 and 5000 lie well to either side.
INSTANTIATE_TEST_SUITE_P(Thresholds, LocalServerIslandBattleThreshold,
                         ::testing::Values(ThresholdCase{0, false, 0}, ThresholdCase{1230, false, 0},
                                           ThresholdCase{1231, true, 255}, ThresholdCase{5000, true, 255}));

}  // namespace
}  // namespace QELT::Testing::TestSupport
