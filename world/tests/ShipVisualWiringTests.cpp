// The ship's per-frame step drives its visuals: the wake follows movement and
// the extra-effects setting, bobbing follows its setting (reset once when it
// is switched off), status effects and the port channel reach their effects.
// Also the ground outline and the attack-range ring.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "input/SettingsData.h"
#include "net/NetworkTime.h"
#include "protocol/WorldPackets.h"
#include "world/AttackRangeRing.h"
#include "world/GroundBorderUtil.h"
#include "world/LineScreenWidth.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipBobbing.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipWake.h"

namespace {

using namespace QELT::World;
namespace Packets = QELT::Network::Packets;

// Spawns ships through the entity manager with the same packets the server would send, steps the
// engine, and reads what the ship's effect components did. SetUp registers the effect templates,
// then a ship template that loads them, syncs the network clock and gives the manager its
// template. Spawn and Sail stamp their packets with that clock, so they work only after SetUp.
// Settings, the border material and the ring's force flag are static and are reset around the
// tests so that none leaks into the next. The outline test needs no ship and works on a bare
// object.
class ShipVisualWiringTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    NetworkEntityManager* manager = nullptr;

    void SetUp() override {
        QELT::Input::SettingsData::ResetForTests();
        GroundBorderUtil::ResetForTests();
        engine::SceneManager::RegisterScene("WiringTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("WiringTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Fx/Plain", [](engine::Object& root) { engine::AddParticleSystem(root); });
        // Registered ahead of Test/Ship, whose builder loads both effects by name. The wake effect
        // carries two ribbon children with empty mesh filters; the wake test expects an arm to be
        // there and to fill as the ship sails.
        engine::Resources::RegisterTemplate("Fx/Wake", [](engine::Object& root) {
            engine::AddParticleSystem(root);
            for (const char* arm : {"BowRibbonL", "BowRibbonR"}) {
                auto* o = engine::Object::Create(arm, &root);
                o->AddComponent<engine::MeshFilter>();
                o->AddComponent<engine::MeshRenderer>();
            }
        });
        engine::Resources::RegisterTemplate("Test/Ship", [](engine::Object& root) {
            root.AddComponent<NetworkShipController>();
            root.AddComponent<ShipAppearanceManager>();
            root.AddComponent<ShipBobbing>();
            root.AddComponent<ShipWake>()->effectPrefab = engine::Resources::LoadTemplate("Fx/Wake");
            root.AddComponent<ShipPortChannel>()->effectPrefab = engine::Resources::LoadTemplate("Fx/Plain");
            root.AddComponent<ShipSkillEffects>();
        });
        // Remote ships follow their segments once the server clock is known.
        QELT::Network::NetworkTime::Reset();
        // Ship movement and the packet stamps both depend on this clock, so it is fed before any
        // ship exists.
        for (int i = 0; i < 3; ++i) QELT::Network::NetworkTime::OnLatencySample(40, 0);
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        manager->shipTemplate = engine::Resources::LoadTemplate("Test/Ship");
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::Input::SettingsData::ResetForTests();
        GroundBorderUtil::ResetForTests();
        // The flag is static and SetUp does not clear it, so a test that forces the ring relies on
        // this line to undo it.
        AttackRangeRing::SetForceVisible(false);
    }
    NetworkShipController* Spawn(std::int32_t id, float x, float z) {
        const auto now = static_cast<std::uint64_t>(QELT::Network::NetworkTime::ServerNowMs());
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = {x, z};
        // Equal to the position, so a new ship stands still in spite of its speed; movement begins
        // with Sail.
        entry.Destination = {x, z};
        entry.DesignId = 7;
        entry.Timestamp = now;
        entry.CurrentHp = 800;
        entry.MaxHp = 1000;
        entry.DisplayName = "Kaper";
        entry.Speed = 4.0f;
        manager->SpawnRemotePlayer(entry);
        return manager->GetEntity(id);
    }
    // Starts a leg at the present server time. The ship must have been spawned under this id, and
    // x and z should be where it is now.
    void Sail(std::int32_t id, float x, float z, float endX, float endZ) {
        Packets::TrajectoryUpdate update;
        update.PlayerId = id;
        update.CurrentPos = {x, z};
        update.EndPos = {endX, endZ};
        update.NewSpeed = 4.0f;
        update.Timestamp = static_cast<std::uint64_t>(QELT::Network::NetworkTime::ServerNowMs());
        manager->UpdateEntityTrajectory(update);
    }
};

TEST_F(ShipVisualWiringTest, WakeFollowsMovementAndTheExtraEffectsSetting) {
    NetworkShipController* ship = Spawn(-4, 0, 0);
    eng.StepFrames(5);
    EXPECT_FALSE(ship->IsWakeOn());
    Sail(-4, 0, 0, 100, 0);
    eng.StepFrames(30);
    EXPECT_TRUE(ship->IsWakeOn());
    EXPECT_TRUE(ship->Wake()->IsPlaying());
    ASSERT_NE(ship->Wake()->PortArm(), nullptr);
    EXPECT_GT(ship->Wake()->PortArm()->Count(), 0);  // laid down at the ship's own speed
    // Switched off while the ship is still under way, so the wake can only have stopped because of
    // the setting.
    QELT::Input::SettingsData::SetExtraVfxEnabled(false);
    eng.Step();
    EXPECT_FALSE(ship->IsWakeOn());
    EXPECT_FALSE(ship->Wake()->Particles()->IsEmitting());
}

TEST_F(ShipVisualWiringTest, BobbingSettingOffResetsThePoseOnce) {
    NetworkShipController* ship = Spawn(-5, 0, 0);
    // Bobbing moves the model's container and not the ship object, so the ship's own position is
    // of no use here.
    engine::Object* container = ship->GetComponent<ShipAppearanceManager>()->ModelContainer();
    eng.StepFrames(30);
    EXPECT_NE(container->LocalPosition().y, 0.0f);
    QELT::Input::SettingsData::SetShipBobbingEnabled(false);
    eng.Step();
    // Compared exactly, after a single frame: the pose is set to zero, not eased towards it.
    EXPECT_EQ(container->LocalPosition().y, 0.0f);
    container->SetLocalPosition({0, 0.5f, 0});  // posed by someone else: left alone
    // If the step reset the pose in every frame with bobbing off, the 0.5 would be gone after the
    // first of these.
    eng.StepFrames(3);
    EXPECT_EQ(container->LocalPosition().y, 0.5f);
}

TEST_F(ShipVisualWiringTest, StatusEffectsAndPortChannelReachTheirEffects) {
    NetworkShipController* ship = Spawn(-6, 0, 0);
    eng.Step();
    ship->SetShipEffect(Packets::ShipEffectKind::Counter, 5000, 40);
    ship->SetIbSpawnBuff(-1);
    // Read without a step in between: both buffs must reach the effects within the calls
    // themselves.
    EXPECT_FLOAT_EQ(ship->SkillEffects()->DamageBuffPercent(), 140.0f);
    ASSERT_TRUE(ship->Effect(Packets::ShipEffectKind::Counter).has_value());
    // A duration of -1 must not count as already run out: thirty frames later the frost is still
    // there, at its full amount.
    ship->SetShipEffect(Packets::ShipEffectKind::Frost, -1, 0);
    eng.StepFrames(30);
    EXPECT_FLOAT_EQ(ship->SkillEffects()->FrostAmount(), 1.0f);

    ship->SetPortChannel(12000);
    EXPECT_TRUE(ship->PortChannel()->IsChanneling());
    // No frame has passed, so the progress follows from the time given. A channel seen part of the
    // way through does not start again from zero.
    EXPECT_NEAR(ship->PortChannel()->Progress(), 0.6f, 1e-3f);
    ship->SetPortChannel(0);
    // Zero ends the channel at once, while its effect is still fading out.
    EXPECT_FALSE(ship->PortChannel()->IsChanneling());
    EXPECT_TRUE(ship->PortChannel()->IsFading());
}

TEST_F(ShipVisualWiringTest, GroundOutlineRingPointsAndMaterial) {
    auto* o = engine::Object::Create("Border");
    // The border material is not registered yet. That is logged as an error, but the ring is still
    // built and returned.
    engine::LineRenderer* line = GroundBorderUtil::CreateRing(*o, 2.0f, engine::Color::Red(), 4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[GroundBorderUtil] Brak materiału 'Materials/GroundBorder'"));
    EXPECT_EQ(line->PositionCount(), 8);  // 4 segments become an octagon
    EXPECT_TRUE(line->Loop());
    EXPECT_FALSE(line->UseWorldSpace());
    EXPECT_EQ(line->Style().alignment, engine::LineAlignment::TransformZ);
    EXPECT_FLOAT_EQ(o->GetComponent<LineScreenWidth>()->Pixels, 3.0f);
    GroundBorderUtil::SetRingPoints(line, 1.0f, 96);
    EXPECT_EQ(line->PositionCount(), 96);
    // A null line must be accepted without effect; the test passes here simply by going on.
    GroundBorderUtil::SetRingPoints(nullptr, 1.0f, 96);

    auto material = std::make_shared<engine::Material>(engine::Shader::Register("Test/Border", {}));
    // Registered after the failed lookup above, so the next call has to look again and not
    // remember the failure.
    engine::Resources::RegisterAsset<engine::Material>(GroundBorderUtil::MaterialPath, material);
    EXPECT_EQ(GroundBorderUtil::BorderMaterial(), material);
}

TEST_F(ShipVisualWiringTest, AttackRangeRingShowsWhileForcedAndRebuildsOnRangeChange) {
    NetworkShipController* ship = Spawn(-7, 0, 0);
    auto* ring = ship->GetObject().AddComponent<AttackRangeRing>();
    // Given before the first step, in which the ring object is expected to appear.
    ship->SetAttackRangeFromServer(9.0f);
    eng.Step();
    ASSERT_NE(ring->RingObject(), nullptr);
    EXPECT_FALSE(ring->RingObject()->ActiveSelf());  // no tutorial, not forced
    AttackRangeRing::SetForceVisible(true);
    eng.Step();
    EXPECT_TRUE(ring->RingObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(ring->DrawnRadius(), 9.0f);
    // Counted from here, since the frames before may have built the ring already.
    const int built = ring->Rebuilds();
    ship->SetAttackRangeFromServer(9.5f);
    eng.Step();
    // A second frame with the same range: one change must cost one rebuild, not one for each
    // frame.
    eng.Step();
    EXPECT_EQ(ring->Rebuilds(), built + 1);
    EXPECT_FLOAT_EQ(ring->DrawnRadius(), 9.5f);
    // The force flag is still on from above, so only the ship's death can hide the ring.
    ship->SetHPFromServer(1000, 0);  // dead: hidden even when forced
    eng.Step();
    EXPECT_FALSE(ring->RingObject()->ActiveSelf());
}

}  // namespace
