// The local server under one client's flood and hostile text, over loopback
// with scripted clients: chat lines are limited per player with a notice to the
// sender, and control characters never travel in a line.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/transport/EnetTransport.h"

#include "protocol/ChatPackets.h"
#include "protocol/CombatPackets.h"
#include "server/LocalServerChat.h"
#include "server/LocalServerSessions.h"
#include "server/tests/LocalServerTestSupport.h"

namespace QELT::Testing::TestSupport {
namespace {

using Packets::ChatCategory;
using Packets::ChatChannel;

class LocalServerFloodTest : public LocalServerFixture {
protected:
    ScriptedClient dev;
    ScriptedClient second;

    void BothInWorld() {
        StartServer();
        EnterWorld(dev);
        EnterWorld(second, "second@localhost", "second-password");
        Barrier(dev);
        Drain(dev);
        Drain(second);
    }
    void Say(const std::string& text, ChatChannel channel = ChatChannel::Global) {
        Packets::ChatMessageRequest request;
        request.Text = text;
        request.Channel = channel;
        dev.Send(PacketType::ChatMessageRequest, request);
    }
    // Every chat line the client has been sent so far.
    std::vector<Packets::ChatMessageBroadcast> Drain(ScriptedClient& client) {
        Barrier(client);
        std::vector<Packets::ChatMessageBroadcast> lines;
        while (auto line = client.Take<Packets::ChatMessageBroadcast>(PacketType::ChatMessageBroadcast))
            lines.push_back(*line);
        return lines;
    }
    static std::vector<Packets::ChatMessageBroadcast> Of(const std::vector<Packets::ChatMessageBroadcast>& lines,
                                                         ChatCategory category) {
        std::vector<Packets::ChatMessageBroadcast> out;
        for (const auto& line : lines)
            if (line.Category == category) out.push_back(line);
        return out;
    }
};

// A burst beyond the allowance reaches the others only up to it; the sender is
// told once per burst; the allowance comes back with time.
TEST_F(LocalServerFloodTest, ChatLinesAreLimitedPerPlayerAndTheSenderIsTold) {
    BothInWorld();
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 40; ++i) Say("fala " + std::to_string(i));
    Barrier(dev);
    const auto heard = Of(Drain(second), ChatCategory::Player);
    ASSERT_EQ(heard.size(), LocalServerChat::ChatBurstLines);
    EXPECT_EQ(heard.front().VisibleText, "fala 0");
    const auto own = Drain(dev);
    EXPECT_EQ(Of(own, ChatCategory::Player).size(), LocalServerChat::ChatBurstLines);
    const auto notices = Of(own, ChatCategory::System);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].LocKey, LocalServerChat::SlowDownKey);

    // Another player's allowance is its own.
    Packets::ChatMessageRequest other;
    other.Text = "druga";
    second.Send(PacketType::ChatMessageRequest, other);
    EXPECT_EQ(Of(Drain(second), ChatCategory::Player).size(), 1u);

    now += static_cast<std::int64_t>(LocalServerChat::ChatBurstLines) * LocalServerChat::ChatRefillMs;
    for (int i = 0; i < 3; ++i) Say("znowu " + std::to_string(i));
    Barrier(dev);
    const auto later = Of(Drain(second), ChatCategory::Player);
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(later.back().VisibleText, "znowu 2");
}

// Control characters (C0 with line breaks, DEL, C1, the line separators and
// the bidirectional overrides) are taken out of a line;
// a line of nothing else is not sent at all.
TEST_F(LocalServerFloodTest, ControlCharactersNeverTravelInALine) {
    BothInWorld();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        std::string sent, heard;
    } cases[] = {
        {"raz\ndwa", "razdwa"},
        {"a\x1b[31mb\x07", "a[31mb"},
        {std::string("x\0y", 3), "xy"},
        {"c\xc2\x9b"
         "d\x7f"
         "e\r\tf",
         "cdef"},
        {"l\xe2\x80\xae"
         "r\xe2\x81\xa6"
         "s\xe2\x80\xa8t",
         "lrst"},
        {"zażółć", "zażółć"},
    };
    for (const auto& c : cases) {
        Say(c.sent);
        Barrier(dev);
        now += 60000;  // the allowance is not what this is about
    }
    Say("\n\x1b\xc2\x85");
    Barrier(dev);
    const auto heard = Of(Drain(second), ChatCategory::Player);
    ASSERT_EQ(heard.size(), std::size(cases));
    for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i].VisibleText, cases[i].heard) << i;
}

// New accounts from one address: a few within the window, then RateLimited
// until the window has passed.
TEST_F(LocalServerFloodTest, RegistrationsFromOneAddressAreLimited) {
    StartServer();
    std::vector<Packets::RegisterErrorCode> codes;
    const auto registerOne = [&](int i) {
        ScriptedClient client;
        Secure(client);
        Packets::RegisterAccountRequest request;
        request.Email = "nowy" + std::to_string(i) + "@localhost";
        request.Nickname = "Nowy" + std::to_string(i);
        request.Password = "long-enough-pw";
        client.Send(PacketType::RegisterAccountRequest, request);
        ASSERT_TRUE(WaitFor(client, PacketType::RegisterAccountResponse));
        codes.push_back(client.Take<Packets::RegisterAccountResponse>(PacketType::RegisterAccountResponse)->ErrorCode);
    };
    const std::size_t allowed = LocalServerSessions::MaxRegistrationsPerAddress;
    for (std::size_t i = 0; i < allowed + 3; ++i) registerOne(static_cast<int>(i));
    ASSERT_EQ(codes.size(), allowed + 3);
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], i < allowed ? Packets::RegisterErrorCode::None : Packets::RegisterErrorCode::RateLimited)
            << i;
    now += LocalServerSessions::RegistrationWindowMs;
    registerOne(100);
    EXPECT_EQ(codes.back(), Packets::RegisterErrorCode::None);
}

// Boosts sent as fast as one client can: the one that starts a boost reaches
// the other players; those within its cooldown are confirmed to the sender only.
TEST_F(LocalServerFloodTest, ABoostFloodReachesOthersOncePerCooldown) {
    BothInWorld();
    ASSERT_FALSE(HasFatalFailure());
    Packets::SpeedBoostCommand boost;
    boost.PlayerId = 1;
    boost.Duration = 5.0f;
    for (int i = 0; i < 300; ++i) dev.Send(PacketType::SpeedBoostCommand, boost);
    Barrier(dev);
    Barrier(second);
    EXPECT_EQ(CountOf(second, PacketType::SpeedModifierUpdate), 1);
    EXPECT_EQ(CountOf(dev, PacketType::SpeedModifierUpdate), 300);
}

// Messages the server has no handler for, and lines on a channel it does not
// know, are warned at the 1st, 2nd, 4th ... one, not once each.
TEST_F(LocalServerFloodTest, PerMessageWarningsThinOut) {
    engine::LogCapture log;
    BothInWorld();
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 500; ++i) dev.Send(static_cast<PacketType>(65000), Packets::ChatMessageRequest{});
    for (int i = 0; i < 500; ++i) {
        Say("?", static_cast<ChatChannel>(9));
        if (i % 5 == 4) {
            Barrier(dev);
            now += 5 * LocalServerChat::ChatRefillMs;  // within the line allowance
        }
    }
    Barrier(dev);
    std::size_t unhandled = 0, unknownChannel = 0;
    for (const auto& entry : log.Entries()) {
        unhandled += entry.text.find("No handler for packet type 65000") != std::string::npos;
        unknownChannel += entry.text.find("Chat line on unknown channel 9") != std::string::npos;
    }
    EXPECT_GE(unhandled, 1u);
    EXPECT_LE(unhandled, 10u);
    EXPECT_GE(unknownChannel, 1u);
    EXPECT_LE(unknownChannel, 10u);
}

// Connections that reopen as soon as they are closed: eight from the owner's own
// address and eight from each of 40 other loopback addresses (320, more than
// the server holds), half of them through the secure handshake. The owner
// still connects, logs in and stays: it takes the place of one that had its
// time to log in and did not, the reopened ones only displace each other, and
// connections that have logged in are never the ones to make way.
TEST_F(LocalServerFloodTest, TheOwnerLogsInWhileReopeningConnectionsHoldTheServer) {
    StartServer();
    struct Holder {
        std::string address;
        bool hello = false;
        std::unique_ptr<ScriptedClient> client;
        int opened = 0;
    };
    std::vector<Holder> holders;
    for (int a = 0; a <= 40; ++a) {
        for (int i = 0; i < LocalServer::MaxConnectionsPerAddress; ++i)
            holders.push_back({a == 0 ? "127.0.0.1" : "127.0.0." + std::to_string(a + 1), i % 2 == 0, nullptr});
    }
    const auto open = [&](Holder& h) {
        const std::string address = h.address;
        h.client = std::make_unique<ScriptedClient>([address](auto listener, engine::transport::TransportSettings s) {
            s.localAddress = address;
            return engine::transport::CreateEnetClient(std::move(listener), std::move(s));
        });
        h.client->Connect(server->Port());
        ++h.opened;
    };
    const auto pump = [&] {
        server->Tick(now);
        server->Poll();
        for (Holder& h : holders) {
            if (!h.client || h.client->IsDisconnected()) {
                open(h);
                continue;
            }
            h.client->Poll();
            if (h.hello && h.client->IsConnected() && !h.client->Session() && !h.client->HelloRefusal()) {
                h.client->SendHello();
                h.hello = false;  // once per connection
            }
        }
    };
    for (int i = 0; i < 100 && server->ConnectionCount() < static_cast<std::size_t>(LocalServer::MaxConnections); ++i) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(server->ConnectionCount(), static_cast<std::size_t>(LocalServer::MaxConnections - 8));
    now += LocalServer::ConnectionGraceMs;  // the holders have had their time

    ScriptedClient owner;
    ASSERT_TRUE(owner.Connect(server->Port()));
    ASSERT_TRUE(owner.StepUntil([&] { return owner.IsConnected(); }, pump, 5000));
    owner.SendHello();
    ASSERT_TRUE(owner.StepUntil([&] { return owner.IsChannelReady(); }, pump, 5000));
    Packets::PlayerLoginRequest request;
    request.Email = "dev@localhost";
    request.Password = "dev-password";
    owner.Send(PacketType::PlayerLoginRequest, request);
    ASSERT_TRUE(owner.StepUntil([&] { return owner.HasReceived(PacketType::LoginResponse); }, pump, 5000));
    EXPECT_TRUE(owner.Take<Packets::LoginResponse>(PacketType::LoginResponse)->Success);
    // Logged in, it is never the one to make way, however long the flood goes on.
    for (int i = 0; i < 20; ++i) pump();
    EXPECT_FALSE(owner.IsDisconnected());
    EXPECT_TRUE(server->IsOnline(1));
    int reopened = 0;
    for (const Holder& h : holders) reopened += h.opened - 1;
    EXPECT_GT(reopened, 0);
    EXPECT_LE(server->ConnectionCount(), static_cast<std::size_t>(LocalServer::MaxConnections));
}

}  // namespace
}  // namespace QELT::Testing::TestSupport
