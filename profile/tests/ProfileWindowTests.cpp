// The profile window: who it shows, its tab rules, the remote profile's
// time-out and refresh on the fake clock, and what the Info and Stats tabs read.
#include "profile/tests/ProfileTestSupport.h"

#include "engine/input/Key.h"
#include "engine/ui/RichText.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeroCardView.h"

namespace profiletest {
namespace {

using QELT::State::RemoteProfileClientState;
using QELT::UI::WindowNavigator;

// Chooses a subject with ShowLocal or ShowRemote, plays the server's answer with
// RemoteProfileClientState::Apply, moves the fake clock with Step, and then reads the window's
// rows, tabs and placeholders or counts the packets it sent. An answer reaches the window through
// the static store, matched by player id, and can come before, during or after the wait. Since the
// store keeps profiles, tests that loop over remote subjects reset it in each pass. Some tests
// click and press keys through the interface instead, and also follow the navigator's history.
TEST_F(ProfileWindowTest, TheWindowStartsHiddenAndIsTheActiveOne) {
    EXPECT_EQ(ProfileMenuController::Active(), window);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(WindowNavigator::Find("profile"), window);
    EXPECT_TRUE(log.AllText().empty()) << log.AllText();
}

// The own id, 0 and a negative id all open the own profile, and nothing is asked of the server.
TEST_F(ProfileWindowTest, ShowRemoteOfNoOtherPlayerOpensTheOwnProfileOnInfo) {
    for (std::int32_t id : {OwnId, 0, -3}) {
        // Leaving Info first makes the later check of ActiveTab prove that ShowRemote itself moved
        // the window back to Info in each pass.
        window->ShowLocal(Tab::Stats);
        window->ShowRemote(id);
        EXPECT_TRUE(window->IsOpen()) << id;
        EXPECT_TRUE(window->IsSelf()) << id;
        EXPECT_EQ(window->ActiveTab(), Tab::Info) << id;
        // 0 is the remote id of the own profile, so -3 and the own id must not be kept here.
        EXPECT_EQ(window->RemoteId(), 0) << id;
    }
    EXPECT_EQ(Sent(PacketType::PlayerProfileRequest), 0u);
}

TEST_F(ProfileWindowTest, InspectPlayerAsksForTheProfileAndShowsItWhenItComes) {
    ProfileMenuController::InspectPlayer(OtherId);
    ASSERT_EQ(Sent(PacketType::PlayerProfileRequest), 1u);
    EXPECT_EQ(recorder.Last<Packets::PlayerProfileRequest>().TargetPlayerId, OtherId);
    EXPECT_FALSE(window->IsSelf());
    EXPECT_FALSE(window->Loaded());
    EXPECT_EQ(Title(), "…");
    // Items and Emotes are not offered for another player, so their tab buttons are hidden as soon
    // as a remote subject is chosen, before its data comes.
    EXPECT_FALSE(window->_tabs[static_cast<int>(Tab::Items)]->GetObject().ActiveSelf());
    EXPECT_FALSE(window->_tabs[static_cast<int>(Tab::Emotes)]->GetObject().ActiveSelf());

    // Another player's profile arriving meanwhile is not this one.
    RemoteProfileClientState::Apply(Profile(OtherId + 1));
    EXPECT_FALSE(window->Loaded());
    RemoteProfileClientState::Apply(Profile(OtherId));
    EXPECT_TRUE(window->Loaded());
    EXPECT_EQ(Title(), "Kaper");
    EXPECT_EQ(ValueOf(window->_rowGuild), "[ORKA]");
    EXPECT_EQ(ValueOf(window->_rowRegistered), "2023-11-14");
    EXPECT_EQ(window->_infoHero->_subtitle->GetText(), "#9 · <color=#70CF7A>" + L("profile.online") + "</color>");
}

// A profile held from an earlier look at the same player is shown at once, and asked for again.
TEST_F(ProfileWindowTest, AHeldProfileShowsAtOnceWhileAFreshOneIsAskedFor) {
    // No window has asked for this profile yet; the store keeps it all the same, which is what
    // makes Loaded true right after ShowRemote.
    RemoteProfileClientState::Apply(Profile(OtherId));
    Step(6.0);  // past the store's guard of the first answer
    window->ShowRemote(OtherId);
    EXPECT_TRUE(window->Loaded());
    EXPECT_EQ(Title(), "Kaper");
    EXPECT_EQ(Sent(PacketType::PlayerProfileRequest), 1u);
}

TEST_F(ProfileWindowTest, GoingBackToItemsOnARemoteProfileSelectsInfo) {
    // Leaves an Items entry in the history, the one that Back returns to after the remote profile
    // has been opened.
    window->ShowLocalItems();
    EXPECT_EQ(window->ActiveTab(), Tab::Items);
    window->ShowRemote(OtherId);
    RemoteProfileClientState::Apply(Profile(OtherId));
    ASSERT_TRUE(WindowNavigator::CanBack());
    WindowNavigator::Back();
    EXPECT_FALSE(window->IsSelf());  // only the tab is restored
    EXPECT_EQ(window->ActiveTab(), Tab::Info);
    EXPECT_TRUE(window->_contents[static_cast<int>(Tab::Info)]->ActiveSelf());
    EXPECT_FALSE(window->_contents[static_cast<int>(Tab::Items)]->ActiveSelf());
    EXPECT_FALSE(window->ItemsTickerRunning());
}

TEST_F(ProfileWindowTest, AProfileThatDoesNotComeIn10SecondsFailsAndALateOneStillShows) {
    window->ShowRemote(OtherId);
    // 9.9 s is just short of the limit and the next 0.2 s brings the clock to 10.1 s, so the limit
    // is bracketed without a step that lands exactly on it.
    Step(9.9);
    EXPECT_FALSE(window->Failed());
    Step(0.2);
    EXPECT_TRUE(window->Failed());
    EXPECT_TRUE(window->_infoError->GetObject().ActiveSelf());
    EXPECT_EQ(window->_infoError->_text->GetText(), L("profile.load_failed"));
    EXPECT_FALSE(window->_infoHero->GetObject().ActiveSelf());
    window->SelectTab(Tab::Stats);
    EXPECT_EQ(ValueOf(window->_rowDamage), "—");
    EXPECT_TRUE(window->_rowDamage->Tooltip().empty());
    window->SelectTab(Tab::Design);
    EXPECT_TRUE(window->Kind(Kind::Ship).empty->GetObject().ActiveSelf());

    // The window still shows this id, so the late answer clears the failure and refills the Design
    // page, which is the one in view.
    RemoteProfileClientState::Apply(Profile(OtherId));
    EXPECT_TRUE(window->Loaded());
    EXPECT_FALSE(window->Failed());
    EXPECT_FALSE(window->Kind(Kind::Ship).empty->GetObject().ActiveSelf());
}

// Every 5 s an online player's profile is asked for again; an offline one's never.
TEST_F(ProfileWindowTest, OnlyAnOnlinePlayersProfileIsRefreshedEvery5Seconds) {
    // Twelve steps of 1 s with an online subject give the opening request and refreshes after
    // about 5 s and 10 s, 3 in all. An offline subject leaves only the opening request, 1.
    struct Case {
        bool online;
        std::size_t afterTwelveSeconds;
    };
    for (const Case c : {Case{true, 3u}, Case{false, 1u}}) {
        recorder.sent.clear();
        RemoteProfileClientState::Reset();
        window->ShowRemote(OtherId + (c.online ? 0 : 1));
        RemoteProfileClientState::Apply(Profile(window->RemoteId(), c.online));
        // The server answers every request at once.
        for (int i = 0; i < 12; ++i) {
            const std::size_t asked = Sent(PacketType::PlayerProfileRequest);
            Step(1.0);
            if (Sent(PacketType::PlayerProfileRequest) > asked)
                RemoteProfileClientState::Apply(Profile(window->RemoteId(), c.online));
        }
        EXPECT_EQ(Sent(PacketType::PlayerProfileRequest), c.afterTwelveSeconds) << c.online;
        // Hidden: no refresh at all.
        window->Close();
        const std::size_t before = Sent(PacketType::PlayerProfileRequest);
        Step(6.0);
        EXPECT_EQ(Sent(PacketType::PlayerProfileRequest), before);
    }
}

TEST_F(ProfileWindowTest, InfoRowsOfASubjectWithoutFactionOrGuild) {
    // An empty factionText does not mean an empty row: it marks the case where a faction exists
    // and only a colour tag is looked for. Factions 0 and 4 both count as none.
    struct Case {
        std::uint8_t faction;
        std::string tag;
        std::int32_t guildId;
        std::string factionText, guildText;
        bool gem, guildButton;
    };
    const std::vector<Case> cases{
        {0, "", 0, "—", "—", false, false},
        {4, "", 0, "—", "—", false, false},
        {1, "<b>X</b>", 3, "", "[<b>X</b>]", true, true},
    };
    for (const Case& c : cases) {
        // Every pass shows the same player, so a profile held from the pass before would otherwise
        // be on screen before the new one is applied.
        RemoteProfileClientState::Reset();
        auto p = Profile(OtherId);
        p.FactionId = c.faction;
        p.GuildTag = c.tag;
        p.GuildId = c.guildId;
        p.Name = "<color=#FF0000>Kaper</color>";
        window->ShowRemote(OtherId);
        RemoteProfileClientState::Apply(p);
        if (!c.factionText.empty()) {
            EXPECT_EQ(ValueOf(window->_rowFaction), c.factionText);
        } else {
            EXPECT_NE(window->_rowFaction->_value->GetText().find("<color=#"), std::string::npos);
        }
        EXPECT_EQ(ValueOf(window->_rowGuild), c.guildText);
        EXPECT_EQ(window->_rowFactionGem->GetObject().ActiveSelf(), c.gem);
        EXPECT_EQ(window->_rowGuildButton->GetObject().ActiveSelf(), c.guildButton);
        EXPECT_EQ(Title(), p.Name) << "shown as typed";
        if (!c.gem)
            EXPECT_EQ(window->_infoHero->_accentBar->GetColor(), QELT::UI::UiHeroCardView::NeutralAccent);
    }
}

TEST_F(ProfileWindowTest, TheOwnProfileWithoutAShipIsOnlineWithoutTheIdPrefix) {
    OwnData();
    window->ShowLocal();
    EXPECT_EQ(window->_infoHero->_subtitle->GetText(), "#7 · <color=#70CF7A>" + L("profile.online") + "</color>");
    // The #7 comes from the ship, so it goes when the ship's object is destroyed; the name stays
    // because it does not depend on the ship. The frame after it lets the window reopen on a scene
    // without the ship.
    engine::Destroy(&entities->LocalPlayer()->GetObject());
    ui.Frame();
    window->ShowLocal();
    EXPECT_EQ(window->_infoHero->_subtitle->GetText(), "<color=#70CF7A>" + L("profile.online") + "</color>");
    EXPECT_EQ(Title(), "Bosman");
    EXPECT_EQ(ValueOf(window->_rowRegistered), "—");
    EXPECT_EQ(ValueOf(window->_rowBandera), L("bandera.none"));
    EXPECT_EQ(ValueOf(window->_rowRank), "—");
    // Called while the window is open and with no further ShowLocal, so the rows must follow the
    // rank store by themselves: rank 14 first, bandera 3 second.
    QELT::State::RankClientState::SetOwn(14, 3);
    EXPECT_EQ(ValueOf(window->_rowRank), L("rank.name_14"));
    EXPECT_EQ(ValueOf(window->_rowBandera), L("bandera.tier_3"));
    EXPECT_TRUE(window->_rowRankIcon->GetObject().ActiveSelf());
}

// The Stats tab's values, tints and tooltips for a subject without timed effects.
TEST_F(ProfileWindowTest, StatsValuesAndTooltips) {
    auto p = Profile(OtherId);
    window->ShowRemote(OtherId);
    RemoteProfileClientState::Apply(p);
    window->SelectTab(Tab::Stats);
    struct Row {
        const engine::Ref<QELT::UI::UiKeyValueRowView>& row;
        std::string value;
    };
    // The spread is 5% each way: damage 100 gives 95 to 105. For crits 100 times 1.50 is 150, and
    // 5% each way is 142.5 to 157.5, shown as 142 and 158.
    const std::vector<Row> rows{
        {window->_rowHp, "1 500"},
        {window->_rowDamage, "100 (95–105)"},
        {window->_rowDamagePve, "100 (95–105)"},
        {window->_rowCrit, "10% (142–158)"},
        {window->_rowCritPve, "10% (142–158)"},
        {window->_rowReload, "2s"},
        {window->_rowRange, "30"},
        {window->_rowSpeed, "10"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ValueOf(r.row), r.value) << r.row->GetObject().Name();
        EXPECT_TRUE(r.row->Tooltip().empty()) << "no breakdown, no tooltip";
    }
    EXPECT_EQ(window->TimedUntil(), std::numeric_limits<float>::infinity());

    // Without crits: the crit text alone; with a breakdown: tooltips with the spread line.
    p.CritChance = 0.0f;
    p.Breakdown = {{Packets::StatKind::Damage, Packets::StatSource::Base, 0, Packets::StatOp::Add, 100.0f}};
    RemoteProfileClientState::Apply(p);
    EXPECT_EQ(ValueOf(window->_rowCrit), "0%");
    EXPECT_EQ(ValueOf(window->_rowCritPve), "0%");
    EXPECT_NE(window->_rowDamage->Tooltip().find("95–105"), std::string::npos) << window->_rowDamage->Tooltip();
    EXPECT_NE(window->_rowCrit->Tooltip().find(L("profile.bd.crit_mult")), std::string::npos);
    EXPECT_NE(window->_rowCrit->Tooltip().find("×1.50"), std::string::npos);
}

// A remote timed effect with 3 s left drops out of the Stats tab 3 s after the profile came.
TEST_F(ProfileWindowTest, ARemoteTimedEffectEndsOnTheFakeClock) {
    auto p = Profile(OtherId);
    // 3000 is in milliseconds, and the factor 1.5 lifts the plain speed of 10 to 15 while it
    // lasts.
    p.TimedEffects = {{Packets::TimedEffectKind::SpeedBoost, 3000, 1.5f}};
    window->ShowRemote(OtherId);
    RemoteProfileClientState::Apply(p);
    window->SelectTab(Tab::Stats);
    EXPECT_NE(ValueOf(window->_rowSpeed).find("15"), std::string::npos) << ValueOf(window->_rowSpeed);
    Step(2.9);
    EXPECT_NE(ValueOf(window->_rowSpeed).find("15"), std::string::npos);
    // 2.9 s and 0.2 s make 3.1 s, past the effect's end; no new profile is applied, so the window
    // has to drop the effect on its own.
    Step(0.2);
    EXPECT_EQ(ValueOf(window->_rowSpeed), "10");
}

// --- through the interface ---------------------------------------------------------------------

TEST_F(ProfileWindowTest, ClickingTheTabsShowsTheirPagesAndRecordsThem) {
    OwnData();
    window->ShowLocal();
    ui.Frame();
    for (Tab tab : {Tab::Stats, Tab::Design, Tab::Items, Tab::Emotes, Tab::Info}) {
        ui.Click(window->_tabs[static_cast<int>(tab)]->GetObject());
        EXPECT_EQ(window->ActiveTab(), tab);
        for (int i = 0; i < ProfileMenuController::TabCount; ++i)
            EXPECT_EQ(window->_contents[i]->ActiveSelf(), i == static_cast<int>(tab)) << i;
    }
    // The opening by ShowLocal and the five clicks make six entries.
    EXPECT_EQ(WindowNavigator::History().size(), 6u);
    EXPECT_TRUE(Shows(L("profile.title")));
    EXPECT_TRUE(Shows("Bosman"));
    EXPECT_TRUE(log.AllText().find("[Loc]") == std::string::npos) << log.AllText();
}

TEST_F(ProfileWindowTest, EscapeClosesTheWindowUnlessAConfirmDialogIsOpen) {
    // Two openings leave an earlier entry in the history, so the checks at the end prove that
    // Escape closes the window and clears the history instead of stepping back to Stats.
    window->ShowLocal(Tab::Stats);
    window->ShowLocal(Tab::Design);
    ui.Frame();
    QELT::UI::ConfirmDialog::Show("Sure?", [] {});
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen());
    ui.PressKey(engine::Key::Escape);
    EXPECT_TRUE(window->IsOpen());
    QELT::UI::ConfirmDialog::Close();
    ui.Frame();
    ui.PressKey(engine::Key::Escape);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(WindowNavigator::History().empty());
}

TEST_F(ProfileWindowTest, TheCloseButtonClearsTheHistoryAnotherWindowKeepsIt) {
    window->ShowLocal(Tab::Stats);
    ui.Frame();
    // The way out when another window takes over: the single entry of this window stays in the
    // history, unlike after the close button below.
    window->CloseExclusive();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(WindowNavigator::History().size(), 1u);
    window->ShowLocal();
    ui.Frame();
    ui.Click(window->_frame->closeButton->GetObject());
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(WindowNavigator::History().empty());
}

TEST_F(ProfileWindowTest, OpeningItemsReportsTheTutorialActionEachTime) {
    window->ShowLocalItems();
    // Items is already the active tab, yet selecting it counts as another opening, which makes the
    // second report.
    window->SelectTab(Tab::Items);
    EXPECT_EQ(Sent(PacketType::MissionActionReport), 2u);
}

}  // namespace
}  // namespace profiletest
