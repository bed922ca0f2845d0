// A ship following the server's movement segments: the entity manager hands
// each segment to its ship, which moves along it frame by frame, keeps the
// newest, and refuses what cannot be real.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "net/NetworkTime.h"
#include "protocol/WorldPackets.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace {

using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;
namespace Packets = QELT::Network::Packets;

class ShipMovementTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    NetworkEntityManager* manager = nullptr;

    void SetUp() override {
        engine::SceneManager::RegisterScene("WorldTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("WorldTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Test/Ship", [](engine::Object& root) {
            root.AddComponent<NetworkShipController>();
            root.AddComponent<QELT::World::ShipAppearanceManager>();
        });
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        manager->shipTemplate = engine::Resources::LoadTemplate("Test/Ship");
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }

    // A ship around standing at (x, z).
    void Enter(std::int32_t id, float x, float z, std::uint64_t timestamp) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = {x, z};
        entry.Destination = {x, z};
        entry.DesignId = 7;
        entry.Timestamp = timestamp;
        entry.CurrentHp = 800;
        entry.MaxHp = 1000;
        entry.DisplayName = "Kaper";
        manager->SpawnRemotePlayer(entry);
    }
    void Segment(std::int32_t id, float x, float z, float endX, float endZ, float speed, std::uint64_t timestamp,
                 std::uint64_t ackMs = 0) {
        Packets::TrajectoryUpdate update;
        update.PlayerId = id;
        update.CurrentPos = {x, z};
        update.EndPos = {endX, endZ};
        update.NewSpeed = speed;
        update.Timestamp = timestamp;
        update.AckCommandMs = ackMs;
        manager->UpdateEntityTrajectory(update);
    }
    static std::uint64_t Now() { return static_cast<std::uint64_t>(QELT::Network::NetworkTime::ServerNowMs()); }
    NetworkShipController* Ship(std::int32_t id) const { return manager->GetEntity(id); }
    static engine::Vector3 Pos(const NetworkShipController* ship) { return ship->GetObject().Position(); }
};

TEST_F(ShipMovementTest, ShipFollowsItsSegmentAndIgnoresOlderOnes) {
    const std::uint64_t start = Now();
    Enter(-3, 0.0f, 0.0f, start);
    // 4 units per second along x from the origin to x = 10.
    Segment(-3, 0.0f, 0.0f, 10.0f, 0.0f, 4.0f, start);
    NetworkShipController* ship = Ship(-3);
    ASSERT_NE(ship, nullptr);
    eng.Step(1.0);
    EXPECT_NEAR(Pos(ship).x, 4.0f, 1e-3f);
    EXPECT_NEAR(Pos(ship).z, 0.0f, 1e-3f);
    eng.Step(0.5);
    EXPECT_NEAR(Pos(ship).x, 6.0f, 1e-3f);

    // A segment that began before the applied one changes nothing.
    Segment(-3, 0.0f, 0.0f, 0.0f, -50.0f, 9.0f, start - 1);
    EXPECT_EQ(ship->LastTrajectory()->Timestamp, start);
    eng.Step(2.0);
    EXPECT_NEAR(Pos(ship).x, 10.0f, 1e-3f);  // stops at the end of the segment
    EXPECT_NEAR(Pos(ship).z, 0.0f, 1e-3f);

    // A newer segment takes over from its own start point.
    const std::uint64_t later = Now();
    Segment(-3, 10.0f, 0.0f, 10.0f, 8.0f, 2.0f, later);
    eng.Step(1.0);
    EXPECT_NEAR(Pos(ship).x, 10.0f, 1e-3f);
    EXPECT_NEAR(Pos(ship).z, 2.0f, 1e-3f);
}

TEST_F(ShipMovementTest, OwnShipIgnoresSegmentsAcknowledgingAnOlderCommand) {
    manager->SpawnLocalPlayer(42, {0.0f, 0.0f, 0.0f});
    NetworkShipController* own = manager->LocalPlayer();
    ASSERT_NE(own, nullptr);
    own->NotePredictedCommand(5000);
    struct Row {
        std::uint64_t ackMs;
        bool applied;
    };
    std::uint64_t timestamp = Now();
    for (Row row : {Row{4999, false}, Row{5000, true}, Row{0, true}, Row{7000, true}}) {
        const int before = own->TrajectoryCount();
        Segment(42, 1.0f, 1.0f, 2.0f, 2.0f, 1.0f, ++timestamp, row.ackMs);
        EXPECT_EQ(own->TrajectoryCount() - before, row.applied ? 1 : 0) << "ack " << row.ackMs;
    }
    // A remote ship takes every newer segment whatever it acknowledges.
    Enter(8, 0.0f, 0.0f, timestamp);
    Ship(8)->NotePredictedCommand(5000);
    Segment(8, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, timestamp + 1, 1);
    EXPECT_EQ(Ship(8)->LastTrajectory()->Timestamp, timestamp + 1);
}

TEST_F(ShipMovementTest, NonFiniteSegmentIsRejected) {
    Enter(-3, 1.0f, 2.0f, Now());
    Segment(-3, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 0.0f, 1.0f, Now() + 5);
    Segment(-3, 0.0f, 0.0f, 1.0f, 0.0f, std::numeric_limits<float>::infinity(), Now() + 6);
    eng.Step(1.0);
    EXPECT_EQ(Pos(Ship(-3)).x, 1.0f);
    EXPECT_EQ(Pos(Ship(-3)).z, 2.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[NetworkShipController] Rejected non-finite trajectory"));
}

}  // namespace
