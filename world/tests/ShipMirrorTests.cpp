// The ship base and its mirrors of the server's hit points, boost and attacker
// gate, on the fake clock.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "world/HealthSystem.h"
#include "world/ShipController.h"
#include "world/ShipDamageGate.h"
#include "world/ShipShieldBuff.h"
#include "world/SpeedBoostSystem.h"

namespace {

using engine::Vector3;
using QELT::World::HealthSystem;
using QELT::World::NetworkGameConfig;
using QELT::World::ShipController;
using QELT::World::ShipDamageGate;
using QELT::World::ShipData;
using QELT::World::SpeedBoostSystem;
using Mode = ShipDamageGate::NpcDamageGateMode;

// Each test gets its own engine and log capture, because gtest builds a new fixture for every
// TEST_F.
class ShipMirrorTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;

    // gtest runs TearDown before the fixture's members are destroyed, so the objects go while the
    // engine and the log capture still exist.
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    // The default argument is evaluated on each call, so tests that pass no data don't share a
    // ShipData. The data has to be assigned before the step, since InitializeShip runs in that
    // first frame; the step itself adds no time to the clock.
    ShipController* MakeShip(std::shared_ptr<const ShipData> data = std::make_shared<ShipData>()) {
        auto* ship = engine::Object::Create("Okręt")->AddComponent<ShipController>();
        ship->shipData = std::move(data);
        eng.Step(0.0);  // first frame: mirrors, boost handlers, InitializeShip
        return ship;
    }
};

TEST_F(ShipMirrorTest, HealthMirrorClampsAndAnnounces) {
    auto* health = engine::Object::Create("H")->AddComponent<HealthSystem>();
    std::vector<std::pair<int, int>> changes;
    int deaths = 0;
    health->OnHPChanged.Subscribe([&](int c, int m) { changes.emplace_back(c, m); });
    health->OnDeath.Subscribe([&] { ++deaths; });
    EXPECT_EQ(health->HPPercentage(), 0.0f);  // no maximum yet
    // The maximum comes first here and the current value second, the reverse of what OnHPChanged
    // reports: 1200 is cut to the maximum of 1000, and -5 below is raised to 0.
    health->SetHPFromServer(1000, 1200);
    EXPECT_EQ(health->CurrentHP(), 1000);
    health->SetHPFromServer(1000, -5);
    health->SetHPFromServer(1000, 0);
    EXPECT_EQ(deaths, 2);  // every update that leaves 0
    health->ApplyServerHeal(0, 1000);
    EXPECT_EQ(deaths, 2);  // a heal never reports a death
    // One entry per call: the repeated 0 and the heal are announced too, so listeners can't take
    // an event as proof that the value changed.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1000, 1000}, {0, 1000}, {0, 1000}, {0, 1000}}));
    // Each value falls back on its own: the amount 0 and the delay -1 give way to 500 and 8, while
    // the valid interval of 3 is kept.
    health->SetRegenDataFromServer(0.0f, 3.0f, -1.0f);
    EXPECT_EQ(health->RegenAmount(), 500.0f);
    EXPECT_EQ(health->RegenInterval(), 3.0f);
    EXPECT_EQ(health->RegenDelay(), 8.0f);
}

TEST_F(ShipMirrorTest, BoostWindowsCooldownAndRestore) {
    auto* boost = engine::Object::Create("B")->AddComponent<SpeedBoostSystem>();
    int on = 0, off = 0;
    boost->OnBoostActivated.Subscribe([&](float) { ++on; });
    boost->OnBoostDeactivated.Subscribe([&] { ++off; });
    EXPECT_TRUE(boost->CanActivate(false));
    EXPECT_FALSE(boost->CanActivate(true));
    boost->MarkPendingSent();
    eng.Step(0.4);
    EXPECT_FALSE(boost->CanActivate(false));  // the request window
    eng.Step(0.2);
    EXPECT_TRUE(boost->CanActivate(false));  // lapsed without an answer

    boost->InitializeCooldown(7.0f);
    EXPECT_NEAR(boost->CooldownLeft(), 7.0f, 1e-4f);
    eng.Step(6.9);
    EXPECT_FALSE(boost->CanActivate(false));
    eng.Step(0.2);
    EXPECT_TRUE(boost->CanActivate(false));

    boost->Cancel();  // nothing runs: nothing raised
    EXPECT_EQ(off, 0);
    boost->RestoreActiveFromCooldown(14.0f);  // 5 - (20 - 14) < 0: over
    EXPECT_FALSE(boost->IsActive());
    // 18 s of a 20 s cooldown left means the boost began 2 s ago, so 5 - 2 = 3 s remain.
    boost->RestoreActiveFromCooldown(18.0f);  // 3 s of the boost left
    EXPECT_TRUE(boost->IsActive());
    EXPECT_NEAR(boost->TimeLeft(), 3.0f, 1e-4f);
    eng.Step(2.9);
    EXPECT_TRUE(boost->IsActive());
    eng.Step(0.2);
    EXPECT_FALSE(boost->IsActive());
    // The restore that was already over raised neither event; the second one raised the
    // activation, and its expiry the deactivation.
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 1);

    // A confirmation during a boost extends it without a deactivation between.
    boost->ApplyServerConfirmed(2.0f, 5.0f);
    // The second confirmation comes 3 s into a 5 s boost. Four seconds later, 7 s after the first,
    // the boost would have ended had its time not restarted.
    eng.Step(3.0);
    boost->ApplyServerConfirmed(2.0f, 5.0f);
    eng.Step(4.0);
    EXPECT_TRUE(boost->IsActive());
    EXPECT_EQ(off, 1);
    EXPECT_NEAR(boost->CooldownLeft(), 16.0f, 1e-3f);  // from the last confirmation
    boost->ApplyServerConfirmed(0.0f, 5.0f);           // ignored
    // One activation from the restore and one from each accepted confirmation; the one with
    // multiplier 0 adds none.
    EXPECT_EQ(on, 3);
}

TEST_F(ShipMirrorTest, GatePushesChangesOnceAndDecays) {
    engine::Object* o = engine::Object::Create("Npc");
    auto* shield = o->AddComponent<QELT::World::ShipShieldBuff>();
    auto* gate = o->AddComponent<ShipDamageGate>();
    // Three attackers are required and two are active, hence the shield. The gate reaches the buff
    // on its own object, as nothing here connects the two.
    gate->Initialize(3, Mode::Shield, 2);
    EXPECT_TRUE(gate->IsShielded());
    EXPECT_EQ(shield->Pushes(), 1);
    gate->OnHit(2, 3);  // the same values: pushed once
    EXPECT_EQ(shield->Pushes(), 1);
    // With no further hit the active count falls to 0, which is a change and so a second push;
    // missing is then 3 - 0 = 3.
    eng.Step(5.1);
    EXPECT_EQ(gate->Active(), 0);
    EXPECT_EQ(shield->Pushes(), 2);
    EXPECT_EQ(shield->Required(), 3);
    EXPECT_EQ(shield->Missing(), 3);
    EXPECT_TRUE(shield->ShieldMode());
    // With one attacker required the count never decays.
    gate->Initialize(1, Mode::Scaled, 1);
    eng.Step(6.0);
    EXPECT_EQ(gate->Active(), 1);
    EXPECT_FALSE(gate->IsShielded());
}

TEST_F(ShipMirrorTest, ServerValuesAndTheirFallbacks) {
    ShipController* ship = MakeShip();
    ship->SetReloadTimeFromServer(0.05f);
    EXPECT_FLOAT_EQ(ship->GetReloadTime(), 0.1f);
    struct Row {
        std::shared_ptr<const NetworkGameConfig> config;
        float regen[3];
        float boost[3];
    };
    auto config = std::make_shared<NetworkGameConfig>();
    config->defaultRegenAmount = 50.0f;
    config->defaultSpeedBoostDuration = 9.0f;
    // Regen rows hold amount, interval and delay; boost rows hold multiplier, duration and
    // cooldown. The second row differs just in the two defaults changed above, 50 and 9.
    const Row rows[] = {
        {nullptr, {500, 5, 8}, {1.5f, 5, 20}},
        {config, {50, 5, 8}, {1.5f, 9, 20}},
    };
    for (const Row& row : rows) {
        // The config is swapped on a ship that has already had its first frame, so the fallbacks
        // must not be fixed at initialization.
        ship->networkConfig = row.config;
        ship->SetRegenDataFromServer(0.0f, -1.0f, 0.0f);
        ship->SetSpeedBoostDataFromServer(0.0f, 0.0f, -2.0f);
        EXPECT_EQ(ship->GetRegenAmount(), row.regen[0]);
        EXPECT_EQ(ship->GetRegenInterval(), row.regen[1]);
        EXPECT_EQ(ship->GetRegenDelay(), row.regen[2]);
        EXPECT_EQ(ship->GetSpeedBoostMultiplier(), row.boost[0]);
        EXPECT_EQ(ship->GetSpeedBoostDuration(), row.boost[1]);
        EXPECT_EQ(ship->GetSpeedBoostCooldown(), row.boost[2]);
    }
    ship->SetRegenDataFromServer(10.0f, 2.0f, 1.0f);
    EXPECT_EQ(ship->GetRegenAmount(), 10.0f);
    // A mirror holding no maximum falls back to the asset's.
    ship->Health()->SetHPFromServer(0, 0);
    EXPECT_EQ(ship->GetMaxHP(), 1000);
}

TEST_F(ShipMirrorTest, VisualMovementStopsAtTheTargetAndLandsOnIt) {
    auto data = std::make_shared<ShipData>();
    data->moveSpeed = 4.0f;
    ShipController* ship = MakeShip(data);
    ship->SetDestination({1.0f, 3.0f, 0.0f});
    EXPECT_EQ(ship->GetTargetPosition(), (Vector3{1.0f, 0.0f, 0.0f}));
    ship->Tick(1.0f);  // 4 units of reach: lands exactly on the target
    EXPECT_EQ(ship->GetObject().Position(), (Vector3{1.0f, 0.0f, 0.0f}));
    ship->Tick(0.1f);
    EXPECT_FALSE(ship->IsMoving());
    ship->GetObject().SetPosition({0.0f, 0.0f, 0.0f});
    ship->SetDestination({0.1f, 0.0f, 0.0f});
    // A step at speed 4 would cover 0.4 and land on 0.1, so an x still at 0 shows that the
    // distance check comes before the move.
    ship->Tick(0.1f);  // exactly 0.1 away: stops without moving
    EXPECT_FALSE(ship->IsMoving());
    EXPECT_EQ(ship->GetObject().Position().x, 0.0f);
}

TEST_F(ShipMirrorTest, AttackWindowAndDestructionLatch) {
    ShipController* ship = MakeShip();
    ship->SetHPFromServer(1000, 1000);
    eng.Step(3.0);  // reload elapsed
    EXPECT_TRUE(ship->CanAttack());
    ship->MarkAttackPending();
    eng.Step(0.15);
    EXPECT_FALSE(ship->CanAttack());
    eng.Step(0.1);
    EXPECT_TRUE(ship->CanAttack());  // the pending mark lapsed by itself

    // No time passes between this 5 s boost and the destruction, so the boost ends through
    // OnShipDestroyed and not by expiry.
    ship->Boost()->ApplyServerConfirmed(1.5f, 5.0f);
    ship->OnShipDestroyed();
    ship->OnShipDestroyed();
    EXPECT_FALSE(ship->IsSpeedBoosted());
    std::size_t lines = 0;
    for (const auto& e : log.Entries()) lines += e.text.find("został zniszczony!") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1u);
    // Reuse releases the latch, so the next destruction is logged again. The capture still holds
    // the earlier line, which makes the total 2.
    ship->ResetForPoolReuse();
    ship->OnShipDestroyed();
    lines = 0;
    for (const auto& e : log.Entries()) lines += e.text.find("został zniszczony!") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 2u);
}

TEST_F(ShipMirrorTest, AssetValidationNamesEveryFailedRule) {
    ShipData data;
    data.name = "Bryg";
    EXPECT_TRUE(data.Validate());
    // Two rules are broken at once, and both messages must appear after a single Validate, so it
    // can't stop at the first failure.
    data.damage = 0;
    data.projectileGravity = -1.0f;
    EXPECT_FALSE(data.Validate());
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "[ShipData] Bryg: damage musi być większe od 0! Aktualna wartość: 0"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[ShipData] Bryg: projectileGravity i projectileMaxArc nie mogą być ujemne! Aktualne "
                             "wartości: -1, 2"));
}

}  // namespace
