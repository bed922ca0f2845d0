// The program's own ship template in its own gameplay scene: a ship that
// enters the area of interest shows its design, its wake and its status
// effects without a warning, flies its cosmetic projectile design, and leaves
// no wake behind when it jumps.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "input/settings/SettingsData.h"
#include "net/NetworkTime.h"
#include "protocol/WorldPackets.h"
#include "session/SessionScenes.h"
#include "content/ShipParts.h"
#include "content/ShipTemplate.h"
#include "world/GroundBorderUtil.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipAttachedVfx.h"
#include "world/ShipRuneAura.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipStatusOverlay.h"
#include "world/ShipStatusVfx.h"
#include "world/ShipWake.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::World::NetworkShipController;

class ShipTemplateTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::World::NetworkEntityManager* entities = nullptr;

    void SetUp() override {
        QELT::Settings::SettingsData::ResetForTests();
        QELT::RegisterScenes();
        engine::SceneManager::LoadScene(std::string(QELT::MainSceneName));
        eng.Step();
        entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
        ASSERT_NE(entities, nullptr);
        // The server clock is known, so that ships sail their segments.
        for (int i = 0; i < 3; ++i) QELT::Network::NetworkTime::OnLatencySample(40, 0);
        log.Clear();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        QELT::World::Projectile::ResetForTests();
        QELT::Settings::SettingsData::ResetForTests();
        QELT::Network::NetworkTime::Reset();
    }

    // A patrol under way, as the server announces it.
    static Packets::EntityEnterAOI Entry(std::int32_t id, engine::Vector2 at) {
        Packets::EntityEnterAOI e;
        e.EntityId = id;
        e.Position = at;
        e.Destination = {at.x + 60.0f, at.y};
        e.Speed = 6.0f;
        e.BaseSpeed = 6.0f;
        e.DesignId = QELT::PatrolHullDesignId;
        e.Timestamp = static_cast<std::uint64_t>(QELT::Network::NetworkTime::ServerNowMs());
        e.MaxHp = 500;
        e.CurrentHp = 500;
        e.Attackable = true;
        return e;
    }
    NetworkShipController* Spawn(const Packets::EntityEnterAOI& e) {
        entities->SpawnRemotePlayer(e);
        eng.StepFrames(30);
        return entities->GetEntity(e.EntityId);
    }
};

TEST_F(ShipTemplateTest, ARemoteEntryShowsItsDesignWakeAndStatusEffectsWithoutAWarning) {
    Packets::EntityEnterAOI e = Entry(-7, {10.0f, 5.0f});
    e.FrostRemainingMs = -1;  // frozen until the server clears it
    e.RuneCarrier = true;
    NetworkShipController* ship = Spawn(e);
    ASSERT_NE(ship, nullptr);

    auto* look = ship->GetObject().GetComponent<QELT::World::ShipAppearanceManager>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->GetCurrentDesignId(), QELT::PatrolHullDesignId);
    EXPECT_NE(look->CurrentModel(), nullptr);
    EXPECT_NE(look->CurrentMuzzle(), nullptr);
    EXPECT_NE(look->CurrentExplosionPrefab(), nullptr);

    // Under way: the wake plays behind it.
    EXPECT_TRUE(ship->IsMoving());
    EXPECT_TRUE(ship->IsWakeOn());
    auto* wake = ship->GetObject().GetComponent<QELT::World::ShipWake>();
    ASSERT_NE(wake, nullptr);
    EXPECT_TRUE(wake->IsPlaying());
    ASSERT_NE(wake->PortArm(), nullptr);
    EXPECT_GT(wake->PortArm()->Count(), 0);

    // The frost the entry carried shows on the hull, and the rune aura under it.
    auto* effects = ship->GetObject().GetComponent<QELT::World::ShipSkillEffects>();
    ASSERT_NE(effects, nullptr);
    EXPECT_TRUE(effects->FrostVfxOn());
    EXPECT_GT(effects->FrostAmount(), 0.0f);
    auto* overlay = ship->GetObject().GetComponent<QELT::World::ShipStatusOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_GT(overlay->Frost, 0.0f);
    EXPECT_FALSE(overlay->Entries().empty());  // the hull is drawn a second time, tinted
    EXPECT_TRUE(ship->GetObject().GetComponent<QELT::World::ShipRuneAura>()->IsPlaying());

    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << log.AllText();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << log.AllText();

    // With the extra effects off the wake stops.
    QELT::Settings::SettingsData::SetExtraVfxEnabled(false);
    eng.Step();
    EXPECT_FALSE(ship->IsWakeOn());
}

TEST_F(ShipTemplateTest, AShotOfACosmeticProjectileDesignFliesWithThatDesign) {
    struct Case {
        std::int32_t projectileDesign;
        std::string_view templatePath;
        std::optional<engine::Color> tint;
    };
    const Case cases[] = {
        {QELT::EmberShotDesignId, QELT::EmberShotTemplatePath, engine::Color{1.0f, 0.55f, 0.2f, 1.0f}},
        {0, QELT::CannonballTemplatePath, std::nullopt},  // no choice: the hull's own cannonball
    };
    NetworkShipController* target = Spawn(Entry(-1, {30.0f, 0.0f}));
    ASSERT_NE(target, nullptr);
    std::int32_t id = -10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.projectileDesign);
        Packets::EntityEnterAOI e = Entry(id--, {0.0f, 0.0f});
        e.ProjectileDesignId = c.projectileDesign;
        NetworkShipController* shooter = Spawn(e);
        ASSERT_NE(shooter, nullptr);
        ASSERT_TRUE(shooter->FireVisualProjectile(target));
        const QELT::World::Projectile* shot = nullptr;
        for (auto* p : engine::FindObjectsOfType<QELT::World::Projectile>()) {
            if (p->Shooter() == shooter) shot = p;
        }
        ASSERT_NE(shot, nullptr);
        ASSERT_NE(shot->SourceTemplate(), nullptr);
        EXPECT_EQ(shot->SourceTemplate()->path, c.templatePath);
        if (c.tint) {
            EXPECT_EQ(shot->StartColor(), c.tint);
        } else {
            EXPECT_NE(shot->StartColor(), engine::Color(1.0f, 0.55f, 0.2f, 1.0f));
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << log.AllText();
}

TEST_F(ShipTemplateTest, ATeleportLeavesNoWakeBehind) {
    NetworkShipController* ship = Spawn(Entry(-3, {0.0f, 0.0f}));
    ASSERT_NE(ship, nullptr);
    auto* wake = ship->GetObject().GetComponent<QELT::World::ShipWake>();
    ASSERT_TRUE(wake && wake->PortArm() && wake->Stern());
    eng.StepFrames(60);
    ASSERT_GT(wake->PortArm()->Count(), 0);
    ASSERT_GT(wake->Stern()->ParticleCount(), 0);

    ship->TeleportTo({200.0f, 0.0f, 200.0f});
    EXPECT_EQ(wake->PortArm()->Count(), 0);
    EXPECT_EQ(wake->StarboardArm()->Count(), 0);
    EXPECT_EQ(wake->Stern()->ParticleCount(), 0);
}

// The parts of a ship built after an effect template was replaced or removed
// carry what the templates hold then; the ships built before keep theirs.
TEST_F(ShipTemplateTest, ShipsBuiltAfterTheEffectTemplatesChangeCarryTheirNewState) {
    using engine::Resources;
    const auto ship = QELT::Content::ShipTemplate();
    auto parts = [](engine::Object& o) {
        return std::tuple{o.GetComponent<QELT::World::ShipWake>(), o.GetComponent<QELT::World::ShipFrostVfx>(),
                          o.GetComponent<QELT::World::ShipHealAura>()};
    };
    engine::Object* first = engine::Instantiate(*ship);
    auto [wake1, frost1, heal1] = parts(*first);
    ASSERT_TRUE(wake1 && frost1 && heal1);
    const auto shippedWake = Resources::LoadTemplate("Effects/Ship/Wake");
    ASSERT_NE(shippedWake, nullptr);
    EXPECT_EQ(wake1->effectPrefab, shippedWake);
    EXPECT_EQ(frost1->effectPrefab, Resources::LoadTemplate("Effects/Ship/Frost"));

    Resources::RegisterTemplate("Effects/Ship/Wake", [](engine::Object&) {});
    Resources::Unregister("Effects/Ship/Frost");
    engine::Object* second = engine::Instantiate(*ship);
    auto [wake2, frost2, heal2] = parts(*second);
    ASSERT_TRUE(wake2 && frost2 && heal2);
    EXPECT_NE(wake2->effectPrefab, shippedWake);
    EXPECT_EQ(wake2->effectPrefab, Resources::LoadTemplate("Effects/Ship/Wake"));
    EXPECT_EQ(frost2->effectPrefab, nullptr);
    EXPECT_EQ(heal2->effectPrefab, heal1->effectPrefab);
    EXPECT_EQ(wake1->effectPrefab, shippedWake);

    // The shipped ones back for the rest of the suite.
    Resources::Unregister("Effects/Ship/Wake");
    QELT::Content::RegisterShipPartTemplates();
    engine::Object* third = engine::Instantiate(*ship);
    EXPECT_NE(std::get<1>(parts(*third))->effectPrefab, nullptr);
    EXPECT_NE(std::get<0>(parts(*third))->effectPrefab, wake2->effectPrefab);
}

// The attack-range ring and the zone borders find their outline material.
TEST_F(ShipTemplateTest, TheOutlineMaterialIsShipped) {
    EXPECT_NE(QELT::World::GroundBorderUtil::BorderMaterial(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << log.AllText();
}

}  // namespace
