// The own ship's prediction and correction against the local server over
// loopback, through a relay that holds every datagram back 100 ms each way:
// the ship moves at once on an order, and ends where the server has it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/transport/UdpRelay.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "content/Scenes.h"
#include "testing/EndToEnd.h"
#include "ui/LoadingScreenController.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using engine::Vector3;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::NetworkTime;
using QELT::World::NetworkShipController;

constexpr int RelayDelayMs = 100;

class OwnShipLoopbackTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<engine::transport::UdpRelay> relay;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        NetworkShipController::ResetDiagnostics();
        // The local server's own file format: one captain, no patrols.
        std::string error;
        auto config = QELT::Server::LocalServerConfig::Parse(
            "npc_count = 0\n"
            "[account]\n"
            "email = kapitan@localhost\n"
            "password = kapitan-password\n"
            "nickname = Kapitan\n"
            "player_id = 1\n"
            "level = 10\n",
            error);
        ASSERT_TRUE(config) << error;
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<QELT::Server::LocalServer>(std::move(*config), QELT::Server::LocalServerOptions{});
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        relay = std::make_unique<engine::transport::UdpRelay>(engine::transport::Endpoint{"127.0.0.1", server->Port()},
                                                              0.0);
        relay->SetDelayMs(RelayDelayMs);
        ASSERT_TRUE(relay->Start());
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        stepper->PaceAt(60);
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        stepper->Step();
    }
    void TearDown() override {
        env.reset();
        relay.reset();
        if (server) server->Stop();
    }

    bool Until(const std::function<bool()>& pred, double seconds) { return stepper->Until(pred, seconds); }

    static NetworkShipController* OwnShip() {
        auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
        return entities ? entities->LocalPlayer() : nullptr;
    }
    static float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(OwnShipLoopbackTest, PredictedOrderConvergesOnTheServersAccount) {
    ClientSessionCoordinator::Instance()->StartLogin("kapitan@localhost", "kapitan-password", "127.0.0.1",
                                                     relay->Port(), false);
    ASSERT_TRUE(
        Until([] { return ClientSessionCoordinator::Instance()->State() == ClientSessionState::GameplayReady; }, 15.0))
        << log.AllText();
    ASSERT_TRUE(Until(
        [] {
            auto* overlay = QELT::UI::LoadingScreenController::Instance();
            return overlay && !overlay->IsVisible() && NetworkTime::IsSynced();
        },
        10.0))
        << log.AllText();
    // The round trip through the relay is at least its two delays.
    EXPECT_GE(NetworkTime::SmoothedRttMs(), 2 * RelayDelayMs - 10);

    NetworkShipController* ship = OwnShip();
    ASSERT_NE(ship, nullptr);
    ASSERT_GT(ship->GetMoveSpeed(), 0.0f);
    const Vector3 start = ship->GetObject().Position();
    const Vector3 destination{start.x + 12.0f, start.y, start.z + 5.0f};

    // The ship moves on the order at once, long before the server can answer.
    ship->SetDestination(destination);
    const std::uint64_t stamp = ship->LastPredictedCommandMs();
    ASSERT_NE(stamp, 0u) << log.AllText();
    const double orderedAt = engine::Time::UnscaledTimeAsDouble();
    ASSERT_TRUE(Until([&] { return FlatDistance(ship->GetObject().Position(), start) > 0.05f; }, 1.0));
    EXPECT_FALSE(ship->MoveCommandAcknowledged());

    // The server's segment acknowledging the order comes back after the round trip.
    ASSERT_TRUE(Until([&] { return ship->LastTrajectory() && ship->LastTrajectory()->AckCommandMs == stamp; }, 5.0))
        << log.AllText();
    EXPECT_GE(engine::Time::UnscaledTimeAsDouble() - orderedAt, 2 * RelayDelayMs / 1000.0 - 0.02);
    EXPECT_TRUE(ship->MoveCommandAcknowledged());
    EXPECT_NEAR(ship->ServerDestination().x, destination.x, 0.01f);
    EXPECT_NEAR(ship->ServerDestination().z, destination.z, 0.01f);

    // The ship ends on the server's account: at the destination, with the
    // server's segment and the ship agreeing within the correction dead zone.
    ASSERT_TRUE(Until(
        [&] {
            const Vector3 p = ship->GetObject().Position();
            return FlatDistance(p, destination) < 0.05f &&
                   FlatDistance(p, ship->ServerPosAt(NetworkTime::ServerNowMs())) <=
                       NetworkShipController::CorrectionDeadzone;
        },
        10.0))
        << ship->GetObject().Position().x << ", " << ship->GetObject().Position().z;
    // On the way the prediction stayed close to the server's account: the gap is
    // at most what the order's travel time to the server lets the ship run ahead.
    EXPECT_LT(NetworkShipController::LocalPositionErrorPeak, ship->GetMoveSpeed() * 0.5f + 0.2f);
    EXPECT_EQ(NetworkShipController::LocalTeleportCount, 0);
}

}  // namespace
