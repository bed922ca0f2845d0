// A ship's visual shots: the master shot and its salvo tail, the salvo arithmetic, the hit-effect limiter (a token
// bucket per ship and a cap across all ships) and the one-shot explosions, on
// the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "input/settings/SettingsData.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "world/ExplosionSpawnSettings.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipData.h"
#include "world/ShipController.h"

namespace {

using engine::Vector3;
using QELT::Settings::SettingsData;
using QELT::World::NetworkShipController;
using QELT::World::ShipController;

TEST(SalvoArithmetic, SettingIsLimitedToOneToSix) {
    const struct {
        int stored, setting, extra;
    } cases[] = {{-3, 1, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 1}, {5, 5, 4}, {6, 6, 5}, {9, 6, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SettingsData::SetSalvoCount(c.stored);
        EXPECT_EQ(ShipController::SalvoSetting(), c.setting);
        EXPECT_EQ(ShipController::SalvoExtraShots(ShipController::SalvoSetting()), c.extra);
    }
    SettingsData::ResetForTests();
}

TEST(SalvoArithmetic, LanesGapsAndHitMultipliers) {
    // The lane divisor and where each tail shot leaves, as a share of the reach.
    const struct {
        int extra, divisor;
        std::vector<float> shares;
    } lanes[] = {
        {1, 2, {-0.5f}},
        {2, 2, {-0.5f, 0.5f}},
        {4, 2, {-0.5f, 0.5f, -1.0f, 1.0f}},
        {5, 3, {-1.0f / 3, 1.0f / 3, -2.0f / 3, 2.0f / 3, -1.0f}},
    };
    for (const auto& c : lanes) {
        SCOPED_TRACE(c.extra);
        EXPECT_EQ(ShipController::SalvoLaneDivisor(c.extra), c.divisor);
        for (int i = 1; i <= c.extra; ++i) {
            EXPECT_FLOAT_EQ(static_cast<float>(ShipController::SalvoLanes[i]) / c.divisor, c.shares[i - 1]);
        }
    }
    // The tail takes at most a quarter of the master's flight, at most 0.04 s a gap.
    EXPECT_FLOAT_EQ(ShipController::SalvoGap(0.4f, 5), 0.02f);
    EXPECT_FLOAT_EQ(ShipController::SalvoGap(1.0f, 2), 0.04f);
    EXPECT_FLOAT_EQ(ShipController::SalvoGap(0.1f, 1), 0.025f);

    const struct { int balls, multiplier; } multipliers[] = {{-1, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}};
    for (const auto& c : multipliers) EXPECT_EQ(ShipController::HitFxTargetMultiplier(c.balls), c.multiplier);
}

TEST(SalvoArithmetic, ReachAndTailFlight) {
    const Vector3 forward{0, 0, 1};
    const Vector3 right{1, 0, 0};
    // A side across the hull spreads along the ship's length, a side along it only a little.
    EXPECT_FLOAT_EQ(ShipController::SalvoMuzzleReach(right, forward, right, 1.0f), 1.4f * 0.0f + 0.35f);
    EXPECT_FLOAT_EQ(ShipController::SalvoMuzzleReach(forward, forward, right, 1.0f), 1.4f);
    EXPECT_FLOAT_EQ(ShipController::SalvoMuzzleReach(forward, forward, right, 0.5f), 0.7f);
    EXPECT_FLOAT_EQ(ShipController::SalvoMuzzleReach(forward, forward, right, 3.0f), 1.4f);  // scale counts up to 1
    // Tilted directions are flattened first.
    EXPECT_NEAR(ShipController::SalvoMuzzleReach(forward, Vector3{0, 5, 1}, right, 1.0f), 1.4f, 1e-5f);

    // Lands close to the master shot although it left later, at least 0.06 s.
    EXPECT_FLOAT_EQ(ShipController::SalvoTailFlight(1.0f, -0.22f, 0.04f), 0.74f);
    EXPECT_FLOAT_EQ(ShipController::SalvoTailFlight(1.0f, 0.06f, 0.08f), 0.98f);
    EXPECT_FLOAT_EQ(ShipController::SalvoTailFlight(0.07f, -0.22f, 0.04f), ShipController::SalvoMinFlight);
}

class ShipShotsTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::shared_ptr<const engine::Template> spark;

    void SetUp() override {
        engine::SceneManager::RegisterScene("ShotsTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("ShotsTest");
        eng.Step(0.0);
        eng.Step(10.0);  // game time well past zero
        // The figures below are for a salvo of one ball, whatever settings an
        // earlier test in this process loaded.
        SettingsData::SetSalvoCount(SettingsData::SalvoMin);
        engine::Resources::RegisterTemplate("Test/Spark", [](engine::Object& root) {
            auto* ps = root.AddComponent<engine::ParticleSystem>();
            ps->Main().duration = 0.5f;
            ps->Main().startLifetime = 0.5f;
        });
        spark = engine::Resources::LoadTemplate("Test/Spark");
    }
    void TearDown() override {
        SettingsData::ResetForTests();
        engine::Engine::DestroyAllObjects();
        ShipController::ResetShotsForTests();
        engine::Resources::ResetForTests();
    }
    ShipController* Ship(bool withHitEffect = true) {
        auto* ship = engine::Object::Create("Ship")->AddComponent<ShipController>();
        ship->SetHPFromServer(100, 100);
        if (withHitEffect) ship->_hitEffectPrefab = spark;
        return ship;
    }
    int HitsShown(ShipController& ship, int hits) {
        const std::size_t before = ShipController::SpawnedEffectCount();
        for (int i = 0; i < hits; ++i) ship.PlayHitEffect({0, 0, 0});
        return static_cast<int>(ShipController::SpawnedEffectCount() - before);
    }
};

// Seven hits at one instant show six (a full bucket); a token comes back every 0.125 s.
TEST_F(ShipShotsTest, HitEffectBucketPerShip) {
    ShipController* ship = Ship();
    EXPECT_EQ(HitsShown(*ship, 7), 6);
    eng.Step(0.1);
    EXPECT_EQ(HitsShown(*ship, 1), 0);
    eng.Step(0.025);
    EXPECT_EQ(HitsShown(*ship, 2), 1);
    // A larger salvo setting triples the bucket and its refill.
    SettingsData::SetSalvoCount(6);
    ShipController* big = Ship();
    EXPECT_EQ(HitsShown(*big, 20), 18);
    // A structure has no hit effect.
    ShipController* tower = Ship(false);
    EXPECT_EQ(HitsShown(*tower, 3), 0);
}

// At most 24 live hit effects per ball of the salvo across all ships, each counted for 1.5 s.
TEST_F(ShipShotsTest, HitEffectCapAcrossShips) {
    std::vector<ShipController*> ships;
    for (int i = 0; i < 30; ++i) ships.push_back(Ship());
    int shown = 0;
    for (ShipController* s : ships) shown += HitsShown(*s, 1);
    EXPECT_EQ(shown, 24);
    EXPECT_EQ(ShipController::LiveHitEffectCount(), 24u);
    eng.Step(1.0);
    EXPECT_EQ(HitsShown(*ships[29], 1), 0);
    eng.Step(0.5);  // the first 24 have lapsed
    EXPECT_EQ(HitsShown(*ships[29], 1), 1);
    EXPECT_EQ(ShipController::LiveHitEffectCount(), 1u);
}

// An explosion without settings rises 2 units along the view and lives at least 3.5 s.
TEST_F(ShipShotsTest, ExplosionLiftAndLife) {
    engine::Resources::RegisterTemplate("Test/Bare", [](engine::Object&) {});
    const auto bare = engine::Resources::LoadTemplate("Test/Bare");
    EXPECT_EQ(ShipController::SpawnExplosion(nullptr, {0, 0, 0}, true), nullptr);
    // Without a camera the point is unchanged.
    engine::Object* flat = ShipController::SpawnExplosion(bare.get(), {1, 0, 1}, true);
    EXPECT_EQ(flat->Position(), (Vector3{1, 0, 1}));

    auto* camera = engine::Object::Create("Camera")->AddComponent<engine::Camera>();
    camera->GetObject().SetTag("MainCamera");
    camera->GetObject().SetRotation(engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));  // looks down and forward
    const Vector3 v = camera->GetObject().Forward();
    ASSERT_LT(v.y, -0.1f);
    const engine::Ref<engine::Object> lifted(ShipController::SpawnExplosion(bare.get(), {0, 0, 0}, true));
    EXPECT_NEAR(lifted->Position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(lifted->Position().z, -2.0f, 1e-4f);  // towards the camera

    engine::Resources::RegisterTemplate("Test/Tall", [](engine::Object& root) {
        root.AddComponent<QELT::World::ExplosionSpawnSettings>()->LiftUnits = 5.0f;
    });
    const auto tall = engine::Resources::LoadTemplate("Test/Tall");
    EXPECT_NEAR(ShipController::SpawnExplosion(tall.get(), {0, 0, 0}, true)->Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(ShipController::SpawnExplosion(tall.get(), {0, 0, 0}, false)->Position().y, 0.0f, 1e-4f);

    eng.Step(3.4);
    EXPECT_TRUE(lifted);
    eng.Step(0.2);
    EXPECT_FALSE(lifted);
}

// Particle systems of an explosion play once, and its life covers the longest of them.
TEST_F(ShipShotsTest, ExplosionParticlesPlayOnceForTheirLife) {
    engine::Resources::RegisterTemplate("Test/Long", [](engine::Object& root) {
        auto* ps = root.AddComponent<engine::ParticleSystem>();
        ps->Main().loop = true;
        ps->Main().prewarm = true;
        ps->Main().startDelay = 1.0f;
        ps->Main().duration = 2.0f;
        ps->Main().startLifetime = engine::MinMaxCurve::Between(0.5f, 3.0f);
    });
    const auto longOne = engine::Resources::LoadTemplate("Test/Long");
    const engine::Ref<engine::Object> boom(ShipController::SpawnExplosion(longOne.get(), {0, 0, 0}, false));
    auto* ps = boom->GetComponent<engine::ParticleSystem>();
    EXPECT_FALSE(ps->Main().loop);
    EXPECT_FALSE(ps->Main().prewarm);
    EXPECT_TRUE(ps->IsPlaying());
    eng.Step(6.4);  // 1 + 2 + 3, plus 0.5
    EXPECT_TRUE(boom);
    eng.Step(0.2);
    EXPECT_FALSE(boom);
}

// Clearing after some explosions expired destroys those still there and empties the list.
TEST_F(ShipShotsTest, ClearSpawnedEffectsDestroysWhatIsLeft) {
    engine::Resources::RegisterTemplate("Test/Bare", [](engine::Object&) {});
    const auto bare = engine::Resources::LoadTemplate("Test/Bare");
    const engine::Ref<engine::Object> early(ShipController::SpawnExplosion(bare.get(), {0, 0, 0}, false));
    eng.Step(4.0);
    ASSERT_FALSE(early);
    const engine::Ref<engine::Object> late(ShipController::SpawnExplosion(bare.get(), {0, 0, 0}, false));
    EXPECT_EQ(ShipController::SpawnedEffectCount(), 1u);  // the expired one left the list
    ShipController::ClearSpawnedEffects();
    EXPECT_FALSE(late);
    EXPECT_EQ(ShipController::SpawnedEffectCount(), 0u);
}

// The salvo tail on the fake clock: the master shot of a hit, then up to five
// tail shots that leave the muzzle a few hundredths of a second apart and land
// spread over the target's hull close to the master shot.
class SalvoTailTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::shared_ptr<const engine::Template> ball;
    QELT::Testing::SoundRig sound;

    void SetUp() override {
        engine::SceneManager::RegisterScene("SalvoTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("SalvoTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Test/SalvoBall",
                                            [](engine::Object& root) { root.AddComponent<QELT::World::Projectile>(); });
        ball = engine::Resources::LoadTemplate("Test/SalvoBall");
    }
    void TearDown() override {
        SettingsData::ResetForTests();
        engine::Engine::DestroyAllObjects();
        QELT::World::Projectile::ResetForTests();
        ShipController::ResetShotsForTests();
        engine::Resources::ResetForTests();
    }
    // A networked ship with a positive id (players may fire salvos), with ship data.
    NetworkShipController* Shooter(float speed = 20.0f, float minFlight = 0.0f) {
        auto* ship = engine::Object::Create("Gunner")->AddComponent<NetworkShipController>();
        ship->Initialize(5, false);
        auto data = std::make_shared<QELT::World::ShipData>();
        data->projectilePrefab = ball;
        data->projectileSpeed = speed;
        data->projectileMinFlightTime = minFlight;
        data->projectileGravity = 50.0f;
        data->projectileMaxArc = 3.0f;
        ship->shipData = data;
        return ship;
    }
    ShipController* Target(float distance) {
        auto* t = engine::Object::Create("Target")->AddComponent<ShipController>();
        t->GetObject().SetPosition({distance, 0, 0});
        t->SetHPFromServer(100, 100);
        return t;
    }
    // Frames until no more shots leave (at most n), counting shots in flight.
    std::size_t ShotsAfter(int frames) {
        std::size_t most = QELT::World::Projectile::InFlightCount();
        for (int i = 0; i < frames; ++i) {
            eng.Step(1.0 / 60.0);
            most = std::max(most, QELT::World::Projectile::InFlightCount());
        }
        return most;
    }
};

TEST_F(SalvoTailTest, TailShotsFollowTheSetting) {
    const struct {
        int setting;
        float distance;
        std::size_t shots;
    } cases[] = {
        {1, 20.0f, 1}, {0, 20.0f, 1}, {-2, 20.0f, 1},  // the master shot only
        {2, 20.0f, 2}, {6, 20.0f, 6}, {9, 20.0f, 6},   // 9 behaves as 6
        {6, 1.0f, 1},                                  // a master flight of 0.05 s: no tail
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        SettingsData::SetSalvoCount(c.setting);
        NetworkShipController* gunner = Shooter();
        ShipController* target = Target(c.distance);
        ASSERT_TRUE(gunner->FireVisualProjectile(target, 30, nullptr, false, false));
        EXPECT_EQ(ShotsAfter(40), c.shots);
        engine::Destroy(gunner->GetObject());
        engine::Destroy(target->GetObject());
        eng.StepFrames(120);
    }
}

// A teleport during the tail (the sky cleared) stops the remaining tail shots.
TEST_F(SalvoTailTest, ClearedSkyStopsTheTail) {
    SettingsData::SetSalvoCount(6);
    NetworkShipController* gunner = Shooter();
    ShipController* target = Target(20.0f);
    ASSERT_TRUE(gunner->FireVisualProjectile(target, 30, nullptr, false, false));
    eng.Step(1.0 / 60.0);
    eng.Step(1.0 / 60.0);
    QELT::World::Projectile::ClearInFlight(nullptr);
    EXPECT_EQ(ShotsAfter(20), 0u);
}

// Without ship data or a projectile template nothing is fired, and the hit falls back to its number.
TEST_F(SalvoTailTest, NothingToFireWith) {
    auto* bare = engine::Object::Create("Bare")->AddComponent<ShipController>();
    EXPECT_FALSE(bare->FireVisualProjectile(Target(5.0f), 1, nullptr, false, false));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Brak ShipData - nie można wystrzelić pocisku!"));
    NetworkShipController* gunner = Shooter();
    auto data = std::make_shared<QELT::World::ShipData>(*gunner->shipData);
    data->projectilePrefab = nullptr;
    gunner->shipData = data;
    EXPECT_FALSE(gunner->FireVisualProjectile(Target(5.0f), 1, nullptr, false, false));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "⚠️ Brak projectilePrefab w ShipData! Obrażenia będą zadane przez serwer."));
}

}  // namespace
