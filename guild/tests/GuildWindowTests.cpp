// The guild window's frame as the program makes it: which tabs a player sees
// by faction, guild and role and where the window falls back when a tab goes,
// the foreign view with its time-out, the result and reason texts, the joined
// notice, Escape and the menu bar's template.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/RichText.h"
#include "guild/GuildRulesText.h"
#include "guild/tests/GuildWindowTestSupport.h"
#include "protocol/FactionPackets.h"
#include "state/FactionCatalog.h"
#include "ui/UiHeroCardView.h"

namespace guildtest {
namespace {

using QELT::UI::WindowNavigator;
using Reason = Packets::GuildReasonCode;

// Tries both ways in, Show and InspectGuild. SetUp cleared the log at its end, so the warning
// found here comes from these calls.
TEST_F(GuildWindowTest, WithoutATemplateNothingOpensAndTheMenuBarIsTold) {
    GuildMenuController::SetTemplate(nullptr);
    GuildMenuController::Show();
    GuildMenuController::InspectGuild(3);
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(GuildMenuController::IsOpen());
    EXPECT_NE(log.AllText().find(std::string(GuildMenuController::MissingTemplateWarning)), std::string::npos);
}

// The cases share one test with no reset between them, so each starts from the state the one
// before left behind. That way tabs have to disappear as well as appear.
TEST_F(GuildWindowTest, TabsFollowFactionGuildAndRole) {
    struct Case {
        const char* name;
        std::uint8_t faction;
        std::int32_t guild;
        GuildRole role;
        std::vector<Tab> tabs;
        bool islandBattleHeader;
    };
    // Guild and role outweigh a missing faction: the captain with faction 0 gets the same nine
    // tabs as the lieutenant, while faction 0 without a guild leaves Faction alone. Over the
    // sailor's five tabs an officer gains Invitations, IbRegister, IbRoster and IbChallenges.
    // ShownTabs returns Tab order, so the lists have to be written in that order too.
    const Case cases[] = {
        {"no faction", 0, 0, GuildRole::None, {Tab::Faction}, false},
        {"faction, no guild", 2, 0, GuildRole::None, {Tab::Faction, Tab::Join, Tab::Create}, false},
        {"sailor", 2, GuildId, GuildRole::Sailor, {Tab::Info, Tab::Members, Tab::Faction, Tab::IbSignup, Tab::Bastions},
         true},
        {"lieutenant", 2, GuildId, GuildRole::Lieutenant,
         {Tab::Info, Tab::Members, Tab::Invitations, Tab::Faction, Tab::IbRegister, Tab::IbSignup, Tab::IbRoster,
          Tab::Bastions, Tab::IbChallenges},
         true},
        {"captain without a faction", 0, GuildId, GuildRole::Captain,
         {Tab::Info, Tab::Members, Tab::Invitations, Tab::Faction, Tab::IbRegister, Tab::IbSignup, Tab::IbRoster,
          Tab::Bastions, Tab::IbChallenges},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Own(c.faction, c.guild, c.role);
        // Fatal on purpose: the lines below use the window without a check, so a null one has to
        // end the test here.
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(ShownTabs(), c.tabs);
        EXPECT_EQ(Window()->_islandBattleHeader->GetObject().ActiveSelf(), c.islandBattleHeader);
        // Show opens Info in a guild, else Faction.
        EXPECT_EQ(Window()->ActiveTab(), c.guild ? Tab::Info : Tab::Faction);
        // Being the active tab is not enough, its content has to be switched on as well.
        EXPECT_TRUE(Window()->_contents[static_cast<std::size_t>(Window()->ActiveTab())]->ActiveSelf());
    }
    // Checked after the loop, so it covers the windows of all five cases; a failure prints the
    // whole log.
    EXPECT_TRUE(log.AllText().find("[Loc]") == std::string::npos) << log.AllText();
}

// Own is called here with the window already open and with no frame after it. The checks that
// follow therefore need the window to react at once to the state change, not on its next update.
TEST_F(GuildWindowTest, AGuildChangeFallsBackFromATabThatWentAndRefetches) {
    Own(1, GuildId, GuildRole::Sailor);
    Open();
    ClickTab(Tab::Members);
    ASSERT_EQ(Window()->ActiveTab(), Tab::Members);
    // Opening on Info and then clicking Members costs one request in all, not one for each tab.
    EXPECT_EQ(Sent(PacketType::GuildMemberListRequest), 1u);

    // Left: Members is gone, Faction takes its place.
    Own(1);
    EXPECT_EQ(Window()->ActiveTab(), Tab::Faction);
    ClickTab(Tab::Join);
    ASSERT_EQ(Window()->ActiveTab(), Tab::Join);
    // Counts run from the start of the test, so a value of 1 also shows that the window asked for
    // none of these three while the player was still in the guild.
    EXPECT_EQ(Sent(PacketType::GuildMyApplicationListRequest), 1u);
    EXPECT_EQ(Sent(PacketType::GuildInviteListRequest), 1u);
    EXPECT_EQ(Sent(PacketType::GuildCreateInfoRequest), 1u);

    // Accepted into another guild: Join is gone, Info shows the new guild and asks for its members.
    Own(1, GuildId + 1, GuildRole::Sailor, "NEW");
    EXPECT_EQ(Window()->ActiveTab(), Tab::Info);
    // The newest request must carry the new guild's id, 41, and not the 40 asked for earlier in
    // the test.
    EXPECT_EQ(recorder.Last<Packets::GuildMemberListRequest>().GuildId, GuildId + 1);
    EXPECT_EQ(Window()->_infoHero->_title->GetText(), "[" + engine::ui::RichText::Escape("NEW") + "]");
}

// The tabs are visited in the order Info, Invitations, Members, and the role changes while Members
// is active. Members stays available to a sailor, so the window does not move until Back steps to
// Invitations. That tab is hidden now, and Info, the default for a guild member, opens in its
// place.
TEST_F(GuildWindowTest, ANavigatorStepToAHiddenTabOpensTheDefault) {
    Own(1, GuildId, GuildRole::Captain);
    Open();
    ClickTab(Tab::Invitations);
    ClickTab(Tab::Members);
    Own(1, GuildId, GuildRole::Sailor);  // demoted: Invitations is gone
    WindowNavigator::Back();
    EXPECT_EQ(Window()->ActiveTab(), Tab::Info);
    // Losing the guild changes the default itself: Info is no longer available, so the next step
    // back ends on Faction.
    Own(1);
    WindowNavigator::Back();
    EXPECT_EQ(Window()->ActiveTab(), Tab::Faction);
}

// The player is captain of guild 40 throughout, a role that would show nine tabs, the island
// battle header and the leave button. What is hidden here is therefore hidden by the foreign view
// and not by missing rights.
TEST_F(GuildWindowTest, TheForeignViewShowsOnlyInfoTimesOutOnceAndTakesALateCard) {
    Own(2, GuildId, GuildRole::Captain);
    GuildMenuController::InspectGuild(77);
    ui.Frame();
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->ForeignView());
    EXPECT_EQ(Sent(PacketType::GuildPublicInfoRequest), 1u);
    // The foreign card has a history key of its own, which is what tells it apart from the
    // player's own Info tab in the navigator.
    EXPECT_EQ(WindowNavigator::History().back().Tab, GuildMenuController::ForeignInfoTabKey);
    EXPECT_EQ(ShownTabs(), std::vector<Tab>{Tab::Info});
    EXPECT_FALSE(Window()->_islandBattleHeader->GetObject().ActiveSelf());
    EXPECT_FALSE(Window()->_leaveButton->GetObject().ActiveSelf());
    // The reference is taken once and used to the end of the test, so the same card has to survive
    // the time-out, the late answer, the second inspection and the return to the own guild.
    QELT::UI::UiHeroCardView& hero = *Window()->_infoHero;
    EXPECT_EQ(hero._title->GetText(), GuildMenuController::Ellipsis);
    EXPECT_FALSE(hero._tiles[1]->GetObject().ActiveSelf());  // no role tile

    // The Info button keeps the foreign view.
    ClickTab(Tab::Info);
    EXPECT_TRUE(Window()->ForeignView());
    EXPECT_EQ(WindowNavigator::History().back().Tab, GuildMenuController::ForeignInfoTabKey);

    // Nothing is reported after 9 s and one result is there after 9 + 1.1 = 10.1 s, so the
    // time-out lies between the two. The title then turns from the ellipsis into a dash.
    Step(9.0);
    EXPECT_TRUE(Results().empty());
    Step(1.1);
    EXPECT_EQ(Results(), std::vector<std::string>{L("ib.reason.failed")});
    EXPECT_EQ(hero._title->GetText(), "-");
    // Longer than the whole first wait, so a timer that started again would have added a second
    // result by now.
    Step(11.0);
    EXPECT_EQ(Results().size(), 1u);

    // The answer still belongs to the inspected guild 77, so a card that has timed out is filled
    // after all: 12 members give 12/50 and faction 3 gives the subtitle. The markup in the tag
    // makes an unescaped title differ from the expected one.
    Packets::GuildPublicInfoResponse info{77, true, "R<b>X", 3, 12, 5, "Kaper"};
    GuildClientState::HandlePublicInfo(info);
    EXPECT_EQ(hero._title->GetText(), "[" + engine::ui::RichText::Escape("R<b>X") + "]");
    EXPECT_EQ(hero._tiles[0]->_value->GetText(), "12/50");
    EXPECT_EQ(hero._tiles[2]->_value->GetText(), engine::ui::RichText::Escape("Kaper"));
    EXPECT_NE(hero._subtitle->GetText().find(QELT::State::FactionCatalog::FactionName(3)), std::string::npos);

    // An unknown guild: dashes, no gem, the neutral accent, no subtitle.
    GuildMenuController::InspectGuild(78);
    // The second field is false, for a guild that was not found. The card still held the values of
    // guild 77, so this also checks that they are taken away again.
    GuildClientState::HandlePublicInfo({78, false, "", 0, 0, 0, ""});
    EXPECT_EQ(hero._title->GetText(), "-");
    EXPECT_FALSE(hero._icon->GetObject().ActiveSelf());
    EXPECT_FALSE(hero._subtitle->GetObject().ActiveSelf());

    // Show leaves the foreign view: the own card and the leave button return.
    GuildMenuController::Show();
    EXPECT_FALSE(Window()->ForeignView());
    // ORK comes from the ship data Own set at the start; the answers for 77 and 78 must not have
    // overwritten it.
    EXPECT_EQ(hero._title->GetText(), "[" + engine::ui::RichText::Escape("ORK") + "]");
    EXPECT_TRUE(Window()->_leaveButton->GetObject().ActiveSelf());
    EXPECT_TRUE(hero._tiles[1]->GetObject().ActiveSelf());
}

// Two placeholders mean different things on this card. The ellipsis stands for a captain not known
// yet, before the member list is in; the dash stands for a list that has arrived and names no
// captain.
TEST_F(GuildWindowTest, OwnCardBeforeAndAfterTheMemberList) {
    Own(0, GuildId, GuildRole::Sailor);
    Open();
    QELT::UI::UiHeroCardView& hero = *Window()->_infoHero;
    EXPECT_EQ(hero._tiles[0]->_value->GetText(), "0/50");
    EXPECT_EQ(hero._tiles[2]->_value->GetText(), GuildMenuController::Ellipsis);
    // No faction: no gem, neutral accent, no subtitle.
    EXPECT_FALSE(hero._icon->GetObject().ActiveSelf());
    EXPECT_FALSE(hero._subtitle->GetObject().ActiveSelf());
    const engine::Color accent = hero._accentBar->GetColor();
    const engine::Color neutral = QELT::UI::UiHeroCardView::NeutralAccent;
    // Alpha is left out of the comparison, so the bar may differ in opacity.
    EXPECT_TRUE(accent.r == neutral.r && accent.g == neutral.g && accent.b == neutral.b);

    // The captain is second in the list, so he has to be found by role and not by position. The
    // role tile shows the player's own role, Sailor, as Own set it.
    Members({Member(1, "Bosman", GuildRole::Sailor), Member(2, "<i>Kaper</i>", GuildRole::Captain)});
    EXPECT_EQ(hero._tiles[0]->_value->GetText(), "2/50");
    EXPECT_EQ(hero._tiles[2]->_value->GetText(), engine::ui::RichText::Escape("<i>Kaper</i>"));
    EXPECT_EQ(hero._tiles[1]->_value->GetText(), L("guild.role_sailor"));
    // A new list replaces the old one as a whole, so Kaper must not linger as captain.
    Members({Member(1, "Bosman", GuildRole::Sailor)});
    EXPECT_EQ(hero._tiles[2]->_value->GetText(), "-");
}

TEST_F(GuildWindowTest, ActionResultTexts) {
    // The fake clock starts at midnight, so adding 3 * 3600000 = 10800000 ms gives the 03:00 in
    // the expected texts.
    const std::int64_t later = engine::FakeClock::DefaultUtcMs + 3 * 3600000LL;  // 2024-01-01 03:00 UTC
    struct Case {
        PacketType action;
        bool success;
        Reason reason;
        std::uint8_t threshold;
        std::int64_t availableAt;
        // No value means that no dialog is shown at all, as after a successful kick, which is not
        // the same as an empty text.
        std::optional<std::string> text;
    };
    // For the two join cooldown reasons availableAt picks the text: a time is named when there is
    // one, and 0 falls back to the catalog message. A sent invite with a time keeps its normal
    // text and gains a second paragraph after a blank line. Codes 5, 38 and 39 ask the catalog for
    // the texts expected for LevelTooLow, JoinCooldown and ApplicantJoinCooldown.
    const Case cases[] = {
        {PacketType::GuildInviteRequest, true, Reason::Ok, 0, 0, L("guild.invite_sent")},
        {PacketType::GuildInviteRequest, true, Reason::Ok, 0, later,
         L("guild.invite_sent") + "\n\n" + QELT::UI::Loc::L("guild.invite_sent_cooldown", "2024-01-01 03:00 UTC")},
        {PacketType::GuildInviteCancelRequest, true, Reason::Ok, 0, 0, L("guild.invite_cancelled")},
        {PacketType::GuildApplyByTagRequest, true, Reason::Ok, 0, 0, L("guild.application_sent")},
        {PacketType::GuildApplicationCancelRequest, true, Reason::Ok, 0, 0, L("guild.application_cancelled")},
        {PacketType::GuildKickRequest, true, Reason::Ok, 0, 0, std::nullopt},
        {PacketType::GuildInviteRequest, false, Reason::TooManyPending, 0, 0,
         QELT::UI::Loc::L("guild.err.invite_limit", 20)},
        {PacketType::GuildInviteRequest, false, Reason::LevelTooLow, 0, 0,
         QELT::State::FactionCatalog::ReasonMessage(5, 0)},
        {PacketType::GuildApplyByTagRequest, false, Reason::JoinCooldown, 0, later,
         QELT::UI::Loc::L("guild.reason.join_cooldown_at", "2024-01-01 03:00 UTC")},
        {PacketType::GuildApplyByTagRequest, false, Reason::JoinCooldown, 0, 0,
         QELT::State::FactionCatalog::ReasonMessage(38, 0)},
        {PacketType::GuildApplicationDecision, false, Reason::ApplicantJoinCooldown, 0, later,
         QELT::UI::Loc::L("guild.reason.applicant_join_cooldown_at", "2024-01-01 03:00 UTC")},
        {PacketType::GuildApplicationDecision, false, Reason::ApplicantJoinCooldown, 0, 0,
         QELT::State::FactionCatalog::ReasonMessage(39, 0)},
    };
    for (const Case& c : cases) {
        // In a failure the last two digits are the reason code and the digits before them the
        // packet type, as long as the code is below 100. Cases that differ only in availableAt
        // print the same number.
        SCOPED_TRACE(static_cast<int>(c.action) * 100 + static_cast<int>(c.reason));
        Packets::GuildActionResult r{static_cast<std::uint16_t>(c.action), c.success, c.reason, c.threshold,
                                     c.availableAt};
        EXPECT_EQ(GuildMenuController::ActionResultText(r), c.text);
    }
}

TEST_F(GuildWindowTest, ReasonTexts) {
    // Reasons the window words itself, without asking the catalog. AlreadyInGuild and
    // TargetAlreadyInGuild share one text.
    const std::pair<Reason, std::string> own[] = {
        {Reason::AlreadyInGuild, "guild.err.already_in_guild"}, {Reason::GuildFull, "guild.err.guild_full"},
        {Reason::NotSameFaction, "guild.err.diff_faction"},     {Reason::NoPermission, "guild.err.no_permission"},
        {Reason::NotFound, "guild.err.not_found"},              {Reason::TargetAlreadyInGuild, "guild.err.already_in_guild"},
        {Reason::AlreadyInvited, "guild.err.already_invited"},  {Reason::AlreadyApplied, "guild.err.already_applied"},
        {Reason::CannotTargetSelf, "guild.err.self"},           {Reason::SignedUpForIslandBattle, "guild.err.ib_signed_up"},
        {Reason::GuildIsBattleChallenger, "guild.err.ib_guild_challenger"},
    };
    for (const auto& [code, key] : own) {
        SCOPED_TRACE(key);
        EXPECT_EQ(GuildMenuController::ReasonMsg(static_cast<std::uint8_t>(code), 0), L(key));
        // Keeps the comparison above honest: if both sides were just the bare key, it would pass
        // with no text behind it.
        EXPECT_NE(L(key), key);
    }
    // Every other code is the catalog's, threshold included.
    for (std::uint8_t code : {1, 5, 13, 35, 36, 200}) {
        SCOPED_TRACE(code);
        // The threshold 40 has to reach the catalog unchanged, and a code without a text in the
        // window, such as 200, must pass through as well.
        EXPECT_EQ(GuildMenuController::ReasonMsg(code, 40), QELT::State::FactionCatalog::ReasonMessage(code, 40));
    }
}

TEST_F(GuildWindowTest, ResultsReachTheDialogAndASentOrWithdrawnInviteRefreshesTheList) {
    Own(1, GuildId, GuildRole::Captain);
    Open();
    // Threshold and time stay 0, so the plain text for the action or reason is expected.
    const auto result = [](PacketType action, bool ok, Reason reason = Reason::Ok) {
        GuildClientState::HandleActionResult({static_cast<std::uint16_t>(action), ok, reason, 0, 0});
    };
    // Opening the window as captain may already have asked for this list, so only the increase is
    // checked.
    const std::size_t before = Sent(PacketType::GuildSentInviteListRequest);
    result(PacketType::GuildInviteRequest, true);
    EXPECT_EQ(Sent(PacketType::GuildSentInviteListRequest), before + 1);
    result(PacketType::GuildInviteRequest, false, Reason::AlreadyInvited);
    // Answers the refresh caused by the first invite before the next one is due.
    GuildClientState::HandleSentInviteList({});
    // A failed cancel fetches the list again, as NotFound means the invite on show is no longer
    // there. The failed invite before it fetched nothing, so the total is before + 2.
    result(PacketType::GuildInviteCancelRequest, false, Reason::NotFound);
    EXPECT_EQ(Sent(PacketType::GuildSentInviteListRequest), before + 2);
    // No result is dismissed in between, so all three wait in the order they came.
    EXPECT_EQ(Results(), (std::vector<std::string>{L("guild.invite_sent"), L("guild.err.already_invited"),
                                                   L("guild.err.not_found")}));

    QELT::UI::ResultDialog::Clear();
    // The new guild's tag contains markup, which has to be escaped before it goes into the
    // message.
    GuildClientState::HandleCreateResult({true, 9, "<b>Z"});
    EXPECT_EQ(Results().back(), QELT::UI::Loc::L("guild.created", engine::ui::RichText::Escape("<b>Z")));
    Packets::FactionChangeResult joined;
    joined.Success = true;
    joined.FactionId = 2;
    // The join is sent first, so the result below comes in as the answer to a request.
    GuildClientState::SendFactionJoin(2);
    GuildClientState::HandleFactionResult(joined);
    EXPECT_EQ(Results().back(), L("chat.sys.faction_joined_2"));
}

TEST_F(GuildWindowTest, AJoinedNoticeWaitsForTheCreateInfoAndShowsOnce) {
    Own(1);
    Open();
    const std::size_t asked = Sent(PacketType::GuildCreateInfoRequest);
    // Going from no guild to guild 40 while the window is open is what counts as joining. The
    // notice needs the tenure from the create info, so the window asks for it and shows nothing
    // until the answer is in.
    Own(1, GuildId, GuildRole::Sailor, "ORK");  // joined
    EXPECT_EQ(Sent(PacketType::GuildCreateInfoRequest), asked + 1);
    EXPECT_TRUE(Results().empty());
    // A tenure of 36 hours is one whole day with 12 hours dropped, hence the 1 in the expected
    // text.
    CreateInfo(36 * 3600000LL, 90 * 60000LL);
    EXPECT_EQ(Results(), std::vector<std::string>{
                             QELT::UI::Loc::L("guild.joined_tenure_note", engine::ui::RichText::Escape("ORK"), 1)});
    // The notice was used up by the first answer, so the same answer again adds nothing; the one
    // result is still the first.
    CreateInfo(36 * 3600000LL, 90 * 60000LL);
    EXPECT_EQ(Results().size(), 1u);
}

TEST_F(GuildWindowTest, EscapeClosesTheWindowUnlessAConfirmDialogIsOpen) {
    Own(1);
    Open();
    // The callback is empty because the dialog is never confirmed here; what matters is that its
    // presence keeps Escape from closing the window.
    QELT::UI::ConfirmDialog::Show("Sure?", [] {});
    ui.PressKey(engine::Key::Escape);
    EXPECT_TRUE(GuildMenuController::IsOpen());
    // Closed by hand, so the test does not depend on what Escape did to the dialog. The frame lets
    // the closing take effect before the next key press.
    QELT::UI::ConfirmDialog::Close();
    ui.Frame();
    ui.PressKey(engine::Key::Escape);
    EXPECT_FALSE(GuildMenuController::IsOpen());
    // Closing also empties the history, so no step back into a closed window is left.
    EXPECT_TRUE(WindowNavigator::History().empty());
}

// Calls the text functions directly on the static state and opens no window.
TEST_F(GuildWindowTest, RuleTexts) {
    using QELT::Guild::GuildRulesText;
    EXPECT_EQ(GuildRulesText::FormatUtc(0), "1970-01-01 00:00 UTC");
    // The blank line belongs to the rules, so without rules the text comes back as it was.
    EXPECT_EQ(GuildRulesText::WithRules("a", ""), "a");
    EXPECT_EQ(GuildRulesText::WithRules("a", "b"), "a\n\nb");
    // Without create info everything that needs it is empty or none.
    EXPECT_EQ(GuildRulesText::JoinedNotice("ORK"), "");
    EXPECT_EQ(GuildRulesText::LeaveRules(), "");
    EXPECT_EQ(GuildRulesText::JoinRules(), "");
    EXPECT_EQ(GuildRulesText::OwnJoinAvailableAt(), 0);
    EXPECT_EQ(GuildRulesText::JoinCountdown(), std::nullopt);
    EXPECT_EQ(GuildRulesText::ApplicationCooldownNote(), std::nullopt);
    // The time 1 is a millisecond after the epoch and long past, and there is no own cooldown to
    // use instead, so the catalog text is left.
    EXPECT_EQ(GuildRulesText::JoinCooldownMessage(1), QELT::State::FactionCatalog::ReasonMessage(38, 0));

    // Whole days and hours, remainders dropped; the own cooldown only while it runs.
    const std::int64_t now = engine::Time::UtcNowMs();
    // The numbers give 36 h = 1 day, 90 min = 1 hour, and a cooldown ending 60 s after midnight,
    // at 00:01.
    CreateInfo(36 * 3600000LL, 90 * 60000LL, now + 60000);
    EXPECT_EQ(GuildRulesText::JoinedNotice("ORK"), QELT::UI::Loc::L("guild.joined_tenure_note", "ORK", 1));
    EXPECT_EQ(GuildRulesText::LeaveRules(), QELT::UI::Loc::L("guild.leave_rules_note", 1));
    EXPECT_EQ(GuildRulesText::JoinRules(), QELT::UI::Loc::L("guild.join_rules", 1, 1));
    EXPECT_EQ(GuildRulesText::OwnJoinAvailableAt(), now + 60000);
    EXPECT_EQ(GuildRulesText::JoinCountdown(), QELT::UI::Loc::L("guild.join_available_in", "2024-01-01 00:01 UTC"));
    // A time already past in the answer falls back to the own cooldown.
    EXPECT_EQ(GuildRulesText::JoinCooldownMessage(now - 1),
              QELT::UI::Loc::L("guild.reason.join_cooldown_at", "2024-01-01 00:01 UTC"));
    EXPECT_TRUE(GuildRulesText::OfferAlive(now + 1));
    // One second beyond the 60 s cooldown, and well beyond the offer that ended 1 ms after now.
    Step(61.0);
    EXPECT_FALSE(GuildRulesText::OfferAlive(now + 1));
    // The create info still holds the old time, but once it has passed the function answers 0, the
    // same as having no cooldown.
    EXPECT_EQ(GuildRulesText::OwnJoinAvailableAt(), 0);
    // The same call named 00:01 before the step; with the own cooldown over, only the catalog text
    // remains.
    EXPECT_EQ(GuildRulesText::JoinCooldownMessage(now - 1), QELT::State::FactionCatalog::ReasonMessage(38, 0));
    // now was read before the step, so the expiry prints as 00:00. Only the expiry part is
    // searched for, which leaves the way it is joined to the text open.
    EXPECT_NE(GuildRulesText::WithExpiry("x", now).find(QELT::UI::Loc::L("guild.offer_expires", "2024-01-01 00:00 UTC")),
              std::string::npos);
}

}  // namespace
}  // namespace guildtest
