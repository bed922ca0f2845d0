// Where an effect that rides on a ship sits when it first plays: at the hull
// box centre as the ship's collider stands at that moment (on the water line
// for effects anchored there), and above the deck without a collider.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipAttachedVfx.h"
#include "world/ShipStatusVfx.h"

namespace {

using namespace QELT::World;
using V = engine::Vector3;

// Every test starts with a loaded scene and one registered particle template, "Fx/Attached", from
// which the effects make their instance. Scenes, templates and objects are reached through static
// calls, so they are set up and cleared around each test.
class ShipAttachedVfxTest : public ::testing::Test {
protected:
    engine::TestEngine eng;

    void SetUp() override {
        engine::SceneManager::RegisterScene("VfxTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("VfxTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Fx/Attached", [](engine::Object& root) {
            engine::AddParticleSystem(root);
        });
    }
    // The ships go first, while the template their effects point to is still registered.
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
};

// The box is moved between waking and Play, so an effect that kept the centre from its waking
// would sit at y 1.5 instead of 2.0 and fail the first row.
TEST_F(ShipAttachedVfxTest, FirstPlayPlacesTheEffectOnTheColliderAsItStandsThen) {
    struct Row {
        const char* name;
        bool collider;
        bool onWater;
        V centreAtWake;
        V centreAtPlay;  // the appearance refits the collider after the effects woke
        V expected;
    };
    // On the water line only the height changes: the box centre (0.5, 2, -1) becomes (0.5, 0, -1).
    // Without a collider the effect sits 1.5 above the ship's origin, or at 0 when anchored to the
    // water.
    const Row rows[] = {
        {"hull centre", true, false, {0, 1.5f, 0}, {0.5f, 2.0f, -1.0f}, {0.5f, 2.0f, -1.0f}},
        {"water line", true, true, {0, 1.5f, 0}, {0.5f, 2.0f, -1.0f}, {0.5f, 0.0f, -1.0f}},
        {"no collider", false, false, {}, {}, {0, 1.5f, 0}},
        {"no collider, water line", false, true, {}, {}, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Object* ship = engine::Object::Create("Ship");
        engine::BoxCollider* box = nullptr;
        if (row.collider) {
            box = ship->AddComponent<engine::BoxCollider>();
            box->SetCenter(row.centreAtWake);
        }
        ship->AddComponent<ShipAppearanceManager>();
        // The frost effect stands for those anchored on the water line, the heal aura for those at
        // the hull centre. The cast gives both branches one type.
        ShipAttachedVfx* effect = row.onWater ? static_cast<ShipAttachedVfx*>(ship->AddComponent<ShipFrostVfx>())
                                              : ship->AddComponent<ShipHealAura>();
        effect->effectPrefab = engine::Resources::LoadTemplate("Fx/Attached");
        // This frame lets the components wake with the box still at centreAtWake, so the refit
        // below has to come after it.
        eng.Step(1.0 / 60.0);
        if (box) box->SetCenter(row.centreAtPlay);

        effect->Play();
        ASSERT_NE(effect->Instance(), nullptr);
        // In the rows without a collider box is null, so this also requires that no hitbox is
        // reported.
        EXPECT_EQ(effect->Hitbox(), box);
        const V at = effect->Instance()->LocalPosition();
        EXPECT_NEAR(at.x, row.expected.x, 1e-5f);
        EXPECT_NEAR(at.y, row.expected.y, 1e-5f);
        EXPECT_NEAR(at.z, row.expected.z, 1e-5f);
        EXPECT_TRUE(effect->IsPlaying());

        // A later placement follows the collider again.
        if (box) {
            box->SetCenter({2.0f, 3.0f, 4.0f});
            // Only x and z are compared, because the height depends on the row's anchoring.
            effect->ReapplyTransform();
            EXPECT_NEAR(effect->Instance()->LocalPosition().x, 2.0f, 1e-5f);
            EXPECT_NEAR(effect->Instance()->LocalPosition().z, 4.0f, 1e-5f);
        }
        engine::Destroy(ship);
        eng.Step(1.0 / 60.0);
    }
}

TEST_F(ShipAttachedVfxTest, AColliderDestroyedBeforeTheFirstPlayLeavesTheEffectAboveTheDeck) {
    engine::Object* ship = engine::Object::Create("Ship");
    auto* box = ship->AddComponent<engine::BoxCollider>();
    box->SetCenter({1.0f, 2.0f, 3.0f});
    ship->AddComponent<ShipAppearanceManager>();
    auto* aura = ship->AddComponent<ShipHealAura>();
    aura->effectPrefab = engine::Resources::LoadTemplate("Fx/Attached");
    eng.Step(1.0 / 60.0);
    // Only the component is destroyed and the ship lives on. The step after it ends the frame, so
    // the effect must not hold on to a box that is gone.
    engine::Destroy(box);
    eng.Step(1.0 / 60.0);

    aura->Play();
    ASSERT_NE(aura->Instance(), nullptr);
    EXPECT_EQ(aura->Hitbox(), nullptr);
    // The destroyed box was centred at (1, 2, 3), which differs from the expected (0, 1.5, 0) on
    // every axis, so a leftover centre would show on any of them.
    const V at = aura->Instance()->LocalPosition();
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.y, 1.5f, 1e-5f);
    EXPECT_NEAR(at.z, 0.0f, 1e-5f);
}

}  // namespace
