// The chat as the program makes it: parsing and sending from the input line,
// the throttle on the fake clock, routing to the five tabs with their unread
// marks, the purge of a switched-off channel, the 100-entry queues, hostile
// names and texts shown literally (through the window's own hit test), reports
// and moderation, and a server that floods answers and pushes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/SidePanel.h"

#include "AssetsDir.h"
#include "engine/Localisation.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "guidance/TutorialAnchor.h"
#include "hud/HudAnchors.h"
#include "input/mobile/PlatformLayout.h"
#include "ui/UiResizeHandle.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "hud/ChatMessageRowView.h"
#include "hud/tests/ChatTestSupport.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "testing/ChatReads.h"
#include "ui/Loc.h"

namespace {

using namespace chattest;
using Packets::ChatChannel;
using QELT::Hud::ParsedMessage;
using QELT::Hud::ParseResult;
using QELT::UI::Loc;

// --- parsing and sending ------------------------------------------------------------

TEST(ChatParse, CommandsTargetsAndBodies) {
    // For NoPrefix and UnknownCommand just the result is compared, so the other fields of those
    // rows are fillers. Ok and Empty have to fill the whole message, since an empty line can still
    // name a channel and a prefix.
    struct Case {
        const char* text;
        ParseResult result;
        ChatChannel channel;
        const char* target;
        const char* body;
        const char* prefix;
    };
    // The command is lowered and outer spaces go, but the target and the body keep their case: "/W
    // KaPiTaN  Tylko Ty" gives the prefix "/w KaPiTaN". A "/w" without a name falls back to Global
    // with no prefix, while "/w Kapitan" is already a whisper that lacks its body.
    const Case cases[] = {
        {"", ParseResult::Empty, ChatChannel::Global, "", "", ""},
        {"   ", ParseResult::Empty, ChatChannel::Global, "", "", ""},
        {"/all", ParseResult::Empty, ChatChannel::Global, "", "", "/all"},
        {"/w Kapitan", ParseResult::Empty, ChatChannel::Whisper, "Kapitan", "", "/w Kapitan"},
        {"/w", ParseResult::Empty, ChatChannel::Global, "", "", ""},
        {"hej", ParseResult::NoPrefix, ChatChannel::Global, "", "", ""},
        {"/x hej", ParseResult::UnknownCommand, ChatChannel::Global, "", "", ""},
        {"/ALL Hej ", ParseResult::Ok, ChatChannel::Global, "", "Hej", "/all"},
        {"  /F  za frakcję", ParseResult::Ok, ChatChannel::Faction, "", "za frakcję", "/f"},
        {"/g halo", ParseResult::Ok, ChatChannel::Guild, "", "halo", "/g"},
        {"/W KaPiTaN  Tylko Ty", ParseResult::Ok, ChatChannel::Whisper, "KaPiTaN", "Tylko Ty", "/w KaPiTaN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParsedMessage parsed;
        EXPECT_EQ(ChatController::Parse(c.text, parsed), c.result);
        if (c.result == ParseResult::Ok || c.result == ParseResult::Empty) {
            EXPECT_EQ(parsed.Channel, c.channel);
            EXPECT_EQ(parsed.Target, c.target);
            EXPECT_EQ(parsed.Body, c.body);
            EXPECT_EQ(parsed.Prefix, c.prefix);
        }
    }
    // The counted body skips the command and a whisper's target, in code points.
    EXPECT_EQ(ChatController::BodyLength("/w Ola żółć"), 4u);
    // Outer spaces are not counted, the inner one is: 3 + 1 + 7 = 11.
    EXPECT_EQ(ChatController::BodyLength("  bez komendy "), 11u);
    // A whisper's target belongs to the prefix, so "/w Ola" is swapped as one piece and the text
    // after it stays. A line without a prefix gets the new one in front.
    EXPECT_EQ(ChatController::ReplaceInputPrefix("  /W Ola tekst", "/g"), "/g tekst");
    EXPECT_EQ(ChatController::ReplaceInputPrefix("tekst", "/all"), "/all tekst");
    EXPECT_EQ(ChatController::FieldPrefix("/w Ola x"), "/w Ola");
    // A whisper command without a name is not a prefix that could be kept for the next line.
    EXPECT_EQ(ChatController::FieldPrefix("/w"), std::nullopt);
}

// Adds nothing to ChatTest; the separate name lets the sending tests be run as a group.
class ChatSendTest : public ChatTest {};

// One chat serves the whole table, so the prefix, tab and text of one case would reach the next.
// The end of the loop puts them back, and the counts are read anew in each pass.
TEST_F(ChatSendTest, TextTabSettingsAndGuildGiveTheSendAndTheFeedback) {
    struct Case {
        const char* name;
        const char* text;
        ChatTab tab;
        bool guildChannelOn;
        bool inGuild;
        const char* sentText;  // nullptr: nothing sent
        ChatChannel channel;
        const char* target;
        const char* feedbackKey;  // nullptr: none
        const char* sticky;
        const char* fieldAfter;  // nullptr: the text stays
    };
    // The refused rows keep the sticky prefix "/all" and their typed text. The accepted ones take
    // over the prefix just used and leave it in the field with a space, ready for the next line.
    const Case cases[] = {
        {"global", "/all ahoj", ChatTab::All, true, false, "ahoj", ChatChannel::Global, "", nullptr, "/all", "/all "},
        {"guild tab", "/g halo", ChatTab::Guild, true, true, "halo", ChatChannel::Guild, "", nullptr, "/g", "/g "},
        {"whisper keeps the case of the target and body", "/W Ola Tylko Ty", ChatTab::All, true, false, "Tylko Ty",
         ChatChannel::Whisper, "Ola", nullptr, "/w Ola", "/w Ola "},
        {"no prefix", "ahoj", ChatTab::All, true, false, nullptr, ChatChannel::Global, "", "chat.sys.prefix_required",
         "/all", nullptr},
        {"unknown command", "/x ahoj", ChatTab::All, true, false, nullptr, ChatChannel::Global, "",
         "chat.sys.unknown_command", "/all", nullptr},
        {"not in a guild", "/g halo", ChatTab::All, true, false, nullptr, ChatChannel::Global, "",
         "chat.sys.guild_not_member", "/all", nullptr},
        {"guild channel off", "/g halo", ChatTab::All, false, true, nullptr, ChatChannel::Global, "",
         "chat.sys.channel_disabled", "/all", nullptr},
        {"no faction", "/f hej", ChatTab::All, true, false, nullptr, ChatChannel::Global, "", "chat.sys.faction_none",
         "/all", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QELT::Settings::SettingsData::SetChatShowGuild(c.guildChannelOn);
        QELT::Settings::SettingsData::Save();
        // A guild of 0 means no guild, and a faction of 0 means none, which is why "/f hej" is
        // refused in the last case.
        Join(0, c.inGuild ? 5 : 0);
        chat->SetTab(c.tab);
        chat->OpenChat();
        Type(c.text);
        // Read before the send, as earlier passes have already added packets and lines. The checks
        // below compare the difference, not a total.
        const std::size_t before = recorder.sent.size();
        const std::size_t lines = chat->History(ChatTab::All).Size();
        eng.Step(2.0);  // past any throttle
        chat->OnSendClicked();
        if (c.sentText) {
            ASSERT_EQ(recorder.sent.size(), before + 1);
            const auto& sent = recorder.Last<Packets::ChatMessageRequest>();
            EXPECT_EQ(sent.Text, c.sentText);
            EXPECT_EQ(sent.Channel, c.channel);
            EXPECT_EQ(sent.Target, c.target);
            EXPECT_FALSE(chat->IsFullMode());
            EXPECT_EQ(chat->History(ChatTab::All).Size(), lines);  // own lines come back from the server
        } else {
            EXPECT_EQ(recorder.sent.size(), before);
            // A refusal adds exactly one line, marked as feedback, and sends nothing. The panel
            // stays open so that the player can correct the text.
            ASSERT_EQ(chat->History(ChatTab::All).Size(), lines + 1);
            EXPECT_TRUE(Last().Feedback);
            EXPECT_EQ(Last().VisibleText, Loc::L(c.feedbackKey));
            EXPECT_TRUE(chat->IsFullMode());
        }
        EXPECT_EQ(chat->StickyPrefix(), c.sticky);
        EXPECT_EQ(chat->InputText(), c.fieldAfter ? c.fieldAfter : c.text);
        // The way back to the start needs a real send: the sticky prefix follows the last line
        // that went out, so "/all x" is sent after the step that clears the throttle. Without it,
        // the case after the whisper would begin with "/w Ola".
        chat->CloseChat();
        chat->SetTab(ChatTab::All);
        Type("");
        // Each case starts from the global prefix.
        chat->OpenChat();
        Type("/all x");
        eng.Step(2.0);
        chat->OnSendClicked();
    }
}

TEST_F(ChatSendTest, TheThrottleHoldsASecondLineFor1point6Seconds) {
    chat->OpenChat();
    Type("/all pierwsza");
    chat->OnSendClicked();
    ASSERT_EQ(Sent(PacketType::ChatMessageRequest), 1u);
    // 1.5 seconds is just short of the limit. The refused line stays in the field, so the later
    // click can send it without typing it again.
    eng.Step(1.5);
    chat->OpenChat();
    Type("/all druga");
    chat->OnSendClicked();
    EXPECT_EQ(Sent(PacketType::ChatMessageRequest), 1u);
    EXPECT_EQ(Last().VisibleText, Loc::L("chat.sys.too_fast"));
    EXPECT_EQ(chat->InputText(), "/all druga");
    EXPECT_TRUE(chat->IsFullMode());
    // Brings the time since the first line to 1.6 seconds. This also shows that the refused
    // attempt did not restart the wait, or 0.1 seconds would not be enough.
    eng.Step(0.1);
    chat->OnSendClicked();
    EXPECT_EQ(Sent(PacketType::ChatMessageRequest), 2u);
    EXPECT_EQ(recorder.Last<Packets::ChatMessageRequest>().Text, "druga");
}

TEST_F(ChatSendTest, ALineThatCannotLeaveIsKeptAndStartsNoThrottle) {
    QELT::Network::NetworkClient::SetLocalAuthority(nullptr);  // no session and nothing in its place
    chat->OpenChat();
    Type("/all halo?");
    chat->OnSendClicked();
    EXPECT_EQ(Last().VisibleText, Loc::L("chat.sys.send_failed"));
    EXPECT_TRUE(Last().Feedback);
    EXPECT_EQ(chat->InputText(), "/all halo?");
    // No time passes between the two clicks. Had the failed attempt started the throttle, this one
    // would be refused as too fast.
    QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
    chat->OnSendClicked();  // at once: the failed attempt counted for nothing
    EXPECT_EQ(Sent(PacketType::ChatMessageRequest), 1u);
}

TEST_F(ChatSendTest, TheFieldIsCutAtTheLimitInCodePointsAndTheCounterShowsFrom80Percent) {
    chat->OpenChat();
    std::string body;
    // The letter takes two bytes in UTF-8, so a limit counted in bytes would cut the text at half
    // the length, or in the middle of a letter.
    for (int i = 0; i < 151; ++i) body += "ł";
    Type("/all " + body);
    EXPECT_EQ(ChatController::BodyLength(chat->InputText()), 150u);
    // The 5 is for "/all ", which does not count toward the limit; 150 letters of two bytes follow
    // it.
    EXPECT_EQ(chat->InputText().size(), 5 + 2 * 150u);  // never half a letter
    EXPECT_TRUE(chat->_counterText->GetObject().ActiveSelf());
    EXPECT_EQ(chat->_counterText->GetText(), "150/150");
    // The counter appears at 80 percent of 150, which is 120 letters: 119 keep it hidden and 120
    // show it. The cut at 2 * 119 bytes falls between two letters.
    Type("/all " + body.substr(0, 2 * 119));
    EXPECT_FALSE(chat->_counterText->GetObject().ActiveSelf());
    Type("/all " + body.substr(0, 2 * 120));
    EXPECT_EQ(chat->_counterText->GetText(), "120/150");
    // An administrator writes up to 1000.
    QELT::State::AdminCheatClientState::Apply(0);
    // The new limit holds as soon as the state is applied, with no frame run and the panel not
    // opened again.
    EXPECT_EQ(chat->CurrentLimit(), 1000u);
}

TEST_F(ChatSendTest, TheKeyThatOpensTheChatDoesNotAlsoSubmitIt) {
    ui.PressKey(engine::Key::Enter);
    ASSERT_TRUE(chat->IsFullMode());
    // Enter both opens the chat and submits the field, so a submit in the frame of the opening has
    // to be ignored. Otherwise the panel would close in the moment it opens.
    chat->OnInputSubmit(chat->InputText());  // the same press reaches the field
    EXPECT_TRUE(chat->IsFullMode());
    ui.Frame();
    ui.Frame();
    // Two frames later a submit counts. The line has a prefix but no body, so the chat closes and
    // nothing is sent.
    chat->OnInputSubmit("/all ");
    EXPECT_FALSE(chat->IsFullMode());
    EXPECT_EQ(Sent(PacketType::ChatMessageRequest), 0u);
}

// What the player types goes into the line the open key opened, and Enter sends it.
TEST_F(ChatSendTest, TheOpenedLineTakesTheKeyboardAndEnterSendsIt) {
    eng.Step(2.0);  // past any throttle
    ui.PressKey(engine::Key::Enter);
    ASSERT_TRUE(chat->IsFullMode());
    ui.TypeText("ahoj");
    // The typed letters land behind the prefix that the opening put there, so the field has the
    // focus and its caret stands at the end.
    EXPECT_EQ(chat->InputText(), "/all ahoj");
    const std::size_t before = recorder.sent.size();
    ui.PressKey(engine::Key::Enter);
    ASSERT_EQ(recorder.sent.size(), before + 1);
    EXPECT_EQ(recorder.Last<Packets::ChatMessageRequest>().Text, "ahoj");
    EXPECT_FALSE(chat->IsFullMode());
    EXPECT_FALSE(ChatController::IsTyping()) << "the closed line lets the keys go";
    // The next Enter opens it again, ready for the next line.
    ui.Frame();
    // The frame before this press keeps it apart from the Enter that sent the line.
    ui.PressKey(engine::Key::Enter);
    ASSERT_TRUE(chat->IsFullMode());
    ui.TypeText("znowu");
    // The sent text is gone and the prefix is back, so the second line starts clean.
    EXPECT_EQ(chat->InputText(), "/all znowu");
}

TEST_F(ChatSendTest, ASecondPastedMapPositionReplacesTheFirst) {
    // An empty position is ignored: it must not open the chat.
    chat->SetPositionInInput("");
    EXPECT_FALSE(chat->IsFullMode());
    chat->SetPositionInInput("[5: 120, -40]");
    EXPECT_TRUE(chat->IsFullMode());
    EXPECT_EQ(chat->InputText(), "/all [5: 120, -40]");
    // The player's own words after the position have to survive the second paste; just the
    // bracketed part is exchanged.
    Type(chat->InputText() + " tutaj");
    chat->SetPositionInInput("[5: 130, -45]");
    EXPECT_EQ(chat->InputText(), "/all [5: 130, -45] tutaj");
}

// --- routing ------------------------------------------------------------------------------

TEST_F(ChatTest, EntriesGoToTheirTabsAndMarkThemUnread) {
    // A faction and a guild are both needed here, so that the faction and guild tabs are available
    // too.
    Join(1, 5);
    chat->RefreshTabVisibility();
    // With Global active, the guild line arrives out of sight and leaves a mark, while what Global
    // also shows counts as read at once.
    chat->SetTab(ChatTab::Global);
    Receive(ChatCategory::Guild, "gildia");
    Receive(ChatCategory::Whisper, "szept");
    chat->ShowSystemMessage("uwaga", true);
    Receive(ChatCategory::Player, "moja", OwnId);

    // All, System, Global, Faction, Guild: the whisper and the feedback line show on every tab,
    // the guild line on All and Guild, the own global line on All and Global.
    const std::size_t expected[5] = {4, 2, 3, 2, 3};
    // The cast relies on the order of the enum: All, System, Global, Faction, Guild.
    for (int t = 0; t < 5; ++t) EXPECT_EQ(chat->History(static_cast<ChatTab>(t)).Size(), expected[t]) << t;
    // Unread: All and Guild by the guild line; the whisper and feedback showed on the active tab.
    EXPECT_TRUE(chat->TabUnread(ChatTab::All));
    EXPECT_TRUE(chat->TabUnread(ChatTab::Guild));
    EXPECT_FALSE(chat->TabUnread(ChatTab::Global));
    EXPECT_FALSE(chat->TabUnread(ChatTab::System));
    EXPECT_FALSE(chat->TabUnread(ChatTab::Faction));
    // Choosing a tab clears its mark.
    chat->SetTab(ChatTab::Guild);
    EXPECT_FALSE(chat->TabUnread(ChatTab::Guild));
    Receive(ChatCategory::Faction, "moja frakcja", OwnId);
    EXPECT_FALSE(chat->TabUnread(ChatTab::Faction));  // never for the own lines
}

TEST_F(ChatTest, ASwitchedOffChannelIsPurgedFromEveryTabAndItsTabHidden) {
    Join(1, 5);
    chat->RefreshTabVisibility();
    Receive(ChatCategory::Player, "globalna");
    Receive(ChatCategory::Guild, "gildia");
    // The tab about to disappear is the active one, so the chat has to move to All by itself.
    chat->SetTab(ChatTab::Global);
    QELT::Settings::SettingsData::SetChatShowGlobal(false);
    QELT::Settings::SettingsData::Save();
    EXPECT_EQ(chat->ActiveTab(), ChatTab::All);
    // Index 2 is the Global tab and 4 the Guild tab.
    EXPECT_FALSE(chat->_tabButtons[2]->GetObject().ActiveSelf());
    EXPECT_TRUE(chat->_tabButtons[4]->GetObject().ActiveSelf());
    // The stored lines are removed, not just left out of the view, so All keeps the guild line
    // alone.
    ASSERT_EQ(chat->History(ChatTab::All).Size(), 1u);
    EXPECT_EQ(Last().VisibleText, "gildia");
    EXPECT_EQ(chat->History(ChatTab::Global).Size(), 0u);
    // While the channel is off, its lines are dropped on arrival and will not appear if it is
    // switched on later.
    Receive(ChatCategory::Player, "nie dotrze");
    EXPECT_EQ(chat->History(ChatTab::All).Size(), 1u);
}

TEST_F(ChatTest, EachTabKeepsItsNewest100AndTheOpenListFollows) {
    Join(0, 5);
    chat->RefreshTabVisibility();
    chat->OpenChat();
    // Global gets 130 lines, numbered 0 to 129, and keeps 30 to 129. All gets the guild line as
    // well, 131 in total, so there the oldest one kept is 31.
    for (int i = 0; i < 130; ++i) Receive(ChatCategory::Player, "line " + std::to_string(i));
    Receive(ChatCategory::Guild, "guild");
    ASSERT_EQ(chat->History(ChatTab::All).Size(), 100u);
    EXPECT_EQ(chat->History(ChatTab::All)[0].VisibleText, "line 31");
    EXPECT_EQ(chat->History(ChatTab::Global).Size(), 100u);
    EXPECT_EQ(chat->History(ChatTab::Global)[0].VisibleText, "line 30");
    EXPECT_EQ(chat->History(ChatTab::Guild).Size(), 1u);
    const auto rows = chat->Rows();
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(engine::ui::RichText::Plain(rows.front()->messageText->GetText()), "line 31");
    EXPECT_EQ(engine::ui::RichText::Plain(rows.back()->messageText->GetText()), "guild");
    // The rows that fell out must leave the list object too, or a long session would pile up
    // children under it.
    EXPECT_EQ(chat->_content->GetObject().ChildCount(), 100u);
    chat->SetTab(ChatTab::Guild);
    EXPECT_EQ(chat->Rows().size(), 1u);
}

// --- what the rows show -------------------------------------------------------------------

// The screen point of the first glyph of a text's first link.
engine::Vector2 FirstLinkPoint(engine::ui::Text& text) {
    const engine::ui::TextLayout& layout = text.Layout();
    auto* rect = text.GetObject().GetComponent<engine::ui::RectTransform>();
    const auto local = rect->LocalCorners();
    const auto world = rect->WorldCorners();
    // Corners 0 and 2 lie opposite each other, so their distances on screen and in local space
    // give the scale for each axis. This holds for a text that is not rotated.
    const float sx = (world[2].x - world[0].x) / (local[2].x - local[0].x);
    const float sy = (world[2].y - world[0].y) / (local[2].y - local[0].y);
    for (const auto& g : layout.glyphs) {
        if (g.link < 0) continue;
        // Half the advance across and 0.3 of the size up lies inside the letter, where an edge
        // could miss the hit test.
        const engine::Vector2 p{g.position.x + g.advance * 0.5f, g.position.y + g.size * 0.3f};
        return {world[0].x + (p.x - local[0].x) * sx, world[0].y + (p.y - local[0].y) * sy};
    }
    // No link in the text.
    return {-1, -1};
}

TEST_F(ChatTest, HostileNamesAndTextsShowLiterallyAndAClickOnANameWritesTheWhisper) {
    chat->OpenChat();
    chat->ReceiveMessage(Line(ChatCategory::Player, "<color=#FF0000><size=500>KRZYK</size></color>", OtherId,
                              "Zły\"<b>"));
    chat->ReceiveMessage(Line(ChatCategory::Player, "zwykła linia", OtherId + 1, "Kapitan"));
    // The rows need their layout before the visible texts, and later the glyph positions, can be
    // read.
    ui.Frame();
    ui.Frame();
    const auto texts = ui.VisibleTexts();
    // Looks for a piece, since a row may show more text around it.
    const auto shows = [&](const std::string& piece) {
        for (const auto& t : texts)
            if (t.find(piece) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(shows("Zły\"<b>"));
    EXPECT_TRUE(shows("<color=#FF0000><size=500>KRZYK</size></color>"));
    const auto rows = chat->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0]->metaText->LinkIds().empty());  // a name holding '"' or '<' carries no link
    // The link's id is "w:" and the name, which the click below turns into the prefix "/w
    // Kapitan".
    ASSERT_EQ(rows[1]->metaText->LinkIds(), (std::vector<std::string>{"w:Kapitan"}));

    // The click goes through the pointer and the window's hit test, not straight to a handler, so
    // the link must really lie where its letters are drawn.
    ui.Click(FirstLinkPoint(*rows[1]->metaText));
    EXPECT_EQ(chat->InputText(), "/w Kapitan ");
    EXPECT_EQ(chat->StickyPrefix(), "/w Kapitan");
}

TEST_F(ChatTest, ControlCharactersShowAsVisibleEscapesNeverAsALineBreak) {
    using namespace std::string_literals;
    // The s suffix keeps the whole length. As a plain C string the text would end at the zero
    // byte, and the rest would not be tested.
    const std::string forged = "ok\n[Admin] fałsz\x1B[2J\x00\u202Eevil\xC2\x85koniec"s;
    chat->ReceiveMessage(Line(ChatCategory::Player, forged, OtherId, "Ola\nAdmin"));
    const std::string body = chat->FormatBody(Last());
    const std::string meta = chat->FormatMeta(Last());
    // The name carries a line break as well, so the meta line needs the same check as the body.
    for (const std::string& shown : {engine::ui::RichText::Plain(body), engine::ui::RichText::Plain(meta)}) {
        EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
        EXPECT_EQ(shown.find('\x1B'), std::string::npos) << shown;
        EXPECT_EQ(shown.find("\u202E"), std::string::npos) << shown;
        EXPECT_EQ(shown.find('\0'), std::string::npos) << shown;
    }
    // One escape stands for one code point: the bytes C2 85 are the single character U+0085 and
    // show as \x85, not as two escapes.
    EXPECT_EQ(engine::ui::RichText::Plain(body), "ok\\n[Admin] fałsz\\x1B[2J\\x00\\u202Eevil\\x85koniec");
    EXPECT_NE(engine::ui::RichText::Plain(meta).find("Ola\\nAdmin"), std::string::npos);
    EXPECT_EQ(Last().VisibleText, forged);  // kept as received
    // The row's text holds no break the layout would follow.
    chat->OpenChat();
    // Reads the characters the text component lays out, after its markup is parsed. An escape
    // turned back into a real break would show up here but not in the stored string.
    for (const auto& c : chat->Rows().back()->messageText->Characters()) EXPECT_NE(c.cp, U'\n');
}

TEST_F(ChatTest, TheMetaLineNamesAuthorChannelAndTime) {
    Packets::ChatMessageBroadcast guild = Line(ChatCategory::Guild, "g");
    guild.SenderGuildTag = "TAG";
    chat->ReceiveMessage(guild);
    // The guild tag is set on the line but does not appear, as the channel already says guild.
    EXPECT_EQ(engine::ui::RichText::Plain(chat->FormatMeta(Last())),
              "Kapitan @ " + Loc::L("chat_tab_guild") + " · 22:13:20");
    Packets::ChatMessageBroadcast global = Line(ChatCategory::Player, "p");
    global.SenderGuildTag = "<i>T</i>";
    global.ServerTimestamp = 0;
    global.SenderIsAdmin = true;
    chat->ReceiveMessage(global);
    // In the global channel the tag stands in brackets, with its markup shown as plain letters. A
    // timestamp of 0 leaves out the time and the dot before it.
    EXPECT_EQ(engine::ui::RichText::Plain(chat->FormatMeta(Last())), "[<i>T</i>] Kapitan @ " + Loc::L("chat_tab_global"));
    EXPECT_EQ(ChatController::EntryBodyColor(Last(), false), ChatController::AdminColor);
    chat->ShowSystemMessage("notka");
    EXPECT_EQ(chat->FormatBody(Last()), "<i>notka</i>");
    Packets::ChatMessageBroadcast outgoing = Line(ChatCategory::Whisper, "psst", OwnId, "Ja");
    outgoing.TargetName = "Ola";
    outgoing.TargetPlayerId = 12;
    chat->ReceiveMessage(outgoing);
    chat->OpenChat();
    const auto rows = chat->Rows();
    EXPECT_EQ(rows.back()->ProfilePlayerId(), 12);  // the outgoing whisper opens the addressee
    EXPECT_FALSE(rows.back()->CanReport());         // nor is an own line reportable
    EXPECT_FALSE(rows[1]->CanReport());             // an administrator's line cannot be reported
    EXPECT_TRUE(rows[0]->CanReport());
}

// --- reports and moderation -----------------------------------------------------------------

TEST_F(ChatTest, OneReportIsInFlightPerLineUntilItsAnswerOrFiveSeconds) {
    Receive(ChatCategory::Player, "zgłoś mnie");
    const std::uint64_t id = Last().MessageId;
    // The first call sends the report. The second is refused because that one still waits for its
    // answer, and it sends nothing.
    EXPECT_TRUE(chat->ReportMessage(id));
    EXPECT_FALSE(chat->ReportMessage(id));
    eng.Step(4.9);
    EXPECT_FALSE(chat->ReportMessage(id));
    // 4.9 seconds still wait and 5.1 do not, so a lost answer cannot block the line for good.
    eng.Step(0.2);
    EXPECT_TRUE(chat->ReportMessage(id));  // the first answer never came
    // Of the four tries so far two were let through, the first and the one after the wait.
    EXPECT_EQ(Sent(PacketType::ChatMessageReportRequest), 2u);
    // The answer closes the open report, marks the line as reported and adds a feedback line. From
    // here on no waiting makes the line reportable again.
    chat->ReceiveReportAck({id, true, false, "chat.sys.report_received"});
    EXPECT_TRUE(chat->IsReported(id));
    EXPECT_TRUE(Last().Feedback);
    EXPECT_FALSE(chat->ReportMessage(id));  // reported for good
    chat->OpenChat();
    // The row is made after the answer came, so it must take its state from the chat and not from
    // a click.
    EXPECT_TRUE(chat->Rows()[0]->ReportSubmitted());
}

TEST_F(ChatTest, AFloodOfAnswersAndPushesFromTheServerStaysBounded) {
    // 15,000 answers to reports nobody sent, each with its own key, and as many moderation pushes.
    for (std::uint64_t id = 1; id <= 15000; ++id) {
        // No report is open for these ids, so the answers may neither mark anything as reported
        // nor write a line.
        chat->ReceiveReportAck({id, true, false, "chat.flood." + std::to_string(id)});
        // The offset keeps these ids apart from the answers' ids. They belong to no received line,
        // yet the chat may remember them, which is why their number needs a limit.
        chat->ApplyModerationUpdate(id + 100000, true);
    }
    EXPECT_EQ(chat->ReportedCount(), 0u);
    EXPECT_TRUE(chat->History(ChatTab::All).Empty());
    EXPECT_LE(chat->HiddenCount(), ChatController::HiddenIdCapacity);
    // A line the server hides later still hides.
    Receive(ChatCategory::Player, "ukryj");
    // A set that has reached its limit must still take in a new id, or a long flood would switch
    // moderation off for the lines that come after it.
    chat->ApplyModerationUpdate(Last().MessageId, true);
    EXPECT_TRUE(chat->IsHidden(Last().MessageId));
}

TEST_F(ChatTest, AHiddenLineNeverShowsItsTextAndComesBackWhenShownAgain) {
    Packets::ChatMessageBroadcast line = Line(ChatCategory::Player, "sekret");
    line.IsModeratedHidden = true;
    chat->ReceiveMessage(line);
    // Slot 0 holds the newest ghost line. The notice has to stand in for the text here too, as
    // these lines show while the panel is closed.
    EXPECT_EQ(chat->GhostText(0).find("sekret"), std::string::npos);
    EXPECT_NE(chat->GhostText(0).find(Loc::L("chat.moderation.hidden")), std::string::npos);
    chat->OpenChat();
    ASSERT_EQ(chat->Rows().size(), 1u);
    EXPECT_EQ(chat->Rows()[0]->messageText->GetText(), "<i>" + Loc::L("chat.moderation.hidden") + "</i>");
    EXPECT_FALSE(chat->Rows()[0]->CanReport());
    // The text was kept with the entry the whole time, so the open row can show it again without a
    // new packet and without opening the chat again.
    chat->ApplyModerationUpdate(line.MessageId, false);
    EXPECT_EQ(engine::ui::RichText::Plain(chat->Rows()[0]->messageText->GetText()), "sekret");
}

TEST_F(ChatTest, OtherPlayersLinesSoundAndWhispersSoundApart) {
    // Declared before the first line arrives, so that it hears the sounds from the start.
    QELT::Testing::SoundRig sound;
    Receive(ChatCategory::Player, "a");
    Receive(ChatCategory::Whisper, "b");
    Receive(ChatCategory::Player, "c", OwnId);
    chat->ReceiveMessage(Line(ChatCategory::System, "d"));
    // Four lines give two sounds: the player's own line and the system line are silent.
    EXPECT_EQ(sound.Played(), (std::vector<QELT::Audio::SfxId>{QELT::Audio::SfxId::ChatMsg, QELT::Audio::SfxId::Whisper}));
}

// --- ghost lines -----------------------------------------------------------------------------

TEST_F(ChatTest, GhostLinesLiveAtLeastTenSecondsAndLongerForLongLines) {
    struct Case {
        std::size_t letters;
        float fullUntil;  // alpha 1 up to here
        float goneAt;
    };
    // 40 letters get the minimum of 10 seconds and 300 letters get 15. In both cases the line is
    // still solid 1.6 seconds before its end, so the fade falls into the last stretch.
    for (const Case c : {Case{40, 8.4f, 10.0f}, Case{300, 13.4f, 15.0f}}) {
        SCOPED_TRACE(c.letters);
        chat->ShowSystemMessage(std::string(c.letters, 'a'));
        // Ghost lines age by unscaled time, so the start is read from the same clock.
        const float start = engine::Time::UnscaledTime();
        EXPECT_FLOAT_EQ(chat->GhostAlpha(0), 1.0f);
        while (engine::Time::UnscaledTime() - start < c.fullUntil) eng.Step(0.1);
        EXPECT_FLOAT_EQ(chat->GhostAlpha(0), 1.0f);
        // Lands about one second before the end, at 9 of 10 or 14 of 15 seconds, inside the fade:
        // no longer solid and not yet gone.
        eng.Step(0.6);
        EXPECT_GT(chat->GhostAlpha(0), 0.0f);
        EXPECT_LT(chat->GhostAlpha(0), 1.0f);
        while (engine::Time::UnscaledTime() - start < c.goneAt + 0.05f) eng.Step(0.1);
        EXPECT_FLOAT_EQ(chat->GhostAlpha(0), 0.0f);
        // The alpha is 0 by the clock alone; the refresh is what empties the slot's text.
        chat->RefreshGhostDisplay();
        EXPECT_TRUE(chat->GhostText(0).empty());
    }
}

TEST_F(ChatTest, GhostLinesShowThreeOnDesktopOneOnMobileNoneWhenOff) {
    for (int i = 0; i < 5; ++i) Receive(ChatCategory::Player, std::string("g") + std::to_string(i));
    // A slot counts as shown when its alpha is above 0, so a slot without a line adds nothing.
    const auto shown = [&] {
        int n = 0;
        for (int s = 0; s < ChatController::GhostSlotCount; ++s) n += chat->GhostAlpha(s) > 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shown(), 3);
    EXPECT_NE(chat->GhostText(0).find("g4"), std::string::npos);  // the newest at the bottom
    // Slots run from the newest upward: of g0 to g4, slot 0 holds g4, slot 1 g3 and slot 2 g2.
    EXPECT_NE(chat->GhostText(2).find("g2"), std::string::npos);
    engine::Device::SetMobile(true);
    // The change of device is followed by a refresh made by hand, whereas the saved setting below
    // takes effect without one.
    chat->RefreshGhostDisplay();
    EXPECT_EQ(shown(), 1);
    engine::Device::SetMobile(false);
    QELT::Settings::SettingsData::SetChatGhostEnabled(false);
    QELT::Settings::SettingsData::Save();
    EXPECT_EQ(shown(), 0);
    // The five earlier lines were seen as ghosts, so they raise no dot. The next line has no ghost
    // to announce it, and the dot takes over.
    EXPECT_FALSE(chat->UnreadDotShown());
    Receive(ChatCategory::Player, "nowa");
    EXPECT_TRUE(chat->UnreadDotShown());
    EXPECT_TRUE(chat->_unreadDot->ActiveSelf());
}

TEST_F(ChatTest, OnTheGuildTabASystemNoticeShowsBetweenTheGuildLinesItCameBetween) {
    Join(0, 5);
    chat->RefreshTabVisibility();
    chat->SetTab(ChatTab::Guild);
    Receive(ChatCategory::Guild, "pierwsza");
    // The steps give the lines different times, so the expected order rests on when they came and
    // not on a tie.
    eng.Step(0.1);
    chat->ShowSystemMessage("notka");
    // This line came between the two guild lines as well, but it belongs to another channel and
    // must not show up in the order.
    Receive(ChatCategory::Player, "globalna");
    eng.Step(0.1);
    Receive(ChatCategory::Guild, "druga");
    std::vector<std::string> order;
    for (const auto* e : chat->GhostEntries(ChatTab::Guild)) order.push_back(e->VisibleText);
    EXPECT_EQ(order, (std::vector<std::string>{"pierwsza", "notka", "druga"}));
}

// A side panel over the whole HUD, settled in place.
engine::ui::RectTransform* OpenSidePanelOverTheHud(engine::ui::UiTestDriver& ui) {
    // In the HUD's own layer, so that its area can be compared with the chat's ghost lines.
    engine::Object* side = engine::ui::CreateUiObject("Side", QELT::UI::UIManager::Instance()->GetLayerRoot(
                                                                   QELT::UI::UILayer::Hud));
    auto* rect = side->GetComponent<engine::ui::RectTransform>();
    // Anchored to the opposite corners of its parent, the rectangle stretches over the whole
    // layer, whatever the size of the screen.
    rect->SetAnchors({0, 0}, {1, 1});
    side->AddComponent<QELT::UI::SidePanel>();
    ui.Frame();
    ui.Frame();
    // The rectangle is handed out so that a test can move the panel away later.
    return rect;
}

TEST_F(ChatTest, ASidePanelOverTheGhostLinesHidesThem) {
    Receive(ChatCategory::Player, "widać");
    engine::Object* side = &OpenSidePanelOverTheHud(ui)->GetObject();
    EXPECT_TRUE(chat->GhostSuppressed());
    // The group's alpha covers the container as a whole. The lines keep their own alpha and age,
    // so they can return when the panel goes.
    EXPECT_EQ(chat->_ghostContainerGroup->Alpha(), 0.0f);
    engine::Destroy(side);
    // The destroyed panel needs a frame to be gone; after it the chat shows its lines again
    // without being asked.
    ui.Frame();
    EXPECT_FALSE(chat->GhostSuppressed());
    EXPECT_EQ(chat->_ghostContainerGroup->Alpha(), 1.0f);
}

// --- the restriction ------------------------------------------------------------------------

TEST_F(ChatTest, TheRestrictionClosesTheChatHidesItsIconAndKeepsTheKeyOff) {
    chat->OpenChat();
    // No frame runs before the checks, so the chat has to react to the change itself and not in
    // its next update.
    QELT::Hud::HudRestriction::Set(true);
    EXPECT_FALSE(chat->IsFullMode());
    EXPECT_FALSE(chat->_iconButton->GetObject().ActiveSelf());
    ui.PressKey(engine::Key::Enter);
    ui.Frame();
    EXPECT_FALSE(chat->IsFullMode());
    // Lifting the restriction brings the icon back at once, and the next Enter opens the chat as
    // before.
    QELT::Hud::HudRestriction::Set(false);
    EXPECT_TRUE(chat->_iconButton->GetObject().ActiveSelf());
    ui.PressKey(engine::Key::Enter);
    EXPECT_TRUE(chat->IsFullMode());
}

// --- the panel's size, its anchors and its layout -----------------------------------------

TEST_F(ChatTest, TheHandleResizesThePanelWithinItsBoundsAndTheNextChatGetsTheSize) {
    chat->OpenChat();
    ui.Frame();
    QELT::UI::UiResizeHandle* handle = chat->_resizeHandle.Get();
    ASSERT_NE(handle, nullptr);
    auto* panel = engine::ui::RectTransform::Of(*chat->_fullPanel);
    auto* ghosts = engine::ui::RectTransform::Of(*chat->_ghostContainer);
    // The authored size is also the lower bound, so the player can make the panel larger but not
    // smaller than it was designed.
    const engine::Vector2 authored = panel->Size();
    const engine::Vector2 max = handle->MaxSize();
    ASSERT_EQ(handle->MinSize(), authored);
    // Leaves room for the drag of 100 by 60 below, which would otherwise stop at the upper bound
    // and prove nothing about following the pointer.
    ASSERT_GT(max.x, authored.x + 100);
    ASSERT_GT(max.y, authored.y + 100);
    // Drags are given in screen points while the sizes are in canvas units, so a drag of 100 units
    // has to move the pointer by 100 times this scale.
    const float scale = panel->GetObject().LossyScale().x;

    struct Case {
        const char* what;
        engine::Vector2 by;  // drag, in canvas units
        engine::Vector2 size;
    };
    const Case cases[] = {
        {"far up and right stops at the share of the canvas", {5000, 5000}, max},
        {"far down and left stops at the authored size", {-5000, -5000}, authored},
        {"in between follows the pointer", {100, 60}, {authored.x + 100, authored.y + 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts over from the authored size. After the first case the panel is at its maximum,
        // and the third expects exactly 100 and 60 more than the authored size.
        panel->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, authored.x);
        panel->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, authored.y);
        ui.Frame();
        // Read after the frame above, because the handle moves along with the panel.
        const engine::Vector2 from = engine::ui::UiTestDriver::CenterOf(handle->GetObject());
        ui.Drag(from, {from.x + c.by.x * scale, from.y + c.by.y * scale});
        EXPECT_NEAR(panel->Size().x, c.size.x, 0.01f);
        EXPECT_NEAR(panel->Size().y, c.size.y, 0.01f);
        // The ghost lines take the panel's width, and the process keeps the size.
        EXPECT_NEAR(ghosts->Size().x, c.size.x, 0.01f);
        // The size is held statically, outside the chat object, which is how it survives the
        // object's destruction below.
        ASSERT_TRUE(ChatController::SessionPanelSize().has_value());
        EXPECT_NEAR(ChatController::SessionPanelSize()->x, c.size.x, 0.01f);
    }

    // A chat made again (after a scene load) opens at the player's size.
    engine::Destroy(&chat->GetObject());
    ui.Frame();
    // The fixture's pointer has to move to the new chat, since the old one is destroyed.
    chat = QELT::Content::MakeChatPanel();
    ASSERT_NE(chat, nullptr);
    ui.Frame();
    // The last case left the panel at 100 by 60 above the authored size, so that is what the new
    // chat must open with.
    EXPECT_NEAR(engine::ui::RectTransform::Of(*chat->_fullPanel)->Size().x, authored.x + 100, 0.01f);
    EXPECT_NEAR(engine::ui::RectTransform::Of(*chat->_fullPanel)->Size().y, authored.y + 60, 0.01f);
    EXPECT_NEAR(engine::ui::RectTransform::Of(*chat->_ghostContainer)->Size().x, authored.x + 100, 0.01f);
    // The lower bound comes from the template and not from the kept size, or the panel could no
    // longer be made small again.
    EXPECT_EQ(chat->_resizeHandle->MinSize(), authored);
}

TEST_F(ChatTest, TheIconTheInputAndTheSendButtonAreTutorialAnchors) {
    struct Case {
        engine::Object* target;
        const char* id;
        bool pulse;
    };
    // The two buttons pulse to invite a click, the field does not.
    const Case cases[] = {
        {&chat->_iconButton->GetObject(), "chat.open", true},
        {&chat->_inputField->GetObject(), "chat.input", false},
        {&chat->_sendButton->GetObject(), "chat.send", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto* anchor = c.target->GetComponent<QELT::Guidance::TutorialAnchor>();
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(anchor->Id(), c.id);
        EXPECT_EQ(anchor->Pulse(), c.pulse);
        // The input and the send button keep the guide's bubble off the panel.
        EXPECT_EQ(anchor->BubbleAvoid.Get() != nullptr, std::string_view(c.id) != "chat.open");
    }
}

TEST_F(ChatTest, TheInputAnchorIsPendingUntilTheLineCanBeSentAndItsBubbleAvoidsThePanel) {
    // The panel's template made again, with a hook that keeps what the chat asks for.
    std::vector<QELT::Hud::AnchorRequest> asked;
    // Installed before the template is instantiated, as the chat asks for its anchors while it is
    // being made. The hook writes to the local vector by reference.
    QELT::Hud::HudAnchors::Install([&](const QELT::Hud::AnchorRequest& r) { asked.push_back(r); });
    const auto source = engine::Resources::LoadTemplate(ChatController::PanelTemplatePath);
    ASSERT_TRUE(source);
    engine::Object* made = engine::Instantiate(
        *source, QELT::UI::UIManager::Instance()->GetLayerSafeRoot(QELT::UI::UILayer::Hud));
    auto* second = made->GetComponent<ChatController>();
    ASSERT_NE(second, nullptr);
    // The requests come in a fixed order: the icon, the input, the send button. The indexes below
    // depend on it.
    ASSERT_EQ(asked.size(), 3u);
    // A reference into the vector, so no further request may be added while it is in use; growth
    // could move the elements.
    const QELT::Hud::AnchorRequest& input = asked[1];
    EXPECT_EQ(input.target, &second->_inputField->GetObject());
    ASSERT_TRUE(input.pending);
    EXPECT_EQ(input.bubbleAvoid.Get(), engine::ui::RectTransform::Of(*second->_fullPanel));
    EXPECT_EQ(asked[2].bubbleAvoid.Get(), engine::ui::RectTransform::Of(*second->_fullPanel));
    EXPECT_EQ(asked[0].bubbleAvoid.Get(), nullptr);

    // The step waits for as long as the line could not be sent: empty, a bare prefix, no prefix,
    // an unknown command or a whisper without a body. Both lines that carry a body after a valid
    // prefix end the wait.
    const std::pair<const char*, bool> lines[] = {
        {"", true}, {"/all ", true}, {"hej", true}, {"/x hej", true}, {"/w Ola", true},
        {"/all hej", false}, {"/w Ola hej", false},
    };
    for (const auto& [text, pending] : lines) {
        SCOPED_TRACE(text);
        second->_inputField->SetText(text);
        // The answer is worked out from the field at the time of the call, so one stored request
        // follows the text as it changes.
        EXPECT_EQ(input.pending(), pending);
    }
    // The request outlives the chat, so its callback must notice that its owner is gone and not
    // reach into it.
    engine::Destroy(made);
    ui.Frame();
    EXPECT_TRUE(input.pending());  // the chat gone, the step waits
    QELT::Content::RegisterChatTemplates();
}

TEST_F(ChatTest, ThePanelsLayoutPassScrollsTheOpenListToTheBottom) {
    // Enough lines to overflow the view; a list that fits has no room to scroll.
    for (int i = 0; i < 40; ++i) Receive(ChatCategory::Player, "linia " + std::to_string(i));
    chat->OpenChat();
    ui.Frame();
    ui.Frame();
    engine::ui::ScrollRect* scroll = chat->_scrollView.Get();
    // Opening shows the newest line.
    ASSERT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);
    // The player scrolls up; a layout pass of the panel takes the list back down.
    scroll->SetVerticalNormalizedPosition(1.0f);
    // A plain frame leaves the player's position alone. This shows that the jump below comes from
    // the layout pass and not from the chat's regular update.
    ui.Frame();
    ASSERT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    // Raises the layout's event by hand, so the panel need not change its size. The two frames
    // after it let the list settle before its position is read.
    chat->_fullPanelLayout->Applied.Raise();
    ui.Frame();
    ui.Frame();
    EXPECT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);
}

TEST_F(ChatTest, AChangeOfTheInterfaceScaleTestsTheGhostLinesAgainstTheSidePanels) {
    Receive(ChatCategory::Player, "widać");
    engine::ui::RectTransform* rect = OpenSidePanelOverTheHud(ui);
    ASSERT_TRUE(chat->GhostSuppressed());
    // The panel moves off the lines without a word of its own; the next scale change notices.
    rect->SetAnchors({1, 1}, {1, 1});
    // A small square anchored to the upper right corner and pushed 400 units out from it, away
    // from the chat's lines.
    rect->SetSizeDelta({10, 10});
    rect->SetAnchoredPosition({400, 400});
    ui.Frame();
    // The stored result still stands although the panel has moved, since nothing told the chat to
    // compare the two again.
    EXPECT_TRUE(chat->GhostSuppressed());
    QELT::UI::UiScale::Set(1.3f);
    // Checked without a frame in between, so the comparison runs within the change of scale
    // itself.
    EXPECT_FALSE(chat->GhostSuppressed());
    EXPECT_EQ(chat->_ghostContainerGroup->Alpha(), 1.0f);
}

TEST_F(ChatTest, ThePanelsTextsFollowTheLocaleWhileItIsClosed) {
    // Started in English so that the switch to Polish below is a real change. The chat is not
    // opened at any point in this test.
    Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
    const auto texts = [&] {
        // The true lets the search find the button's label inside inactive objects, which it needs
        // while the panel is closed.
        return std::vector<std::string>{chat->_tabLabels[0]->GetText(), chat->_tabLabels[2]->GetText(),
                                        chat->_inputField->PlaceholderText()->GetText(),
                                        chat->_sendButton->GetObject().GetComponentInChildren<engine::ui::Text>(true)->GetText()};
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"All", "Global", "Write a message…", "Send"}));
    engine::Localisation::Instance().SetSelectedLocale("pl");
    // Read right after the switch and without a frame, so the texts must be set by the change of
    // locale and not when the panel next opens.
    const std::vector<std::string> pl = texts();
    EXPECT_EQ(pl[2], "Napisz wiadomość…");
    EXPECT_EQ(pl[3], "Wyślij");
}

}  // namespace
