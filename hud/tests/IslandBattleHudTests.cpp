// The island-battle HUD as the program makes it (its template under the Hud
// layer, the board under the Scoreboard layer) on the fake clock, fed through
// the match store as the handlers feed it: the entry panel with its pending
// action and automatic entry, the top bar, and the live and result boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/IslandBattleHudTemplates.h"
#include "engine/ui/RichText.h"
#include "hud/EventHudControllers.h"
#include "hud/HudRestriction.h"
#include "hud/IbTopBarView.h"
#include "hud/IslandBattleHudController.h"
#include "hud/ScoreboardInput.h"
#include "hud/tests/HudTestSupport.h"
#include "net/NetworkTime.h"
#include "profile/RankingRowViews.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UILayer.h"
#include "ui/UiParts.h"
#include "world/HealthSystem.h"

namespace {

using hudtest::HudTest;
using hudtest::NetworkShipController;
using hudtest::PacketType;
namespace Packets = hudtest::Packets;
using QELT::Hud::IbBarModel;
using QELT::Hud::IbTopBarView;
using QELT::Hud::IslandBattleHudController;
using QELT::Input::GameAction;
using QELT::UI::Loc;
using Match = QELT::Network::IslandBattleMatchClientState;
using Packets::IbEntryAction;
using Packets::IbPanelMode;

// Expected texts come from the same tables as the HUD's, so the tests check the key and the
// arguments and do not break when a wording changes.
std::string L(std::string_view key) {
    return Loc::L(key);
}
template <class... Args>
std::string L(std::string_view key, const Args&... args) {
    return Loc::L(key, args...);
}

// Drives the controller through the static match store and reads its parts directly. The helpers
// that change the store run a frame, since the HUD shows a change only then.
class IslandBattleHudTest : public HudTest {
protected:
    IslandBattleHudController* ib = nullptr;

    void SetUp() override {
        HudTest::SetUp();
        ResetMatch();
        recorder.Capture<Packets::IslandBattleEntryAction>();
        recorder.Capture<Packets::IslandBattleLastResultRequest>();
        Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        // The templates have to be registered before EnsureExists, which makes no HUD without
        // them.
        QELT::Content::RegisterIslandBattleHudTemplates();
        IslandBattleHudController::EnsureExists();
        ib = IslandBattleHudController::Instance();
        ASSERT_NE(ib, nullptr);
        ui.Frame();
    }
    // The base goes first because it destroys the HUD, and the HUD changes the match store as it
    // goes. Resetting afterwards leaves the store empty for the next test.
    void TearDown() override {
        HudTest::TearDown();
        ResetMatch();
    }
    // The match, the panel and the last result are cleared by separate calls. The server clock is
    // reset as well, so times built from an earlier Now() no longer fit.
    static void ResetMatch() {
        Match::Reset();
        Match::ClearPanel();
        Match::ClearLastResult();
        QELT::Network::NetworkTime::Reset();
    }

    // The times put into packets are built from this clock, the server's, and not from the
    // engine's time.
    std::int64_t Now() const { return QELT::Network::NetworkTime::ServerNowMs(); }

    // A panel of the mode; times relative to now.
    Packets::IslandBattlePanelState Panel(IbPanelMode mode, std::int64_t startsIn = 60500,
                                          std::int64_t resultsIn = 0) const {
        // The times hang on one another: with the default start in 60.5 s, combat begins after
        // 65.5 s and the battle ends after 185.5 s.
        Packets::IslandBattlePanelState p;
        p.Mode = static_cast<std::uint8_t>(mode);
        p.StartsAtMs = Now() + startsIn;
        p.CombatStartsAtMs = p.StartsAtMs + 5000;
        p.EndsAtMs = p.CombatStartsAtMs + 120000;
        // Only a leaving panel has an exit time. The half second in 3500 keeps the shown number
        // steady over the few frames a test runs.
        p.ExitEndsAtMs = mode == IbPanelMode::Leaving ? Now() + 3500 : 0;
        // A resultsIn of 0 means no expiry at all, while a negative value gives one that has
        // already passed.
        p.ResultsExpireAtMs = resultsIn != 0 ? Now() + resultsIn : 0;
        return p;
    }
    void SetPanel(const Packets::IslandBattlePanelState& p) {
        Match::OnPanelState(p);
        ui.Frame();
    }
    void EnterMatch(std::uint8_t side, bool combat = true) {
        // The freeze ends in 1.5 s and the battle in 247.5 s, which the clock shows as 4:07. Side
        // 0 is the attack and side 1 the defence.
        Match::OnTeleport({7, 10.0f, -4.0f, side, Now() + 1500, Now() + 247500, combat, 1500});
        ui.Frame();
    }
    // The scores are sent both with the standings and as a score update, so the two sources agree
    // whichever one the HUD reads.
    void Standings(std::int64_t attack, std::int64_t defend, std::int64_t threshold, std::string defenderTag,
                   std::vector<Packets::IbResultRow> rows = {}) {
        Packets::IslandBattleStandings s;
        s.AttackerScore = attack;
        s.DefenderScore = defend;
        s.AttackerTag = "ATK";
        s.DefenderTag = std::move(defenderTag);
        s.ValidMinScore = threshold;
        s.Rows = std::move(rows);
        Match::OnStandings(s);
        Match::OnScore({attack, defend, 0, 0});
        ui.Frame();
    }
    // A result the store asked for, inside its results window.
    void StoreResult(const Packets::IslandBattleLastResultResponse& r) {
        // The results panel comes first, because the request and the answer that follow belong to
        // an open results window.
        Match::OnPanelState(Panel(IbPanelMode::Results, 60000, 60000));
        Match::RequestLastResult();
        Match::SetLastResult(r);
        ui.Frame();
    }
    static std::vector<Packets::IbResultRow> Rows(int count, std::int32_t ownAt = -1) {
        std::vector<Packets::IbResultRow> rows;
        for (int i = 0; i < count; ++i) {
            Packets::IbResultRow row;
            // Other players get ids from 1000 up, so none can be taken for the own player; with
            // ownAt at -1 no row is the own one.
            row.PlayerId = i == ownAt ? hudtest::OwnId : 1000 + i;
            row.Nick = "Kaper" + std::to_string(i);
            row.Side = static_cast<std::uint8_t>(i % 2);
            // Points fall with the index, from 100 * count down to 100, so the rows are already in
            // ranking order.
            row.TotalPoints = 100 * (count - i);
            row.InBattle = true;
            rows.push_back(row);
        }
        return rows;
    }

    // The marker tells a hidden or missing text from one that is shown but empty; the rules line
    // test needs that difference.
    static std::string TextOf(const engine::Ref<engine::ui::Text>& t) {
        return t.Get() && t->GetObject().ActiveInHierarchy() ? t->GetText() : std::string("<hidden>");
    }
    QELT::UI::RectButtonView& Main() { return *ib->_entryButton.Get(); }
    bool MainUsable() { return Main().Button()->Interactable(); }
    bool EntryShown() { return ib->_entry->ActiveInHierarchy(); }
    // Counts one action among the entry packets, as entering, leaving and cancelling share a
    // packet type.
    std::size_t EntriesSent(IbEntryAction action) const {
        std::size_t n = 0;
        for (const auto& s : recorder.sent)
            if (s.type == PacketType::IslandBattleEntryAction &&
                std::any_cast<const Packets::IslandBattleEntryAction&>(s.record).Action ==
                    static_cast<std::uint8_t>(action))
                ++n;
        return n;
    }
    void ClickMain() { ui.Click(Main().Button()->GetObject()); }
    bool BoardShown() const { return ib->_board->ActiveInHierarchy(); }
    bool CloseShown() const { return ib->_boardClose->GetObject().ActiveInHierarchy(); }
    // Holds the key through the key manager, so the manager must exist. The hold lasts over frames
    // until it is released here.
    void Hold(bool held) {
        QELT::Input::KeybindManager::Instance()->SetVirtualHeld(GameAction::IslandBattleScoreboard, held);
        ui.Frame();
    }
};

// --- times --------------------------------------------------------------------------------

TEST_F(IslandBattleHudTest, RemainingTimesAndTheResultsCountdown) {
    // Elapsing time is rounded down to whole seconds: 247999 ms is still 4:07. Negative times stop
    // at 0:00, and minutes go on past 59 without hours.
    const struct {
        std::int64_t ms;
        const char* mmss;
    } clocks[] = {{247000, "4:07"}, {247999, "4:07"}, {-5, "0:00"},      {-60000, "0:00"},
                  {999, "0:00"},    {60000, "1:00"},  {4500000, "75:00"}};
    for (const auto& c : clocks) EXPECT_EQ(IslandBattleHudController::Mmss(c.ms), c.mmss) << c.ms;

    // The results countdown rounds up instead: 1 ms still shows 1 and 1001 ms shows 2, so 0
    // appears only once the time is over.
    const struct {
        std::int64_t ms;
        const char* seconds;
    } countdowns[] = {{1, "1"}, {1000, "1"}, {1001, "2"}, {59999, "60"}, {0, "0"}, {-1500, "0"}};
    for (const auto& c : countdowns) {
        EXPECT_EQ(IslandBattleHudController::CountdownText(c.ms, true), L("ib.hud.results_saved", c.seconds)) << c.ms;
        EXPECT_EQ(IslandBattleHudController::CountdownText(c.ms, false), L("ib.hud.results_expire", c.seconds));
    }
}

// --- creation -----------------------------------------------------------------------------

TEST_F(IslandBattleHudTest, MadeOnceUnderTheHudLayerWithItsBoardOnTheScoreboardLayer) {
    auto* manager = QELT::UI::UIManager::Instance();
    EXPECT_EQ(ib->GetObject().Parent(), manager->GetLayerSafeRoot(QELT::UI::UILayer::Hud));
    EXPECT_EQ(ib->_board->Parent(), manager->GetLayerRoot(QELT::UI::UILayer::Scoreboard));
    EXPECT_EQ(ib->GetObject().Name(), "IslandBattleHud");
    // A second call with a HUD already there must keep the same object and not build another.
    IslandBattleHudController::EnsureExists();
    EXPECT_EQ(IslandBattleHudController::Instance(), ib);
    EXPECT_FALSE(EntryShown());
    EXPECT_FALSE(ib->_topBar->GetObject().ActiveSelf());

    // Destroyed with its scene: the board goes too, and the store is emptied.
    SetPanel(Panel(IbPanelMode::CanEnter));
    // The board lives under another layer and is not destroyed as a child of the HUD. The Ref
    // turns null with its object, where a plain pointer would dangle.
    engine::Ref<engine::Object> board = ib->_board;
    engine::Destroy(&ib->GetObject());
    ui.Frame();
    EXPECT_EQ(IslandBattleHudController::Instance(), nullptr);
    EXPECT_EQ(board.Get(), nullptr);
    EXPECT_EQ(Match::PanelMode(), IbPanelMode::Hidden);
}

TEST_F(IslandBattleHudTest, AMissingTemplateMakesNoHudAndSaysSo) {
    // The existing HUD has to be gone first, or EnsureExists would keep it and never look for the
    // template.
    engine::Destroy(&ib->GetObject());
    ui.Frame();
    engine::Resources::Unregister(IslandBattleHudController::TemplatePath);
    IslandBattleHudController::EnsureExists();
    EXPECT_EQ(IslandBattleHudController::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(IslandBattleHudController::MissingTemplateError));
    // The static call must also cope with there being no controller, and report that nothing was
    // toggled.
    EXPECT_FALSE(IslandBattleHudController::TryToggleBoard());
}

// --- entry panel --------------------------------------------------------------------------

enum class Release { Answer, Timeout, NewPanel };

TEST_F(IslandBattleHudTest, APendingEntryIsReleasedByItsAnswerByFiveSecondsOrByANewPanel) {
    for (Release release : {Release::Answer, Release::Timeout, Release::NewPanel}) {
        SCOPED_TRACE(static_cast<int>(release));
        // Sends from the previous turn are dropped, so the count of exactly one holds for this
        // turn alone.
        recorder.sent.clear();
        SetPanel(Panel(IbPanelMode::CanEnter, 1000 + static_cast<int>(release)));
        ASSERT_TRUE(EntryShown());
        EXPECT_EQ(TextOf(ib->_entryInfo), L("ib.panel.waiting"));
        EXPECT_EQ(ib->EntryButtonLabelKey(), "ib.panel.enter");
        ASSERT_TRUE(MainUsable());
        ClickMain();
        ClickMain();  // the second click while pending does nothing
        EXPECT_EQ(EntriesSent(IbEntryAction::Enter), 1u);
        EXPECT_TRUE(ib->EntryActionPending());
        EXPECT_FALSE(MainUsable());

        if (release == Release::Answer) {
            Match::OnEntryResult(static_cast<std::uint8_t>(IbEntryAction::BeginExit), true, 0);  // not ours
            ui.Frame();
            EXPECT_TRUE(ib->EntryActionPending());
            // The answer here is a refusal. It frees the button just as an acceptance would, so
            // the player can try again.
            Match::OnEntryResult(static_cast<std::uint8_t>(IbEntryAction::Enter), false, 1);
        } else if (release == Release::Timeout) {
            // 4.9 s stay just under the limit of 5 s, and the next 0.2 s cross it.
            eng.Step(4.9);
            EXPECT_TRUE(ib->EntryActionPending());
            eng.Step(0.2);
        } else {
            // The same mode with another start time is enough to count as a new panel. No frame
            // runs here, as the one after the branches serves all three cases.
            Match::OnPanelState(Panel(IbPanelMode::CanEnter, 9000));
        }
        ui.Frame();
        EXPECT_FALSE(ib->EntryActionPending());
        EXPECT_TRUE(MainUsable());
    }
}

TEST_F(IslandBattleHudTest, LeavingCountsDownAndItsCancelIsHeldWhilePending) {
    // No match was entered, so the side shown is the store's starting one, the attack.
    SetPanel(Panel(IbPanelMode::InBattle));
    EXPECT_EQ(TextOf(ib->_entryInfo), L("ib.panel.side_attack"));
    ClickMain();
    EXPECT_EQ(EntriesSent(IbEntryAction::BeginExit), 1u);
    SetPanel(Panel(IbPanelMode::Leaving));
    // The panel's change to leaving settles the pending exit without a separate answer.
    EXPECT_FALSE(ib->EntryActionPending());
    // About 3.48 s are left after the frame; this countdown rounds down to 3, unlike the one for
    // the results.
    EXPECT_EQ(TextOf(ib->_entryInfo), L("ib.panel.leaving", "3"));
    EXPECT_FALSE(MainUsable());
    auto* cancel = ib->_entryCancel.Get();
    ASSERT_TRUE(cancel->GetObject().ActiveInHierarchy());
    EXPECT_EQ(cancel->Label()->GetText(), L("ib.panel.cancel"));
    eng.Step(1.0);
    ui.Frame();
    EXPECT_EQ(TextOf(ib->_entryInfo), L("ib.panel.leaving", "2"));
    // The cancel button is locked by its own click, so a second cancel cannot go out while the
    // first is unanswered.
    ui.Click(cancel->Button()->GetObject());
    EXPECT_EQ(EntriesSent(IbEntryAction::CancelExit), 1u);
    EXPECT_FALSE(cancel->Button()->Interactable());
}

TEST_F(IslandBattleHudTest, AutomaticEntrySendsEnterOnceOnlyForTheArmedStart) {
    // Arming belongs to one start time. With a shift of 0 the opened panel is that start and Enter
    // is sent; 30 s later it is another battle, so nothing goes out.
    const struct {
        std::int64_t startShift;
        std::size_t enters;
    } cases[] = {{0, 1}, {30000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startShift);
        recorder.sent.clear();
        // Kept so the opened panel can carry exactly the same start time. A panel built afresh
        // would start from a later Now() and look like another battle.
        const auto upcoming = Panel(IbPanelMode::Upcoming);
        SetPanel(upcoming);
        EXPECT_EQ(TextOf(ib->_entryTimer), L("ib.panel.starts_in", "1:00"));
        ClickMain();
        ui.Frame();
        EXPECT_TRUE(ib->AutoEnterArmed());
        EXPECT_EQ(ib->EntryButtonLabelKey(), "ib.panel.auto_enter_on");
        // The highlight is optional in the button; it is checked only where the template has one.
        EXPECT_TRUE(Main().selectedBg.Get() == nullptr || Main().selectedBg->ActiveSelf());
        // Arming is only remembered by the client; the server hears of it first when the entry
        // opens.
        EXPECT_EQ(recorder.Count(PacketType::IslandBattleEntryAction), 0u);

        auto open = upcoming;
        open.Mode = static_cast<std::uint8_t>(IbPanelMode::CanEnter);
        open.StartsAtMs += c.startShift;
        SetPanel(open);
        // One more frame with the panel open, to show that Enter is not sent again.
        ui.Frame();
        EXPECT_EQ(EntriesSent(IbEntryAction::Enter), c.enters);
        EXPECT_FALSE(ib->AutoEnterArmed());
        Match::OnEntryResult(0, true, 0);
        // Hiding the panel between turns leaves nothing armed or pending for the next case.
        SetPanel(Panel(IbPanelMode::Hidden));
    }
    // Armed, then the panel leaves the two modes: disarmed.
    SetPanel(Panel(IbPanelMode::Upcoming));
    ClickMain();
    ui.Frame();
    ASSERT_TRUE(ib->AutoEnterArmed());
    SetPanel(Panel(IbPanelMode::InBattle));
    EXPECT_FALSE(ib->AutoEnterArmed());
}

TEST_F(IslandBattleHudTest, ResultsPastTheirExpiryHideThePanel) {
    // No expiry counts as over, just like one in the past. The case of 1000 ms is still open after
    // the frame SetPanel runs, with about 983 ms left.
    const struct {
        std::int64_t expiresIn;  // 0: none
        bool shown;
    } cases[] = {{0, false}, {-1, false}, {1000, true}, {60000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiresIn);
        auto p = Panel(IbPanelMode::Results);
        p.ResultsExpireAtMs = c.expiresIn == 0 ? 0 : Now() + c.expiresIn;
        SetPanel(p);
        EXPECT_EQ(EntryShown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(TextOf(ib->_entryInfo), L("event.ended"));
            EXPECT_EQ(ib->EntryButtonLabelKey(), "event.results_show");
            // With results to show, the panel itself can be clicked as well as its button.
            EXPECT_TRUE(ib->_entryPanelButton->Interactable());
        }
    }
}

TEST_F(IslandBattleHudTest, ADeadShipCannotEnterUntilItRespawns) {
    NetworkShipController* own = Spawn();
    ASSERT_NE(own, nullptr);
    // Zero health makes the ship dead, which overrides a panel that would otherwise allow the
    // entry.
    own->Health()->SetHPFromServer(1000, 0);
    SetPanel(Panel(IbPanelMode::CanEnter));
    EXPECT_EQ(TextOf(ib->_entryInfo), L("ib.panel.dead"));
    EXPECT_FALSE(MainUsable());
    own->Health()->SetHPFromServer(1000, 1000);
    // No new panel arrives: the controller has to notice the respawn from the ship alone.
    ui.Frame();
    EXPECT_EQ(TextOf(ib->_entryInfo), L("ib.panel.waiting"));
    EXPECT_TRUE(MainUsable());
}

TEST_F(IslandBattleHudTest, RestrictionHidesThePanelButNotTheTopBar) {
    // Both parts are shown at the start, so the checks can tell which of them the restriction
    // takes away.
    EnterMatch(0);
    SetPanel(Panel(IbPanelMode::InBattle));
    ASSERT_TRUE(EntryShown());
    QELT::Hud::HudRestriction::Set(true);
    ui.Frame();
    EXPECT_FALSE(EntryShown());
    EXPECT_TRUE(ib->_topBar->GetObject().ActiveInHierarchy());
    QELT::Hud::HudRestriction::Set(false);
    ui.Frame();
    EXPECT_TRUE(EntryShown());
}

// --- top bar ------------------------------------------------------------------------------

TEST_F(IslandBattleHudTest, TheTopBarShowsTheViewersSideAndTheClock) {
    // The viewer defends and combat has not begun, so the own score is the defence's 100 and the
    // clock runs to the end of the freeze.
    EnterMatch(1, false);
    Standings(300, 100, 0, "<b>HOST</b>");
    IbTopBarView& bar = *ib->_topBar.Get();
    ASSERT_TRUE(bar.GetObject().ActiveInHierarchy());
    // Tags come from players and may hold markup; escaped, they show as typed and cannot style the
    // bar.
    EXPECT_EQ(TextOf(bar._ownName), engine::ui::RichText::Escape("<b>HOST</b>"));
    EXPECT_EQ(TextOf(bar._enemyName), engine::ui::RichText::Escape("ATK"));
    EXPECT_EQ(TextOf(bar._ownScore), "100");
    EXPECT_EQ(TextOf(bar._enemyScore), "300");
    EXPECT_EQ(TextOf(bar._clock), "0:01");  // to the end of the freeze time
    EXPECT_EQ(
        TextOf(bar._hint),
        L("ib.bar.hint", QELT::Input::KeybindManager::Instance()->GetKeyLabel(GameAction::IslandBattleScoreboard)));
    EXPECT_FALSE(bar._combatOnly[0]->ActiveSelf());
    EXPECT_FALSE(bar.OwnOnRight());  // the defenders spawn on the left
    // The end time comes again with the start of combat, and the clock changes from the freeze to
    // the battle's end: about 247.48 s, or 4:07.
    Match::OnCombatStart(Now() + 247500);
    ui.Frame();
    EXPECT_EQ(TextOf(bar._clock), "4:07");
    EXPECT_TRUE(bar._combatOnly[0]->ActiveSelf());
}

TEST_F(IslandBattleHudTest, TheLeadBarSnapsOnTheFirstBindOfAMatchAndAnimatesLater) {
    IbTopBarView& bar = *ib->_topBar.Get();
    // The second match shows that leaving really clears the primed state: its first bind must snap
    // again and not slide over from the old 0.75.
    for (int match = 0; match < 2; ++match) {
        SCOPED_TRACE(match);
        EnterMatch(0);
        // The target is the own share of both scores. At 0 to 0 there is no share, so the bar
        // stands in the middle.
        EXPECT_FLOAT_EQ(bar.LeadTarget(), 0.5f);  // 0 to 0
        // Equal start and fill mean that there is no way left to animate.
        EXPECT_EQ(bar._lead->Start(), bar._lead->Fill());
        Standings(300, 100, 0, "");
        // 300 of 400 points make 0.75. The start still lies at the old place, so the bar is
        // moving.
        EXPECT_FLOAT_EQ(bar.LeadTarget(), 0.75f);
        EXPECT_NE(bar._lead->Start(), bar._lead->Fill());
        Match::OnExit();
        ui.Frame();
        EXPECT_FALSE(bar.GetObject().ActiveSelf());
        EXPECT_FALSE(bar.LeadPrimed());
    }
}

// The program's bar and a hand-made one with a stretched element: the layout
// is mirrored once per change of side.
TEST_F(IslandBattleHudTest, ChangingTheViewersSideMirrorsTheBarOnce) {
    IbTopBarView& bar = *ib->_topBar.Get();
    engine::Object* stretched = engine::ui::CreateUiObject("Stretch", &bar.GetObject());
    auto* rt = stretched->GetComponent<engine::ui::RectTransform>();
    rt->SetAnchors({0.1f, 0.0f}, {0.4f, 1.0f});
    rt->SetPivot({0.25f, 0.5f});
    rt->SetAnchoredPosition({12, 3});
    // Put into the mirror list by hand, since the element is not part of the template.
    bar._sideMirror.emplace_back(rt);
    auto* ownName = bar._ownName->GetComponent<engine::ui::RectTransform>();
    // Read before the first bind, so it is the place from which both the mirrored and the restored
    // position are checked.
    const engine::Vector2 nameAt = ownName->AnchoredPosition();

    IbBarModel model;
    model.OwnOnRight = true;
    for (int bind = 0; bind < 2; ++bind) {  // the same side twice changes nothing more
        bar.Bind(model);
        // The anchors swap as they mirror: the new minimum is 1 - 0.4 = 0.6 and the new maximum 1
        // - 0.1 = 0.9. Mirroring each in place would put the minimum above the maximum.
        EXPECT_NEAR(rt->AnchorMin().x, 0.6f, 1e-6f);
        EXPECT_NEAR(rt->AnchorMax().x, 0.9f, 1e-6f);
        EXPECT_FLOAT_EQ(rt->AnchorMax().y, 1.0f);
        EXPECT_NEAR(rt->Pivot().x, 0.75f, 1e-6f);
        EXPECT_FLOAT_EQ(rt->AnchoredPosition().x, -12.0f);
        // An element without text is turned by a negative scale, which would make letters
        // unreadable.
        EXPECT_FLOAT_EQ(stretched->LocalScale().x, -1.0f);
        EXPECT_FLOAT_EQ(ownName->AnchoredPosition().x, -nameAt.x);
        EXPECT_EQ(bar._ownName->Alignment(), engine::ui::TextAnchor::MiddleRight);
        EXPECT_EQ(bar._ownName->GetObject().LocalScale().x, 1.0f);  // texts swap alignment, not scale
    }
    // Going back must give the first layout again and not a second mirroring on top.
    model.OwnOnRight = false;
    bar.Bind(model);
    EXPECT_NEAR(rt->AnchorMin().x, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(stretched->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(ownName->AnchoredPosition().x, nameAt.x);
    EXPECT_EQ(bar._ownName->Alignment(), engine::ui::TextAnchor::MiddleLeft);
}

TEST_F(IslandBattleHudTest, BastionGaugesStayWithinTheFillsAndBothArrays) {
    IbTopBarView& bar = *ib->_topBar.Get();
    ASSERT_EQ(bar._bastionFills.size(), 5u);
    // A value that none of the health pairs gives, so a gauge still at 0.3 was not written.
    for (auto& fill : bar._bastionFills) fill->SetFillAmount(0.3f);
    const std::vector<std::int32_t> hp{500, 0, 2000, 7, 9, 9, 9};
    // Three maximums, five gauges and seven health values: only the first three gauges may be
    // written. Reading further would run past the end of this array.
    const std::vector<std::int32_t> maxHp{1000, 1000, 1000};  // shorter than the gauges and hp
    bar.SetBastions(hp, maxHp, true);
    EXPECT_TRUE(bar._bastionsRoot->ActiveSelf());
    // 500 of 1000 gives a half, 2000 of 1000 is held at 1, and the last two keep their marker.
    const std::vector<float> expected{0.5f, 0.0f, 1.0f, 0.3f, 0.3f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(bar._bastionFills[i]->FillAmount(), expected[i]);
    EXPECT_EQ(bar._bastionFrames[0]->GetColor(), bar._bastionAlive);
    EXPECT_EQ(bar._bastionFrames[1]->GetColor(), bar._bastionDown);
    // Empty arrays are allowed when the gauges are switched off.
    bar.SetBastions({}, {}, false);
    EXPECT_FALSE(bar._bastionsRoot->ActiveSelf());
}

// --- board visibility ---------------------------------------------------------------------

TEST_F(IslandBattleHudTest, TheLiveBoardFollowsTheHeldKeyTheToggleAndAConfirmDialog) {
    EnterMatch(0);
    EXPECT_FALSE(BoardShown());
    Hold(true);
    EXPECT_TRUE(BoardShown());
    EXPECT_FALSE(CloseShown());  // held open: no close button
    Hold(false);
    EXPECT_FALSE(BoardShown());

    // Toggled open, the board stays without a key held, so it needs its close button.
    ASSERT_TRUE(IslandBattleHudController::TryToggleBoard());
    ui.Frame();
    EXPECT_TRUE(BoardShown());
    EXPECT_TRUE(CloseShown());
    // The dialog only covers the board: the open state is kept, and the board returns afterwards
    // without another toggle.
    QELT::UI::ConfirmDialog::Show("?", [] {});
    ui.Frame();
    EXPECT_FALSE(BoardShown());
    QELT::UI::ConfirmDialog::Close();
    ui.Frame();
    EXPECT_TRUE(BoardShown());
    // A result opens in the result queue's late update: the board steps aside in that frame.
    QELT::UI::ResultDialog::Show("result");
    ui.Frame();
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen());
    EXPECT_FALSE(BoardShown());
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    EXPECT_TRUE(BoardShown());
    ui.Click(ib->_boardClose->GetObject());
    ui.Frame();
    EXPECT_FALSE(BoardShown());
    // Closing by the button ends the open state itself, unlike stepping aside for a dialog.
    EXPECT_FALSE(ib->BoardOpen());
}

TEST_F(IslandBattleHudTest, TheToggleNeedsAMatchAResultOrAnOpenResultsWindow) {
    const struct {
        const char* name;
        bool match, result, window;
        bool toggles;
    } cases[] = {{"nothing", false, false, false, false},
                 {"match", true, false, false, true},
                 {"window", false, false, true, true},
                 {"result", false, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store and the board are reset separately, since emptying the store alone would leave
        // the open state of the last case.
        ResetMatch();
        IslandBattleHudController::CloseBoard();
        if (c.match) EnterMatch(0);
        if (c.window) SetPanel(Panel(IbPanelMode::Results, 60000, 60000));
        // StoreResult opens the results window as well, which is why the result case has both
        // flags set.
        if (c.result) StoreResult({true, 7});
        EXPECT_EQ(IslandBattleHudController::TryToggleBoard(), c.toggles);
        EXPECT_EQ(ib->BoardOpen(), c.toggles);
        IslandBattleHudController::CloseBoard();
        EXPECT_FALSE(ib->BoardOpen());
    }
}

TEST_F(IslandBattleHudTest, AfterTheMatchTheKeyAloneShowsNoResultBoard) {
    StoreResult({true, 7});
    // The held key opens the board of a running match only; a stored result is not enough.
    Hold(true);
    EXPECT_FALSE(BoardShown());
    Hold(false);
    // The entry panel's button opens it; the key, with no raid board to show, leaves it open.
    ClickMain();
    ui.Frame();
    EXPECT_TRUE(BoardShown());
    EXPECT_EQ(ib->EntryButtonLabelKey(), "event.results_hide");
    ASSERT_FALSE(QELT::Hud::BountyRaidHudController::HasBoard(Now()));
    Hold(true);
    EXPECT_TRUE(BoardShown());
    // The window ends: the board closes and the stored result is dropped.
    eng.Step(61.0);
    ui.Frame();
    EXPECT_FALSE(BoardShown());
    EXPECT_FALSE(ib->BoardOpen());
    EXPECT_FALSE(Match::LastResult().HasResult);
}

TEST_F(IslandBattleHudTest, AResultDueButNotHereShowsThePlaceholderAndAsksForIt) {
    // The window is open for 1.5 s but no result has been stored, so the board has only its
    // placeholder to show.
    SetPanel(Panel(IbPanelMode::Results, 60000, 1500));
    ASSERT_TRUE(IslandBattleHudController::TryToggleBoard());
    ui.Frame();
    EXPECT_TRUE(BoardShown());
    EXPECT_EQ(TextOf(ib->_boardTitle), L("ib.hud.result_title"));
    EXPECT_EQ(TextOf(ib->_boardMessage), L("ib.hud.results_loading"));
    // About 1.47 s are left, which the countdown rounds up to 2; a second later less than one is
    // left and it shows 1.
    EXPECT_EQ(TextOf(ib->_boardTimer), L("ib.hud.results_expire", "2"));
    EXPECT_FALSE(ib->_boardScroll->GetObject().ActiveSelf());
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleLastResultRequest), 1u);
    ui.Frame();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleLastResultRequest), 1u);  // the store holds the repeat
    eng.Step(1.0);
    ui.Frame();
    EXPECT_EQ(TextOf(ib->_boardTimer), L("ib.hud.results_expire", "1"));
}

// --- contents -----------------------------------------------------------------------------

TEST_F(IslandBattleHudTest, TheResultBoardsOutcomeAndReason) {
    const std::string captured = L("ib.board.reason_captured", engine::ui::RichText::Escape("<b>A</b>"));
    // A void match, or a winner that is neither side, shows no winner. Otherwise an unsaved result
    // gives the unranked reason, and the host flag can turn a defender's win into a capture. The
    // viewer column is the side the board is drawn from; a spectator with side 3 sees it as the
    // attack.
    const struct {
        const char* name;
        std::uint8_t winner, mySide;
        bool isVoid, persisted, hostCaptured;
        std::int64_t threshold;
        const char* attackerTag;
        const char* defenderTag;
        const char* outcome;
        std::string reason;
        int viewer;
    } cases[] = {
        {"attack won", 0, 0, false, true, false, 0, "<b>A</b>", "D", "ib.board.won", captured, 0},
        {"defence held", 1, 0, false, true, false, 0, "A", "D", "ib.board.lost",
         L("ib.board.reason_held", engine::ui::RichText::Escape("D")), 0},
        {"held, no tag", 1, 1, false, true, false, 0, "A", "", "ib.board.won",
         L("ib.board.reason_held", L("ib.hud.side_defend")), 1},
        {"host captured", 1, 1, false, true, true, 0, "A", "", "ib.board.won",
         L("ib.board.reason_captured", L("ib.hud.side_defend")), 1},
        {"unranked", 0, 1, false, false, false, 0, "A", "D", "ib.board.lost", L("ib.board.reason_unranked"), 1},
        {"void", 0, 0, true, true, false, 0, "A", "D", "ib.board.void", L("ib.hud.void"), 0},
        {"no winner side", 2, 0, false, true, false, 0, "A", "D", "ib.board.void", L("ib.hud.void"), 0},
        {"spectator", 0, 3, false, true, false, 0, "A", "D", "ib.board.won",
         L("ib.board.reason_captured", engine::ui::RichText::Escape("A")), 0},
        {"void by threshold", 255, 1, true, true, false, 5000, "A", "D", "ib.board.void",
         L("ib.board.reason_threshold", "5 000"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMatch();
        // The result packet carries no threshold. It comes from the standings of the match before,
        // so the store has to keep it over the exit.
        if (c.threshold > 0) {
            EnterMatch(0);
            Standings(0, 0, c.threshold, "");
            Match::OnExit();
        }
        Packets::IslandBattleLastResultResponse r;
        r.HasResult = true;
        r.MapId = 7;
        r.WinnerSide = c.winner;
        r.Void = c.isVoid;
        r.MySide = c.mySide;
        r.AttackerScore = 1200;
        r.DefenderScore = 300;
        r.ResultsPersisted = c.persisted;
        r.HostCaptured = c.hostCaptured;
        r.AttackerTag = c.attackerTag;
        r.DefenderTag = c.defenderTag;
        r.Rows = Rows(2);
        StoreResult(r);
        // The board can still be open from the previous case, and a toggle would then close it.
        if (!ib->BoardOpen()) ASSERT_TRUE(IslandBattleHudController::TryToggleBoard());
        ui.Frame();
        ASSERT_TRUE(BoardShown());
        EXPECT_EQ(TextOf(ib->_boardOutcome), L(c.outcome));
        EXPECT_EQ(TextOf(ib->_boardReason), c.reason);
        // The rules line belongs to the running match; a finished one gives its reason instead.
        EXPECT_EQ(TextOf(ib->_boardRules), "<hidden>");
        const bool isVoid = std::string(c.outcome) == "ib.board.void";
        // The colour follows the winner as seen from the viewer's side, so the same winner looks
        // different to the two sides.
        EXPECT_EQ(ib->_boardOutcome->GetColor(),
                  isVoid ? IslandBattleHudController::VoidColor
                         : QELT::UI::Ranking::IbResultRowView::SideColor(c.winner, c.viewer));
        EXPECT_EQ(TextOf(ib->_boardSideInfo), L(c.viewer == 0 ? "ib.panel.side_attack" : "ib.panel.side_defend"));
        IbTopBarView& bar = *ib->_boardBar.Get();
        // The own score stands on the own side whichever side that is, and thousands are split by
        // a space.
        EXPECT_EQ(TextOf(bar._ownScore), c.viewer == 0 ? "1 200" : "300");
        EXPECT_EQ(TextOf(bar._clock), L("ib.board.final"));
        EXPECT_FALSE(bar._bastionsRoot->ActiveSelf());
        // Whether the result was saved decides between the two texts; the time left, just under 60
        // s, rounds up to 60.
        EXPECT_EQ(TextOf(ib->_boardTimer), L(c.persisted ? "ib.hud.results_saved" : "ib.hud.results_expire", "60"));
    }
}

TEST_F(IslandBattleHudTest, LiveRowsMarkTheOwnRowAndThePlayersWhoLeft) {
    // The own row is the second one, still in battle, so it serves as the row that must not be
    // dimmed.
    auto rows = Rows(3, 1);
    rows[2].InBattle = false;
    // A name with markup in it must come out as plain characters in the row.
    rows[0].Nick = "<color=#FF0000>Red</color>";
    EnterMatch(0);
    Standings(300, 0, 0, "", rows);
    Hold(true);
    // Fatal, because the rows are read by index right after it.
    ASSERT_GE(ib->Rows().size(), 3u);
    auto* first = ib->Rows()[0].Get();
    EXPECT_EQ(first->_nameLabel->GetText(), engine::ui::RichText::Escape(rows[0].Nick));
    EXPECT_NE(ib->Rows()[2]->_nameLabel->GetText().find(L("ib.board.out_of_battle")), std::string::npos);
    EXPECT_TRUE(ib->Rows()[2]->Dimmed());
    EXPECT_FALSE(ib->Rows()[1]->Dimmed());
    // Fewer rows later: the extra views hide, none is destroyed.
    Standings(300, 0, 0, "", Rows(1));
    // Row views are kept for reuse, so the number of views is not the number of players; only the
    // active ones count.
    EXPECT_EQ(ib->Rows().size(), 3u);
    EXPECT_TRUE(ib->Rows()[0]->GetObject().ActiveSelf());
    EXPECT_FALSE(ib->Rows()[1]->GetObject().ActiveSelf());
}

TEST_F(IslandBattleHudTest, TheRulesLineNamesTheThresholdAndTheHost) {
    const std::string host = L("ib.board.tie_host", engine::ui::RichText::Escape("<i>H</i>"));
    const std::string met = "<color=#70CF7A>" + L("ib.board.valid_ok", "1 000") + "</color>";
    const struct {
        std::int64_t threshold, attack, defend;
        const char* tag;
        std::string line;
    } cases[] = {{0, 500, 0, "", ""},
                 {0, 500, 0, "<i>H</i>", host},
                 {1000, 400, 100, "", L("ib.board.valid_missing", "1 000", "600")},
                 {1000, 100, 1000, "", met},
                 {1000, 1200, 0, "<i>H</i>", met + "   ·   " + host}};
    EnterMatch(0);
    // Opened once before the loop, so the line must also follow new standings on a board already
    // open.
    ASSERT_TRUE(IslandBattleHudController::TryToggleBoard());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.threshold);
        Standings(c.attack, c.defend, c.threshold, c.tag);
        EXPECT_EQ(TextOf(ib->_boardRules), c.line);
        EXPECT_EQ(TextOf(ib->_boardOutcome), "<hidden>");
    }
    EXPECT_EQ(TextOf(ib->_boardTitle), IslandBattleHudController::BoardTitle(7));
    EXPECT_EQ(TextOf(ib->_boardSideInfo), L("ib.panel.side_attack"));
}

TEST_F(IslandBattleHudTest, TheBoardMovesItsTableDownForTheResultBar) {
    auto* header = ib->_boardHeader->GetComponent<engine::ui::RectTransform>();
    auto* scroll = ib->_boardScroll->GetComponent<engine::ui::RectTransform>();
    // The distance between header and table, taken before the board is first shown. Moving the
    // header must carry the table along and keep it.
    const float gap = header->AnchoredPosition().y - scroll->OffsetMax().y;
    EnterMatch(0);
    Hold(true);
    // Positions are measured down from the top, so a table further down has a more negative y.
    EXPECT_FLOAT_EQ(header->AnchoredPosition().y, -ib->_liveTableTop);
    Hold(false);
    Match::OnExit();
    StoreResult({true, 7});
    ASSERT_TRUE(IslandBattleHudController::TryToggleBoard());
    ui.Frame();
    EXPECT_FLOAT_EQ(header->AnchoredPosition().y, -ib->_resultTableTop);
    // The table's upper edge is the header's new place plus the same gap, so the table shrinks
    // from above and the result bar gets its room.
    EXPECT_FLOAT_EQ(scroll->OffsetMax().y, -(ib->_resultTableTop + gap));
    EXPECT_TRUE(ib->_boardBar->GetObject().ActiveSelf());
}

TEST_F(IslandBattleHudTest, OpeningTheBoardScrollsToTheOwnRow) {
    // A position of 1 is the top and 0 the bottom. With 40 rows the own one lies at 1 - index /
    // 39, so row 13 gives 0.667; without an own row the list stays at the top.
    const struct {
        int own;  // -1: not in the table
        float position;
    } cases[] = {{0, 1.0f}, {-1, 1.0f}, {39, 0.0f}, {13, 1.0f - 13.0f / 39.0f}, {30, 1.0f - 30.0f / 39.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        ResetMatch();
        EnterMatch(0);
        // The rows arrive before the board opens, because the scrolling happens on opening.
        Standings(100, 0, 0, "", Rows(40, c.own));
        Hold(true);
        ASSERT_TRUE(BoardShown());
        ui.Frame();
        EXPECT_NEAR(ib->_boardScroll->VerticalNormalizedPosition(), c.position, 1e-3f);
        // Closes the board, so the next case is an opening again and not a change of rows under an
        // open board.
        Hold(false);
    }
}

// --- the scoreboard key ---------------------------------------------------------------------

TEST_F(IslandBattleHudTest, TheScoreboardKeyIsIgnoredWhileTypingAndUnnamedOnAPhoneAndTheTextsFollowTheLocale) {
    using QELT::Hud::ScoreboardInput;
    auto* keys = QELT::Input::KeybindManager::Instance();
    const std::string label = keys->GetKeyLabel(GameAction::IslandBattleScoreboard);
    Hold(true);
    EXPECT_TRUE(ScoreboardInput::IsHeld());
    EXPECT_EQ(ScoreboardInput::KeyHintLabel(), label);
    engine::ui::InputField* field = QELT::UI::Parts::Input(&ib->GetObject(), "Typing", {0, 0}, {200, 40});
    // A focused input field takes the keyboard, so the key being held must not count for the
    // board.
    field->ActivateInputField();
    ui.Frame();
    EXPECT_FALSE(ScoreboardInput::IsHeld());
    engine::Destroy(&field->GetObject());
    ui.Frame();
    // The hold was never released; it counts again once the field is gone.
    EXPECT_TRUE(ScoreboardInput::IsHeld());

    // On a phone the key has no name, and the top bar shows no hint after the next locale.
    engine::Device::SetMobile(true);
    EXPECT_EQ(ScoreboardInput::KeyHintLabel(), std::nullopt);
    EnterMatch(0);
    SetPanel(Panel(IbPanelMode::InBattle));
    // The hint was written before the device changed and stays until the texts are rebuilt, which
    // the change of locale brings about.
    EXPECT_NE(TextOf(ib->_topBar->_hint), "<hidden>");
    ASSERT_TRUE(loc.SetSelectedLocale("pl"));
    ui.Frame();
    EXPECT_EQ(TextOf(ib->_topBar->_hint), "<hidden>");
    // Written out here on purpose of the check: a lookup through L would follow the new locale too
    // and could not show that the language changed.
    EXPECT_EQ(TextOf(ib->_entryTitle), "Bitwa o wyspę");
    EXPECT_EQ(TextOf(ib->_entryInfo), "Walczysz po stronie atakujących.");
    engine::Device::SetMobile(false);

    // Without the key manager nothing is held and nothing named.
    engine::Destroy(&keys->GetObject());
    ui.Frame();
    EXPECT_FALSE(ScoreboardInput::IsHeld());
    EXPECT_EQ(ScoreboardInput::KeyHintLabel(), std::nullopt);
}

}  // namespace
