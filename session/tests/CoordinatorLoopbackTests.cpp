// The session coordinator against the local development server over real
// loopback UDP (ENet): from the login scene's start to the own ship in the
// world, and back to the login scene when the server goes away.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "input/CameraController.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "content/Scenes.h"
#include "testing/EndToEnd.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;

// Starts the server and loads the login scene for each test. The stepper gets a raw pointer to the
// server, and as members are destroyed in reverse order of declaration, it goes before the server
// does.
class CoordinatorLoopbackTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Testing::ClientEnvironment environment;
    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override {
        QELT::Server::LocalServerConfig config;
        config.ListenAddress = "127.0.0.1";
        config.NpcCount = 0;
        QELT::Server::LocalAccountSeed account;
        account.Email = "dev@localhost";
        account.Password = "dev-password";
        account.Nickname = "Developer";
        // The world later reports this id as the own ship's networkPlayerId, so the test's
        // expected value of 1 must change with it.
        account.PlayerId = 1;
        config.Accounts.push_back(account);
        server = std::make_unique<QELT::Server::LocalServer>(config);
        // Port 0 leaves the choice of a free port to the system; the test reads the result from
        // Port(). A failure here skips the test body but still runs TearDown, which is why the
        // server object must exist by now.
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        engine::SceneManager::LoadScene(QELT::LoginSceneName);
        // A frame of zero length lets the scene load take effect before the test asks for the
        // coordinator instance.
        eng.Step(0.0);
    }

    // The test has already stopped the server on its normal path, so Stop must accept a second
    // call.
    void TearDown() override { server->Stop(); }
};

TEST_F(CoordinatorLoopbackTest, LoginFromTheLoginSceneIntoTheWorldAndBack) {
    ClientSessionCoordinator* coord = ClientSessionCoordinator::Instance();
    ASSERT_NE(coord, nullptr);
    std::vector<ClientSessionState> states;
    // Subscribed before StartLogin, so that states.front() is the first change the login causes.
    coord->OnStateChanged.Subscribe([&](ClientSessionState s) { states.push_back(s); });
    coord->StartLogin("dev@localhost", "dev-password", "127.0.0.1", server->Port(), false);
    ASSERT_TRUE(stepper->Until([&] { return coord->State() == ClientSessionState::GameplayReady; }, 8.0))
        << log.AllText();
    EXPECT_EQ(states.front(), ClientSessionState::Connecting);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainScene");
    auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
    ASSERT_NE(entities, nullptr);
    ASSERT_NE(entities->LocalPlayer(), nullptr);
    EXPECT_EQ(entities->LocalPlayer()->networkPlayerId, 1);
    EXPECT_TRUE(entities->LocalPlayer()->IsReadyToPlay());
    // The password must not show up anywhere in the captured log text.
    EXPECT_EQ(log.AllText().find("dev-password"), std::string::npos);
    // The scene's own camera took the own ship from its spawn and looks at it.
    QELT::Input::CameraController* view = QELT::Input::CameraController::Instance();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(engine::Camera::Main(), view->GetComponent<engine::Camera>());
    EXPECT_TRUE(view->IsLockedToShip());
    // Compares addresses: the camera must hold this very object, not one at an equal position.
    EXPECT_EQ(view->ShipTransform(), &entities->LocalPlayer()->GetObject());
    stepper->Step();
    const engine::Vector3 ship = entities->LocalPlayer()->GetObject().Position();
    EXPECT_NEAR(view->GetGroundFocus().x, ship.x, 1e-3f);
    EXPECT_NEAR(view->GetGroundFocus().z, ship.z, 1e-3f);

    // The server's end of the session returns the coordinator to the login scene.
    server->Stop();
    ASSERT_TRUE(stepper->Until([&] { return coord->State() == ClientSessionState::LoginIdle; }, 8.0)) << log.AllText();
    // One more frame after the state change, so that the scene switch has landed before its name
    // is checked.
    stepper->Step();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LoginScene");
}

}  // namespace
