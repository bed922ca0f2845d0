/*
 * Builds a fresh chat panel for each test and gives the test ways to drive it from both ends.
 * Server data goes in through a serialized login answer, ship data applied to the guild state, and
 * chat lines handed straight to the controller. Player input goes in through the input field, and
 * the recorder, installed as the network client's local authority, counts what comes out. Much of
 * the state involved is static, so it is reset before setup and again after the objects are
 * destroyed.
 */
#pragma once
// The chat as the program makes it (its panel template under the Hud layer),
// on the fake clock, with a network client whose sends a recorder takes, and
// lines delivered the way the server sends them.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/device/Device.h"
#include "engine/transport/ByteWriter.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiTestDriver.h"
#include "hud/ChatController.h"
#include "content/ChatTemplates.h"
#include "hud/HudRestriction.h"
#include "input/KeybindManager.h"
#include "input/mobile/PlatformHud.h"
#include "input/settings/SettingsData.h"
#include "protocol/ChatPackets.h"
#include "protocol/SessionPackets.h"
#include "state/AdminCheatClientState.h"
#include "state/EmoteClientState.h"
#include "state/GuildClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/UIManager.h"
#include "ui/UiScale.h"

namespace chattest {

namespace Packets = QELT::Network::Packets;
using Packets::ChatCategory;
using QELT::Hud::ChatController;
using QELT::Hud::ChatTab;
using QELT::Network::PacketType;

constexpr std::int32_t OwnId = 7;
constexpr std::int32_t OtherId = 9;

class ChatTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // Takes the engine by reference, so it must stay declared after eng: members are initialised
    // in declaration order.
    engine::ui::UiTestDriver ui{eng};
    statetest::SendRecorder recorder;
    QELT::Network::NetworkClient* client = nullptr;
    ChatController* chat = nullptr;
    std::uint64_t nextId = 1;

    void SetUp() override {
        ResetStatics();
        recorder.Capture<Packets::ChatMessageRequest>();
        recorder.Capture<Packets::ChatMessageReportRequest>();
        // Installed before the client exists, so the recorder is already in place for the login
        // and the panel's creation.
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        client = engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        LogIn(OwnId);
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
        chat = QELT::Content::MakeChatPanel();
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, so it
        // must not rely on chat.
        ASSERT_NE(chat, nullptr);
        ui.Frame();
    }
    void TearDown() override {
        // The static pointer refers to a fixture member and would dangle once the fixture is
        // destroyed.
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        // Comes after the objects are destroyed, so anything they write to the statics on their
        // way out is cleared too.
        ResetStatics();
    }
    static void ResetStatics() {
        QELT::Hud::HudRestriction::ResetForTests();
        QELT::Settings::SettingsData::ResetForTests();
        engine::Device::ResetForTests();
        QELT::State::GuildClientState::Reset();
        QELT::State::AdminCheatClientState::Reset();
        QELT::Network::EmoteClientState::Reset();
        QELT::UI::UiScale::ResetForTests();
        ChatController::SessionPanelSize().reset();
    }

    // The login answer as the server sends it: the client learns its player id.
    void LogIn(std::int32_t playerId) {
        Packets::LoginResponse response;
        response.Success = true;
        response.PlayerId = playerId;
        engine::transport::ByteWriter w;
        // The packet type goes in front of the body, as a 16-bit value.
        w.WriteU16(static_cast<std::uint16_t>(PacketType::LoginResponse));
        response.Serialize(w);
        client->ReceivePlaintext(w.Data());
    }
    // Faction and guild as the own ship data gives them.
    static void Join(std::uint8_t faction, std::int32_t guild) {
        Packets::PlayerShipDataResponse data;
        data.FactionId = faction;
        data.GuildId = guild;
        // Guild 0 gets an empty tag; every other id gets the same one.
        data.GuildTag = guild ? "TAG" : "";
        QELT::State::GuildClientState::ApplyShipData(data);
    }

    // Builds a line without delivering it, yet uses up an id: the first line of a test gets 1, the
    // next 2. System lines ignore the given sender and name, so Line(System, "x", 9) carries
    // sender 0 and an empty name.
    Packets::ChatMessageBroadcast Line(ChatCategory category, std::string text, std::int32_t sender = OtherId,
                                       std::string name = "Kapitan") {
        Packets::ChatMessageBroadcast line;
        line.MessageId = nextId++;
        line.SenderPlayerId = category == ChatCategory::System ? 0 : sender;
        line.Category = category;
        line.SenderName = category == ChatCategory::System ? "" : std::move(name);
        line.VisibleText = std::move(text);
        line.ServerTimestamp = 1700000000;
        return line;
    }
    void Receive(ChatCategory category, std::string text, std::int32_t sender = OtherId) {
        chat->ReceiveMessage(Line(category, std::move(text), sender));
    }

    // Only fills the field; submitting is left to the test.
    void Type(const std::string& text) { chat->_inputField->SetText(text); }
    std::size_t Sent(PacketType type) const { return recorder.Count(type); }
    const QELT::Hud::ChatEntry& Last(ChatTab tab = ChatTab::All) const { return chat->History(tab).Back(); }
};

}  // namespace chattest
