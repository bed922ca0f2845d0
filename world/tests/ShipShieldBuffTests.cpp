// The shield ring: positions per required attacker, lit shards per missing
// one, hard shards rebuilt, the cap, the orbit, and a ring that keeps its
// world orientation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/ParticleSystem.h"
#include "world/ShipShieldBuff.h"

namespace {

using QELT::World::ShipShieldBuff;

class ShipShieldBuffTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Object* ship = nullptr;
    ShipShieldBuff* shield = nullptr;

    void SetUp() override {
        engine::SceneManager::RegisterScene("ShieldTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("ShieldTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Fx/Shard", [](engine::Object& root) { engine::AddParticleSystem(root); });
        engine::Resources::RegisterTemplate("Fx/HardShard",
                                            [](engine::Object& root) { engine::AddParticleSystem(root); });
        ship = engine::Object::Create("Npc");
        shield = ship->AddComponent<ShipShieldBuff>();
        shield->shardPrefab = engine::Resources::LoadTemplate("Fx/Shard");
        shield->shardPrefabHard = engine::Resources::LoadTemplate("Fx/HardShard");
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    int Lit() const {
        int n = 0;
        for (int i = 0; i < 5; ++i) n += shield->Shard(i) && shield->Shard(i)->ActiveSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(ShipShieldBuffTest, RingOfPositionsWithTheMissingAttackersLit) {
    shield->SetShieldCount(4, 1, false);
    EXPECT_EQ(shield->Slots(), 4);
    ASSERT_NE(shield->Ring(), nullptr);
    EXPECT_EQ(shield->Ring()->Name(), "ShieldRing");
    EXPECT_EQ(Lit(), 1);
    EXPECT_TRUE(shield->Shard(0)->ActiveSelf());
    const engine::Vector3 a = shield->Shard(0)->LocalPosition(), b = shield->Shard(1)->LocalPosition();
    EXPECT_NEAR(std::atan2(a.x, a.z) - std::atan2(b.x, b.z), -engine::Mathf::PI / 2, 1e-4f);  // 90 degrees apart
    EXPECT_NEAR(a.Magnitude(), 3.2f, 1e-4f);
    EXPECT_TRUE(shield->Shard(0)->LocalScale() == engine::Vector3(3, 3, 3));

    engine::Object* first = shield->Shard(0);
    shield->SetShieldCount(4, 3, false);  // no rebuild: the same shards
    EXPECT_EQ(shield->Shard(0), first);
    EXPECT_EQ(Lit(), 3);

    shield->SetShieldCount(4, 3, true);  // hard: rebuilt
    EXPECT_NE(shield->Shard(0), first);
    EXPECT_EQ(shield->Shard(0)->Name(), "HardShard");
    EXPECT_EQ(Lit(), 3);
}

TEST_F(ShipShieldBuffTest, CapAndTheOneAttackerCase) {
    shield->SetShieldCount(9, 9, false);
    EXPECT_EQ(shield->Slots(), 5);
    EXPECT_EQ(Lit(), 5);
    shield->SetShieldCount(1, 1, false);
    EXPECT_EQ(shield->Slots(), 0);
    EXPECT_EQ(Lit(), 0);
    shield->SetShieldCount(0, 0, false);
    EXPECT_EQ(Lit(), 0);
}

TEST_F(ShipShieldBuffTest, OrbitKeepsWorldOrientationWhileTheShipTurns) {
    shield->SetShieldCount(3, 3, false);
    ship->SetEulerAngles({0, 70, 0});
    const engine::Vector3 before = shield->Shard(0)->LocalPosition();
    eng.Step(0.5);  // 20 degrees of orbit
    EXPECT_TRUE(shield->Ring()->Rotation() == engine::Quaternion::Identity());
    const engine::Vector3 after = shield->Shard(0)->LocalPosition();
    const float turned = (std::atan2(after.x, after.z) - std::atan2(before.x, before.z)) * engine::Mathf::Rad2Deg;
    EXPECT_NEAR(turned, 20.0f, 0.5f);
}

TEST_F(ShipShieldBuffTest, MissingShardTemplateIsLogged) {
    shield->shardPrefab.reset();
    shield->SetShieldCount(3, 2, false);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ShipShieldBuff] Brak przypisanego shardPrefab na Npc"));
    EXPECT_EQ(Lit(), 0);
    EXPECT_EQ(shield->Pushes(), 1);
    EXPECT_EQ(shield->Required(), 3);
}

}  // namespace
