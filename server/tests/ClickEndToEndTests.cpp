// Click-to-move and the target over loopback (ENet) against the local server:
// a click on the sea answered by the server's trajectory segment, and a
// computer-controlled ship held as the target while the own ship sails out of
// its area of interest and back, then attacked automatically until its kill
// drops it. Each wait is bounded in real time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "input/ShipTargetingSystem.h"
#include "net/NetworkClient.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/tests/LocalServerTestSupport.h"
#include "server/tests/LoopbackLogin.h"
#include "session/ClientSessionCoordinator.h"
#include "testing/EndToEnd.h"
#include "ui/LoadingScreenController.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Server::LocalServer;
using QELT::World::NetworkShipController;

class ClickEndToEndTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Server::LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override { engine::Application::SetVersion("1.4.0"); }
    void TearDown() override {
        env.reset();
        if (server) server->Stop();
        EXPECT_EQ(log.AllText().find("dev-password"), std::string::npos);
    }
    void Start() {
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<LocalServer>(config);
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        ASSERT_TRUE(QELT::Testing::TestSupport::LogInOverLoopback(*stepper, server->Port(), log));
        ASSERT_NE(Own(), nullptr);
    }
    bool Until(const std::function<bool()>& pred, double seconds = 5.0) { return stepper->Until(pred, seconds); }
    QELT::World::NetworkEntityManager* Entities() const {
        return QELT::Network::NetworkClient::Instance()->EntityManager();
    }
    NetworkShipController* Own() const { return Entities() ? Entities()->LocalPlayer() : nullptr; }
    QELT::Input::ShipTargetingSystem* Targeting() const {
        return Own()->GetComponent<QELT::Input::ShipTargetingSystem>();
    }
    // The one computer-controlled ship in view, or none.
    NetworkShipController* Npc() const {
        for (const auto& [id, ref] : Entities()->Entities())
            if (id < 0 && ref.Get() && !ref.Get()->IsDead()) return ref.Get();
        return nullptr;
    }
    void ClickAt(engine::Vector3 world) {
        const engine::Vector3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        engine::InputScript::Next().MoveMouse({s.x, s.y}).PressMouse(engine::MouseButton::Left);
        stepper->Step();
        engine::InputScript::Next().ReleaseMouse(engine::MouseButton::Left);
        stepper->Step();
    }
};

TEST_F(ClickEndToEndTest, AClickOnTheSeaIsAnsweredByTheServersSegment) {
    config.NpcCount = 0;
    Start();
    NetworkShipController* own = Own();
    const engine::Vector3 from = own->GetObject().Position();
    const engine::Vector3 to = from + engine::Vector3{6.0f, 0.0f, 4.0f};
    const std::uint64_t before = own->LastPredictedCommandMs();
    ClickAt(to);
    ASSERT_NE(own->LastPredictedCommandMs(), before) << log.AllText();
    const std::uint64_t stamp = own->LastPredictedCommandMs();
    ASSERT_TRUE(Until([&] { return own->LastTrajectory() && own->LastTrajectory()->AckCommandMs == stamp; }))
        << log.AllText();
    EXPECT_NEAR(own->LastTrajectory()->EndPos.x, to.x, 0.3f);
    EXPECT_NEAR(own->LastTrajectory()->EndPos.y, to.z, 0.3f);
}

TEST_F(ClickEndToEndTest, ATargetOutOfViewStaysHeldAndItsKillDropsIt) {
    config.NpcCount = 1;
    config.NpcSpeed = 1.0f;
    config.AoiRadius = 40.0f;
    Start();
    NetworkShipController* own = Own();
    QELT::Input::ShipTargetingSystem* targeting = Targeting();
    ASSERT_NE(targeting, nullptr);
    targeting->EnableAutoAttack(false);
    // The server's one patrol sails across (60, 0); the own ship starts at the
    // origin, out of its view, and sails close.
    ASSERT_EQ(Npc(), nullptr);
    own->SetDestination({40.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Until([&] { return Npc() != nullptr; }, 30.0)) << log.AllText();
    const std::int32_t id = Npc()->networkPlayerId;
    targeting->SetTargetById(id);
    ASSERT_TRUE(Until([&] { return targeting->GetCurrentTarget() != nullptr; }));

    // Away beyond the area of interest: the ship leaves the view, the selection stays.
    const engine::Vector3 home = own->GetObject().Position();
    const engine::Vector3 away = home + (home - targeting->GetCurrentTarget()->GetObject().Position()).Normalized() * 60.0f;
    own->SetDestination(away);
    ASSERT_TRUE(Until([&] { return Entities()->GetEntity(id) == nullptr; }, 30.0)) << log.AllText();
    stepper->Step();
    EXPECT_TRUE(targeting->HasTarget());
    EXPECT_EQ(targeting->GetCurrentTarget(), nullptr);
    EXPECT_FALSE(targeting->TargetRing()->ActiveSelf());

    // Back: it returns with its ship and its ring; the auto attack sinks it and the kill drops it.
    own->SetDestination(home);
    ASSERT_TRUE(Until([&] { return targeting->GetCurrentTarget() != nullptr; }, 30.0)) << log.AllText();
    EXPECT_TRUE(targeting->TargetRing()->ActiveSelf());
    targeting->EnableAutoAttack(true);
    ASSERT_TRUE(Until([&] {
        NetworkShipController* npc = Entities()->GetEntity(id);
        if (npc && !own->IsMoving() && !own->IsInAttackRange(npc)) own->SetDestination(npc->GetObject().Position());
        return !targeting->HasTarget();
    }, 60.0)) << log.AllText();
}

}  // namespace
