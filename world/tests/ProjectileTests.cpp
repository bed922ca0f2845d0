// Projectiles on the fake clock: a shot's speed, arc and flight time as its
// launch fixes them, what its impact shows, the pools it returns to, and what
// a teleport of the own ship does to the shots in flight.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/ParticleSystem.h"
#include "hud/DamagePopup.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "world/NetworkShipController.h"
#include "world/BastionFortressView.h"
#include "world/Projectile.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"
#include "world/ShipDesignDatabase.h"

namespace {

using engine::Vector3;
using QELT::Audio::SfxId;
using QELT::World::NetworkShipController;
using QELT::World::Projectile;
using QELT::World::ShipController;

constexpr double Frame = 1.0 / 60.0;

struct Popup {
    Vector3 position;
    int amount = 0;
    bool crit = false;
    const engine::Object* anchor = nullptr;
};

class ProjectileTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::shared_ptr<const engine::Template> ball;
    std::shared_ptr<const engine::Template> jet;
    std::shared_ptr<const engine::Template> boom;
    std::vector<Popup> popups;
    engine::EventToken popupToken = 0;
    QELT::Testing::SoundRig sound;

    void SetUp() override {
        engine::SceneManager::RegisterScene("ProjectileTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("ProjectileTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Test/Ball", [](engine::Object& root) {
            root.AddComponent<engine::ParticleSystem>();
            root.AddComponent<engine::ParticleSystemRenderer>()->SetSortingOrder(3);
            root.AddComponent<Projectile>();
        });
        engine::Resources::RegisterTemplate("Test/Jet", [](engine::Object& root) {
            auto* ps = root.AddComponent<engine::ParticleSystem>();
            ps->Main().startLifetime = 0.2f;
            root.AddComponent<Projectile>()->streamMode = true;
        });
        engine::Resources::RegisterTemplate("Test/Boom", [](engine::Object&) {});
        ball = engine::Resources::LoadTemplate("Test/Ball");
        jet = engine::Resources::LoadTemplate("Test/Jet");
        boom = engine::Resources::LoadTemplate("Test/Boom");
        popupToken = QELT::Hud::DamagePopup::Created.Subscribe([this](const QELT::Hud::DamagePopup& popup) {
            popups.push_back({popup.GetObject().Position(), popup.Damage(), popup.IsCrit(), popup.Anchor()});
        });
    }
    void TearDown() override {
        QELT::Hud::DamagePopup::Created.Unsubscribe(popupToken);
        engine::Engine::DestroyAllObjects();
        Projectile::ResetForTests();
        ShipController::ResetShotsForTests();
        engine::Resources::ResetForTests();
    }

    template <typename T = ShipController>
    T* Ship(const char* name, Vector3 at) {
        engine::Object* o = engine::Object::Create(name);
        o->SetPosition(at);
        T* ship = o->AddComponent<T>();
        ship->SetHPFromServer(100, 100);  // alive: a dead target's shot lands where it was
        return ship;
    }
    // A plain shot: speed 20, minimum flight 0.25 s, gravity 50, arc at most 3.
    Projectile* Fire(ShipController* shooter, ShipController* target, int serverDamage = 100,
                     std::shared_ptr<const engine::Template> explosion = nullptr, bool destroy = false) {
        Projectile* p = Projectile::Get(ball, shooter->MuzzlePoint(), engine::Quaternion{});
        p->Initialize(shooter, target, 50, serverDamage, std::move(explosion), destroy, std::nullopt, 20.0f, 0.25f,
                      50.0f, 3.0f, 1.0f, false);
        return p;
    }
    // Frames until the shot is back in its pool (or the limit).
    int FramesToImpact(Projectile* p, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            eng.Step(Frame);
            if (!p->IsInitialized()) return i;
        }
        return -1;
    }
};

// Speed, arc and flight time as the launch fixes them, and the frame the shot lands.
TEST_F(ProjectileTest, LaunchFixesSpeedArcAndFlightTime) {
    struct Case {
        float distance;
        float speed, flight, arc;
    };
    const Case cases[] = {
        {2.0f, 8.0f, 0.25f, 50.0f * 0.0625f / 8.0f},  // short: slowed to fly the minimum time
        {40.0f, 20.0f, 2.0f, 3.0f},                   // long: the arc is capped
        {10.0f, 20.0f, 0.5f, 50.0f * 0.25f / 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        auto* shooter = Ship("Shooter", {0, 0, 0});
        auto* target = Ship("Target", {c.distance, 0, 0});
        Projectile* p = Fire(shooter, target);
        EXPECT_FLOAT_EQ(p->speed, c.speed);
        EXPECT_NEAR(p->FlightTime(), c.flight, 1e-5f);
        EXPECT_NEAR(p->ArcHeight(), c.arc, 1e-5f);
        // Half-way the shot stands at the top of its arc above the middle of the line.
        const int halfFrames = static_cast<int>(std::lround(c.flight / 2.0f / Frame));
        for (int i = 0; i < halfFrames; ++i) eng.Step(Frame);
        EXPECT_NEAR(p->GetObject().Position().x, c.distance / 2.0f, c.speed * Frame);
        EXPECT_NEAR(p->GetObject().Position().y, c.arc, 0.01f);
        const int rest = FramesToImpact(p);
        EXPECT_NEAR((halfFrames + rest) * Frame, c.flight, Frame + 1e-6);
        engine::Destroy(shooter->GetObject());
        engine::Destroy(target->GetObject());
    }
}

// A moving target bends the path but not the flight time; the shot lands on it.
TEST_F(ProjectileTest, FollowsAMovingTargetWithinTheSameTime) {
    auto* shooter = Ship("Shooter", {0, 0, 0});
    auto* target = Ship("Target", {10, 0, 0});
    Projectile* p = Fire(shooter, target, 77);
    for (int i = 0; i < 10; ++i) {
        target->GetObject().SetPosition({10, 0, 0.5f * (i + 1)});
        eng.Step(Frame);
    }
    const int rest = FramesToImpact(p);
    EXPECT_NEAR((10 + rest) * Frame, 0.5, Frame + 1e-6);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].amount, 77);
    EXPECT_EQ(popups[0].anchor, &target->GetObject());
    EXPECT_NEAR(popups[0].position.z, 5.0f, 1e-4f);
    EXPECT_EQ(sound.Played(), (std::vector<SfxId>{SfxId::HitHull}));
}

// A salvo spread's speed stays within 0.5 to 2.2 times the launch speed.
TEST_F(ProjectileTest, SalvoSpreadClampsTheSpeed) {
    struct Case {
        float askedFlight;
        float speedFactor;
    };
    // 20 units at speed 20: 1 s; asking 1/3 s needs 3x, 4 s needs 0.25x.
    const Case cases[] = {{1.0f / 3.0f, 2.2f}, {4.0f, 0.5f}, {0.8f, 1.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.askedFlight);
        auto* shooter = Ship("Shooter", {0, 0, 0});
        auto* target = Ship("Target", {20, 0, 0});
        Projectile* p = Fire(shooter, target, Projectile::NoPopup);
        p->ApplySalvoSpread(Vector3{}, false, c.askedFlight);
        EXPECT_NEAR(p->speed, 20.0f * c.speedFactor, 1e-4f);
        engine::Destroy(shooter->GetObject());
        engine::Destroy(target->GetObject());
    }
}

// A frozen spread lets go of the target and lands on the fixed hull point.
TEST_F(ProjectileTest, FrozenSpreadLandsOnTheFixedPoint) {
    auto* shooter = Ship("Shooter", {0, 0, 0});
    auto* target = Ship("Target", {20, 0, 0});
    Projectile* p = Fire(shooter, target, 5);
    p->ApplySalvoSpread({0.3f, 0, 1.2f}, true, 0.5f);
    EXPECT_EQ(p->Target(), nullptr);
    target->GetObject().SetPosition({20, 0, 30});
    FramesToImpact(p);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NEAR(popups[0].position.x, 20.3f, 1e-4f);
    EXPECT_NEAR(popups[0].position.z, 1.2f, 1e-4f);
    EXPECT_EQ(popups[0].anchor, nullptr);
}

// A shot whose target dies in flight lands on the last point before the death,
// and its killing explosion plays there.
TEST_F(ProjectileTest, TargetDyingInFlightFreezesTheAim) {
    auto* shooter = Ship("Shooter", {0, 0, 0});
    auto* target = Ship<NetworkShipController>("Target", {10, 0, 0});
    target->SetHPFromServer(100, 100);
    Projectile* p = Fire(shooter, target, 100, boom);
    for (int i = 0; i < 6; ++i) {
        target->GetObject().SetPosition({10, 0, static_cast<float>(i + 1)});
        eng.Step(Frame);
    }
    target->SetHPFromServer(100, 0);
    ASSERT_TRUE(target->IsDead());
    target->GetObject().SetPosition({10, 0, 40});
    FramesToImpact(p);
    EXPECT_TRUE(p->IsAimFrozen());
    EXPECT_EQ(ShipController::SpawnedEffectCount(), 1u);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NEAR(popups[0].position.z, 6.0f, 1e-4f);
    EXPECT_EQ(sound.Played(), (std::vector<SfxId>{SfxId::ExplodeShip, SfxId::SinkGurgle}));
}

// A negative server damage shows no number, and without an explosion plays no sound.
TEST_F(ProjectileTest, NegativeServerDamageShowsNothing) {
    auto* shooter = Ship("Shooter", {0, 0, 0});
    auto* target = Ship("Target", {5, 0, 0});
    FramesToImpact(Fire(shooter, target, Projectile::NoPopup));
    FramesToImpact(Fire(shooter, target, -7));
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(sound.Played().empty());
}

// Returned shots are reused from their template's pool; a destroyed pooled one is skipped.
TEST_F(ProjectileTest, PoolReusesReturnedShots) {
    auto* shooter = Ship("Shooter", {0, 0, 0});
    auto* target = Ship("Target", {5, 0, 0});
    Projectile* first = Fire(shooter, target);
    Projectile* second = Fire(shooter, target);
    EXPECT_EQ(Projectile::InFlightCount(), 2u);
    FramesToImpact(first);
    EXPECT_EQ(Projectile::InFlightCount(), 0u);
    EXPECT_EQ(Projectile::PooledCount(*ball), 2u);
    EXPECT_FALSE(first->GetObject().ActiveSelf());

    engine::Destroy(second->GetObject());
    eng.Step(Frame);
    EXPECT_EQ(Projectile::PooledCount(*ball), 1u);
    Projectile* again = Projectile::Get(ball, {1, 2, 3}, engine::Quaternion{});
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->GetObject().ActiveSelf());
    EXPECT_EQ(again->GetObject().Position(), (Vector3{1, 2, 3}));
    Projectile* fresh = Projectile::Get(ball, {0, 0, 0}, engine::Quaternion{});
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(Projectile::PooledCount(*ball), 0u);
    EXPECT_EQ(Projectile::Get(boom, {0, 0, 0}, engine::Quaternion{}), nullptr);  // no Projectile on it
}

// A killing shot removes a plain scene object, never a networked ship's object:
// that one belongs to the entity manager, which sinks and pools it.
TEST_F(ProjectileTest, KillingShotDestroysOnlyAPlainObject) {
    auto* shooter = Ship("Shooter", {0, 0, 0});
    auto* plain = Ship("Prop", {5, 0, 0});
    auto* networked = Ship<NetworkShipController>("Remote", {6, 0, 0});
    const engine::Ref<ShipController> plainRef(plain);
    const engine::Ref<NetworkShipController> networkedRef(networked);
    plain->SetHPFromServer(100, 0);  // the server's kill came before its shot lands
    networked->SetHPFromServer(100, 0);
    FramesToImpact(Fire(shooter, plain, 10, boom, true));
    FramesToImpact(Fire(shooter, networked, 10, boom, true));
    EXPECT_FALSE(plainRef);
    EXPECT_TRUE(networkedRef);
    EXPECT_TRUE(networked->GetObject().ActiveSelf());
}

// A target respawned in place while the killing shot flew is alive again: the shot does not sink it.
TEST_F(ProjectileTest, StaleKillLeavesARespawnedTargetAlone) {
    auto* shooter = Ship("Shooter", {0, 0, 0});
    auto* prop = Ship("Prop", {5, 0, 0});
    const engine::Ref<ShipController> ref(prop);
    prop->SetHPFromServer(100, 0);
    Projectile* p = Fire(shooter, prop, 10, boom, true);
    prop->SetHPFromServer(100, 100);
    FramesToImpact(p);
    EXPECT_TRUE(ref);
}

// A stream applies its impact once, when the jet reaches the target or the stream ends.
TEST_F(ProjectileTest, StreamImpactWaitsForTheJet) {
    struct Case {
        float distance;
        double impactAt;
    };
    const Case cases[] = {{6.0f, 0.5}, {30.0f, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        popups.clear();
        auto* shooter = Ship("Dragon", {0, 0, 0});
        auto* target = Ship("Target", {c.distance, 0, 0});
        Projectile* p = Projectile::Get(jet, {0, 0, 0}, engine::Quaternion{});
        p->Initialize(shooter, target, 0, 40, nullptr, false, std::nullopt, 20.0f, 0.25f, 50.0f, 3.0f, 1.0f, false);
        int frames = 0;
        while (popups.empty() && frames < 500) {
            eng.Step(Frame);
            ++frames;
        }
        EXPECT_NEAR(frames * Frame, c.impactAt, Frame + 1e-6);
        for (int i = 0; i < 300; ++i) eng.Step(Frame);
        EXPECT_EQ(popups.size(), 1u);
        EXPECT_FALSE(p->IsInitialized());  // back in the pool once the jet died out
        EXPECT_TRUE(sound.Played().empty());       // a stream without explosion plays no impact sound
        engine::Destroy(shooter->GetObject());
        engine::Destroy(target->GetObject());
    }
}

// A teleport of the own ship: a plain shot at it lands unseen and still shows
// its number; a killing shot at it shows its number at once and nothing else;
// shots at other ships vanish; the flight epoch rises.
TEST_F(ProjectileTest, ClearInFlightAfterATeleport) {
    auto* enemy = Ship("Enemy", {0, 0, 0});
    auto* own = Ship<NetworkShipController>("Own", {10, 0, 0});
    own->Initialize(7, true);
    auto* other = Ship("Other", {0, 0, 10});
    Projectile* plain = Fire(enemy, own, 30);
    Projectile* killing = Fire(enemy, own, 90, boom);
    Projectile* elsewhere = Fire(enemy, other, 20);
    const auto epoch = Projectile::FlightEpoch();

    Projectile::ClearInFlight(own);
    EXPECT_EQ(Projectile::FlightEpoch(), epoch + 1);
    EXPECT_TRUE(plain->IsInitialized());
    EXPECT_TRUE(plain->IsGhost());
    EXPECT_EQ(plain->Shooter(), nullptr);
    EXPECT_FALSE(killing->IsInitialized());
    EXPECT_FALSE(elsewhere->IsInitialized());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].amount, 90);
    EXPECT_EQ(popups[0].anchor, &own->GetObject());

    FramesToImpact(plain);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].amount, 30);
    EXPECT_EQ(ShipController::SpawnedEffectCount(), 0u);  // the killing shot's explosion never played
    EXPECT_FALSE(own->HasSunkVisual());

    // The ghost is shown again at its next launch.
    Projectile* reused = Fire(enemy, other);
    EXPECT_FALSE(reused->IsGhost());
}

// A shot fired at or by a bastion draws its particles over the tower; the next
// launch from the pool goes back to the template's own order.
TEST_F(ProjectileTest, ShotsAtOrFromABastionDrawOverTheTower) {
    engine::Resources::RegisterTemplate("Test/Tower", [](engine::Object& root) {
        root.AddComponent<QELT::World::BastionFortressView>();
    });
    auto designs = std::make_shared<QELT::World::ShipDesignDatabase>();
    designs->designs.push_back({.designId = 100000, .modelPrefab = engine::Resources::LoadTemplate("Test/Tower")});
    engine::Object* tower = engine::Object::Create("Tower");
    tower->SetPosition({10, 0, 0});
    auto* look = tower->AddComponent<QELT::World::ShipAppearanceManager>();
    look->UseDatabase(designs);
    auto* bastion = tower->AddComponent<ShipController>();
    bastion->SetHPFromServer(100, 100);
    look->ApplyDesign(100000);
    ASSERT_TRUE(bastion->IsBastionVisual());
    auto* ship = Ship("Ship", {0, 0, 0});
    auto* other = Ship("Other", {-10, 0, 0});

    const struct {
        const char* name;
        ShipController* shooter;
        ShipController* target;
        int order;
    } cases[] = {{"at a bastion", ship, bastion, 3 + 8},
                 {"between ships", ship, other, 3},
                 {"from a bastion", bastion, ship, 3 + 8},
                 {"between ships again", other, ship, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Projectile* p = Fire(c.shooter, c.target);
        EXPECT_EQ(p->GetComponent<engine::ParticleSystemRenderer>()->SortingOrder(), c.order);
        ASSERT_GT(FramesToImpact(p), 0);
    }
}

}  // namespace

namespace {

// The shot and hit sounds by design: dragons (30, 32) breathe and are hit with
// their own sound, bastions fire bastion shots, every other ship cannons; a crit
// on a ship that is no dragon sounds as one.
TEST_F(ProjectileTest, ShotAndHitSoundsFollowTheDesign) {
    engine::Resources::RegisterTemplate("Test/Hull", [](engine::Object&) {});
    auto designs = std::make_shared<QELT::World::ShipDesignDatabase>();
    for (std::int32_t id : {5, 30, 32, 100000})
        designs->designs.push_back({.designId = id, .modelPrefab = engine::Resources::LoadTemplate("Test/Hull")});
    const struct {
        std::int32_t design;
        bool crit;
        SfxId shot, hit;
    } rows[] = {
        {5, false, SfxId::ShotCannon, SfxId::HitHull},     {5, true, SfxId::ShotCannon, SfxId::HitCrit},
        {30, false, SfxId::BreathDragon, SfxId::HitDragon}, {32, true, SfxId::BreathDragon, SfxId::HitDragon},
        {100000, false, SfxId::ShotBastion, SfxId::HitHull},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.design);
        engine::Object* o = engine::Object::Create("Designed");
        o->SetPosition({10, 0, 0});
        auto* look = o->AddComponent<QELT::World::ShipAppearanceManager>();
        look->UseDatabase(designs);
        auto* ship = o->AddComponent<ShipController>();
        ship->SetHPFromServer(100, 100);
        look->ApplyDesign(row.design);
        EXPECT_EQ(ship->ShotSound(), row.shot);
        // A shot from a plain ship lands on this one.
        auto* shooter = Ship("Shooter", {0, 0, 0});
        sound.Clear();
        Projectile* p = Projectile::Get(ball, shooter->MuzzlePoint(), engine::Quaternion{});
        p->Initialize(shooter, ship, 50, 60, nullptr, false, std::nullopt, 20.0f, 0.25f, 50.0f, 3.0f, 1.0f, row.crit);
        ASSERT_GT(FramesToImpact(p), 0);
        EXPECT_EQ(sound.Played(), std::vector<SfxId>{row.hit});
        engine::Destroy(o);
        engine::Destroy(shooter->GetObject());
        eng.Step(Frame);
    }
}

}  // namespace
