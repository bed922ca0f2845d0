// A networked ship's life: spawn data before and after its first frame, a
// repeated entry, the own ship's death, sinking, hidden hull and respawn, the
// side it rolls to, the port channel, and the per-frame bobbing and wake.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "input/settings/SettingsData.h"
#include "protocol/WorldPackets.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipBobbing.h"
#include "world/ShipData.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSinkFoam.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipWake.h"

namespace {

using engine::LogLevel;
using engine::Vector3;
using QELT::World::NetworkShipController;
using QELT::World::ShipAppearanceManager;
using QELT::World::ShipDesignDatabase;
namespace Packets = QELT::Network::Packets;

// Steps the ship every frame as the entity manager does.
class Ticker : public engine::Component {
public:
    // The ship is held through a Ref, not a raw pointer, so that Update can find out that it has
    // been destroyed and skip the tick.
    explicit Ticker(NetworkShipController& ship) : _ship(&ship) {}
    void Update() override {
        if (NetworkShipController* ship = _ship.Get()) ship->Tick(engine::Time::DeltaTime());
    }

private:
    engine::Ref<NetworkShipController> _ship;
};

// Ships are put together by hand from a small design database and driven by a Ticker, so stepping
// the engine runs the controller as in the game. Log lines are captured because several tests
// check their exact text.
class ShipLifeCycleTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::shared_ptr<ShipDesignDatabase> designs = std::make_shared<ShipDesignDatabase>();

    void SetUp() override {
        engine::SceneManager::RegisterScene("LifeTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("LifeTest");
        eng.Step(0.0);
        // The settings are static and some tests switch bobbing or extra effects off, so they are
        // reset here and again in TearDown.
        QELT::Settings::SettingsData::ResetForTests();
        engine::Resources::RegisterTemplate("Test/Hull", [](engine::Object&) {});
        // Each design uses the same empty hull template, so designs differ only in their id and
        // the airborne flag.
        auto add = [&](int id, bool airborne) {
            ShipDesignDatabase::DesignEntry entry;
            entry.designId = id;
            entry.modelPrefab = engine::Resources::LoadTemplate("Test/Hull");
            entry.airborne = airborne;
            designs->designs.push_back(entry);
        };
        add(3, false);
        add(4, true);
        // This entry equals design 3 except for its id, so the id alone makes it a structure.
        add(100001, false);  // a wreck: a structure
    }
    void TearDown() override {
        // Objects are destroyed before the templates, settings and foam they may use are reset.
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::Settings::SettingsData::ResetForTests();
        QELT::World::ShipSinkFoam::ClearAll();
    }

    // A ship object as the ship template makes it; inactive until started by hand when asked.
    NetworkShipController* MakeShip(std::int32_t id, bool local, int design = 3, bool bobbing = true,
                                    bool wake = false) {
        engine::Object* o = engine::Object::Create("Ship_" + std::to_string(id));
        auto* ship = o->AddComponent<NetworkShipController>();
        ship->shipData = std::make_shared<const QELT::World::ShipData>();
        auto* look = o->AddComponent<ShipAppearanceManager>();
        look->designDatabase = designs;
        look->ApplyDesign(design);
        // Both parts are optional: a ship without bobbing cannot sink and has to be hidden at
        // once, and the wake is added only where a test looks at it.
        if (bobbing) o->AddComponent<QELT::World::ShipBobbing>();
        if (wake) o->AddComponent<QELT::World::ShipWake>();
        ship->Initialize(id, local);
        // The Ticker comes last, once the ship is initialized. It ticks on every engine step, so a
        // test that calls Tick itself adds a tick to those.
        o->AddComponent<Ticker>(*ship);
        return ship;
    }
};

// An entry that arrives before the first frame is held as pending data. A repeated entry
// overwrites the destination, effective speed, hit points and start time in it, while the base
// speed and the boost stay from the first.
TEST_F(ShipLifeCycleTest, SpawnDataWaitsForTheFirstFrameAndARepeatedEntryUpdatesItButKeepsTheBoost) {
    NetworkShipController* ship = MakeShip(-1, false);
    // The last argument is the effective speed, 6, which the repeated entry replaces with 5. The
    // first is the base speed, 4, which the log line below still shows.
    ship->ApplyRemoteSpawnData(4.0f, Vector3{40, 0, 0}, true, 1.5f, 1.5f, 500, 400, 1000, 6.0f);
    ASSERT_TRUE(ship->PendingRemoteSpawnData().has_value());
    Packets::TrajectoryUpdate again;
    again.PlayerId = -1;
    again.EndPos = {10.0f, 20.0f};
    again.NewSpeed = 5.0f;
    again.Timestamp = 2000;
    ship->ApplyDuplicateAOI(again, 600, 300);
    const auto& pending = *ship->PendingRemoteSpawnData();
    // The packet's end position is flat: its (10, 20) becomes x and z, with y at 0.
    EXPECT_EQ(pending.Destination, (Vector3{10, 0, 20}));
    EXPECT_FLOAT_EQ(pending.EffectiveSpeed, 5.0f);
    EXPECT_EQ(pending.MaxHp, 600);
    EXPECT_EQ(pending.CurrentHp, 300);
    EXPECT_EQ(pending.TrajectoryStartMs, 2000);
    EXPECT_TRUE(pending.BoostActive);
    EXPECT_FLOAT_EQ(pending.BoostMultiplier, 1.5f);

    eng.Step();  // the first frame takes it
    EXPECT_FALSE(ship->PendingRemoteSpawnData().has_value());
    EXPECT_EQ(ship->GetMaxHP(), 600);
    EXPECT_EQ(ship->GetCurrentHP(), 300);
    EXPECT_TRUE(ship->IsSpeedBoosted());
    EXPECT_TRUE(
        log.Contains("[NetworkShipController] Remote player -1 spawn data applied in Start: speed=4, eff=5, "
                     "dest=(10.00, 0.00, 20.00), boost=True, hp=300/600"))
        << log.AllText();

    // After the first frame it applies at once; a repeated entry with no hit points keeps them.
    ship->ApplyRemoteSpawnData(4.0f, std::nullopt, false, 1.0f, 0.0f, 0, 0, 3000, 0.0f);
    // Nothing is held back once the ship has started. The two zero hit point arguments mean "not
    // given", so the 300 from before remains.
    EXPECT_FALSE(ship->PendingRemoteSpawnData().has_value());
    EXPECT_EQ(ship->GetCurrentHP(), 300);
    // An effective speed of 0 counts as missing and falls back to the base speed; 6 is taken as it
    // is.
    EXPECT_FLOAT_EQ(NetworkShipController::EffectiveOrBase(0.0f, 4.0f), 4.0f);
    EXPECT_FLOAT_EQ(NetworkShipController::EffectiveOrBase(6.0f, 4.0f), 6.0f);
}

// The pending entry carries 500 of 500 and is applied only at the first frame, after the hit. If
// its hit points were applied then, the ship would be back at 500 instead of 120.
TEST_F(ShipLifeCycleTest, AHitBeforeTheFirstFrameIsNotUndoneByTheEntrysHitPoints) {
    NetworkShipController* ship = MakeShip(-1, false);
    ship->ApplyRemoteSpawnData(4.0f, std::nullopt, false, 1.0f, 0.0f, 500, 500, 1000, 0.0f);
    ship->SetHPFromServer(500, 120);  // a hit in the same batch as the entry
    eng.Step();
    EXPECT_EQ(ship->GetMaxHP(), 500);
    EXPECT_EQ(ship->GetCurrentHP(), 120);
    EXPECT_FLOAT_EQ(ship->GetMoveSpeed(), 4.0f);  // the rest of the entry still applies
    // Without a destination the line says so; the hit points it took are not the entry's.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "[NetworkShipController] Remote player -1 spawn data applied in Start: speed=4, eff=4, "
                             "dest=none, boost=False, hp=500/0"))
        << log.AllText();
}

// The generation tells apart the successive lives of one reused controller. It is compared with
// its earlier value, so the test does not depend on where counting starts. The log line shows that
// reuse runs through Initialize, here as a remote ship.
TEST_F(ShipLifeCycleTest, EveryInitializeIsANewGeneration) {
    NetworkShipController* ship = MakeShip(-1, false);
    const std::int32_t first = ship->SpawnGeneration();
    ship->PrepareForReuse(-7);
    EXPECT_EQ(ship->SpawnGeneration(), first + 1);
    EXPECT_EQ(ship->networkPlayerId, -7);
    EXPECT_TRUE(log.Contains("[NetworkShipController] Initialized - PlayerId: -7, IsLocal: False"));
}

// Each case kills the ship without naming a shooter, so the fallback timer alone has to act. A
// ship that can sink starts sinking at two seconds and is hidden when the sinking ends; the others
// are hidden at two seconds.
TEST_F(ShipLifeCycleTest, AnOwnShipKilledWithoutASinkingShotSinksTwoSecondsLater) {
    struct Case {
        const char* name;
        int design;
        bool bobbing;
        bool sinks;  // otherwise the hull is hidden at once
    };
    const Case cases[] = {
        {"a ship", 3, true, true},
        {"an airborne design", 4, true, false},
        {"a structure", 100001, true, false},
        {"no bobbing", 3, false, false},
    };
    std::int32_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ships of earlier cases live until TearDown, so each case takes a fresh id. That also
        // keeps the log check below from matching an earlier case's line.
        NetworkShipController* ship = MakeShip(++id, true, c.design, c.bobbing);
        eng.Step();
        ship->OnLocalPlayerKilled();
        EXPECT_TRUE(ship->IsLocalDead());
        EXPECT_TRUE(
            log.Contains(engine::Format("[NetworkShipController] Local player {0} killed — movement blocked", id)));
        eng.StepFrames(100);  // 1.67 s: nothing yet
        EXPECT_FALSE(ship->HasSunkVisual());
        // This makes 130 frames, about 2.17 s, just past the two second delay.
        eng.StepFrames(30);
        auto* bobbing = ship->GetComponent<QELT::World::ShipBobbing>();
        engine::Object* container = ship->GetComponent<ShipAppearanceManager>()->ModelContainer();
        // The hull is still visible while it goes down. The wait is the sinking time in frames
        // plus five: 3.5 s would give 210 + 5 = 215 frames, so rounding cannot end it too early.
        if (c.sinks) {
            ASSERT_NE(bobbing, nullptr);
            EXPECT_TRUE(bobbing->IsSinking());
            EXPECT_FALSE(ship->IsHullHidden());
            // When the hull has gone down it is hidden.
            eng.StepFrames(static_cast<int>(bobbing->SinkSeconds() * 60.0f) + 5);
        }
        EXPECT_TRUE(ship->IsHullHidden());
        // A hidden hull is a container scaled to zero, not a destroyed or inactive one, which is
        // why a respawn can bring it back by restoring the scale.
        EXPECT_FLOAT_EQ(container->LocalScale().x, 0.0f);
        // A negative time means that no hide or sink is waiting. It must be cleared after use.
        EXPECT_LT(ship->SunkHideAt(), 0.0f);

        // Respawning has to undo both ways of going down: the scale of a hidden hull and the
        // sinking pose, where there is a bobbing part.
        ship->OnLocalPlayerRespawned(true);
        EXPECT_FALSE(ship->IsLocalDead());
        EXPECT_FALSE(ship->IsHullHidden());
        EXPECT_FLOAT_EQ(container->LocalScale().x, 1.0f);
        if (bobbing) EXPECT_FALSE(bobbing->IsSinking());
    }
}

TEST_F(ShipLifeCycleTest, SinkingOnlyStartsForTheDeadOwnShipAndOnlyOnce) {
    NetworkShipController* ship = MakeShip(42, true);
    eng.Step();
    ship->BeginLocalSink(Vector3{5, 0, 0});  // alive: only the timer is cleared
    EXPECT_FALSE(ship->HasSunkVisual());
    ship->OnLocalPlayerKilled();
    // The death alone sets the timer, so the hull goes down even if no sinking shot is ever
    // reported.
    EXPECT_GT(ship->SunkHideAt(), 0.0f);
    ship->BeginLocalSink(Vector3{5, 0, 0});
    auto* bobbing = ship->GetComponent<QELT::World::ShipBobbing>();
    EXPECT_TRUE(bobbing->IsSinking());
    // Once the sinking starts the same timer is set anew: it no longer marks the delayed start but
    // the moment the hull is hidden, one sinking time from now.
    const float hideAt = ship->SunkHideAt();
    EXPECT_NEAR(hideAt, engine::Time::ScaledTime() + bobbing->SinkSeconds(), 1e-3f);
    ship->BeginLocalSink(std::nullopt);  // again while it sinks: the timer goes, nothing new
    EXPECT_LT(ship->SunkHideAt(), 0.0f);
    // The login flow hides the hull of a player already dead.
    ship->HideSunkHull();
    EXPECT_TRUE(ship->IsHullHidden());
}

// The result is the sign of the shooter's sideways offset from the ship: 10.5 - 10 = 0.5 gives 1,
// and 2 - 10 = -8 gives -1. ShipBobbing::BeginSink takes this sign and rolls the hull to the other
// side.
TEST_F(ShipLifeCycleTest, TheHullRollsAwayFromTheSideOfTheShooter) {
    NetworkShipController* ship = MakeShip(42, true);
    ship->GetObject().SetPosition({10, 0, 10});  // facing +z: right is +x
    // An unknown shooter gives 0, the same as one dead ahead. BeginSink still rolls the hull by at
    // least 25 degrees for 0, so a ship never sinks upright.
    EXPECT_FLOAT_EQ(ship->SinkSide(std::nullopt), 0.0f);
    EXPECT_FLOAT_EQ(ship->SinkSide(Vector3{10, 0, 30}), 0.0f);       // dead ahead
    EXPECT_FLOAT_EQ(ship->SinkSide(Vector3{10.005f, 0, 30}), 0.0f);  // within 0.01
    EXPECT_FLOAT_EQ(ship->SinkSide(Vector3{10.5f, 0, 30}), 1.0f);
    EXPECT_FLOAT_EQ(ship->SinkSide(Vector3{2, 50, 10}), -1.0f);  // height does not count
}

TEST_F(ShipLifeCycleTest, RespawnWithoutADeathLeavesTheRegenerationTiming) {
    NetworkShipController* ship = MakeShip(42, true);
    eng.Step();
    const float before = ship->LastRegenRequestTime();
    // Time has to move on here, or an unwanted reset to the current time would equal the old value
    // and go unnoticed.
    eng.StepFrames(10);
    // The flag says whether the player had been dead. Only with true is the regeneration timing
    // restarted from now.
    ship->OnLocalPlayerRespawned(false);
    EXPECT_FLOAT_EQ(ship->LastRegenRequestTime(), before);
    ship->OnLocalPlayerRespawned(true);
    EXPECT_FLOAT_EQ(ship->LastRegenRequestTime(), engine::Time::ScaledTime());
    EXPECT_TRUE(log.Contains("[NetworkShipController] Local player 42 respawned — movement enabled"));
}

TEST_F(ShipLifeCycleTest, ThePortChannelStartsForTimeLeftAndEndsForNone) {
    NetworkShipController* ship = MakeShip(-3, false);
    // The part is added after the ship was initialized, and SetPortChannel must still find it. No
    // frame runs in this test, so each call takes effect at once.
    auto* channel = ship->GetObject().AddComponent<QELT::World::ShipPortChannel>();
    ship->SetPortChannel(12000);
    EXPECT_TRUE(channel->IsChanneling());
    ship->SetPortChannel(0);
    EXPECT_FALSE(channel->IsChanneling());
    // The channel is started again so that the negative time has something to end.
    ship->SetPortChannel(12000);
    ship->SetPortChannel(-5);
    EXPECT_FALSE(channel->IsChanneling());
}

TEST_F(ShipLifeCycleTest, SwitchingBobbingOffResetsThePoseOnce) {
    NetworkShipController* ship = MakeShip(-3, false);
    eng.Step();
    engine::Object* container = ship->GetComponent<ShipAppearanceManager>()->ModelContainer();
    // Half a second of waves moves the container, so the reset below has a pose to clear.
    eng.StepFrames(30);
    QELT::Settings::SettingsData::SetShipBobbingEnabled(false);
    eng.Step();
    EXPECT_EQ(container->LocalPosition(), Vector3{});
    // Moved by something else afterwards: not reset again every frame.
    container->SetLocalPosition({0, 0.5f, 0});
    // The reset belongs to the moment of switching off. Repeated on every frame it would pull the
    // container back from 0.5 to 0.
    eng.StepFrames(3);
    EXPECT_EQ(container->LocalPosition(), (Vector3{0, 0.5f, 0}));
}

TEST_F(ShipLifeCycleTest, TheWakeShowsOnlyWhileMovingWithExtraEffectsOnAndNeverWhenAirborne) {
    // Bobbing is left out and the wake part added. No engine step follows the destination, so only
    // the direct Tick calls below update the wake, and each check sees exactly one change.
    NetworkShipController* ship = MakeShip(-3, false, 3, false, true);
    eng.Step();
    ship->SetDestination({0, 0, 50});
    ship->Tick(0.016f);
    EXPECT_TRUE(ship->IsWakeOn());
    QELT::Settings::SettingsData::SetExtraVfxEnabled(false);
    ship->Tick(0.016f);
    EXPECT_FALSE(ship->IsWakeOn());
    QELT::Settings::SettingsData::SetExtraVfxEnabled(true);
    ship->Tick(0.016f);
    EXPECT_TRUE(ship->IsWakeOn());
    // The ship still has its destination and extra effects are on again, so the airborne design is
    // the only reason left for the wake to go off.
    ship->GetComponent<ShipAppearanceManager>()->ApplyDesign(4);
    ship->Tick(0.016f);
    EXPECT_FALSE(ship->IsWakeOn());
}

// Parts with nothing to do are skipped by the step; a call made on a part
// directly, not through the ship, still gets it stepped again.
TEST_F(ShipLifeCycleTest, APartWokenDirectlyIsSteppedAgain) {
    // With bobbing off and no effect running, neither part has work to do, which is the state in
    // which the ship may stop stepping them.
    QELT::Settings::SettingsData::SetShipBobbingEnabled(false);
    NetworkShipController* ship = MakeShip(-3, false);
    auto* effects = ship->GetObject().AddComponent<QELT::World::ShipSkillEffects>();
    auto* bobbing = ship->GetComponent<QELT::World::ShipBobbing>();
    eng.Step();
    ship->SetIbSpawnBuff(0);  // the ship finds its effects driver
    engine::Object* container = ship->GetComponent<ShipAppearanceManager>()->ModelContainer();
    ASSERT_NE(container, nullptr);
    // These idle frames give the ship time to put both parts to rest before they are woken.
    eng.StepFrames(10);
    EXPECT_EQ(effects->FrostAmount(), 0.0f);
    EXPECT_EQ(container->LocalPosition(), Vector3{});

    // This goes to the part itself, so the ship is not told by any call of its own. If it did not
    // notice, the amount would stay at 0.
    effects->Set(QELT::Network::Packets::ShipEffectKind::Frost, -1, 0);
    eng.StepFrames(5);
    EXPECT_GT(effects->FrostAmount(), 0.0f);
    effects->Set(QELT::Network::Packets::ShipEffectKind::Frost, 0, 0);
    // One second is enough for the frost to go back to exactly 0, after which the part may rest
    // again.
    eng.StepFrames(60);
    EXPECT_EQ(effects->FrostAmount(), 0.0f);

    // Sinking has to run although bobbing is switched off. Half a second into a 3.5 s sinking is t
    // = 0.14, which lowers the hull by only about 1% of its depth, so the check asks just for a
    // height below 0.
    bobbing->BeginSink(1.0f);
    eng.StepFrames(30);
    EXPECT_LT(container->LocalPosition().y, 0.0f);
    bobbing->ResetSink();
    // ResetSink restores the pose within the call, with no frame in between.
    EXPECT_EQ(container->LocalPosition(), Vector3{});
    // After the reset the part must rest again: if it still wrote its pose each frame, the 0.5 set
    // here would be lost.
    container->SetLocalPosition({0, 0.5f, 0});
    eng.StepFrames(3);
    EXPECT_EQ(container->LocalPosition(), (Vector3{0, 0.5f, 0}));
}

}  // namespace
