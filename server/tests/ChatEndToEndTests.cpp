// Chat between two players on loopback (ENet) through the local server: the
// whole client (scenes, network client, coordinator, the chat panel) as the
// development account and a scripted client as the second. The client writes
// through its input line; lines go both ways on the global, faction and
// whisper channels; a whisper to nobody comes back as a feedback line; a
// report is acknowledged, a moderator hides a line for everyone, and an emote
// played from the wheel's store reaches the other player. Each case starts
// once the world's map has loaded, so the map's own notice is already in the
// chat and the counts below start after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/EmotePopup.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "hud/ChatController.h"
#include "net/NetworkClient.h"
#include "protocol/ChatPackets.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/FactionPackets.h"
#include "server/LocalServer.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerChat.h"
#include "server/tests/TwoPlayerEndToEnd.h"
#include "state/EmoteClientState.h"
#include "state/GuildClientState.h"
#include "testing/ChatReads.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "input/settings/SettingsData.h"
#include "maps/MapTileLoader.h"

namespace {

namespace Packets = QELT::Network::Packets;
using Packets::ChatCategory;
using Packets::ChatChannel;
using QELT::Hud::ChatController;
using QELT::Hud::ChatEntry;
using QELT::Network::PacketType;
using QELT::Server::LocalServerChat;

class ChatEndToEndTest : public QELT::Testing::TestSupport::TwoPlayerEndToEndTest {
protected:
    std::vector<Packets::ChatMessageBroadcast> secondHeard;
    std::vector<Packets::EmotePlayed> secondEmotes;
    float readyToSendAt = 0.0f;
    engine::EventToken mapToken = 0;
    int mapsLoaded = 0;
    std::size_t linesBefore = 0;  // the chat's lines when the case starts

    // The chat channels start as a fresh preference store loads them: all shown.
    void SetUp() override {
        QELT::Settings::SettingsData::ResetForTests();
        mapToken = QELT::Maps::MapTileLoader::OnMapLoaded().Subscribe([this](std::int32_t) { ++mapsLoaded; });
        TwoPlayerEndToEndTest::SetUp();
    }
    void TearDown() override {
        QELT::Maps::MapTileLoader::OnMapLoaded().Unsubscribe(mapToken);
        TwoPlayerEndToEndTest::TearDown();
    }

    void OnSecondPolled() override {
        while (auto line = second.Take<Packets::ChatMessageBroadcast>(PacketType::ChatMessageBroadcast))
            secondHeard.push_back(*line);
        while (auto played = second.Take<Packets::EmotePlayed>(PacketType::EmotePlayed))
            secondEmotes.push_back(*played);
    }
    void LogInBoth() {
        TwoPlayerEndToEndTest::LogInBoth();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(ChatController::Instance(), nullptr);
        // Entering the world loads its map, which tells the player its mode in the chat.
        ASSERT_TRUE(Until([&] { return mapsLoaded > 0; })) << log.AllText();
        linesBefore = HeardCount();
    }

    static ChatController& Chat() { return *ChatController::Instance(); }
    static std::vector<ChatEntry> Heard() { return QELT::Testing::ChatEntries(Chat()); }
    static std::size_t HeardCount() { return Chat().History(QELT::Hud::ChatTab::All).Size(); }
    // The lines that came after the case started.
    std::size_t NewLines() const { return HeardCount() - linesBefore; }
    static const ChatEntry& Last() { return Chat().History(QELT::Hud::ChatTab::All).Back(); }

    // Types a line into the open chat and sends it, after the throttle of the previous send.
    void Write(const std::string& text) {
        ASSERT_TRUE(Until([&] { return engine::Time::UnscaledTime() >= readyToSendAt; }, 3.0));
        Chat().OpenChat();
        Chat()._inputField->SetText(text);
        Chat().OnSendClicked();
        readyToSendAt = engine::Time::UnscaledTime() + ChatController::SendCooldown + 0.05f;
    }

    const Packets::ChatMessageBroadcast* SecondHeardText(const std::string& text) const {
        for (const auto& line : secondHeard)
            if (line.VisibleText == text) return &line;
        return nullptr;
    }
};

TEST_F(ChatEndToEndTest, TwoPlayersChatReportSeeALineHiddenAndPlayAnEmote) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    const std::int32_t ownId = QELT::Network::NetworkClient::Instance()->LocalPlayerId();

    // Global: the client's line reaches the second player, and the client itself.
    Write("/all Ahoj, <b>załoga</b>!");
    EXPECT_FALSE(Chat().IsFullMode());  // a sent line closes the chat
    ASSERT_TRUE(Until([&] { return SecondHeardText("Ahoj, <b>załoga</b>!") != nullptr && NewLines() >= 1; }))
        << log.AllText();
    const auto* global = SecondHeardText("Ahoj, <b>załoga</b>!");
    EXPECT_EQ(global->Category, ChatCategory::Player);
    EXPECT_EQ(global->SenderPlayerId, ownId);
    EXPECT_EQ(engine::ui::RichText::Plain(Chat().FormatBody(Last())), "Ahoj, <b>załoga</b>!");
    EXPECT_EQ(Chat().InputText(), "/all ");

    // The second player's line reaches the client, kept as sent and shown literally.
    second.Send(PacketType::ChatMessageRequest,
                Packets::ChatMessageRequest{"<color=red>hej</color>", ChatChannel::Global, ""});
    ASSERT_TRUE(Until([&] { return NewLines() >= 2; })) << log.AllText();
    const ChatEntry fromSecond = Last();
    EXPECT_EQ(fromSecond.SenderPlayerId, secondId);
    EXPECT_EQ(fromSecond.VisibleText, "<color=red>hej</color>");
    EXPECT_EQ(engine::ui::RichText::Plain(Chat().FormatBody(fromSecond)), "<color=red>hej</color>");

    // A whisper by nickname: the recipient and the sender each get it once.
    const std::string secondName = server->Accounts().FindById(secondId)->Nickname;
    Write("/w " + secondName + " tylko do ciebie");
    ASSERT_TRUE(Until([&] { return SecondHeardText("tylko do ciebie") != nullptr && NewLines() >= 3; }))
        << log.AllText();
    EXPECT_EQ(SecondHeardText("tylko do ciebie")->Category, ChatCategory::Whisper);
    EXPECT_EQ(std::count_if(secondHeard.begin(), secondHeard.end(),
                            [](const auto& line) { return line.VisibleText == "tylko do ciebie"; }),
              1);
    EXPECT_EQ(Last().Category, ChatCategory::Whisper);
    EXPECT_EQ(Last().TargetName, secondName);
    EXPECT_EQ(Chat().StickyPrefix(), "/w " + secondName);  // the next line goes to the same player

    // Faction lines go to the same faction only: after both join faction 1 they meet.
    QELT::State::GuildClientState::SendFactionJoin(1);
    ASSERT_TRUE(Until([] { return QELT::State::GuildClientState::OwnFactionId() == 1; })) << log.AllText();
    second.Send(PacketType::FactionJoinRequest, Packets::FactionJoinRequest{1});
    ASSERT_TRUE(Until([&] { return second.HasReceived(PacketType::FactionChangeResult); }));
    second.Send(PacketType::ChatMessageRequest, Packets::ChatMessageRequest{"za frakcję", ChatChannel::Faction, ""});
    ASSERT_TRUE(Until([&] { return NewLines() >= 4 && SecondHeardText("za frakcję"); })) << log.AllText();
    EXPECT_EQ(Last().Category, ChatCategory::Faction);
    EXPECT_EQ(Last().SenderFactionId, 1);
    const std::uint64_t factionLine = Last().MessageId;
    EXPECT_EQ(Chat().History(QELT::Hud::ChatTab::Faction).Back().MessageId, factionLine);
    // The faction line is not a global one (Global holds the two global lines and the whisper).
    EXPECT_EQ(Chat().History(QELT::Hud::ChatTab::Global).Size(), 3u);

    // The client reports the second player's line; the thanks come back as a feedback line.
    ASSERT_TRUE(Chat().ReportMessage(factionLine));
    EXPECT_FALSE(Chat().ReportMessage(factionLine));  // one report in flight per line
    ASSERT_TRUE(Until([&] { return Chat().IsReported(factionLine); })) << log.AllText();
    EXPECT_TRUE(Last().Feedback);
    EXPECT_EQ(Last().VisibleText, QELT::UI::Loc::L(LocalServerChat::ReportThanksKey));

    // A moderator hides the line: both players are told, and the client shows the placeholder.
    server->Chat().Moderate(factionLine, true);
    ASSERT_TRUE(Until([&] {
        return Chat().IsHidden(factionLine) && second.HasReceived(PacketType::ChatModerationStateUpdate);
    })) << log.AllText();
    const auto lines = Heard();
    const auto hidden = std::find_if(lines.begin(), lines.end(), [&](const ChatEntry& e) {
        return e.MessageId == factionLine;
    });
    ASSERT_NE(hidden, lines.end());
    EXPECT_EQ(engine::ui::RichText::Plain(Chat().FormatBody(*hidden)), QELT::UI::Loc::L("chat.moderation.hidden"));

    // Emotes: the ship data gave the wheel; a play reaches the other player and shows over the own ship.
    ASSERT_EQ(QELT::Network::EmoteClientState::Wheel()[0], 101);
    ASSERT_TRUE(QELT::Network::EmoteClientState::SendPlay(105));
    auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
    ASSERT_NE(entities, nullptr);
    ASSERT_TRUE(Until([&] {
        const auto* own = entities->LocalPlayer();
        return !secondEmotes.empty() && own && QELT::VFX::Emotes::EmotePopup::Current(own->GetObject());
    })) << log.AllText();
    EXPECT_EQ(secondEmotes[0].PlayerId, ownId);
    EXPECT_EQ(secondEmotes[0].EmoteId, 105);
    EXPECT_EQ(QELT::VFX::Emotes::EmotePopup::Current(entities->LocalPlayer()->GetObject())->image->GetSprite()->Name(),
              "Emotes/105");
}

TEST_F(ChatEndToEndTest, LinesWithNowhereToGoAreAnsweredWithFeedback) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    // Without a guild the client refuses the guild line itself and keeps it in the field.
    Write("/g halo gildia");
    EXPECT_TRUE(Chat().IsFullMode());
    EXPECT_EQ(Chat().InputText(), "/g halo gildia");
    ASSERT_EQ(NewLines(), 1u);
    EXPECT_TRUE(Last().Feedback);
    EXPECT_EQ(Last().VisibleText, QELT::UI::Loc::L("chat.sys.guild_not_member"));

    // A whisper to nobody comes back from the server, its unknown name inert.
    readyToSendAt = 0.0f;  // the refused line started no throttle
    Write("/w nikt_<b>taki</b> psst");
    ASSERT_TRUE(Until([&] { return NewLines() >= 2; })) << log.AllText();
    const std::string args[] = {"txt:nikt_<b>taki</b>"};
    EXPECT_EQ(Last().VisibleText,
              QELT::UI::Loc::LArgs(LocalServerChat::WhisperOfflineKey, QELT::UI::LocArgTokens::Resolve(args)));
    EXPECT_TRUE(Last().Feedback);
    EXPECT_TRUE(secondHeard.empty());
}

TEST_F(ChatEndToEndTest, LongLinesAreCutAtACodePointOnBothSides) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    std::string longLine;
    for (int i = 0; i < 200; ++i) longLine += "ż";  // two bytes each
    second.Send(PacketType::ChatMessageRequest, Packets::ChatMessageRequest{longLine, ChatChannel::Global, ""});
    ASSERT_TRUE(Until([&] { return NewLines() >= 1; })) << log.AllText();
    EXPECT_EQ(Last().VisibleText.size(), 2 * LocalServerChat::MaxLineLength);
    // The client's field keeps no more than the limit while typing.
    Write("/all " + longLine);
    ASSERT_TRUE(Until([&] { return SecondHeardText(longLine.substr(0, 2 * ChatController::MaxMessageLength)); }))
        << log.AllText();
}

}  // namespace
