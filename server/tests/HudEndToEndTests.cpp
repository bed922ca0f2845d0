// The gameplay HUD over loopback (ENet) against the local server: the whole
// client as the development account, its HUD buttons pressed and its hotkeys
// typed through the test driver, the server's answers seen in the stores and
// on the own ship; the port teleport with its fee and its refusals; the
// administrator toggles, answered only for administrators; a patrol that fires
// back, the death screen and the respawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "hud/DamagePopup.h"
#include "hud/DeathScreenController.h"
#include "hud/DeathScreenView.h"
#include "hud/EntityNameplate.h"
#include "hud/EntityNameplateView.h"
#include "hud/HUDController.h"
#include "hud/NearestPortTeleportButton.h"
#include "hud/StatusWidgets.h"
#include "input/KeybindManager.h"
#include "input/ShipTargetingSystem.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "protocol/AbilityPackets.h"
#include "protocol/SessionPackets.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServer.h"
#include "server/LocalServerAbilities.h"
#include "server/LocalServerCombat.h"
#include "server/LocalServerConfig.h"
#include "server/tests/LocalServerTestSupport.h"
#include "server/tests/LoopbackLogin.h"
#include "session/ClientSessionCoordinator.h"
#include "state/AdminCheatClientState.h"
#include "state/BookClientState.h"
#include "state/CombatClientState.h"
#include "state/InvisibilityClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/NearestPortTeleportClientState.h"
#include "state/SelfHealClientState.h"
#include "state/SkillTreeClientState.h"
#include "testing/EndToEnd.h"
#include "testing/ScriptedClient.h"
#include "ui/ConfirmDialog.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UiShaderEffects.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Input::GameAction;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::PacketType;
using QELT::Server::LocalServer;
using QELT::Server::LocalServerConfig;
using QELT::State::NearestPortTeleportClientState;
using SkillTreeId = Packets::SkillTreeId;

constexpr double Limit = 5.0;  // seconds of real time for any one wait

class HudEndToEndTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Testing::TestSupport::EnglishTexts english;
    engine::ui::UiTestDriver ui{eng};
    LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;
    QELT::Hud::HUDController* hud = nullptr;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        config.NpcCount = 0;
        QELT::UI::ResultDialog::Clear();
    }
    void TearDown() override {
        env.reset();
        if (server) server->Stop();
        QELT::UI::ResultDialog::Clear();
        QELT::State::SkillTreeClientState::Reset();
        for (const char* secret : {"dev-password", "second-password"})
            EXPECT_EQ(log.AllText().find(secret), std::string::npos) << secret;
    }

    // The development account logged in on that map, in play with its HUD.
    void StartOn(std::int32_t mapId) {
        config.Accounts[0].MapId = mapId;
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<LocalServer>(config);
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        ASSERT_TRUE(QELT::Testing::TestSupport::LogInOverLoopback(*stepper, server->Port(), log));
        hud = engine::FindFirstObjectOfType<QELT::Hud::HUDController>();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(Until([&] { return hud->PlayerShip() != nullptr; }));
    }
    bool Until(const std::function<bool()>& pred, double seconds = Limit) { return stepper->Until(pred, seconds); }
    QELT::World::NetworkShipController* Own() const { return hud->PlayerShip(); }
    void Click(engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        ui.Click(button->GetObject());
    }
    void Press(GameAction action) {
        ui.PressKey(static_cast<engine::Key>(QELT::Input::KeybindManager::Instance()->GetBinding(action).Code));
    }
};

TEST_F(HudEndToEndTest, TheSkillBarsPressesAreAnsweredByTheServer) {
    StartOn(3);  // a sea where players fight: nothing blocks the slow field
    ASSERT_FALSE(HasFatalFailure());
    QELT::World::NetworkShipController* own = Own();

    const bool regenBefore = own->IsRegenEnabled();
    Click(hud->speedButton.Get());  // 40
    Click(hud->repairButton.Get());  // 42
    Click(hud->abilitySlotFButton.Get());  // 45: the slow field in slot F
    ASSERT_TRUE(Until([&] { return own->IsSpeedBoosted() && own->IsSlowFieldActive(); })) << log.AllText();
    ASSERT_TRUE(Until([&] { return own->IsRegenEnabled() != regenBefore; }));

    Click(hud->abilitySlotVButton.Get());  // 35, answered with 36
    ASSERT_TRUE(Until([] { return QELT::State::InvisibilityClientState::Active(); })) << log.AllText();
    EXPECT_FALSE(hud->TargetingSystem()->IsAutoAttackEnabled());
    // Auto attack on: the invisibility is cancelled first, and the server ends it.
    Press(GameAction::AutoAttackOn);
    ASSERT_TRUE(Until([] { return !QELT::State::InvisibilityClientState::Active(); })) << log.AllText();
    EXPECT_GT(QELT::State::InvisibilityClientState::CooldownLeft(), 0.0f);
    EXPECT_EQ(QELT::State::InvisibilityClientState::LastEndReason(), Packets::InvisibilityEndReason::Toggled);

    // The self-heal in slot F: 224, answered with 225.
    QELT::State::SkillTreeClientState::ForceRotation(SkillTreeId::SelfHeal, SkillTreeId::Invisibility);
    Press(GameAction::SlowField);
    ASSERT_TRUE(Until([] { return QELT::State::SelfHealClientState::CooldownLeft() > 0.0f; })) << log.AllText();

    // The books: 117, answered with 208; the second press of the same book puts it away.
    Press(GameAction::BookDamage);
    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::ActiveBook() == 1; })) << log.AllText();
    Click(hud->bookRangeButton.Get());
    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::ActiveBook() == 2; }));
    Click(hud->bookRangeButton.Get());
    ASSERT_TRUE(Until([] {
        return QELT::State::LocalPlayerCache::ActiveBook() == 0 && QELT::State::BookClientState::InFlight() == 0;
    }));
    EXPECT_EQ(server->Abilities().BookOf(1), Packets::BookStance::None);
}

TEST_F(HudEndToEndTest, ThePortTeleportChargesItsFeeAndAHavenSendsNothing) {
    StartOn(2);
    ASSERT_FALSE(HasFatalFailure());
    auto* port = engine::FindFirstObjectOfType<QELT::Hud::NearestPortTeleportButton>();
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::Silver() == 5000; }));
    Click(port->button.Get());
    QELT::UI::ConfirmDialog* dialog = QELT::UI::ConfirmDialog::Live();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->costText->GetText().find("500"), std::string::npos);
    Click(dialog->confirmButton.Get());
    ASSERT_TRUE(Until([] { return NearestPortTeleportClientState::Channeling(); })) << log.AllText();
    EXPECT_TRUE(port->ring->GetObject().ActiveSelf());
    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::Silver() == 4500; }, 10.0)) << log.AllText();
    EXPECT_FALSE(NearestPortTeleportClientState::Channeling());
    EXPECT_FALSE(port->ring->GetObject().ActiveSelf());

    // Now in the haven: a click says so and asks nothing of the server.
    ASSERT_TRUE(Until([] { return QELT::Hud::NearestPortTeleportButton::CurrentMapId() == 1; }));
    Click(port->button.Get());
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpenFor(QELT::UI::DialogOwner(port)));
    EXPECT_FALSE(NearestPortTeleportClientState::RequestPending());
    ASSERT_TRUE(Until([] { return QELT::UI::ResultDialog::Current().has_value(); }));
    EXPECT_EQ(*QELT::UI::ResultDialog::Current(),
              QELT::UI::Loc::L("nearest_port.in_port", QELT::Hud::NearestPortTeleportButton::PortName()));
}

TEST_F(HudEndToEndTest, TheReadOutShowsThePingOfTheConnection) {
    StartOn(1);
    ASSERT_FALSE(HasFatalFailure());
    auto* info = engine::FindFirstObjectOfType<QELT::Hud::NetworkInfoUI>();
    ASSERT_NE(info, nullptr) << "the diagnostics overlay is made after the first scene load";
    ASSERT_TRUE(Until([&] { return info->pingText->GetObject().ActiveSelf(); }));
    ASSERT_TRUE(Until([&] { return info->pingText->GetText().find("ms") != std::string::npos; }, 10.0))
        << info->pingText->GetText();
}

// With the patrols firing back: the own ship sinks, the death screen asks for
// the respawn, and the server answers after the wait with the ship healed in
// the port of map 1, for the fee; the patrol carries its nameplate and every
// hit its damage number.
TEST_F(HudEndToEndTest, APatrolSinksTheOwnShipAndTheDeathScreensButtonRespawnsIt) {
    config.NpcCount = 1;
    config.NpcReturnFire = true;
    StartOn(3);
    ASSERT_FALSE(HasFatalFailure());
    // Quick shots and a short wait, so that the test sails in seconds.
    server->Combat().NpcDamage = 400;
    server->Combat().NpcReloadMs = 300;
    server->Combat().RespawnWaitMs = 1500;
    auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
    ASSERT_TRUE(Until([&] { return entities->GetEntity(-1) != nullptr; }));
    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::Silver() == 5000; }));

    // The patrol carries its nameplate in the scene's manager.
    auto* plate = entities->GetEntity(-1)->GetComponent<QELT::Hud::EntityNameplate>();
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(plate->View(), nullptr);
    EXPECT_EQ(plate->View()->_nameText->GetText(), plate->DisplayName());

    std::vector<int> numbers;
    const auto token = QELT::Hud::DamagePopup::Created.Subscribe(
        [&](const QELT::Hud::DamagePopup& popup) { numbers.push_back(popup.Damage()); });
    // One shot at the patrol: it answers until the own ship sinks.
    QELT::State::CombatClientState::SendAttack(1, -1);
    auto* death = engine::FindFirstObjectOfType<QELT::Hud::DeathScreenController>();
    ASSERT_NE(death, nullptr);
    ASSERT_TRUE(Until([&] { return death->IsShown(); })) << log.AllText();
    EXPECT_TRUE(Own()->IsDead());
    EXPECT_TRUE(log.Contains("[LocalServer] Player 1 was sunk"));
    // The numbers of both sides' hits: the own shot and the patrol's three.
    ASSERT_TRUE(Until([&] { return numbers.size() >= 4; })) << numbers.size();
    QELT::Hud::DamagePopup::Created.Unsubscribe(token);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 400), 2);

    QELT::Hud::DeathScreenView* overlay = death->Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->costAmountText->GetText(), "500");
    ui.Click(overlay->safePortButton->Button()->GetObject());
    EXPECT_TRUE(overlay->ChoiceSent());
    // Answered once the wait is over: back afloat in the port of map 1, the fee paid.
    ASSERT_TRUE(Until([&] { return !death->IsShown(); })) << log.AllText();
    EXPECT_FALSE(Own()->IsDead());
    EXPECT_EQ(Own()->GetCurrentHP(), Own()->GetMaxHP());
    EXPECT_TRUE(log.Contains("[LocalServer] Player 1 respawned in port"));
    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::Silver() == 4500; })) << log.AllText();
    ASSERT_TRUE(Until([] { return QELT::Maps::MapTileLoader::Instance()->GetCurrentMapId() == 1; })) << log.AllText();
}

class AdminEndToEndTest : public HudEndToEndTest {};

TEST_F(AdminEndToEndTest, AdministratorsSeeTheirTogglesAndTheServerSwitchesThem) {
    config.Accounts[0].Admin = true;
    StartOn(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Until([] { return QELT::State::AdminCheatClientState::IsAdmin(); })) << log.AllText();
    QELT::Hud::AdminCheatToggleButton* heal = nullptr;
    for (auto* toggle : engine::FindObjectsOfType<QELT::Hud::AdminCheatToggleButton>(true)) {
        EXPECT_TRUE(toggle->GetObject().ActiveSelf());
        if (toggle->cheat == QELT::Network::AdminCheat::Heal) heal = toggle;
    }
    ASSERT_NE(heal, nullptr);
    Click(heal->button.Get());
    EXPECT_FALSE(QELT::State::AdminCheatClientState::IsOn(QELT::Network::AdminCheat::Heal));
    ASSERT_TRUE(Until([] { return QELT::State::AdminCheatClientState::IsOn(QELT::Network::AdminCheat::Heal); }));
    EXPECT_EQ(QELT::State::AdminCheatClientState::Mask(), 1u << 2);

    // A player the configuration does not name is refused, and told nothing.
    QELT::Testing::ScriptedClient second;
    ASSERT_TRUE(second.Connect(server->Port()));
    ASSERT_TRUE(Until([&] {
        second.Poll();
        return second.IsConnected();
    }));
    second.SendHello();
    ASSERT_TRUE(Until([&] {
        second.Poll();
        return second.IsChannelReady();
    }));
    Packets::PlayerLoginRequest request;
    request.Email = "second@localhost";
    request.Password = "second-password";
    second.Send(PacketType::PlayerLoginRequest, request);
    ASSERT_TRUE(Until([&] {
        second.Poll();
        return second.HasReceived(PacketType::LoginResponse);
    }));
    const auto login = second.Take<Packets::LoginResponse>(PacketType::LoginResponse);
    ASSERT_TRUE(login && login->Success);
    second.Send(PacketType::PlayerReady, Packets::PlayerReadyRequest{login->SessionToken, false});
    second.Send(PacketType::AdminCheatToggle, Packets::AdminCheatToggle{QELT::Network::AdminCheat::Speed, 1});
    // The port teleport in a haven is refused, and the answer follows the toggle's silence.
    second.Send(PacketType::NearestPortTeleportRequest, Packets::NearestPortTeleportRequest{false});
    ASSERT_TRUE(Until([&] {
        second.Poll();
        return second.HasReceived(PacketType::NearestPortTeleportUpdate);
    }));
    const auto refusal = second.Take<Packets::NearestPortTeleportUpdate>(PacketType::NearestPortTeleportUpdate);
    EXPECT_EQ(refusal->State, Packets::NearestPortState::Rejected);
    EXPECT_EQ(refusal->Reason, Packets::NearestPortReason::AlreadyInPort);
    EXPECT_FALSE(second.HasReceived(PacketType::AdminCheatState));
    EXPECT_NE(log.AllText().find("[LocalServer] Player 2 is no administrator"), std::string::npos);
    second.Disconnect();
}

}  // namespace
