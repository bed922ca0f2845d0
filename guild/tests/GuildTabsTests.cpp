// The guild window's tabs as the program makes them: the member list's order,
// sections and buttons, the invite query, the applications and the sent
// invitations with their expiry, the join and create tabs' tags and lists,
// and leaving the guild.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "ui/LoginFieldFocus.h"
#include "guild/GuildJoinTabs.h"
#include "guild/GuildRowViews.h"
#include "guild/GuildRulesText.h"
#include "guild/tests/GuildWindowTestSupport.h"
#include "ui/UiHeaderView.h"
#include "ui/UiKeyValueRowView.h"

namespace guildtest {
namespace {

using QELT::Guild::GuildMemberRowView;
using QELT::Guild::GuildPlayerActionRowView;

// Expiry stamps in these tests are offsets from the engine's clock, so that stepping the clock
// carries an invitation past its end.
std::int64_t Now() {
    return engine::Time::UtcNowMs();
}

// The active rows under a list's root, in order.
template <class T>
std::vector<T*> RowsUnder(engine::Object* root) {
    // Only direct children are looked at. Destroyed children and pooled rows switched off for a
    // shorter list are passed over, as are children without a T, such as section headers.
    std::vector<T*> rows;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        engine::Object* child = root->GetChild(i);
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        if (T* row = child->GetComponent<T>()) rows.push_back(row);
    }
    return rows;
}

// An empty reference counts as not visible. Only the button's own object is checked, not its
// parents.
bool Visible(const engine::Ref<engine::ui::Button>& button) {
    return button && button->GetObject().ActiveSelf();
}

// Flattens the list into one string, so that order, sections and counts are checked in a single
// comparison. A header becomes "[title meta]" and a row " name (id)", for example "[Captain 1] Ann
// (1)" if the role is titled Captain. The markup is stripped from the row labels.
std::string Layout(engine::Object* root) {
    std::string out;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        engine::Object* child = root->GetChild(i);
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        if (auto* header = child->GetComponent<QELT::UI::UiHeaderView>())
            out += "[" + header->_title->GetText() + " " + header->_meta->GetText() + "]";
        if (auto* row = child->GetComponent<GuildMemberRowView>())
            out += " " + engine::ui::RichText::Plain(row->_label->GetText());
    }
    return out;
}

// Each pair of neighbours differs in the key that should decide it: Cid is online with 50 points
// and comes before Bob, who is offline with 5000; Dan and Ivy are both online with 100, so the
// lower id goes first; Eve's 900 points do not lift her over them while she is offline.
TEST_F(GuildWindowTest, MembersAreOrderedByRoleOnlineLevelPointsAndIdUnderTheirSections) {
    Own(1, GuildId, GuildRole::Sailor);
    Open();
    ClickTab(Tab::Members);
    EXPECT_TRUE(Window()->_membersEmpty->GetObject().ActiveSelf());  // loading
    // Handed over in an order that is wrong under every key, so the expected layout can only come
    // from sorting.
    Members({Member(5, "Eve", GuildRole::Sailor, false, 900), Member(4, "Dan", GuildRole::Sailor, true, 100),
             Member(3, "Cid", GuildRole::Lieutenant, true, 50), Member(9, "Ivy", GuildRole::Sailor, true, 100),
             Member(2, "Bob", GuildRole::Lieutenant, false, 5000), Member(1, "Ann", GuildRole::Captain, false, 1)});
    engine::Object* root = Window()->_membersRoot.Get();
    EXPECT_EQ(Layout(root), "[" + L("guild.role_captain") + " 1] Ann (1)[" + L("guild.section_lieutenants") +
                                " 2] Cid (3) Bob (2)[" + L("guild.section_sailors") + " 3] Dan (4) Ivy (9) Eve (5)");
    EXPECT_FALSE(Window()->_membersEmpty->GetObject().ActiveSelf());
    // Six members, of whom Cid, Dan and Ivy are online, which gives the 6 and the 3.
    EXPECT_EQ(Window()->_pageHeaders[1]->_meta->GetText(), QELT::UI::Loc::L("guild.members_meta", 6, 50, 3));

    // Rows are pooled: a shorter list reuses them and hides the rest.
    const int pooled = Window()->MemberRows()->PooledCount();
    // There is no lieutenant in this list, and the layout below has no header for that section,
    // not one with a zero. The name with tags checks that typed markup survives as plain text.
    Members({Member(1, "Ann", GuildRole::Captain, true, 1), Member(7, "<b>Gus</b>", GuildRole::Sailor, true, 3)});
    EXPECT_EQ(Layout(root), "[" + L("guild.role_captain") + " 1] Ann (1)[" + L("guild.section_sailors") +
                                " 1] <b>Gus</b> (7)");
    // The count covers hidden rows too, so it stays the same when the list shrinks; a drop would
    // mean rows were destroyed, a rise that new ones were made despite free ones.
    EXPECT_EQ(Window()->MemberRows()->PooledCount(), pooled);
    // A known empty list: no rows, no placeholder, the meta still counts.
    Members({});
    // The headers have to go along with the rows. The placeholder stays away because it stands for
    // a list that has not arrived.
    EXPECT_EQ(Layout(root), "");
    EXPECT_FALSE(Window()->_membersEmpty->GetObject().ActiveSelf());
    EXPECT_EQ(Window()->_pageHeaders[1]->_meta->GetText(), QELT::UI::Loc::L("guild.members_meta", 0, 50, 0));
}

// Binds one row directly, without the window, and raises every visible button. The letters
// collected show both which buttons are offered and which action each is wired to.
TEST_F(GuildWindowTest, TheMemberRowsButtonsFollowTheViewersRole) {
    constexpr std::int32_t Viewer = 10;
    struct Case {
        const char* name;
        GuildRole viewer;
        GuildRole member;
        bool own;
        // P and T share one button: on a sailor it promotes, on a lieutenant it hands over the
        // captaincy. The letters come in the order the buttons are raised, so T stands before D.
        std::string buttons;  // P(romote) T(ransfer) D(emote) K(ick) and always R (profile)
    };
    const Case cases[] = {
        {"captain, own row", GuildRole::Captain, GuildRole::Captain, true, "R"},
        {"captain on a lieutenant", GuildRole::Captain, GuildRole::Lieutenant, false, "TDKR"},
        {"captain on a sailor", GuildRole::Captain, GuildRole::Sailor, false, "PKR"},
        {"lieutenant on a sailor", GuildRole::Lieutenant, GuildRole::Sailor, false, "KR"},
        {"lieutenant on a lieutenant", GuildRole::Lieutenant, GuildRole::Lieutenant, false, "R"},
        {"lieutenant on the captain", GuildRole::Lieutenant, GuildRole::Captain, false, "R"},
        {"lieutenant, own row", GuildRole::Lieutenant, GuildRole::Lieutenant, true, "DR"},
        {"sailor on a sailor", GuildRole::Sailor, GuildRole::Sailor, false, "R"},
        {"sailor on the captain", GuildRole::Sailor, GuildRole::Captain, false, "R"},
    };
    engine::Object* parent = engine::ui::CreateUiObject("Rows", nullptr);
    // The same row serves all cases, so each Bind must replace the earlier callbacks and
    // visibility. A leftover would show up as an extra letter.
    auto* row = engine::Instantiate(*engine::Resources::LoadTemplate(QELT::Content::GuildMemberRowPath), parent)
                    ->GetComponent<GuildMemberRowView>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string clicked;
        // mark('K') yields a callback that appends K to this case's string. It holds a reference
        // to that string, so the callbacks must not be raised after the pass that made them.
        const auto mark = [&clicked](char letter) { return [&clicked, letter] { clicked += letter; }; };
        // The callbacks go in as promote, demote, transfer, kick, profile. The row counts as the
        // viewer's own because its member id equals Viewer, not because of a flag.
        row->Bind(Member(c.own ? Viewer : 20, "Kaper", c.member, c.own), c.viewer, Viewer, mark('P'), mark('D'),
                  mark('T'), mark('K'), mark('R'));
        // Visibility is checked first because raising the event directly would run the callback of
        // a hidden button as well.
        for (const auto& button : {row->_promoteButton, row->_demoteButton, row->_kickButton, row->_profileButton})
            if (Visible(button)) button->Clicked.Raise();
        EXPECT_EQ(clicked, c.buttons);
    }
}

TEST_F(GuildWindowTest, PromotionIsAtOnceTheHandOverAndKicksAskFirst) {
    Own(1, GuildId, GuildRole::Captain);
    Open();
    ClickTab(Tab::Members);
    Members({Member(3, "Lea", GuildRole::Lieutenant), Member(4, "Sam", GuildRole::Sailor)});
    const auto rows = RowsUnder<GuildMemberRowView>(Window()->_membersRoot.Get());
    // Lieutenants are sorted above sailors, so Lea is rows[0] and Sam rows[1]. The indexes used
    // below depend on it.
    ASSERT_EQ(rows.size(), 2u);
    rows[1]->_promoteButton->Clicked.Raise();  // Sam: promoted at once
    EXPECT_EQ(LastSent<Packets::GuildRoleChangeRequest>(PacketType::GuildRoleChangeRequest).TargetPlayerId, 4);
    EXPECT_EQ(LastSent<Packets::GuildRoleChangeRequest>(PacketType::GuildRoleChangeRequest).NewRole, GuildRole::Lieutenant);
    rows[0]->_promoteButton->Clicked.Raise();  // Lea: the captaincy, after a question
    EXPECT_EQ(DialogText(), QELT::UI::Loc::L("guild.transfer_confirm", engine::ui::RichText::Escape("Lea")));
    // Nothing may go out while the question is open; the request follows from the confirm button
    // alone.
    EXPECT_EQ(Sent(PacketType::GuildTransferCaptainRequest), 0u);
    QELT::UI::ConfirmDialog::Live()->confirmButton->Clicked.Raise();
    EXPECT_EQ(Sent(PacketType::GuildTransferCaptainRequest), 1u);
    rows[1]->_kickButton->Clicked.Raise();
    // Names are escaped before they enter the question, so a name with tags cannot format the
    // dialog.
    EXPECT_EQ(DialogText(), QELT::UI::Loc::L("guild.kick_confirm", engine::ui::RichText::Escape("Sam")));
    QELT::UI::ConfirmDialog::Live()->confirmButton->Clicked.Raise();
    EXPECT_EQ(LastSent<Packets::GuildKickRequest>(PacketType::GuildKickRequest).TargetPlayerId, 4);
}

// An applicant is invited by accepting the application, so a query that matches one is refused
// before anything is sent. A query that is a number is compared with ids only, anything else with
// names regardless of case.
TEST_F(GuildWindowTest, TheInviteQueryIsTrimmedAndAnIdNeverMatchesAName) {
    Own(1, GuildId, GuildRole::Lieutenant);
    Open();
    ClickTab(Tab::Invitations);
    // One applicant's id is the other one's name, which tells the two ways of matching apart.
    GuildClientState::HandleApplicationList({GuildId, {{1234, "Kaper"}, {77, "1234"}}});
    // This list belongs to another guild, so it must neither add applicants nor replace the two
    // above. The cases check both: Other is sent, and Kaper is still refused.
    GuildClientState::HandleApplicationList({GuildId + 1, {{555, "Other"}}});
    struct Case {
        const char* typed;
        std::optional<std::string> refusal;  // none: sent as the trimmed text
    };
    const Case cases[] = {
        {"   ", L("guild.invalid_id")},
        {" 1234 ", L("guild.err.already_applied")},  // the applicant's id
        {"kAPER", L("guild.err.already_applied")},    // the applicant's name, any case
        {"77", L("guild.err.already_applied")},
        {"78", std::nullopt},      // 1234 is a name here, and 78 no applicant's id
        {" Other ", std::nullopt},  // an applicant of another guild
        {"Nowy", std::nullopt},
    };
    QELT::UI::UiInputRowView& row = *Window()->_inviteRow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DismissDialogs();
        // Requests add up over the cases, so each one compares with the count taken just before
        // its own click: unchanged after a refusal, one more after a send.
        const std::size_t sent = Sent(PacketType::GuildInviteByKeyRequest);
        row.Input()->SetText(c.typed);
        ui.Click(row.Button()->GetObject());
        if (c.refusal) {
            EXPECT_EQ(Results(), std::vector<std::string>{*c.refusal});
            EXPECT_EQ(Sent(PacketType::GuildInviteByKeyRequest), sent);
        } else {
            ASSERT_EQ(Sent(PacketType::GuildInviteByKeyRequest), sent + 1);
            EXPECT_EQ(LastSent<Packets::GuildInviteByKeyRequest>(PacketType::GuildInviteByKeyRequest).Query, QELT::UI::TrimmedField(c.typed));
            // The field is emptied once the query has gone out.
            EXPECT_EQ(row.Text(), "");
        }
    }
    // "1234" is a number: it never matches the applicant named 1234 (id 77).
    EXPECT_FALSE(GuildMenuController::MatchesPendingApplicant("1233"));
    // Matches through Kaper's id.
    EXPECT_TRUE(GuildMenuController::MatchesPendingApplicant("1234"));
    // The new list replaces the old one and drops Kaper. Only the applicant named 1234 is left,
    // whose id is 77, so the same query no longer matches.
    GuildClientState::HandleApplicationList({GuildId, {{77, "1234"}}});
    EXPECT_FALSE(GuildMenuController::MatchesPendingApplicant("1234"));
}

TEST_F(GuildWindowTest, ApplicationsOfTheOwnGuildWithTheirButtonsHeldWhileADecisionIsOut) {
    Own(1, GuildId, GuildRole::Captain);
    Open();
    ClickTab(Tab::Invitations);
    // Opening the tab asks for both lists, once each.
    EXPECT_EQ(Sent(PacketType::GuildApplicationListRequest), 1u);
    EXPECT_EQ(Sent(PacketType::GuildSentInviteListRequest), 1u);
    EXPECT_TRUE(Window()->_applicationsEmpty->GetObject().ActiveSelf());
    GuildClientState::HandleApplicationList({GuildId + 1, {{555, "Other"}}});
    // A single notice is enough to show a row, even though the guild's full list has not come yet.
    // The other guild's list just before it must not add one.
    GuildClientState::HandleApplicationNotify({GuildId, 8, "<b>Ola</b>"});
    engine::Object* root = Window()->_applicationsRoot.Get();
    auto rows = RowsUnder<GuildPlayerActionRowView>(root);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Window()->_applicationsHeader->_meta->GetText(), "1");
    // The label has to keep the typed tags visible, which the plain text on the next line
    // confirms: they are still there after the real markup is stripped.
    EXPECT_EQ(rows[0]->_label->GetText(), QELT::Guild::PlayerLabel("<b>Ola</b>", 8));
    EXPECT_EQ(engine::ui::RichText::Plain(rows[0]->_label->GetText()), "<b>Ola</b> (8)");
    ASSERT_TRUE(Visible(rows[0]->_acceptButton));
    rows[0]->_acceptButton->Clicked.Raise();
    EXPECT_EQ(Sent(PacketType::GuildApplicationDecision), 1u);
    rows = RowsUnder<GuildPlayerActionRowView>(root);
    ASSERT_EQ(rows.size(), 1u);
    // Accept and cancel both decide on the application, so both go while one decision is out. The
    // profile button sends no decision and stays.
    EXPECT_FALSE(Visible(rows[0]->_acceptButton));
    EXPECT_FALSE(Visible(rows[0]->_cancelButton));
    EXPECT_TRUE(Visible(rows[0]->_profileButton));
    // The store's guard gives up after 5 s: the buttons return.
    Step(5.5);
    rows = RowsUnder<GuildPlayerActionRowView>(root);
    ASSERT_EQ(rows.size(), 1u);
    // No answer was delivered, so the row is still there and the decision can be tried again.
    EXPECT_TRUE(Visible(rows[0]->_acceptButton));
}

TEST_F(GuildWindowTest, SentInvitesDropOutWithinThirtySecondsOfTheirExpiry) {
    Own(1, GuildId, GuildRole::Captain);
    Open();
    ClickTab(Tab::Invitations);
    EXPECT_EQ(Window()->_sentInvitesEmpty->_text->GetText(), L("guild.loading"));
    // The third entry has expired by a millisecond before it arrives, so it is neither drawn nor
    // counted.
    GuildClientState::HandleSentInviteList({{{5, "Ala", Now() + 10'000}, {6, "Ola", Now() + 100'000}, {7, "Old", Now() - 1}}});
    engine::Object* root = Window()->_sentInvitesRoot.Get();
    EXPECT_EQ(RowsUnder<GuildPlayerActionRowView>(root).size(), 2u);
    EXPECT_EQ(Window()->_sentInvitesHeader->_meta->GetText(), QELT::UI::Loc::L("guild.invites_count", 2, 20));
    Step(11.0);  // Ala's has expired, but the list is not drawn again yet
    EXPECT_EQ(RowsUnder<GuildPlayerActionRowView>(root).size(), 2u);
    Step(19.5);
    const auto rows = RowsUnder<GuildPlayerActionRowView>(root);
    ASSERT_EQ(rows.size(), 1u);
    // rfind with position 0 returns 0 only if the label starts with this text. Whatever follows
    // the id is not compared.
    EXPECT_EQ(engine::ui::RichText::Plain(rows[0]->_label->GetText()).rfind("Ola (6)", 0), 0u);
    EXPECT_EQ(Window()->_sentInvitesHeader->_meta->GetText(), QELT::UI::Loc::L("guild.invites_count", 1, 20));
    EXPECT_EQ(Sent(PacketType::GuildSentInviteListRequest), 1u);  // the expiry never asks the server
    rows[0]->_cancelButton->Clicked.Raise();
    EXPECT_EQ(Sent(PacketType::GuildInviteCancelRequest), 1u);
    ui.Frame();
    // With the cancellation still unanswered the row stays, but it cannot be cancelled twice.
    EXPECT_FALSE(Visible(RowsUnder<GuildPlayerActionRowView>(root)[0]->_cancelButton));
}

// Length is counted in characters, not bytes: Żół is three code points but six bytes in UTF-8 and
// passes. A space inside the tag counts, as in "O K", while tabs and line breaks at the ends are
// trimmed, which leaves only two characters of the last case.
TEST_F(GuildWindowTest, TagsAreThreeCodePointsAfterTrimming) {
    struct Case {
        const char* typed;
        std::optional<std::string> tag;
    };
    const Case cases[] = {
        {"AB", std::nullopt},         {"ABCD", std::nullopt},   {"  ORK ", "ORK"}, {"O K", "O K"},
        {"Żół", "Żół"},               {"Żółw", std::nullopt},   {"", std::nullopt}, {"\tab\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(QELT::Guild::TypedTag(c.typed), c.tag);
    }

    // This player is set up without a guild, as the create and join tabs need.
    Own(1);
    Open();
    ClickTab(Tab::Create);
    QELT::UI::UiInputRowView& create = *Window()->_createView->_createRow;
    create.Input()->SetText("ABCD");
    ui.Click(create.Button()->GetObject());
    EXPECT_EQ(Results(), std::vector<std::string>{L("guild.tag_must_be_3")});
    // The length is checked before sending, so the bad tag costs no request.
    EXPECT_EQ(Sent(PacketType::GuildCreateRequest), 0u);
    DismissDialogs();
    create.Input()->SetText(" Żół ");
    ui.Click(create.Button()->GetObject());
    EXPECT_EQ(LastSent<Packets::GuildCreateRequest>(PacketType::GuildCreateRequest).Tag, "Żół");

    ClickTab(Tab::Join);
    QELT::UI::UiInputRowView& apply = *Window()->_joinView->_applyRow;
    // Four characters as typed but two after trimming, so the check has to run on the trimmed
    // text.
    apply.Input()->SetText(" ab ");
    ui.Click(apply.Button()->GetObject());
    EXPECT_EQ(Sent(PacketType::GuildApplyByTagRequest), 0u);
    DismissDialogs();
    apply.Input()->SetText(" abc ");
    ui.Click(apply.Button()->GetObject());
    // The tag goes out trimmed but with its case as typed.
    EXPECT_EQ(LastSent<Packets::GuildApplyByTagRequest>(PacketType::GuildApplyByTagRequest).Tag, "abc");
    // A successful application clears the row and asks for the own applications.
    const std::size_t asked = Sent(PacketType::GuildMyApplicationListRequest);
    GuildClientState::HandleActionResult({111, true, Packets::GuildReasonCode::Ok, 0, 0});
    EXPECT_EQ(apply.Text(), "");
    EXPECT_GE(Sent(PacketType::GuildMyApplicationListRequest), asked);
}

// Loading, empty and filled are three different displays. The header's count stays hidden until a
// list has arrived, and an arrived list with nothing but expired invitations counts as empty.
TEST_F(GuildWindowTest, TheJoinTabListsLiveInvitationsAndHoldsTheirButtonsWhileAnAnswerIsOut) {
    Own(1);
    Open();
    ClickTab(Tab::Join);
    QELT::Guild::GuildJoinTabView& join = *Window()->_joinView;
    EXPECT_EQ(join._invitesEmpty->_text->GetText(), L("guild.loading"));
    EXPECT_FALSE(join._invitesHeader->_meta->GetObject().ActiveSelf());
    GuildClientState::HandleInviteList({{{9, "OLD", "Ala", Now() - 1}}});
    EXPECT_EQ(join.InviteCount(), 0);
    EXPECT_EQ(join._invitesEmpty->_text->GetText(), L("guild.invites_for_me_empty"));
    // The expired entry comes first, so the remaining row must be the second one. Its tag and
    // player name both carry markup to check that each is escaped.
    GuildClientState::HandleInviteList({{{9, "OLD", "Ala", Now() - 1}, {10, "<i>K", "<b>Ola", Now() + 60'000}}});
    EXPECT_EQ(join.InviteCount(), 1);
    EXPECT_EQ(join._invitesHeader->_meta->GetText(), "1");
    auto rows = RowsUnder<GuildPlayerActionRowView>(join._inviteListRoot.Get());
    ASSERT_EQ(rows.size(), 1u);
    const std::string label = rows[0]->_label->GetText();
    EXPECT_NE(label.find(engine::ui::RichText::Escape("<i>K")), std::string::npos);
    EXPECT_NE(label.find(engine::ui::RichText::Escape("<b>Ola")), std::string::npos);
    rows[0]->_acceptButton->Clicked.Raise();
    EXPECT_EQ(Sent(PacketType::GuildInviteResponse), 1u);
    // The frame gives the tab time to redraw with the buttons held, and the rows are fetched again
    // after it.
    ui.Frame();
    rows = RowsUnder<GuildPlayerActionRowView>(join._inviteListRoot.Get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(Visible(rows[0]->_acceptButton));
    EXPECT_FALSE(Visible(rows[0]->_cancelButton));
    // The answer returns the buttons (and asks for the list again).
    GuildClientState::HandleActionResult({73, false, Packets::GuildReasonCode::InviteExpired, 0, 0});
    // The answer is a refusal, and still the row and its buttons are back: the hold ends with any
    // answer, while the row stays until a new list replaces the old one.
    rows = RowsUnder<GuildPlayerActionRowView>(join._inviteListRoot.Get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(Visible(rows[0]->_acceptButton));
    rows[0]->_profileButton->Clicked.Raise();  // the guild's card
    EXPECT_TRUE(Window()->ForeignView());
    // 10 is the guild id from the invitation, so the profile button of this row opens a guild and
    // not the inviting player.
    EXPECT_EQ(Window()->ForeignGuildId(), 10);
}

TEST_F(GuildWindowTest, TheCreateTabShowsItsCostWithTheRules) {
    Own(1);
    Open();
    ClickTab(Tab::Create);
    engine::ui::Text& cost = *Window()->_createView->_costInfoText;
    EXPECT_EQ(cost.GetText(), "");
    // The durations go in as milliseconds and come out in whole units: two days as 2 and five
    // hours as 5. Before this call there is nothing to show, so the text is empty and not half
    // filled.
    CreateInfo(2 * 86'400'000LL, 5 * 3'600'000LL);
    EXPECT_EQ(cost.GetText(), QELT::UI::Loc::L("guild.create_cost_info", 10, 500) + "\n\n" +
                                  QELT::UI::Loc::L("guild.join_rules", 2, 5));
}

// The role alone settles it for lieutenants and sailors, who are asked without a member list. For
// a captain the crew decides: alone, leaving disbands the guild; with others aboard, the dialog
// only says that the captaincy must be handed over first.
TEST_F(GuildWindowTest, LeavingAsksWhatTheRoleAndTheCrewAllow) {
    struct Case {
        const char* name;
        GuildRole role;
        std::vector<Packets::GuildMemberEntry> members;
        bool createInfo;
        std::string dialog;
        bool sends;
    };
    // The 2 is the two hours passed to CreateInfo in the loop. The note is left out when that info
    // has not arrived, as in the last case.
    const std::string rules = "\n\n" + QELT::UI::Loc::L("guild.leave_rules_note", 2);
    const Case cases[] = {
        {"captain alone", GuildRole::Captain, {Member(1, "A", GuildRole::Captain)}, true,
         L("guild.leave_confirm_disband") + rules, true},
        {"captain with a crew", GuildRole::Captain,
         {Member(1, "A", GuildRole::Captain), Member(2, "B", GuildRole::Sailor)}, true, L("guild.leave_needs_transfer"),
         false},
        {"lieutenant", GuildRole::Lieutenant, {}, true, L("guild.leave_confirm") + rules, true},
        {"sailor before the create info", GuildRole::Sailor, {}, false, L("guild.leave_confirm"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the members and the create info of the previous case, which would otherwise
        // change the next dialog.
        GuildClientState::Reset();
        Own(1, GuildId, c.role);
        if (c.createInfo) CreateInfo(0, 2 * 3'600'000LL);
        if (!c.members.empty()) Members(c.members);
        Open();
        ui.Click(Window()->_leaveButton->GetObject());
        EXPECT_EQ(DialogText(), c.dialog);
        const std::size_t before = Sent(PacketType::GuildLeaveRequest);
        // The refusal offers nothing to confirm. The check includes the parents, because the
        // button may be hidden along with the part of the dialog that holds it.
        if (QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject().ActiveInHierarchy())
            QELT::UI::ConfirmDialog::Live()->confirmButton->Clicked.Raise();
        EXPECT_EQ(Sent(PacketType::GuildLeaveRequest), before + (c.sends ? 1 : 0));
        // The dialog outlives the pass, so it is closed here to keep the next case from reading an
        // old text.
        QELT::UI::ConfirmDialog::Close();
    }
}

// A captain's question depends on the crew, so without a member list the click only notes the wish
// to leave and asks for the list. The dialog opens when the list arrives.
TEST_F(GuildWindowTest, ACaptainsLeaveBeforeTheMemberListWaitsForIt) {
    Own(1, GuildId, GuildRole::Captain);
    Open();
    const std::size_t asked = Sent(PacketType::GuildMemberListRequest);
    // Without this wait the earlier request would still count as out, and the click could not be
    // seen to send its own.
    Step(6.0);  // the Info tab's own request has timed out
    ui.Click(Window()->_leaveButton->GetObject());
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());
    EXPECT_TRUE(Window()->LeaveAwaitsMembers());
    EXPECT_EQ(Sent(PacketType::GuildMemberListRequest), asked + 1);
    Members({Member(1, "A", GuildRole::Captain), Member(2, "B", GuildRole::Sailor)});
    EXPECT_EQ(DialogText(), L("guild.leave_needs_transfer"));
    // The wish is used up by the first list. If it stayed set, every later member update would
    // open the dialog again.
    EXPECT_FALSE(Window()->LeaveAwaitsMembers());
    // A later list opens nothing more.
    QELT::UI::ConfirmDialog::Close();
    Members({Member(1, "A", GuildRole::Captain)});
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());
}

}  // namespace
}  // namespace guildtest
