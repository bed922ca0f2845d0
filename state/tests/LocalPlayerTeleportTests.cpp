// The own-ship teleport: what it tidies and in which cases, with the scene's
// services present or missing.
#include <memory>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Resources.h"
#include "hud/DamagePopup.h"
#include "input/CameraController.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "world/Projectile.h"
#include "maps/MapTileLoader.h"
#include "net/tests/NetTestSupport.h"
#include "state/LocalPlayerTeleport.h"
#include "world/AoeZoneManager.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipData.h"
#include "world/ShipController.h"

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
        entities = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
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
    own->PredictLocalStop(900);
    NetworkShipController::ResetDiagnostics();
    const int loads = loader->LoadCount();

    EXPECT_EQ(LocalPlayerTeleport::To(3, {50.0f, 0.0f, -20.0f}), own);
    std::sort(despawned.begin(), despawned.end());
    EXPECT_EQ(despawned, (std::vector<std::int32_t>{-1, 7}));
    EXPECT_EQ(entities->Entities().size(), 1u);
    EXPECT_EQ(entities->PooledShipCount(), 2u);
    EXPECT_EQ(zones->ClearCount(), 0);
    EXPECT_EQ(loader->LoadCount(), loads + 1);  // loaded again on the same map
    EXPECT_EQ(own->GetObject().Position().x, 50.0f);
    EXPECT_EQ(own->GetObject().Position().z, -20.0f);
    // Standing where it was put, and the next server segment applies whatever its time.
    EXPECT_EQ(own->CurrentSegment().Start, own->CurrentSegment().End);
    EXPECT_EQ(own->HistoryCount(), 0);
    EXPECT_EQ(own->ServerAppliedMs(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(NetworkShipController::LocalTeleportCount, 1);
    Frames(5);  // stopped: no old segment drags it back
    EXPECT_EQ(own->GetObject().Position().x, 50.0f);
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
    engine::Destroy(client->GetObject());
    Frame();
    EXPECT_EQ(LocalPlayerTeleport::To(6, {2.0f, 0.0f, 3.0f}, fallback), nullptr);
    EXPECT_EQ(loader->GetCurrentMapId(), 6);
    EXPECT_EQ(fallback->Position().x, 2.0f);
}

// Every step runs, in its fixed order, when all of the scene's services exist;
// the zones go before the new tile is loaded, the ship moves before the
// damage numbers are shifted and the camera comes last.
TEST_F(LocalPlayerTeleportTest, StepsRunInTheirFixedOrder) {
    entities->SpawnLocalPlayer(42, {1.0f, 0.0f, 1.0f});
    auto* camera = engine::Object::Create("Camera")->AddComponent<QELT::Input::CameraController>();
    std::vector<std::string> steps;
    LocalPlayerTeleport::StepObserver = [&](std::string_view step) { steps.emplace_back(step); };
    const int finales = QELT::Maps::IslandBattleFinaleSequence::EndNowCount();
    const int effects = QELT::World::ShipController::ClearSpawnedEffectsCount();
    const auto epoch = QELT::World::Projectile::FlightEpoch();
    const engine::Ref<QELT::Hud::DamagePopup> onShip(QELT::Hud::DamagePopup::Create(
        {2.0f, 3.0f, 2.0f}, 40, false, &entities->LocalPlayer()->GetObject()));
    const engine::Ref<QELT::Hud::DamagePopup> elsewhere(
        QELT::Hud::DamagePopup::Create({-8.0f, 3.0f, 0.0f}, 25, false, nullptr));

    NetworkShipController* own = LocalPlayerTeleport::To(5, {11.0f, 0.0f, -4.0f});
    LocalPlayerTeleport::StepObserver = nullptr;

    EXPECT_EQ(steps, (std::vector<std::string>{"EndFinale", "ClearRemoteEntities", "ClearZones", "LoadMapTile",
                                               "MoveShip", "ShiftDamageNumbers", "ClearSpawnedEffects",
                                               "ClearProjectiles", "SnapCamera"}));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(QELT::Maps::IslandBattleFinaleSequence::EndNowCount(), finales + 1);
    EXPECT_EQ(QELT::World::ShipController::ClearSpawnedEffectsCount(), effects + 1);
    EXPECT_EQ(QELT::World::Projectile::FlightEpoch(), epoch + 1);
    // The numbers anchored to the ship move by the jump itself; the others go.
    ASSERT_TRUE(onShip);
    EXPECT_FLOAT_EQ(onShip->GetObject().Position().x, 12.0f);
    EXPECT_FLOAT_EQ(onShip->GetObject().Position().z, -3.0f);
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(elsewhere->GetObject().ActiveSelf());
    // The camera now looks at the ship's new place.
    EXPECT_EQ(camera->ShipTransform(), &own->GetObject());
    EXPECT_NEAR(camera->GetGroundFocus().x, 11.0f, 1e-4f);
    EXPECT_NEAR(camera->GetGroundFocus().z, -4.0f, 1e-4f);
}

// Without own ship or fallback the tidying still runs, the damage numbers
// shift by nothing, and the camera is not snapped onto a missing ship.
TEST_F(LocalPlayerTeleportTest, WithoutAnyShipTheTidyingStillRuns) {
    std::vector<std::string> steps;
    const engine::Ref<QELT::Hud::DamagePopup> number(
        QELT::Hud::DamagePopup::Create({1.0f, 3.0f, 1.0f}, 25, false, nullptr));
    LocalPlayerTeleport::StepObserver = [&](std::string_view step) { steps.emplace_back(step); };
    EXPECT_EQ(LocalPlayerTeleport::To(3, {7.0f, 0.0f, 7.0f}), nullptr);
    LocalPlayerTeleport::StepObserver = nullptr;
    EXPECT_EQ(steps, (std::vector<std::string>{"EndFinale", "ClearRemoteEntities", "LoadMapTile", "ShiftDamageNumbers",
                                               "ClearSpawnedEffects", "ClearProjectiles"}));
    ASSERT_TRUE(number);
    EXPECT_FLOAT_EQ(number->GetObject().Position().x, 1.0f);
    EXPECT_FALSE(number->GetObject().ActiveSelf());
}

// The teleport ends the shots in flight through the projectiles themselves: a
// plain shot at the own ship lands unseen with its number, a shot at another
// ship vanishes, and an explosion that hangs at the old place goes.
TEST_F(LocalPlayerTeleportTest, ShotsInFlightAndExplosionsAreCleared) {
    entities->SpawnLocalPlayer(42, {1.0f, 0.0f, 1.0f});
    NetworkShipController* own = entities->LocalPlayer();
    NetworkShipController* enemy = entities->GetEntity(-1);
    NetworkShipController* other = entities->GetEntity(7);
    enemy->GetObject().SetPosition({20.0f, 0.0f, 1.0f});
    other->GetObject().SetPosition({1.0f, 0.0f, 20.0f});
    engine::Resources::RegisterTemplate("Test/Ball",
                                        [](engine::Object& root) { root.AddComponent<QELT::World::Projectile>(); });
    engine::Resources::RegisterTemplate("Test/Boom", [](engine::Object&) {});
    const auto ball = engine::Resources::LoadTemplate("Test/Ball");
    const auto fire = [&](QELT::World::ShipController* from, QELT::World::ShipController* at, int damage) {
        auto* p = QELT::World::Projectile::Get(ball, from->GetObject().Position(), engine::Quaternion{});
        p->Initialize(from, at, 0, damage, nullptr, false, std::nullopt, 20.0f, 0.25f, 50.0f, 3.0f, 1.0f, false);
        return p;
    };
    auto* atOwn = fire(enemy, own, 35);
    auto* atOther = fire(enemy, other, 12);
    const engine::Ref<engine::Object> boom(QELT::World::ShipController::SpawnExplosion(
        engine::Resources::LoadTemplate("Test/Boom").get(), {20.0f, 0.0f, 1.0f}, false));
    int shown = 0;
    const auto token = QELT::Hud::DamagePopup::Created.Subscribe([&](const QELT::Hud::DamagePopup& popup) {
        EXPECT_EQ(popup.Damage(), 35);
        ++shown;
    });

    LocalPlayerTeleport::To(3, {50.0f, 0.0f, -20.0f});
    EXPECT_FALSE(boom);
    EXPECT_TRUE(atOwn->IsGhost());
    EXPECT_FALSE(atOther->IsInitialized());
    for (int i = 0; i < 120 && atOwn->IsInitialized(); ++i) Frame();
    EXPECT_FALSE(atOwn->IsInitialized());
    EXPECT_EQ(shown, 1);
    QELT::Hud::DamagePopup::Created.Unsubscribe(token);
    QELT::World::Projectile::ResetForTests();
}

}  // namespace

namespace {

// A target that is not a number (a server's NaN or infinity in an entry point)
// is refused before any step: the ship stays where it was, nothing is tidied.
TEST_F(LocalPlayerTeleportTest, ATargetThatIsNotFiniteIsRefusedBeforeAnyStep) {
    entities->SpawnLocalPlayer(42, {1.0f, 0.0f, 1.0f});
    NetworkShipController* own = entities->LocalPlayer();
    std::vector<std::string> steps;
    LocalPlayerTeleport::StepObserver = [&](std::string_view step) { steps.emplace_back(step); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const engine::Vector3 target :
         {engine::Vector3{nan, 0.0f, 2.0f}, engine::Vector3{2.0f, 0.0f, -inf}, engine::Vector3{2.0f, nan, 2.0f}}) {
        EXPECT_EQ(LocalPlayerTeleport::To(5, target), nullptr);
    }
    LocalPlayerTeleport::StepObserver = nullptr;
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(own->GetObject().Position().x, 1.0f);
    EXPECT_EQ(own->TeleportCount(), 0);
    EXPECT_EQ(loader->GetCurrentMapId(), 3);
    EXPECT_EQ(entities->Entities().size(), 3u);  // the remote ships were not pooled
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[LocalPlayerTeleport] Teleport to map 5 refused: the target is not a finite position"));
}

}  // namespace
