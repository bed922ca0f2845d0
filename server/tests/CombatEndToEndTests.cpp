// The fight over loopback (ENet) against the local server, with the patrols
// firing back: the whole client as the development account, its ships with
// their nameplates and damage numbers; the own ship sinks, the death screen
// asks for the respawn, and the server answers after the wait with the ship
// healed in the port of map 1, for the fee.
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
#include "maps/MapTileLoader.h"
#include "server/LocalServer.h"
#include "server/LocalServerCombat.h"
#include "server/LocalServerConfig.h"
#include "server/tests/LocalServerTestSupport.h"
#include "session/ClientSessionCoordinator.h"
#include "state/CombatClientState.h"
#include "state/LocalPlayerCache.h"
#include "testing/EndToEnd.h"
#include "ui/LoadingScreenController.h"
#include "ui/RectButtonView.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Server::LocalServer;
using QELT::Server::LocalServerConfig;

constexpr double Limit = 10.0;  // seconds of real time for any one wait

class CombatEndToEndTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;
    QELT::Hud::HUDController* hud = nullptr;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        config.NpcCount = 1;
        config.NpcReturnFire = true;
    }
    void TearDown() override {
        env.reset();
        if (server) server->Stop();
        EXPECT_EQ(log.AllText().find("dev-password"), std::string::npos);
    }
    void StartOn(std::int32_t mapId) {
        config.Accounts[0].MapId = mapId;
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<LocalServer>(config);
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        // Quick shots and a short wait, so that the test sails in seconds.
        server->Combat().NpcDamage = 400;
        server->Combat().NpcReloadMs = 300;
        server->Combat().RespawnWaitMs = 1500;
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        stepper->Step();
        ClientSessionCoordinator::Instance()->StartLogin("dev@localhost", "dev-password", "127.0.0.1", server->Port(),
                                                         false);
        ASSERT_TRUE(Until([] {
            return ClientSessionCoordinator::Instance()->State() == ClientSessionState::GameplayReady;
        })) << log.AllText();
        ASSERT_TRUE(Until([] {
            auto* overlay = QELT::UI::LoadingScreenController::Instance();
            return overlay && !overlay->IsVisible();
        }));
        hud = engine::FindFirstObjectOfType<QELT::Hud::HUDController>();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(Until([&] { return hud->PlayerShip() != nullptr; }));
    }
    bool Until(const std::function<bool()>& pred, double seconds = Limit) { return stepper->Until(pred, seconds); }
};

TEST_F(CombatEndToEndTest, APatrolSinksTheOwnShipAndTheDeathScreensButtonRespawnsIt) {
    StartOn(3);
    ASSERT_FALSE(HasFatalFailure());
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
    EXPECT_TRUE(hud->PlayerShip()->IsDead());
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
    EXPECT_FALSE(hud->PlayerShip()->IsDead());
    EXPECT_EQ(hud->PlayerShip()->GetCurrentHP(), hud->PlayerShip()->GetMaxHP());
    EXPECT_TRUE(log.Contains("[LocalServer] Player 1 respawned in port"));
    ASSERT_TRUE(Until([] { return QELT::State::LocalPlayerCache::Silver() == 4500; })) << log.AllText();
    ASSERT_TRUE(Until([] { return QELT::Maps::MapTileLoader::Instance()->GetCurrentMapId() == 1; }))
        << log.AllText();
}

}  // namespace
