// The shield ring: positions per required attacker, lit shards per missing
// one, hard shards rebuilt, the cap, the orbit, and a ring that keeps its
// world orientation. The attacker gate that feeds it, and both asleep while
// they have nothing to do.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/ParticleSystem.h"
#include "world/ShipDamageGate.h"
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

// The gate sleeps while no active count runs down, the shield until it has a
// ring; what changes their state wakes them. Beside a twin ship woken before
// every frame, through entries, hits, the count running down on its own, the
// pool and a new entry, both agree in every frame.
TEST_F(ShipShieldBuffTest, IdleGateAndShieldSleepAndDoWhatAwakeOnesDo) {
    using QELT::World::ShipDamageGate;
    using Mode = ShipDamageGate::NpcDamageGateMode;
    struct Ship {
        ShipShieldBuff* shield;
        ShipDamageGate* gate;
    };
    auto make = [&](ShipShieldBuff* withShield) {
        ShipDamageGate* gate = withShield->GetObject().AddComponent<ShipDamageGate>();
        return Ship{withShield, gate};
    };
    engine::Object* twinObject = engine::Object::Create("Twin");
    ShipShieldBuff* twinShield = twinObject->AddComponent<ShipShieldBuff>();
    twinShield->shardPrefab = shield->shardPrefab;
    twinShield->shardPrefabHard = shield->shardPrefabHard;
    const Ship ship = make(shield), twin = make(twinShield);
    struct Event {
        int frame;
        std::function<void(ShipDamageGate&)> act;
    };
    const std::vector<Event> events{
        {3, [](ShipDamageGate& g) { g.Initialize(0, Mode::None, 0); }},  // no gate: both stay asleep
        {20, [](ShipDamageGate& g) { g.Initialize(3, Mode::Shield, 1); }},
        {40, [](ShipDamageGate& g) { g.OnHit(2, 3); }},
        // 5 s after the last hit the count falls to 0 by itself (frame 340)
        {400, [](ShipDamageGate& g) { g.OnHit(1, 4); }},
        {430, [](ShipDamageGate& g) { g.OnHit(0, 4); }},  // nobody left: nothing runs down
        {460, [](ShipDamageGate& g) { g.OnHit(3, 4); }},
        {500, [](ShipDamageGate& g) { g.ResetForPool(); }},
        {520, [](ShipDamageGate& g) { g.Initialize(2, Mode::Shield, 2); }},  // runs down at frame 820
    };
    auto state = [](const Ship& s) {
        std::vector<float> v{static_cast<float>(s.gate->Active()),  static_cast<float>(s.gate->Required()),
                             s.gate->IsShielded() ? 1.0f : 0.0f,    static_cast<float>(s.shield->Pushes()),
                             static_cast<float>(s.shield->Slots()), static_cast<float>(s.shield->Visible()),
                             s.shield->Ring() ? 1.0f : 0.0f};
        for (int i = 0; i < 5; ++i) {
            const engine::Object* shard = s.shield->Shard(i);
            if (!shard) continue;
            const engine::Vector3 p = shard->LocalPosition();
            v.insert(v.end(), {p.x, p.y, p.z, shard->ActiveSelf() ? 1.0f : 0.0f});
        }
        return v;
    };
    size_t next = 0;
    int gateAsleep = 0, shieldAsleep = 0;
    for (int frame = 1; frame <= 900; ++frame) {
        SCOPED_TRACE(frame);
        while (next < events.size() && events[next].frame == frame) {
            events[next].act(*ship.gate);
            events[next].act(*twin.gate);
            ++next;
        }
        twin.gate->WakeUpdates();
        twin.shield->WakeUpdates();
        eng.Step(1.0f / 60);
        ASSERT_EQ(state(ship), state(twin));
        EXPECT_EQ(ship.gate->UpdatesAsleep(), !(ship.gate->Required() >= 2 && ship.gate->Active() > 0));
        EXPECT_EQ(ship.shield->UpdatesAsleep(), ship.shield->Ring() == nullptr);
        gateAsleep += ship.gate->UpdatesAsleep() ? 1 : 0;
        shieldAsleep += ship.shield->UpdatesAsleep() ? 1 : 0;
    }
    EXPECT_EQ(ship.gate->Active(), 0);  // the last count ran down too
    EXPECT_GT(gateAsleep, 100);
    EXPECT_GE(shieldAsleep, 19);
}

}  // namespace
