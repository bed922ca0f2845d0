#pragma once
// A local server on a loopback port and scripted clients that talk to it,
// stepped from the test thread. The server clock is the fixture's `now`, which
// tests move by hand to run the queue and logout timers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/GuildPackets.h"
#include "protocol/PacketType.h"
#include "protocol/SessionPackets.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServer.h"
#include "testing/ScriptedClient.h"

namespace QELT::Testing::TestSupport {

using namespace QELT::Server;

namespace Packets = QELT::Network::Packets;
using QELT::Network::PacketType;

inline LocalServerConfig BaseConfig() {
    LocalServerConfig config;
    config.NpcCount = 2;
    config.LogoutCountdownMs = 3000;
    config.PasswordResetCode.clear();
    LocalAccountSeed dev;
    dev.Email = "dev@localhost";
    dev.Password = "dev-password";
    dev.Nickname = "Developer";
    dev.PlayerId = 1;
    dev.Level = 10;
    config.Accounts.push_back(dev);
    LocalAccountSeed second;
    second.Email = "second@localhost";
    second.Password = "second-password";
    second.Nickname = "Second";
    second.PlayerId = 2;
    config.Accounts.push_back(second);
    return config;
}

// The player ids of a roster, in its order.
inline std::vector<std::int32_t> MemberIds(const std::vector<Packets::GuildMemberEntry>& members) {
    std::vector<std::int32_t> ids;
    for (const auto& member : members) ids.push_back(member.PlayerId);
    return ids;
}

class LocalServerFixture : public ::testing::Test {
protected:
    LocalServerConfig config = BaseConfig();
    std::unique_ptr<LocalServer> server;
    std::int64_t now = LocalServer::SystemNowMs();
    std::vector<std::pair<std::string, std::string>> resetCodes;

    void StartServer() {
        LocalServerOptions options;
        options.ResetCodeSink = [this](const std::string& email, const std::string& code) {
            resetCodes.emplace_back(email, code);
        };
        server = std::make_unique<LocalServer>(config, std::move(options));
        ASSERT_TRUE(server->Start(0));
        ASSERT_NE(server->Port(), 0);
    }

    std::function<void()> Pump() {
        return [this] {
            server->Tick(now);
            server->Poll();
        };
    }

    bool Step(ScriptedClient& client, const std::function<bool()>& done) { return client.StepUntil(done, Pump()); }

    template <class Type>
    bool WaitFor(ScriptedClient& client, Type type) {
        return Step(client, [&] { return client.HasReceived(type); });
    }

    // Connected with a ready secure channel.
    void Secure(ScriptedClient& client) {
        ASSERT_TRUE(client.Connect(server->Port()));
        ASSERT_TRUE(Step(client, [&] { return client.IsConnected(); }));
        client.SendHello();
        ASSERT_TRUE(Step(client, [&] { return client.IsChannelReady() || client.HelloRefusal().has_value(); }));
        ASSERT_FALSE(client.HelloRefusal().has_value()) << *client.HelloRefusal();
    }

    Packets::LoginResponse Login(ScriptedClient& client, const std::string& email, const std::string& password,
                                 bool rememberMe = false, const std::string& acceptTerms = {}) {
        Packets::PlayerLoginRequest request;
        request.Email = email;
        request.Password = password;
        request.RememberMe = rememberMe;
        request.AcceptTermsVersion = acceptTerms;
        client.Send(PacketType::PlayerLoginRequest, request);
        return AwaitLogin(client);
    }

    Packets::LoginResponse AwaitLogin(ScriptedClient& client) {
        EXPECT_TRUE(WaitFor(client, PacketType::LoginResponse));
        return client.Take<Packets::LoginResponse>(PacketType::LoginResponse).value_or(Packets::LoginResponse{});
    }

    // Logged in as the development account and in the world.
    std::uint64_t EnterWorld(ScriptedClient& client, const std::string& email = "dev@localhost",
                             const std::string& password = "dev-password") {
        Secure(client);
        const auto login = Login(client, email, password);
        EXPECT_TRUE(login.Success);
        EXPECT_TRUE(WaitFor(client, PacketType::PlayerShipDataResponse));
        Packets::PlayerReadyRequest ready;
        ready.SessionToken = login.SessionToken;
        client.Send(PacketType::PlayerReady, ready);
        if (config.AoiRadius > 0.0f) {
            Barrier(client);  // only the patrols in view come, perhaps none
        } else {
            EXPECT_TRUE(Step(client, [&] { return CountOf(client, PacketType::EntityEnterAOI) >= config.NpcCount; }));
        }
        return login.SessionToken;
    }

    // Everything the server sent before this round trip has arrived after it
    // (reliable-ordered delivery): the reset-code request is answered in every
    // state of the channel.
    void Barrier(ScriptedClient& client) {
        Packets::PasswordResetCodeRequest request;
        request.Email = "nobody@localhost";
        client.Send(PacketType::PasswordResetCodeRequest, request);
        ASSERT_TRUE(WaitFor(client, PacketType::PasswordResetCodeResponse));
        client.TakeMessage(static_cast<std::uint16_t>(PacketType::PasswordResetCodeResponse));
    }

    static int CountOf(const ScriptedClient& client, PacketType type) {
        int count = 0;
        for (const auto& message : client.Received()) count += message.Type == static_cast<std::uint16_t>(type);
        return count;
    }
};

}  // namespace QELT::Testing::TestSupport
