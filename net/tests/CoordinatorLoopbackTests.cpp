// The session coordinator against the local development server over real
// loopback UDP (ENet): from the login screen's start to the own ship in the world.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/SecretStore.h"
#include "input/SettingsData.h"
#include "net/ClientConfig.h"
#include "net/ClientSessionCoordinator.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "net/PacketLossMeter.h"
#include "net/Scenes.h"
#include "testing/LocalServer.h"
#include "testing/LocalServerConfig.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::NetworkClient;

// Takes a login through the real coordinator, network client and ENet transport to a development
// server running in the same process. The fixture replaces the stored preferences and secrets with
// in-memory ones, starts the server and loads the login scene; the test then drives both ends from
// one thread through Until. Much of the state is static, so TearDown has to put it back for the
// tests that follow.
class CoordinatorLoopbackTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::unique_ptr<QELT::Testing::LocalServer> server;

    void SetUp() override {
        engine::Application::SetVersion("1.2.3");
        engine::Preferences::SetInstance(std::make_shared<engine::MemoryPreferenceStore>());
        engine::SecretStore::SetInstance(std::make_shared<engine::MemorySecretStore>());
        QELT::Network::ClientConfig::SetCurrent(
            QELT::Network::ClientConfig::Load(QELT::Network::ClientConfig::DefaultPath()));
        QELT::Testing::LocalServerConfig config;
        config.ListenAddress = "127.0.0.1";
        config.NpcCount = 0;
        QELT::Testing::LocalAccountSeed account;
        account.Email = "dev@localhost";
        account.Password = "dev-password";
        account.Nickname = "Developer";
        account.PlayerId = 1;
        config.Accounts.push_back(account);
        // Assigned before the start is asserted, because TearDown runs even when SetUp fails and
        // uses this pointer.
        server = std::make_unique<QELT::Testing::LocalServer>(config);
        // Port 0 lets the system choose a free port; the test reads the real one from Port().
        ASSERT_TRUE(server->Start(0)) << log.AllText();

        NetworkClient::ResetTransportFactory();  // ENet
        QELT::RegisterScenes();
        engine::SceneManager::LoadScene(QELT::LoginSceneName);
        // A step of zero time lets the requested scene come up, so that the test can find its
        // coordinator.
        eng.Step(0.0);
    }

    void TearDown() override {
        // The client's objects go first, while the server and the static services they may use
        // still exist.
        engine::Engine::DestroyAllObjects();
        // The test has already stopped the server by itself, so a second Stop must do no harm.
        server->Stop();
        NetworkClient::SetLocalAuthority(nullptr);
        NetworkClient::SetSessionProfileRecorder(nullptr);
        QELT::Network::NetworkTime::Reset();
        QELT::Network::PacketLossMeter::Reset();
        QELT::Input::SettingsData::ResetForTests();
        QELT::Network::ClientConfig::SetCurrent({});
        engine::Preferences::SetInstance(nullptr);
        engine::SecretStore::SetInstance(nullptr);
    }

    // Steps server and client on real time until pred holds; at most 8 s.
    template <class Pred>
    bool Until(Pred pred) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        // Neither end runs by itself: each round polls and ticks the server, then steps the
        // client. The short sleep gives the loopback datagrams time to arrive without spinning the
        // processor.
        while (std::chrono::steady_clock::now() < deadline) {
            server->Poll();
            server->Tick(QELT::Testing::LocalServer::SystemNowMs());
            eng.Step(0.01);
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last look after the deadline, so a condition that came true late still counts.
        return pred();
    }
};

TEST_F(CoordinatorLoopbackTest, LoginFromTheLoginSceneIntoTheWorld) {
    ClientSessionCoordinator* coord = ClientSessionCoordinator::Instance();
    ASSERT_NE(coord, nullptr);
    std::vector<ClientSessionState> states;
    // Subscribed before the login starts, or the first state, Connecting, would be missed.
    coord->OnStateChanged.Subscribe([&](ClientSessionState s) { states.push_back(s); });
    coord->StartLogin("dev@localhost", "dev-password", "127.0.0.1", server->Port(), false);
    ASSERT_TRUE(Until([&] { return coord->State() == ClientSessionState::GameplayReady; })) << log.AllText();
    EXPECT_EQ(states.front(), ClientSessionState::Connecting);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainScene");
    auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
    ASSERT_NE(entities, nullptr);
    ASSERT_NE(entities->LocalPlayer(), nullptr);
    // Matches the PlayerId seeded for the account in SetUp.
    EXPECT_EQ(entities->LocalPlayer()->networkPlayerId, 1);
    EXPECT_TRUE(entities->LocalPlayer()->IsReadyToPlay());
    // The password was passed in as plain text and must not turn up in any captured log line.
    EXPECT_EQ(log.AllText().find("dev-password"), std::string::npos);

    // The server's end of the session returns the coordinator to the login scene.
    server->Stop();
    // Until goes on polling and ticking the stopped server, so both calls have to tolerate that
    // state.
    ASSERT_TRUE(Until([&] { return coord->State() == ClientSessionState::LoginIdle; })) << log.AllText();
    // The state changes before the scene is compared; one more step lets a pending scene load
    // finish.
    eng.Step(0.01);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LoginScene");
}

}  // namespace
