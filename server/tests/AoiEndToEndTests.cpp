// A few hundred computer-controlled ships of the local server entering and
// leaving the own ship's area of interest over loopback while the own ship
// sails: every ship object the client makes is either live in the entity map
// or resting in its pool, and once all patrols are out of view again the map
// holds the own ship alone and the pool no more ships than before.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/tests/LocalServerTestSupport.h"
#include "session/ClientSessionCoordinator.h"
#include "content/Scenes.h"
#include "server/tests/LoopbackLogin.h"
#include "testing/EndToEnd.h"
#include "ui/LoadingScreenController.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;

constexpr int Patrols = 300;

// The patrols run 20 units either side of a point 60 from the origin at 20
// units a second: from the origin a radius of 61.5 sees each of them in the
// middle of its road and none at its ends, where they all turn together every 2 s.
QELT::Server::LocalServerConfig AoiConfig() {
    QELT::Server::LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    config.NpcCount = Patrols;
    config.NpcSpeed = 20.0f;
    config.AoiRadius = 61.5f;
    return config;
}

class AoiEndToEndTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<QELT::Server::LocalServer>(AoiConfig());
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        ASSERT_TRUE(QELT::Testing::TestSupport::LogInOverLoopback(*stepper, server->Port(), log,
                                                                  QELT::Testing::TestSupport::LoginWait::GameplayReady, 20.0));
    }
    void TearDown() override {
        env.reset();
        if (server) server->Stop();
    }

    bool Until(const std::function<bool()>& pred, double seconds = 8.0) { return stepper->Until(pred, seconds); }

    // An order of the own ship: predicted at once and sent to the server.
    static void SailTo(NetworkShipController& ship, engine::Vector3 destination) { ship.SetDestination(destination); }

    // Every ship object is live in the map or pooled: none is lost on the way.
    static void ExpectEveryShipAccountedFor(const NetworkEntityManager& entities) {
        std::size_t objects = 0;
        for (NetworkShipController* ship : engine::FindObjectsOfType<NetworkShipController>(true)) {
            if (!ship->IsDestroyed()) ++objects;
        }
        EXPECT_EQ(objects, entities.Entities().size() + entities.PooledShipCount() + entities.SinkingShipCount());
    }
};

TEST_F(AoiEndToEndTest, HundredsOfPatrolsComeAndGoThroughThePoolWithoutALeak) {
    auto* entities = engine::FindFirstObjectOfType<NetworkEntityManager>();
    ASSERT_NE(entities, nullptr);
    NetworkShipController* own = entities->LocalPlayer();
    ASSERT_NE(own, nullptr);
    int despawns = 0;
    entities->OnEntityDespawned.Subscribe([&](std::int32_t id) {
        EXPECT_LT(id, 0);
        ++despawns;
    });

    // A first cycle: the patrols in view at the middle of their roads, none at the ends.
    ASSERT_TRUE(Until([&] { return entities->Entities().size() > Patrols - 20; })) << entities->Entities().size();
    ASSERT_TRUE(Until([&] { return entities->Entities().size() == 1; })) << entities->Entities().size();
    ExpectEveryShipAccountedFor(*entities);
    const std::size_t pooled = entities->PooledShipCount();
    EXPECT_EQ(pooled, static_cast<std::size_t>(Patrols));  // all were in view together
    const int firstDespawns = despawns;

    // The own ship sails out and back while the patrols come and go twice more.
    SailTo(*own, {6.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Until([&] { return own->GetObject().Position().x > 5.0f; })) << own->GetObject().Position().x;
    SailTo(*own, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Until([&] { return own->GetObject().Position().x < 0.05f; })) << own->GetObject().Position().x;
    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(Until([&] { return entities->Entities().size() > Patrols - 20; }));
        ASSERT_TRUE(Until([&] { return entities->Entities().size() == 1; }));
        ExpectEveryShipAccountedFor(*entities);
    }
    // The pool took every ship back and made no new ones for the later cycles.
    EXPECT_EQ(entities->LocalPlayer(), own);
    EXPECT_EQ(entities->PooledShipCount(), pooled);
    EXPECT_GE(despawns - firstDespawns, 2 * (Patrols - 20));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Cannot despawn entity"));
}

}  // namespace
