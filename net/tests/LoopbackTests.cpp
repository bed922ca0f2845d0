// The client against the local development server over real loopback UDP
// (ENet): the built-in pinned development key, the signed handshake, a login,
// a logout, LAN discovery on loopback and a sealed kick.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "input/SettingsData.h"
#include "net/ClientConfig.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "net/PacketLossMeter.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"

namespace {

using QELT::Network::NetworkClient;

// Runs a real server and a real client in one thread. SetUp starts the server on a free port and
// creates the client, and Until drives both in turn, so nothing moves on either side unless a test
// is waiting in it.
class LoopbackTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the log and the server.
    engine::TestEngine eng;
    engine::LogCapture log;
    std::unique_ptr<QELT::Server::LocalServer> server;
    NetworkClient* client = nullptr;

    void SetUp() override {
        engine::Application::SetVersion("1.2.3");
        engine::SceneManager::RegisterScene("LoginScene", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("MainScene", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("LoginScene");
        // A step of zero seconds lets the requested scene become active without moving the
        // engine's clock.
        eng.Step(0.0);
        // The shipped client configuration: loopback broadcast, built-in pinned keys.
        QELT::Network::ClientConfig::SetCurrent(
            QELT::Network::ClientConfig::Load(QELT::Network::ClientConfig::DefaultPath()));
        // Stops the test before any query goes out if the configuration would broadcast beyond
        // this machine.
        ASSERT_EQ(QELT::Network::ClientConfig::Current().broadcastAddress, "127.0.0.1");

        QELT::Server::LocalServerConfig config;
        config.ListenAddress = "127.0.0.1";
        // Fifty milliseconds keeps the logout far below the limit in Until.
        config.LogoutCountdownMs = 50;
        config.NpcCount = 0;
        QELT::Server::LocalAccountSeed account;
        account.Email = "dev@localhost";
        account.Password = "dev-password";
        account.Nickname = "Developer";
        account.PlayerId = 1;
        config.Accounts.push_back(account);
        server = std::make_unique<QELT::Server::LocalServer>(config);
        // Port 0 lets the system pick a free one, so runs side by side don't collide. The tests
        // therefore ask Port() for the number.
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        ASSERT_NE(server->Port(), 0);

        // The factory is shared by the whole process and may still be set to another transport, so
        // it is reset before the client is created.
        NetworkClient::ResetTransportFactory();  // ENet
        engine::Object* root = engine::Object::Create("NetworkRoot");
        client = root->AddComponent<NetworkClient>();
    }

    void TearDown() override {
        // The client goes first, while its server is still running. The calls after Stop put back
        // shared state that would otherwise carry over into the next test.
        engine::Engine::DestroyAllObjects();
        server->Stop();
        NetworkClient::SetLocalAuthority(nullptr);
        QELT::Network::NetworkTime::Reset();
        QELT::Network::PacketLossMeter::Reset();
        QELT::Input::SettingsData::ResetForTests();
        QELT::Network::ClientConfig::SetCurrent({});
    }

    // Steps server and client on real time until pred holds; at most 8 s.
    template <class Pred>
    bool Until(Pred pred) {
        // The limit is on the wall clock, while the engine moves 10 ms a round whatever the real
        // time. With a pause of only 2 ms, engine time can run ahead of it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < deadline) {
            // The server goes first, so what the client sent in the last round is dealt with
            // before the client steps again. The condition is checked after both have moved.
            server->Poll();
            server->Tick(QELT::Server::LocalServer::SystemNowMs());
            eng.Step(0.01);
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last look, in case the condition came true just as the time ran out.
        return pred();
    }
};

TEST_F(LoopbackTest, HandshakeLoginAndLogoutOverEnet) {
    client->ConnectToServer("127.0.0.1", server->Port());
    ASSERT_TRUE(Until([&] { return client->Signals().ChannelReady; })) << log.AllText();
    EXPECT_TRUE(log.Contains("[NetworkClient] Bezpieczny kanał ustalony — odcisk "));
    // Number 0 is the index of the pinned key that matched, counted from zero.
    EXPECT_TRUE(log.Contains(", klucz serwera #0"));

    client->SendLogin("dev@localhost", "dev-password", false, std::nullopt);
    // Waits for the response itself and not for its success, so that a refused login fails on the
    // next line with the server's message instead of running into the time limit.
    ASSERT_TRUE(Until([&] { return client->Signals().LoginResponse.has_value(); })) << log.AllText();
    ASSERT_TRUE(client->Signals().LoginResponse->Success) << client->Signals().LoginResponse->ErrorMessage;
    EXPECT_TRUE(client->IsAuthenticated());
    EXPECT_EQ(client->LocalPlayerId(), 1);

    // Latency samples arrive from the transport's pings.
    ASSERT_TRUE(Until([&] { return client->CurrentPing() >= 0; }));

    int complete = 0;
    client->OnLogoutComplete.Subscribe([&] { ++complete; });
    ASSERT_TRUE(client->SendLogoutRequest(QELT::Network::NetworkTime::StampNowMs()));
    // Waits for the server's countdown to end. The client stays connected until the explicit
    // Disconnect that follows.
    ASSERT_TRUE(Until([&] { return complete == 1; })) << log.AllText();
    client->Disconnect();
    EXPECT_FALSE(client->IsConnected());
    // Searches everything captured since SetUp, from both the client and the server, since either
    // could have written the password to the log.
    EXPECT_EQ(log.AllText().find("dev-password"), std::string::npos);
}

TEST_F(LoopbackTest, LanDiscoveryOnLoopbackFindsTheServer) {
    client->ConnectToServer("localhost", server->Port());
    EXPECT_TRUE(client->IsDiscoveringLan());
    ASSERT_TRUE(Until([&] { return client->Signals().ChannelReady; })) << log.AllText();
    EXPECT_TRUE(log.Contains("[NetworkClient] Serwer LOCAL odpowiedział z 127.0.0.1 — łączę."));
}

TEST_F(LoopbackTest, ASealedKickFromTheServerIsObeyed) {
    client->ConnectToServer("127.0.0.1", server->Port());
    ASSERT_TRUE(Until([&] { return client->Signals().ChannelReady; }));
    client->SendLogin("dev@localhost", "dev-password", false, std::nullopt);
    ASSERT_TRUE(Until([&] { return client->IsAuthenticated(); }));
    // Moves away from LoginScene first, so that the return to it at the end can only come from the
    // kick.
    engine::SceneManager::LoadScene("MainScene");
    eng.Step(0.01);
    bool kicked = false;
    // The kick is handed to the server to run, so its result is read only after the wait. The 1 is
    // the PlayerId of the account seeded in SetUp.
    server->Post(
        [&](QELT::Server::LocalServer& s) { kicked = s.Kick(1, QELT::Server::KickReason::LoggedInElsewhere); });
    ASSERT_TRUE(Until([&] { return client->WasKickedElsewhere(); })) << log.AllText();
    EXPECT_TRUE(kicked);
    EXPECT_TRUE(log.Contains("[NetworkClient] Kicked: account logged in elsewhere — loading LoginScene"));
    // The kick only asks for the load; one more step makes sure that LoginScene has become active.
    eng.Step(0.01);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "LoginScene");
}

}  // namespace
