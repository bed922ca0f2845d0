#pragma once
// Two players on loopback (ENet) against the local server: the whole client
// (scenes, network client, coordinator, stores) as the development account
// and a scripted client as the second account, with no computer-controlled
// ships. Each wait is bounded in real time; no password reaches the log.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "protocol/SessionPackets.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/tests/LocalServerTestSupport.h"
#include "server/tests/LoopbackLogin.h"
#include "session/ClientSessionCoordinator.h"
#include "content/Scenes.h"
#include "state/GuildClientState.h"
#include "testing/EndToEnd.h"
#include "testing/ScriptedClient.h"

namespace QELT::Testing::TestSupport {

using namespace QELT::Server;

class TwoPlayerEndToEndTest : public ::testing::Test {
protected:
    static constexpr double Limit = 5.0;  // seconds of real time for any one wait

    engine::TestEngine eng;
    engine::LogCapture log;
    EnglishTexts english;
    std::unique_ptr<ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<RealTimeStepper> stepper;
    ScriptedClient second;
    std::int32_t secondId = 0;
    std::uint64_t secondToken = 0;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        State::GuildClientState::Reset();
        env = std::make_unique<ClientEnvironment>();
        LocalServerConfig config = BaseConfig();
        config.NpcCount = 0;
        Configure(config);
        server = std::make_unique<LocalServer>(config);
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<RealTimeStepper>(eng, server.get());
        engine::SceneManager::LoadScene(std::string(LoginSceneName));
        stepper->Step();
        ASSERT_NE(Network::ClientSessionCoordinator::Instance(), nullptr);
    }
    void TearDown() override {
        second.Disconnect();
        env.reset();
        if (server) server->Stop();
        State::GuildClientState::Reset();
        for (const char* secret : {"dev-password", "second-password"})
            EXPECT_EQ(log.AllText().find(secret), std::string::npos) << secret;
    }

    // Changes the server's configuration before it starts.
    virtual void Configure(LocalServerConfig&) {}

    // Takes what the second player received since the last poll (after its Poll).
    virtual void OnSecondPolled() {}

    // Steps the client's frames, the server and the scripted client until pred holds.
    bool Until(const std::function<bool()>& pred, double seconds = Limit) {
        return stepper->Until(
            [&] {
                second.Poll();
                OnSecondPolled();
                return pred();
            },
            seconds);
    }

    // The client through the whole login to GameplayReady, then the second player logged in.
    void LogInBoth() {
        Network::ClientSessionCoordinator::Instance()->StartLogin("dev@localhost", "dev-password", "127.0.0.1",
                                                                  server->Port(), false);
        ASSERT_TRUE(Until([] {
            return Network::ClientSessionCoordinator::Instance()->State() == Network::ClientSessionState::GameplayReady;
        })) << log.AllText();

        ASSERT_TRUE(second.Connect(server->Port()));
        ASSERT_TRUE(Until([&] { return second.IsConnected(); }));
        second.SendHello();
        ASSERT_TRUE(Until([&] { return second.IsChannelReady(); }));
        Network::Packets::PlayerLoginRequest login;
        login.Email = "second@localhost";
        login.Password = "second-password";
        second.Send(Network::PacketType::PlayerLoginRequest, login);
        ASSERT_TRUE(Until([&] { return second.HasReceived(Network::PacketType::LoginResponse); }));
        const auto response = second.Take<Network::Packets::LoginResponse>(Network::PacketType::LoginResponse);
        ASSERT_TRUE(response && response->Success);
        secondId = response->PlayerId;
        secondToken = response->SessionToken;
    }
};

}  // namespace QELT::Testing::TestSupport
