// The world side of the local server over loopback: area-of-interest entries,
// trajectory segments answering move commands, patrols and other players.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <vector>

#include "server/LocalServerWorld.h"
#include "server/tests/LocalServerTestSupport.h"

namespace {

using namespace QELT::Server;
using namespace QELT::Testing;
using namespace QELT::Testing::TestSupport;

class LocalServerWorldTest : public LocalServerFixture {
protected:
    Packets::MoveCommand Move(float x, float y, float speed) {
        Packets::MoveCommand move;
        move.StartPos = {0.0f, 0.0f};
        move.EndPos = {x, y};
        move.Speed = speed;
        move.Timestamp = static_cast<std::uint64_t>(++stamp);
        return move;
    }
    std::int64_t stamp = now;
};

TEST_F(LocalServerWorldTest, ReadyBringsTheComputerControlledShipsIntoView) {
    config.NpcCount = 3;
    StartServer();
    ScriptedClient client;
    EnterWorld(client);
    std::vector<std::int32_t> ids;
    while (auto entry = client.Take<Packets::EntityEnterAOI>(PacketType::EntityEnterAOI)) {
        ids.push_back(entry->EntityId);
        EXPECT_LT(entry->EntityId, 0);
        EXPECT_EQ(entry->DisplayName, "Patrol " + std::to_string(-entry->EntityId));
        EXPECT_GT(entry->Speed, 0.0f);
        EXPECT_EQ(entry->CurrentHp, entry->MaxHp);
        EXPECT_TRUE(entry->Attackable);
        EXPECT_LT(entry->DesignId, 100000);  // a ship, not a structure
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{-1, -2, -3}));
}

// With an area-of-interest radius the patrols come into view and go out of it
// as they move. They patrol 20 units either side of a point 60 from the
// origin, so from the origin a radius of 61.5 sees them in the middle of their
// road (|s| < 13.5) and not at its ends.
TEST_F(LocalServerWorldTest, PatrolsEnterAndLeaveTheAreaOfInterestAsTheyMove) {
    config.NpcCount = 8;
    config.NpcSpeed = 20.0f;  // 40 units a leg: 2 s
    config.AoiRadius = 61.5f;
    StartServer();
    ScriptedClient client;
    EnterWorld(client);
    EXPECT_EQ(CountOf(client, PacketType::EntityEnterAOI), 0);  // every patrol starts at an end

    now += 1000;  // half way: all in view
    ASSERT_TRUE(Step(client, [&] { return CountOf(client, PacketType::EntityEnterAOI) == 8; }));
    EXPECT_EQ(CountOf(client, PacketType::EntityLeaveAOI), 0);
    // A resend request for a patrol in view is answered; the view itself is unchanged.
    Packets::AoiResyncRequest resync;
    resync.EntityIds = {-3};
    client.Send(PacketType::AoiResyncRequest, resync);
    ASSERT_TRUE(Step(client, [&] { return CountOf(client, PacketType::EntityEnterAOI) == 9; }));

    now += 1000;  // at the far ends: all gone, each once
    ASSERT_TRUE(Step(client, [&] { return CountOf(client, PacketType::EntityLeaveAOI) == 8; }));
    std::vector<std::int32_t> left;
    while (auto leave = client.Take<Packets::EntityLeaveAOI>(PacketType::EntityLeaveAOI))
        left.push_back(leave->EntityId);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::int32_t>{-8, -7, -6, -5, -4, -3, -2, -1}));
    // Out of view, a resend request brings nothing, and the turns are not sent.
    client.Send(PacketType::AoiResyncRequest, resync);
    Barrier(client);
    EXPECT_EQ(CountOf(client, PacketType::EntityEnterAOI), 9);
    const int segments = CountOf(client, PacketType::TrajectoryUpdate);
    now += 200;
    Barrier(client);
    EXPECT_EQ(CountOf(client, PacketType::TrajectoryUpdate), segments);

    now += 800;  // back in the middle on the way home
    ASSERT_TRUE(Step(client, [&] { return CountOf(client, PacketType::EntityEnterAOI) == 17; }));
}

TEST_F(LocalServerWorldTest, MoveCommandIsAnsweredByATrajectorySegment) {
    StartServer();
    ScriptedClient client;
    EnterWorld(client);
    constexpr float MaxSpeed = LocalServerWorld::ShipSpeed * LocalServerWorld::BoostMultiplier;
    struct Case {
        float x, y, speed;
        float expectedX, expectedY, expectedSpeed;
    };
    const Case cases[] = {
        {30.0f, 40.0f, 5.0f, 30.0f, 40.0f, 5.0f},
        {-10.0f, 0.0f, 1000.0f, -10.0f, 0.0f, MaxSpeed},  // too fast: capped
        {1e9f, -1e9f, 5.0f, LocalServerWorld::MapHalfExtent, -LocalServerWorld::MapHalfExtent, 5.0f},  // off the map
    };
    bool first = true;
    for (const auto& c : cases) {
        const auto move = Move(c.x, c.y, c.speed);
        // The client sends moves unreliably (stream 1); once is enough to show
        // that stream opens, the rest go reliably so loss cannot flake the test.
        client.Send(
            PacketType::MoveCommand, move,
            first ? engine::transport::DeliveryMethod::Unreliable : engine::transport::DeliveryMethod::ReliableOrdered);
        first = false;
        ASSERT_TRUE(WaitFor(client, PacketType::TrajectoryUpdate));
        const auto update = client.Take<Packets::TrajectoryUpdate>(PacketType::TrajectoryUpdate);
        EXPECT_EQ(update->PlayerId, 1);
        EXPECT_EQ(update->AckCommandMs, move.Timestamp);
        EXPECT_EQ(update->Timestamp, static_cast<std::uint64_t>(now));
        EXPECT_FLOAT_EQ(update->EndPos.x, c.expectedX);
        EXPECT_FLOAT_EQ(update->EndPos.y, c.expectedY);
        EXPECT_FLOAT_EQ(update->NewSpeed, c.expectedSpeed);
    }
}

TEST_F(LocalServerWorldTest, SegmentsStartWhereTheServerHasTheShip) {
    StartServer();
    ScriptedClient client;
    EnterWorld(client);
    client.Send(PacketType::MoveCommand, Move(100.0f, 0.0f, 5.0f));
    ASSERT_TRUE(WaitFor(client, PacketType::TrajectoryUpdate));
    client.TakeMessage(static_cast<std::uint16_t>(PacketType::TrajectoryUpdate));

    now += 2000;  // 10 units along at 5 units/s
    auto move = Move(0.0f, 50.0f, 5.0f);
    move.StartPos = {90.0f, 0.0f};  // the client's own idea is not taken
    client.Send(PacketType::MoveCommand, move);
    ASSERT_TRUE(WaitFor(client, PacketType::TrajectoryUpdate));
    const auto update = client.Take<Packets::TrajectoryUpdate>(PacketType::TrajectoryUpdate);
    EXPECT_NEAR(update->CurrentPos.x, 10.0f, 1e-3f);
    EXPECT_NEAR(update->CurrentPos.y, 0.0f, 1e-3f);
}

TEST_F(LocalServerWorldTest, StaleNonFiniteAndEarlyMovesAreIgnored) {
    StartServer();
    ScriptedClient early;
    Secure(early);
    ASSERT_TRUE(Login(early, "second@localhost", "second-password").Success);
    early.Send(PacketType::MoveCommand, Move(5.0f, 5.0f, 5.0f));  // logged in but not ready
    Barrier(early);
    EXPECT_FALSE(early.HasReceived(PacketType::TrajectoryUpdate));

    ScriptedClient client;
    EnterWorld(client);
    const auto newer = Move(5.0f, 5.0f, 5.0f);
    auto older = newer;
    older.Timestamp -= 10;
    auto broken = Move(std::numeric_limits<float>::quiet_NaN(), 0.0f, 5.0f);
    client.Send(PacketType::MoveCommand, newer);
    client.Send(PacketType::MoveCommand, older);
    client.Send(PacketType::MoveCommand, broken);
    Barrier(client);
    EXPECT_EQ(CountOf(client, PacketType::TrajectoryUpdate), 1);
}

TEST_F(LocalServerWorldTest, PatrolsTurnAtTheirEndsForEveryoneInView) {
    StartServer();
    ScriptedClient client;
    EnterWorld(client);
    now += 60 * 1000;  // far past the end of every first segment
    ASSERT_TRUE(Step(client, [&] { return CountOf(client, PacketType::TrajectoryUpdate) >= config.NpcCount; }));
    while (auto update = client.Take<Packets::TrajectoryUpdate>(PacketType::TrajectoryUpdate)) {
        EXPECT_LT(update->PlayerId, 0);
        EXPECT_EQ(update->AckCommandMs, 0u);
        EXPECT_EQ(update->Timestamp, static_cast<std::uint64_t>(now));
        EXPECT_GT(update->NewSpeed, 0.0f);
    }
}

TEST_F(LocalServerWorldTest, ResyncResendsTheAskedEntriesOrEverything) {
    StartServer();
    ScriptedClient client;
    EnterWorld(client);
    while (client.TakeMessage(static_cast<std::uint16_t>(PacketType::EntityEnterAOI))) {}
    Packets::AoiResyncRequest some;
    some.EntityIds = {-2, 777};
    client.Send(PacketType::AoiResyncRequest, some);
    Barrier(client);
    ASSERT_EQ(CountOf(client, PacketType::EntityEnterAOI), 1);
    EXPECT_EQ(client.Take<Packets::EntityEnterAOI>(PacketType::EntityEnterAOI)->EntityId, -2);

    // An empty list (the return from the offline replay) asks for everything,
    // the own ship data included.
    client.TakeMessage(static_cast<std::uint16_t>(PacketType::PlayerShipDataResponse));
    client.Send(PacketType::AoiResyncRequest, Packets::AoiResyncRequest{});
    Barrier(client);
    EXPECT_TRUE(client.HasReceived(PacketType::PlayerShipDataResponse));
    EXPECT_EQ(CountOf(client, PacketType::EntityEnterAOI), config.NpcCount);
}

TEST_F(LocalServerWorldTest, PlayersOnTheSameMapSeeEachOther) {
    StartServer();
    ScriptedClient first;
    EnterWorld(first);
    ScriptedClient second;
    EnterWorld(second, "second@localhost", "second-password");

    // Each sees the other's entry.
    ASSERT_TRUE(Step(first, [&] { return CountOf(first, PacketType::EntityEnterAOI) > config.NpcCount; }));
    ASSERT_TRUE(Step(second, [&] { return CountOf(second, PacketType::EntityEnterAOI) > config.NpcCount; }));
    bool firstSeesSecond = false;
    while (auto entry = first.Take<Packets::EntityEnterAOI>(PacketType::EntityEnterAOI)) {
        if (entry->EntityId == 2) firstSeesSecond = entry->DisplayName == "Second";
    }
    EXPECT_TRUE(firstSeesSecond);
    bool secondSeesFirst = false;
    while (auto entry = second.Take<Packets::EntityEnterAOI>(PacketType::EntityEnterAOI)) {
        if (entry->EntityId == 1) secondSeesFirst = entry->DisplayName == "Developer";
    }
    EXPECT_TRUE(secondSeesFirst);

    // A move of the first is a segment for the second, acknowledging nothing.
    first.Send(PacketType::MoveCommand, Move(20.0f, 0.0f, 5.0f));
    ASSERT_TRUE(WaitFor(second, PacketType::TrajectoryUpdate));
    const auto seen = second.Take<Packets::TrajectoryUpdate>(PacketType::TrajectoryUpdate);
    EXPECT_EQ(seen->PlayerId, 1);
    EXPECT_EQ(seen->AckCommandMs, 0u);

    // Leaving shows as a leave.
    second.Disconnect();
    ASSERT_TRUE(WaitFor(first, PacketType::EntityLeaveAOI));
    EXPECT_EQ(first.Take<Packets::EntityLeaveAOI>(PacketType::EntityLeaveAOI)->EntityId, 2);
}

}  // namespace
