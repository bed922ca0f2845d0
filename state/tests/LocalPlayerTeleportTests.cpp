// The own-ship teleport: what it tidies and in which cases, with the scene's
// services present or missing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Resources.h"
#include "maps/MapTileLoader.h"
#include "net/tests/NetTestSupport.h"
#include "state/LocalPlayerTeleport.h"
#include "world/AoeZoneManager.h"
#include "world/NetworkEntityManager.h"

namespace {

using QELT::State::LocalPlayerTeleport;
using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;
namespace Packets = QELT::Network::Packets;

class LocalPlayerTeleportTest : public nettest::NetClientTest {
protected:
    NetworkEntityManager* entities = nullptr;
    QELT::World::AoeZoneManager* zones = nullptr;
    QELT::Maps::MapTileLoader* loader = nullptr;
    std::vector<std::int32_t> despawned;

    void SetUp() override {
        nettest::NetClientTest::SetUp();
        engine::Resources::RegisterTemplate("Test/Ship",
                                            [](engine::Object& root) { root.AddComponent<NetworkShipController>(); });
        entities = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        entities->shipTemplate = engine::Resources::LoadTemplate("Test/Ship");
        entities->OnEntityDespawned.Subscribe([this](std::int32_t id) { despawned.push_back(id); });
        zones = engine::Object::Create("Zones")->AddComponent<QELT::World::AoeZoneManager>();
        loader = engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
        loader->LoadMapTile(3);
        for (std::int32_t id : {-1, 7}) {
            Packets::EntityEnterAOI entry;
            entry.EntityId = id;
            entities->SpawnRemotePlayer(entry);
        }
    }
    void TearDown() override {
        nettest::NetClientTest::TearDown();
        engine::Resources::ResetForTests();
    }
};

TEST_F(LocalPlayerTeleportTest, SameMapPoolsRemoteShipsKeepsZonesAndMovesTheOwnShip) {
    entities->SpawnLocalPlayer(42, {1.0f, 0.0f, 1.0f});
    NetworkShipController* own = entities->LocalPlayer();
    Packets::TrajectoryUpdate segment;
    segment.PlayerId = 42;
    segment.EndPos = {100.0f, 100.0f};
    segment.NewSpeed = 5.0f;
    own->OnTrajectoryUpdate(segment, false);
    own->NotePredictedCommand(900);
    const int loads = loader->LoadCount();

    EXPECT_EQ(LocalPlayerTeleport::To(3, {50.0f, 0.0f, -20.0f}), own);
    std::sort(despawned.begin(), despawned.end());
    EXPECT_EQ(despawned, (std::vector<std::int32_t>{-1, 7}));
    EXPECT_EQ(entities->Entities().size(), 1u);
    EXPECT_EQ(entities->PooledShipCount(), 2u);
    EXPECT_EQ(zones->ClearCount(), 0);
    EXPECT_EQ(loader->LoadCount(), loads + 1);  // loaded again on the same map
    EXPECT_EQ(own->object().Position().x, 50.0f);
    EXPECT_EQ(own->object().Position().z, -20.0f);
    EXPECT_FALSE(own->LastTrajectory().has_value());
    EXPECT_EQ(own->LastPredictedCommandMs(), 0u);
    EXPECT_EQ(own->TeleportCount(), 1);
    Frames(5);  // stopped: no old segment drags it back
    EXPECT_EQ(own->object().Position().x, 50.0f);
    EXPECT_TRUE(log.Contains("[NetworkEntityManager] Released 2 remote entities to pool on map change"));
}

TEST_F(LocalPlayerTeleportTest, AnotherMapClearsTheZonesAndLoadsItsTile) {
    entities->SpawnLocalPlayer(42, {1.0f, 0.0f, 1.0f});
    EXPECT_NE(LocalPlayerTeleport::To(5, {0.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_EQ(zones->ClearCount(), 1);
    EXPECT_EQ(loader->GetCurrentMapId(), 5);
}

TEST_F(LocalPlayerTeleportTest, WithoutAnOwnShipTheFallbackMovesAndNothingIsReturned) {
    engine::Object* fallback = engine::Object::Create("PlayerTransform");
    EXPECT_EQ(LocalPlayerTeleport::To(4, {9.0f, 0.0f, 8.0f}, fallback), nullptr);
    EXPECT_EQ(fallback->Position().x, 9.0f);
    EXPECT_EQ(fallback->Position().z, 8.0f);
    EXPECT_EQ(LocalPlayerTeleport::To(4, {1.0f, 0.0f, 1.0f}), nullptr);  // neither: the rest still runs
    EXPECT_TRUE(entities->Entities().empty());
    EXPECT_EQ(loader->GetCurrentMapId(), 4);

    // Without the client and its scene objects the map still loads and the fallback moves.
    engine::Destroy(client->object());
    Frame();
    EXPECT_EQ(LocalPlayerTeleport::To(6, {2.0f, 0.0f, 3.0f}, fallback), nullptr);
    EXPECT_EQ(loader->GetCurrentMapId(), 6);
    EXPECT_EQ(fallback->Position().x, 2.0f);
}

}  // namespace
