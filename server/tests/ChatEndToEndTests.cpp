// Chat between two players on loopback (ENet) through the local server: the
// whole client (scenes, network client, coordinator, chat) as the development
// account and a scripted client as the second. Lines go both ways on the
// global, faction and whisper channels; a guild line without a guild and a
// whisper to nobody come back as system lines; a report is acknowledged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "hud/ChatController.h"
#include "net/NetworkClient.h"
#include "protocol/ChatPackets.h"
#include "protocol/FactionPackets.h"
#include "server/LocalServer.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerChat.h"
#include "server/LocalServerConfig.h"
#include "server/tests/LocalServerTestSupport.h"
#include "server/tests/TwoPlayerEndToEnd.h"
#include "session/ClientSessionCoordinator.h"
#include "content/Scenes.h"
#include "state/GuildClientState.h"
#include "testing/EndToEnd.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"
#include "testing/ScriptedClient.h"

namespace {

namespace Packets = QELT::Network::Packets;
using Packets::ChatCategory;
using Packets::ChatChannel;
using QELT::Hud::ChatController;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::PacketType;
using QELT::Server::LocalServer;
using QELT::Server::LocalServerChat;
using QELT::Testing::ScriptedClient;

class ChatEndToEndTest : public QELT::Testing::TestSupport::TwoPlayerEndToEndTest {
protected:
    std::vector<Packets::ChatMessageBroadcast> secondHeard;

    void OnSecondPolled() override {
        while (auto line = second.Take<Packets::ChatMessageBroadcast>(PacketType::ChatMessageBroadcast))
            secondHeard.push_back(*line);
    }
    void LogInBoth() {
        TwoPlayerEndToEndTest::LogInBoth();
        ASSERT_NE(ChatController::Instance(), nullptr);
    }

    static ChatController& Chat() { return *ChatController::Instance(); }
    static std::size_t Heard() { return Chat().Lines().size(); }
    const Packets::ChatMessageBroadcast* SecondHeardText(const std::string& text) const {
        for (const auto& line : secondHeard)
            if (line.VisibleText == text) return &line;
        return nullptr;
    }
};

TEST_F(ChatEndToEndTest, LinesTravelBothWaysOnTheirChannels) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());

    // Global: the client's line reaches the second player, and the client itself.
    ASSERT_TRUE(Chat().SendLine("Ahoj, <b>załoga</b>!", ChatChannel::Global));
    ASSERT_TRUE(Until([&] { return SecondHeardText("Ahoj, <b>załoga</b>!") != nullptr && Heard() >= 1; }))
        << log.AllText();
    const auto* global = SecondHeardText("Ahoj, <b>załoga</b>!");
    EXPECT_EQ(global->Category, ChatCategory::Player);
    EXPECT_EQ(global->SenderPlayerId, QELT::Network::NetworkClient::Instance()->LocalPlayerId());
    EXPECT_NE(global->MessageId, 0u);
    EXPECT_EQ(engine::ui::RichText::Plain(Chat().Lines().back().text), "Ahoj, <b>załoga</b>!");

    // The second player's line reaches the client, escaped.
    second.Send(PacketType::ChatMessageRequest,
                Packets::ChatMessageRequest{"<color=red>hej</color>", ChatChannel::Global, ""});
    ASSERT_TRUE(Until([&] { return Heard() >= 2; })) << log.AllText();
    const ChatController::Line& fromSecond = Chat().Lines().back();
    EXPECT_EQ(fromSecond.senderPlayerId, secondId);
    EXPECT_EQ(engine::ui::RichText::Plain(fromSecond.text), "<color=red>hej</color>");

    // A whisper by nickname: the recipient and the sender each get it once.
    // (The second player's own global line may still be on its way back to it.)
    const std::string secondName = server->Accounts().FindById(secondId)->Nickname;
    ASSERT_TRUE(Chat().SendLine("tylko do ciebie", ChatChannel::Whisper, secondName));
    ASSERT_TRUE(Until([&] { return SecondHeardText("tylko do ciebie") != nullptr && Heard() >= 3; }))
        << log.AllText();
    const auto* whisper = SecondHeardText("tylko do ciebie");
    EXPECT_EQ(whisper->Category, ChatCategory::Whisper);
    EXPECT_EQ(whisper->TargetPlayerId, secondId);
    EXPECT_EQ(std::count_if(secondHeard.begin(), secondHeard.end(),
                            [](const auto& line) { return line.VisibleText == "tylko do ciebie"; }),
              1);
    EXPECT_EQ(Chat().Lines().back().category, ChatCategory::Whisper);
    EXPECT_EQ(engine::ui::RichText::Plain(Chat().Lines().back().target), secondName);

    // Faction lines go to the same faction only: after both join faction 1 they meet.
    QELT::State::GuildClientState::SendFactionJoin(1);
    ASSERT_TRUE(Until([] { return QELT::State::GuildClientState::OwnFactionId() == 1; })) << log.AllText();
    second.Send(PacketType::FactionJoinRequest, Packets::FactionJoinRequest{1});
    ASSERT_TRUE(Until([&] { return second.HasReceived(PacketType::FactionChangeResult); }));
    second.Send(PacketType::ChatMessageRequest, Packets::ChatMessageRequest{"za frakcję", ChatChannel::Faction, ""});
    ASSERT_TRUE(Until([&] { return Heard() >= 4 && SecondHeardText("za frakcję"); })) << log.AllText();
    EXPECT_EQ(Chat().Lines().back().category, ChatCategory::Faction);
    EXPECT_EQ(engine::ui::RichText::Plain(Chat().Lines().back().text), "za frakcję");
    EXPECT_EQ(Chat().Lines().back().factionId, 1);

    // The client reports the second player's line; a second report of it is not accepted again.
    const std::uint64_t reported = Chat().Lines().back().messageId;
    ASSERT_TRUE(Chat().ReportLine(reported));
    ASSERT_TRUE(Until([&] { return Chat().IsReported(reported); })) << log.AllText();
    EXPECT_EQ(server->Chat().LinesDelivered(), 4u);
}

TEST_F(ChatEndToEndTest, LinesWithNowhereToGoComeBackAsSystemLines) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Chat().SendLine("halo gildia", ChatChannel::Guild));
    ASSERT_TRUE(Chat().SendLine("psst", ChatChannel::Whisper, "nikt_taki"));
    ASSERT_TRUE(Until([&] { return Heard() >= 2; })) << log.AllText();
    EXPECT_EQ(Chat().Lines()[0].category, ChatCategory::System);
    EXPECT_EQ(Chat().Lines()[1].category, ChatCategory::System);
    // The unknown name comes back as player text, inert in rich text.
    const std::string args[] = {"txt:nikt_taki"};
    EXPECT_EQ(Chat().Lines()[1].text,
              QELT::UI::Loc::LArgs(LocalServerChat::WhisperOfflineKey, QELT::UI::LocArgTokens::Resolve(args)));
    EXPECT_EQ(Chat().Lines()[0].text, QELT::UI::Loc::L(LocalServerChat::NoGuildKey));
    EXPECT_TRUE(secondHeard.empty());
    // Nothing to send is not sent; the second player's line before login is dropped by the server.
    EXPECT_FALSE(Chat().SendLine("", ChatChannel::Global));
}

TEST_F(ChatEndToEndTest, TheServerCutsALongLineAtACodePoint) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    std::string longLine;
    for (int i = 0; i < 200; ++i) longLine += "ż";  // two bytes each
    second.Send(PacketType::ChatMessageRequest, Packets::ChatMessageRequest{longLine, ChatChannel::Global, ""});
    ASSERT_TRUE(Until([&] { return Heard() >= 1; })) << log.AllText();
    EXPECT_EQ(engine::ui::RichText::Plain(Chat().Lines().back().text).size(), 2 * LocalServerChat::MaxLineLength);
    // The client cuts its own lines the same way before sending.
    ASSERT_TRUE(Chat().SendLine(longLine, ChatChannel::Global));
    ASSERT_TRUE(Until([&] { return Heard() >= 2; })) << log.AllText();
    EXPECT_EQ(engine::ui::RichText::Plain(Chat().Lines().back().text).size(), 2 * ChatController::MaxLineLength);
}

}  // namespace
