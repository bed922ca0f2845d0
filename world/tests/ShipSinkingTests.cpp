// A remote ship that was killed: it sinks out of the entity map and goes to the
// pool when its sinking ends; one that cannot sink is held in place for its
// explosion; a killing shot hands its target to the entity manager.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "net/NetworkClient.h"
#include "protocol/WorldPackets.h"
#include "world/ExplosionSpawnSettings.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipBobbing.h"
#include "world/ShipController.h"

namespace {

using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;
using QELT::World::Projectile;
using QELT::World::ShipController;

// Drives a NetworkEntityManager through the death of remote ships on a clock that moves only with
// eng.Step. Each test spawns its ship through Enter, then either calls BeginSinking itself or lets
// a projectile's impact do so. The outcome is read from the manager's lookup by id, its sinking
// and pool counts, and the despawn ids gathered in the fixture. A sinking ship gives up its id at
// once but keeps its object until the time is over, so the tests check both moments separately.
class ShipSinkingTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    NetworkEntityManager* manager = nullptr;
    // Ids in the order the manager reported them; the size also shows that no id was reported
    // twice.
    std::vector<std::int32_t> despawned;

    void SetUp() override {
        engine::SceneManager::RegisterScene("SinkTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("SinkTest");
        eng.Step(0.0);
        QELT::Content::ShipTemplateWith("Test/Sinker", nullptr);
        // A ship without bobbing: one that cannot sink.
        engine::Resources::RegisterTemplate("Test/Hulk",
                                            [](engine::Object& root) { root.AddComponent<NetworkShipController>(); });
        engine::Resources::RegisterTemplate("Test/Ball", [](engine::Object& root) { root.AddComponent<Projectile>(); });
        // The hold of 1.5 s set here is what the killing-shot test waits out, so its step of 1.6 s
        // depends on this number.
        engine::Resources::RegisterTemplate("Test/Boom", [](engine::Object& root) {
            root.AddComponent<QELT::World::ExplosionSpawnSettings>()->HoldTargetSeconds = 1.5f;
        });
        engine::Object::Create("Net")->AddComponent<QELT::Network::NetworkClient>();
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        // The callback captures the fixture. TearDown destroys the objects while this vector still
        // exists, so a late report has somewhere to go.
        manager->OnEntityDespawned.Subscribe([this](std::int32_t id) { despawned.push_back(id); });
    }
    void TearDown() override {
        // Objects go first, then the static state of projectiles, shots and templates, which would
        // otherwise carry over into the next test in the same process.
        engine::Engine::DestroyAllObjects();
        Projectile::ResetForTests();
        ShipController::ResetShotsForTests();
        engine::Resources::ResetForTests();
    }
    NetworkShipController* Enter(const char* templ, std::int32_t id) {
        // The prefab is set on each call, so one test can spawn different kinds of ship through
        // the same manager.
        manager->shipBasePrefab = engine::Resources::LoadTemplate(templ);
        QELT::Network::Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.MaxHp = entry.CurrentHp = 100;
        manager->SpawnRemotePlayer(entry);
        eng.Step(0.0);  // its first frame applies the entry's hit points
        return manager->GetEntity(id);
    }
};

TEST_F(ShipSinkingTest, ASinkingShipLeavesTheMapAndIsPooledWhenItHasSunk) {
    NetworkShipController* ship = Enter("Test/Sinker", -5);
    ASSERT_NE(ship, nullptr);
    manager->BeginSinking(*ship, ship->SpawnGeneration(), engine::Vector3{3, 0, 0}, 0.0f);
    EXPECT_EQ(manager->GetEntity(-5), nullptr);
    // The despawn is reported when the sinking begins, not when the ship reaches the pool; the
    // size check at the end shows that pooling adds no second report.
    EXPECT_EQ(despawned, (std::vector<std::int32_t>{-5}));
    EXPECT_TRUE(manager->IsSinkingId(-5));
    EXPECT_TRUE(ship->GetComponent<QELT::World::ShipBobbing>()->IsSinking());
    manager->BeginSinking(*ship, ship->SpawnGeneration(), std::nullopt, 0.0f);  // once
    // A repeated call for a ship already sinking adds no entry: the count stays 1, not 2.
    EXPECT_EQ(manager->SinkingShipCount(), 1u);

    // 3.4 s is just short of the end and the next 0.2 s brings the total to 3.6 s, so the two
    // steps bracket the moment of pooling.
    eng.Step(3.4);
    EXPECT_TRUE(ship->GetObject().ActiveSelf());
    eng.Step(0.2);  // the bobbing's 3.5 s of sinking are over
    // The pooled ship is switched off, not destroyed, which is why the pointer can still be read
    // here.
    EXPECT_FALSE(ship->GetObject().ActiveSelf());
    EXPECT_EQ(manager->PooledShipCount(), 1u);
    EXPECT_FALSE(manager->IsSinkingId(-5));
    EXPECT_EQ(despawned.size(), 1u);
}

TEST_F(ShipSinkingTest, AShipThatCannotSinkIsHeldForItsExplosion) {
    // Each row gives the hold passed in, whether the id still resolves right after the call, and
    // the seconds until pooling. Holds of 0 and -1 both pool the ship within the call, without a
    // frame passing.
    const struct {
        float hold;
        bool inMapAfterwards;
        double pooledAfter;
    } cases[] = {{1.5f, true, 1.5}, {0.0f, false, 0.0}, {-1.0f, false, 0.0}};
    std::int32_t id = -10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hold);
        NetworkShipController* ship = Enter("Test/Hulk", id);
        // Read after Enter, so the later +1 holds whether or not spawning took a ship out of the
        // pool.
        const std::size_t pooled = manager->PooledShipCount();
        manager->BeginSinking(*ship, ship->SpawnGeneration(), std::nullopt, c.hold);
        EXPECT_EQ(manager->GetEntity(id) == ship, c.inMapAfterwards);
        // A held ship does not count as sinking, even while it is still in the map.
        EXPECT_FALSE(manager->IsSinkingId(id));
        if (c.pooledAfter > 0.0) {
            // For the 1.5 s hold this steps 1.4 s, when nothing may have been pooled yet, then 0.2
            // s more to pass the end.
            eng.Step(c.pooledAfter - 0.1);
            EXPECT_EQ(manager->PooledShipCount(), pooled);
            eng.Step(0.2);
        }
        EXPECT_EQ(manager->PooledShipCount(), pooled + 1);
        EXPECT_EQ(manager->GetEntity(id), nullptr);
        EXPECT_EQ(despawned.back(), id);
        --id;
    }
}

// The killing shot's impact starts the sinking through the network client's
// entity manager, with the explosion's hold, and never destroys the ship.
TEST_F(ShipSinkingTest, KillingShotHandsTheTargetToTheEntityManager) {
    NetworkShipController* hulk = Enter("Test/Hulk", -20);
    hulk->GetObject().SetPosition({8, 0, 0});
    hulk->SetHPFromServer(100, 0);
    auto* shooter = engine::Object::Create("Shooter")->AddComponent<ShipController>();
    Projectile* p = Projectile::Get(engine::Resources::LoadTemplate("Test/Ball"), {0, 0, 0}, engine::Quaternion{});
    p->Initialize(shooter, hulk, 0, 100, engine::Resources::LoadTemplate("Test/Boom"), true, std::nullopt, 20.0f, 0.25f,
                  50.0f, 3.0f, 1.0f, false);
    // Gives the shot at most 40 frames, about 0.67 s, and stops once the impact has ended it; the
    // assertion below catches a shot that never arrives.
    for (int i = 0; i < 40 && p->IsInitialized(); ++i) eng.Step(1.0 / 60.0);
    ASSERT_FALSE(p->IsInitialized());
    EXPECT_EQ(manager->GetEntity(-20), hulk);  // held in place for 1.5 s
    eng.Step(1.6);
    EXPECT_EQ(manager->GetEntity(-20), nullptr);
    EXPECT_EQ(manager->PooledShipCount(), 1u);
    EXPECT_FALSE(hulk->GetObject().ActiveSelf());
}

// A sinking ship whose object goes some other way leaves the list at the next frame.
TEST_F(ShipSinkingTest, ASinkingShipDestroyedElsewhereLeavesTheList) {
    NetworkShipController* ship = Enter("Test/Sinker", -25);
    manager->BeginSinking(*ship, ship->SpawnGeneration(), std::nullopt, 0.0f);
    ASSERT_EQ(manager->SinkingShipCount(), 1u);
    // This bypasses the manager. The 0.1 s step is far shorter than a sinking, so the entry can't
    // have left by running out.
    engine::Destroy(ship->GetObject());
    eng.Step(0.1);
    EXPECT_EQ(manager->SinkingShipCount(), 0u);
}

TEST_F(ShipSinkingTest, ClearingTheEntitiesTakesTheSinkingShipsToo) {
    NetworkShipController* ship = Enter("Test/Sinker", -30);
    // The Ref turns false once the ship is destroyed, which a raw pointer could not show.
    const engine::Ref<NetworkShipController> ref(ship);
    manager->BeginSinking(*ship, ship->SpawnGeneration(), std::nullopt, 0.0f);
    manager->ClearAllEntities();
    EXPECT_FALSE(ref);
    EXPECT_EQ(manager->SinkingShipCount(), 0u);
}

}  // namespace
