// Movement sends: MoveCommand through the client's unreliable path, checked
// byte by byte at a scripted server, and the player-activity report.
#include <gtest/gtest.h>

#include "net/tests/NetTestSupport.h"
#include "protocol/tests/WireTestUtil.h"
#include "state/MovementClientState.h"

namespace {

using QELT::Network::PacketType;
using QELT::State::MovementClientState;

class MovementClientStateTest : public nettest::NetClientTest {};

TEST_F(MovementClientStateTest, MoveGoesOutUnreliableOnStreamOneWithTheTableLayout) {
    LoginReady();
    int activity = 0;
    client->OnPlayerActivitySent.Subscribe([&] { ++activity; });

    MovementClientState::SendMove({1.5f, -2.0f}, {10.0f, 20.25f}, 6.5f, 1704067200123ull, true);
    MovementClientState::SendMove({0.0f, 0.0f}, {1.0f, 1.0f}, 2.0f, 0, false);
    EXPECT_EQ(activity, 1);
    Frames(3);

    std::vector<nettest::Received> moves;
    for (const auto& r : server->received) {
        if (r.type == static_cast<std::uint16_t>(PacketType::MoveCommand)) moves.push_back(r);
    }
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_TRUE(moves[0].sealed);
    EXPECT_EQ(moves[0].stream, 1);
    EXPECT_EQ(moves[0].method, engine::transport::DeliveryMethod::Unreliable);
    QELT::Network::Packets::Testing::Le expected;
    expected.F32(1.5f).F32(-2.0f).F32(10.0f).F32(20.25f).F32(6.5f).U64(1704067200123ull);
    EXPECT_EQ(moves[0].body, expected.bytes);
}

TEST_F(MovementClientStateTest, WithoutASessionNothingIsSentButTheActivityCounts) {
    int activity = 0;
    client->OnPlayerActivitySent.Subscribe([&] { ++activity; });
    ConnectReady();  // a channel, but not logged in
    MovementClientState::SendMove({0.0f, 0.0f}, {1.0f, 1.0f}, 2.0f, 5, true);
    Frames(3);
    EXPECT_EQ(server->CountOf(PacketType::MoveCommand), 0);
    EXPECT_EQ(activity, 1);  // the client exists: the activity is still the player's

    engine::Engine::DestroyAllObjects();
    ASSERT_EQ(QELT::Network::NetworkClient::Instance(), nullptr);
    MovementClientState::SendMove({0.0f, 0.0f}, {1.0f, 1.0f}, 2.0f, 5, true);  // no client: nothing at all
}

}  // namespace
