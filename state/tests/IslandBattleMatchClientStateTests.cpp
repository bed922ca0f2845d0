// The island-battle match store: phases, travel lock, bastions, standings,
// the outcome lines, the results throttle, the HUD slot and what the
// clearing operations keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameplayCamera.h"
#include "hud/ChatController.h"
#include "testing/ChatReads.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/battle/IslandBattleZone.h"
#include "net/NetworkTime.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/Loc.h"
#include "testing/EventListener.h"

namespace {

namespace Packets = QELT::Network::Packets;
using Match = QELT::Network::IslandBattleMatchClientState;
using Packets::IbPanelMode;
using statetest::PacketType;

// The store is static, and the match, the panel and the last result are cleared by separate calls.
// No client or chat is made here, since several tests check what happens without them.
class IslandBattleMatchTest : public statetest::StoreTest {
protected:
    // Stays null until MakeChat is called. Tests that read chat lines have to call it before the
    // event that writes them.
    QELT::Hud::ChatController* chat = nullptr;

    void SetUp() override {
        StoreTest::SetUp();
        ClearAll();
    }
    void TearDown() override {
        ClearAll();
        StoreTest::TearDown();
    }
    // Ending a match leaves the panel and the last result in place, so these get calls of their
    // own. The table tests also use this between their cases.
    static void ClearAll() {
        Match::Reset();
        Match::ClearPanel();
        Match::ClearLastResult();
    }
    void MakeChat() { chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>(); }

    // A battle on map 7 with combat from 1000 and the end at 2000, in server milliseconds. The
    // flag decides between freeze time and fighting, whatever the clock says.
    static Packets::IslandBattleMatchTeleport Teleport(bool combatStarted, std::uint8_t side = 1) {
        return {7, 10.0f, -4.0f, side, 1000, 2000, combatStarted, 30000};
    }
    // An expiry of 0 stands for a panel without a results window.
    static Packets::IslandBattlePanelState PanelOf(IbPanelMode mode, std::vector<std::int32_t> reach = {},
                                                   std::int64_t resultsExpire = 0) {
        Packets::IslandBattlePanelState panel;
        panel.Mode = static_cast<std::uint8_t>(mode);
        panel.ResultsExpireAtMs = resultsExpire;
        panel.ReachMapIds = std::move(reach);
        return panel;
    }
    // A result that the store would accept while it waits for one. The wait has to be started
    // first with RequestLastResult or by the end of a match.
    static Packets::IslandBattleLastResultResponse Result(std::int64_t eventId = 5) {
        Packets::IslandBattleLastResultResponse r;
        r.HasResult = true;
        r.EventId = eventId;
        r.ResultsPersisted = true;
        return r;
    }
};

// Both passes use the same store without a reset between them, so the exit at the end of the first
// has to leave it ready for the second teleport.
TEST_F(IslandBattleMatchTest, TeleportStartsTheMatchInFreezeTimeOrFighting) {
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started);
        // Scores of an earlier match are put in first. Without them the zeros checked below would
        // hold even if the teleport cleared nothing.
        Match::OnScore({9, 8, 7, 6});
        const auto before = Match::DataVersion().Value();
        Match::OnTeleport(Teleport(started));
        EXPECT_TRUE(Match::InMatch());
        EXPECT_EQ(Match::MatchMapId(), 7);
        EXPECT_EQ(Match::MySide(), 1);
        EXPECT_EQ(Match::CombatStartsAtMs(), 1000);
        EXPECT_EQ(Match::EndsAtMs(), 2000);
        EXPECT_EQ(Match::CombatStarted(), started);
        EXPECT_EQ(Match::InFreezetime(), !started);
        EXPECT_EQ(Match::AttackerScore(), 0);
        EXPECT_EQ(Match::MyKillPoints(), 0);
        EXPECT_NE(Match::DataVersion().Value(), before);

        // The combat start brings its own end time, which replaces the 2000 of the teleport. It is
        // also harmless when the fighting has already begun, as in the second pass.
        Match::OnCombatStart(2500);
        EXPECT_TRUE(Match::CombatStarted());
        EXPECT_EQ(Match::EndsAtMs(), 2500);
        EXPECT_FALSE(Match::InFreezetime());
        Match::OnExit();
        EXPECT_FALSE(Match::InMatch());
        EXPECT_EQ(Match::MatchMapId(), 0);
    }
}

// Outside a match the call changes nothing, and the version stays as it was, so watchers are not
// woken for no reason.
TEST_F(IslandBattleMatchTest, ForceCombatStartedOnlyEndsARunningFreezeTime) {
    const auto v0 = Match::DataVersion().Value();
    Match::ForceCombatStarted();
    EXPECT_FALSE(Match::CombatStarted());
    EXPECT_EQ(Match::DataVersion().Value(), v0);

    Match::OnTeleport(Teleport(false));
    int lockChanges = 0;
    // The listener is added after the teleport so that it counts the changes made by the forced
    // start alone. The first call lifts the freeze and the second finds none, which gives 1.
    const auto t = QELT::Testing::Listen(Match::TravelLockChanged, [&] { ++lockChanges; });
    Match::ForceCombatStarted();
    EXPECT_TRUE(Match::CombatStarted());
    // A forced start knows no new end time, so the one from the teleport stays.
    EXPECT_EQ(Match::EndsAtMs(), 2000);
    Match::ForceCombatStarted();
    EXPECT_EQ(lockChanges, 1);
}

// Map 7 is the battle's map; the panel lets the player reach 7, 8 and 9.
TEST_F(IslandBattleMatchTest, TravelLockFollowsThePhaseAndThePanel) {
    // Both lists are expected results for maps 6 to 9. Map 6 is in no reach list, so it shows how
    // a map outside the battle is treated.
    struct Case {
        const char* name;
        bool teleport;
        bool combatStarted;
        IbPanelMode mode;
        std::vector<std::int32_t> reach;
        std::vector<std::int32_t> locked;  // among maps 6 to 9
        std::vector<std::int32_t> opensAfterFreeze;
    };
    // In freeze time each map but 7 is locked whatever the panel says, and the reachable ones
    // among them open later: of 6, 8 and 9 these are 8 and 9. While fighting, the lock covers maps
    // outside the reach list, provided the panel is InBattle or Leaving and the list is not empty.
    const Case cases[] = {
        {"FreezeTimeWhateverThePanelSays", true, false, IbPanelMode::InBattle, {7, 8, 9}, {6, 8, 9}, {8, 9}},
        {"FreezeTimeWithoutPanel", true, false, IbPanelMode::Hidden, {}, {6, 8, 9}, {}},
        {"FightingInBattle", true, true, IbPanelMode::InBattle, {7, 8, 9}, {6}, {}},
        {"LeavingCountsAsInBattle", true, true, IbPanelMode::Leaving, {7, 8}, {6, 9}, {}},
        {"InBattleWithNoReachableMaps", true, true, IbPanelMode::InBattle, {}, {}, {}},
        {"PanelNotInBattle", true, true, IbPanelMode::Results, {7}, {}, {}},
        {"OutOfMatch", false, false, IbPanelMode::CanEnter, {7}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAll();
        // The panel arrives before the teleport here, so the lock has to be worked out from the
        // current state of both and not from the order of the messages.
        Match::OnPanelState(PanelOf(c.mode, c.reach));
        if (c.teleport) Match::OnTeleport(Teleport(c.combatStarted));
        std::vector<std::int32_t> locked, opens;
        for (std::int32_t map = 6; map <= 9; ++map) {
            if (Match::IsTravelLocked(map)) locked.push_back(map);
            if (Match::OpensAfterFreezetime(map)) opens.push_back(map);
        }
        EXPECT_EQ(locked, c.locked);
        EXPECT_EQ(opens, c.opensAfterFreeze);
    }
}

// A message describes all health values at once, but just the maxima of the slots it names. Slot 7
// is outside the five slots and is ignored.
TEST_F(IslandBattleMatchTest, BastionsKeepSlotsZeroToFourAndClampTheirValues) {
    Match::OnBastions({{0, 100, 200}, {1, 50, 80}, {3, 5, 9}, {4, 1, 2}});
    Match::OnBastions({{2, 40, 60}, {7, 99, 99}, {3, -5, 0}, {2, 30, 60}});
    EXPECT_TRUE(Match::BastionsKnown());
    // Slot 2 appears twice and the later 30 wins. Slot 3 sent -5, which becomes 0. Slots 0, 1 and
    // 4 are missing from the second message and therefore count as 0, not as their old health.
    EXPECT_EQ(Match::BastionHp(), (std::array<std::int32_t, 5>{0, 0, 30, 0, 0}));
    // Maxima of slots not in the message stay; a maximum below 1 is stored as 1.
    EXPECT_EQ(Match::BastionMaxHp(), (std::array<std::int32_t, 5>{200, 80, 60, 1, 2}));

    // An empty message is valid and sets all health to 0. It takes the exit to forget the bastions
    // themselves and their maxima.
    Match::OnBastions({});
    EXPECT_EQ(Match::BastionHp(), (std::array<std::int32_t, 5>{}));
    Match::OnExit();
    EXPECT_FALSE(Match::BastionsKnown());
    EXPECT_EQ(Match::BastionMaxHp(), (std::array<std::int32_t, 5>{}));
}

// A threshold of 0 or less means that the message brings none, so 5000 holds through 0 and -3
// until 7000 replaces it. The rest of the standings is taken from each message as it is.
TEST_F(IslandBattleMatchTest, StandingsKeepTheLastPositiveThreshold) {
    const std::int64_t thresholds[] = {5000, 0, -3, 7000, 0};
    const std::int64_t kept[] = {5000, 5000, 5000, 7000, 7000};
    for (std::size_t i = 0; i < std::size(thresholds); ++i) {
        Packets::IslandBattleStandings standings;
        standings.ValidMinScore = thresholds[i];
        standings.AttackerScore = static_cast<std::int64_t>(i);
        Match::OnStandings(standings);
        EXPECT_EQ(Match::ValidMinScore(), kept[i]);
        EXPECT_EQ(Match::Standings().AttackerScore, static_cast<std::int64_t>(i));
    }
}

// The outcome depends on the side of the player, which the end of the match also clears, so the
// text has to be chosen before that happens.
TEST_F(IslandBattleMatchTest, EndAnnouncesTheOutcomeAsTheMySideOfTheMatchSaysIt) {
    struct Case {
        std::uint8_t mySide;
        std::uint8_t winner;
        bool isVoid;
        bool captured;
        std::vector<std::string> lines;
    };
    // The expected lines come from the same text table as the shown ones, so the test holds in
    // whatever wording is loaded.
    const std::string won = QELT::UI::Loc::L("ib.hud.won");
    const std::string lost = QELT::UI::Loc::L("ib.hud.lost");
    const std::string voided = QELT::UI::Loc::L("ib.hud.void");
    const std::string captured = QELT::UI::Loc::L("ib.hud.island_captured");
    // A void match wins over the winner: side 0 with winner 0 still reads as void. So does a
    // winner that is neither 0 nor 1, such as 255 or 2. A captured island adds a second line after
    // the result.
    const Case cases[] = {
        {1, 1, false, false, {won}},      {0, 1, false, true, {lost, captured}}, {0, 0, true, false, {voided}},
        {0, 255, false, false, {voided}}, {1, 2, false, false, {voided}},
    };
    MakeChat();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mySide) + " " + std::to_string(c.winner));
        ClearAll();
        // The chat keeps its lines from case to case, as ClearAll does not touch it. The count
        // taken here marks where the lines of this case begin.
        const std::size_t before = QELT::Testing::SystemTexts(*chat).size();
        Match::OnTeleport(Teleport(true, c.mySide));
        Match::OnEnd({c.winner, c.isVoid, c.captured, 10, 20, 1, 0.0f, 0.0f, 99000, true});
        const std::vector<std::string> all = QELT::Testing::SystemTexts(*chat);
        const std::vector<std::string> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(shown, c.lines);
        EXPECT_FALSE(Match::InMatch());
        EXPECT_EQ(Match::ResultsExpireAtMs(), 99000);
        EXPECT_TRUE(Match::ResultsPersisted());
        // The end of a match starts the wait for the scoreboard by itself. There is no client in
        // this test, so the wait is set although no request can be sent.
        EXPECT_TRUE(Match::IsLastResultPending());
    }
    // The expected line belongs to the last case, with winner 2. Scores 10 and 20 and the expiry
    // 99000 are the values given to OnEnd above.
    EXPECT_TRUE(
        log.Contains("[IslandBattle] Match end: winner=2 void=False captured=False atk=10 def=20 resultsUntil=99000 "
                     "persisted=True"));
}

// A local end announces the result in the same way but asks for no scoreboard. The client is made
// so that a request would be recorded if one were sent.
TEST_F(IslandBattleMatchTest, EndLocalAnnouncesWithoutTheServer) {
    MakeClient();
    MakeChat();
    Match::OnTeleport(Teleport(true, 0));
    Match::EndLocal(0);
    EXPECT_EQ(QELT::Testing::SystemTexts(*chat), (std::vector<std::string>{QELT::UI::Loc::L("ib.hud.won")}));
    EXPECT_FALSE(Match::InMatch());
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleLastResultRequest), 0u);
}

// The wait is ten seconds from the last request sent. The call at 9.9 seconds is dropped without
// restarting it, so the one at about 10.1 goes out.
TEST_F(IslandBattleMatchTest, ScoreboardIsAskedForAtMostOncePerTenSecondsWhileUnanswered) {
    MakeClient();
    recorder.Capture<Packets::IslandBattleLastResultRequest>();
    Match::RequestLastResult();
    Advance(9.9);
    Match::RequestLastResult();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleLastResultRequest), 1u);
    // The store asks with event id 0, naming no particular battle. The reply then tells which
    // battle it is about.
    EXPECT_EQ(recorder.Last<Packets::IslandBattleLastResultRequest>().EventId, 0);
    Advance(0.2);
    Match::RequestLastResult();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleLastResultRequest), 2u);

    // An answer ends the wait: the next ask goes out at once.
    int stored = 0;
    const auto t = QELT::Testing::Listen(Match::OnLastResult, [&] { ++stored; });
    Match::SetLastResult(Result());
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(Match::IsLastResultPending());
    Match::RequestLastResult();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleLastResultRequest), 3u);
}

// A result is stored just while one is awaited, so an answer meant for another asker cannot
// overwrite the board.
TEST_F(IslandBattleMatchTest, UnawaitedAndForeignAnswersAreNotStored) {
    int stored = 0;
    const auto t = QELT::Testing::Listen(Match::OnLastResult, [&] { ++stored; });
    Match::SetLastResult(Result());
    EXPECT_FALSE(Match::LastResult().HasResult);

    Match::RequestLastResult();
    // Reporting a foreign result ends the wait without storing anything. The result after it
    // therefore counts as unawaited and raises no event.
    Match::OnForeignResult();
    Match::SetLastResult(Result());
    EXPECT_FALSE(Match::LastResult().HasResult);
    EXPECT_EQ(stored, 0);

    // Without a client the ask still counts for the throttle.
    Match::RequestLastResult();
    EXPECT_TRUE(Match::IsLastResultPending());
    EXPECT_TRUE(recorder.sent.empty());
}

// The expiry time identifies a results window. The first panel asks for window 50000, and further
// panels ask again when they bring a later window that has no result yet.
TEST_F(IslandBattleMatchTest, ResultsPanelAsksOncePerResultsWindow) {
    MakeClient();
    Match::OnPanelState(PanelOf(IbPanelMode::Results, {}, 50000));
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleLastResultRequest), 1u);
    EXPECT_EQ(Match::ResultsExpireAtMs(), 50000);
    Match::SetLastResult(Result());

    // None of these three panels may ask: the first has its result, the second has no window, and
    // the third has a new time but is not in results mode.
    Match::OnPanelState(PanelOf(IbPanelMode::Results, {}, 50000));   // this window's result is here
    Match::OnPanelState(PanelOf(IbPanelMode::Results, {}, 0));       // no window
    Match::OnPanelState(PanelOf(IbPanelMode::InBattle, {}, 60000));  // not a results panel
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleLastResultRequest), 1u);
    // The same time of 60000 now comes with a results panel and does ask. It goes out at once
    // because the earlier answer has ended the wait.
    Match::OnPanelState(PanelOf(IbPanelMode::Results, {}, 60000));
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleLastResultRequest), 2u);
    EXPECT_EQ(Match::ResultsExpireAtMs(), 60000);
}

TEST_F(IslandBattleMatchTest, FreshResultLastsUntilTheResultsWindowEnds) {
    // Freshness is measured against the server clock, so the windows are built around its current
    // value: one minute ahead is still open, and one millisecond back is over.
    const std::int64_t now = QELT::Network::NetworkTime::ServerNowMs();
    // The request comes first because the store would ignore a result nobody waits for.
    Match::RequestLastResult();
    Match::SetLastResult(Result());
    Match::OnPanelState(PanelOf(IbPanelMode::Results, {}, now + 60000));
    EXPECT_EQ(Match::ResultsWindowEndsAtMs(), now + 60000);
    EXPECT_TRUE(Match::HasFreshResult());
    Match::OnPanelState(PanelOf(IbPanelMode::Results, {}, now - 1));
    EXPECT_FALSE(Match::HasFreshResult());
    // Forgetting the result also sets the expiry back to 0, so no old window is left to be
    // compared with.
    Match::ClearLastResult();
    EXPECT_FALSE(Match::HasFreshResult());
    EXPECT_EQ(Match::ResultsExpireAtMs(), 0);
}

TEST_F(IslandBattleMatchTest, HudSlot) {
    struct Case {
        const char* name;
        bool inMatch;
        IbPanelMode mode;
        std::int64_t resultsExpire;
        bool owns;
    };
    // A running match owns the slot even with a hidden panel. A results panel owns it while its
    // expiry lies after the given time of 1000: 1001 does, 1000 itself no longer does, and 0 means
    // there is no window.
    const Case cases[] = {
        {"Hidden", false, IbPanelMode::Hidden, 0, false},
        {"InMatchWithHiddenPanel", true, IbPanelMode::Hidden, 0, true},
        {"Upcoming", false, IbPanelMode::Upcoming, 0, true},
        {"ResultsWithoutExpiry", false, IbPanelMode::Results, 0, false},
        {"ResultsRunning", false, IbPanelMode::Results, 1001, true},
        {"ResultsOver", false, IbPanelMode::Results, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAll();
        Match::OnPanelState(PanelOf(c.mode, {}, c.resultsExpire));
        if (c.inMatch) Match::OnTeleport(Teleport(true));
        EXPECT_EQ(Match::OwnsHudSlot(1000), c.owns);
    }
}

// All that the exit could touch is filled first. What belongs to the running match goes, while the
// panel, the result and the threshold stay for the board shown afterwards.
TEST_F(IslandBattleMatchTest, ExitClearsTheMatchButKeepsPanelResultAndThreshold) {
    Match::OnPanelState(PanelOf(IbPanelMode::Leaving, {7, 8}));
    Match::RequestLastResult();
    Match::SetLastResult(Result());
    Packets::IslandBattleStandings standings;
    standings.ValidMinScore = 5000;
    standings.Rows.resize(2);
    Match::OnStandings(standings);
    Match::OnTeleport(Teleport(false));
    Match::OnScore({1, 2, 3, 4});
    // The zone and its respawn markers are switched on by hand, so the exit has something to
    // switch off. A marker map of 0 below means that no markers are shown.
    QELT::Maps::IslandBattleZone::Activate(7, 1, 30000);
    QELT::Maps::IslandBattleZone::ShowRespawnMarkers(7, 1);

    Match::OnExit();
    EXPECT_FALSE(Match::InMatch());
    EXPECT_EQ(Match::AttackerScore(), 0);
    EXPECT_EQ(Match::MyBastionPoints(), 0);
    EXPECT_TRUE(Match::Standings().Rows.empty());
    EXPECT_EQ(Match::ValidMinScore(), 5000);
    EXPECT_EQ(Match::PanelMode(), IbPanelMode::Leaving);
    EXPECT_TRUE(Match::LastResult().HasResult);
    EXPECT_FALSE(QELT::Maps::IslandBattleZone::IsActive());
    EXPECT_EQ(QELT::Maps::IslandBattleZone::MarkerMapId(), 0);

    // The panel has its own clearing call because leaving a match does not hide it.
    Match::ClearPanel();
    EXPECT_EQ(Match::PanelMode(), IbPanelMode::Hidden);
    EXPECT_FALSE(Match::IsTravelLocked(9));
}

// The threshold outlives the match for its result board, and goes with the
// result, so that a later battle without one shows none.
TEST_F(IslandBattleMatchTest, TheThresholdGoesWithTheForgottenResult) {
    // The threshold is set before the teleport, so the test also shows that the start of a match
    // does not drop it.
    Packets::IslandBattleStandings standings;
    standings.ValidMinScore = 5000;
    Match::OnStandings(standings);
    Match::OnTeleport(Teleport(true));
    Match::OnEnd({255, true, false, 0, 0, 1, 0.0f, 0.0f, 0, true});
    EXPECT_EQ(Match::ValidMinScore(), 5000);
    Match::ClearLastResult();
    EXPECT_EQ(Match::ValidMinScore(), 0);
}

// Reset also ends a running finale; the exit leaves it to the teleport.
TEST_F(IslandBattleMatchTest, ResetEndsTheFinaleAndExitDoesNot) {
    // The camera has to exist before Play is called.
    QELT::Content::BuildGameplayCamera();  // the finale flies the gameplay camera
    Packets::IslandBattleFinale finale;
    // A full minute keeps the finale from ending by itself, so the reset is what stops it.
    finale.DurationMs = 60000;
    QELT::Maps::IslandBattleFinaleSequence::Play(finale);
    Match::OnExit();
    EXPECT_TRUE(QELT::Maps::IslandBattleFinaleSequence::IsPlaying());
    Match::Reset();
    EXPECT_FALSE(QELT::Maps::IslandBattleFinaleSequence::IsPlaying());
}

// The three values are the action, whether it worked and the reason code. Each result raises an
// acknowledgement, including the failed ones, so a waiting button can be freed in both cases.
TEST_F(IslandBattleMatchTest, FailedEntryShowsTheReasonTextAndEveryResultIsAcknowledged) {
    MakeChat();
    std::vector<Packets::IbEntryAction> acks;
    const auto t = QELT::Testing::Listen(Match::OnEntryAck, [&](Packets::IbEntryAction a) { acks.push_back(a); });
    // The success adds no chat line. Code 26 has a text of its own and 200 falls back to the
    // general failure text, so two lines are expected for three results.
    Match::OnEntryResult(0, true, 0);
    Match::OnEntryResult(1, false, 26);
    Match::OnEntryResult(2, false, 200);
    EXPECT_EQ(acks,
              (std::vector<Packets::IbEntryAction>{Packets::IbEntryAction::Enter, Packets::IbEntryAction::BeginExit,
                                                   Packets::IbEntryAction::CancelExit}));
    EXPECT_EQ(QELT::Testing::SystemTexts(*chat),
              (std::vector<std::string>{QELT::UI::Loc::L("ib.entry.in_combat"), QELT::UI::Loc::L("ib.reason.failed")}));
}

// Entry actions have no throttle. Entering and cancelling directly after each other are two
// separate wishes, and holding back the second would leave the first standing.
TEST_F(IslandBattleMatchTest, EntryActionsAreSentEveryTime) {
    MakeClient();
    recorder.Capture<Packets::IslandBattleEntryAction>();
    Match::SendEntryAction(Packets::IbEntryAction::Enter);
    Match::SendEntryAction(Packets::IbEntryAction::CancelExit);
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleEntryAction), 2u);
    EXPECT_EQ(recorder.Last<Packets::IslandBattleEntryAction>().Action, 2);
}

// Out of the world (no session in play) the HUD is not made.
TEST_F(IslandBattleMatchTest, NoHudOutsideTheWorld) {
    // A panel in CanEnter mode and then a match in freeze time are both given, so that there would
    // be something for the HUD to show.
    Match::OnPanelState(PanelOf(IbPanelMode::CanEnter));
    Match::OnTeleport(Teleport(false));
    // The log is what reveals a HUD here: no line with its prefix may appear.
    EXPECT_FALSE(log.Contains("[IslandBattleHud]"));
}

}  // namespace
