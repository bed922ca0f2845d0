// The bastion tower view: the cut line against hit points on the fake clock,
// the settle window after enabling, rebuilds, tier rules of the crystal and
// shards, and the radius table that leaves the island out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "input/GameplayView.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Renderer.h"
#include "world/BastionFortressView.h"
#include "world/HealthSystem.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"
#include "world/ShipDesignDatabase.h"

namespace {

using QELT::World::BastionFortressView;
using QELT::World::BastionModelSet;

// Puts tower views under entities and checks how health becomes a cut height and what is drawn
// around it. A health fraction maps linearly onto a target cut between 0.15 and Top() + 0.05; the
// current cut snaps or glides there, and the ring and ghost follow when the engine steps. Most
// tests build their tower with the Volcano helper, which needs no model set. The camera in the
// fixture matters because the tower is shifted towards the view.
class BastionViewTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;

    void SetUp() override {
        engine::SceneManager::RegisterScene("BastionTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("BastionTest");
        eng.Step(0.0);
        auto* cam = engine::Object::Create("Camera");
        // The tag lets Camera::Main() find this camera, which the lift test turns by hand.
        cam->SetTag("MainCamera");
        cam->SetPosition({0, 20, -15});
        cam->SetEulerAngles({50, 0, 0});
        cam->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        // The frozen view is static state, so it is reset here along with the registered
        // templates.
        QELT::Input::GameplayView::ResetOnPlay();
    }

    // Shape and tier are set on the template, not on the finished copy, so the view has them from
    // the start. The tier is part of the path, which lets one test hold towers of several tiers
    // without their templates colliding. The entity carries the appearance manager and the model
    // becomes its child.
    BastionFortressView* Volcano(int tier) {
        const std::string path = "Test/Volcano" + std::to_string(tier);
        engine::Resources::RegisterTemplate(path, [tier](engine::Object& root) {
            auto* view = root.AddComponent<BastionFortressView>();
            view->volcanoShape = true;
            view->tier = tier;
        });
        auto* entity = engine::Object::Create("Bastion");
        entity->AddComponent<QELT::World::ShipAppearanceManager>();
        engine::Object* model = engine::Instantiate(*engine::Resources::LoadTemplate(path), entity);
        return model->GetComponent<BastionFortressView>();
    }
};

TEST_F(BastionViewTest, FullHealthHidesTheCutAndLightsTheCrystal) {
    auto* view = Volcano(4);
    // At full health the cut sits 0.05 above the top, so the plane misses the tower and neither
    // ghost nor ring is needed.
    EXPECT_NEAR(view->Cut(), view->Top() + 0.05f, 1e-5f);
    eng.Step();
    EXPECT_FALSE(view->GhostDrawn());
    EXPECT_FALSE(view->RingShown());
    EXPECT_TRUE(view->CrystalShown());
    EXPECT_EQ(view->ShardsShown(), 0);
    EXPECT_FLOAT_EQ(view->CrystalScaleFactor(), 1.0f);
    // Together with the single step above this makes 15 frames, 0.25 s at 60 frames a second. The
    // glow is then at half, so it takes about half a second to fill; the next 30 frames run past
    // that and it stays at 1.
    eng.StepFrames(14);  // a quarter second
    EXPECT_NEAR(view->CrystalGlow(), 0.5f, 0.04f);
    eng.StepFrames(30);
    EXPECT_FLOAT_EQ(view->CrystalGlow(), 1.0f);
}

// The tower stands out of the entity towards the gameplay view; a cut-scene's
// camera, which freezes that view, does not move it.
TEST_F(BastionViewTest, TheTowerLiftsTowardsTheGameplayViewNotACutScenesCamera) {
    auto* view = Volcano(2);
    engine::Object& camera = engine::Camera::Main()->GetObject();
    engine::Object* visual = view->GetObject().FindChild("Visual");
    ASSERT_NE(visual, nullptr);
    const engine::Vector3 f = camera.Forward();
    // The entity stands at the origin, so the offset is the whole position. At a pitch of 50
    // degrees f.y is about -0.766, the shift is 14 x 0.766 = 10.7 units back along the view, and
    // the tower ends near (0, 8.2, -6.9).
    const engine::Vector3 expected = engine::Vector3::Zero() - f * (14.0f * std::fabs(f.y));
    auto expectLifted = [&](const char* when) {
        EXPECT_NEAR(visual->Position().x, expected.x, 1e-4f) << when;
        EXPECT_NEAR(visual->Position().y, expected.y, 1e-4f) << when;
        EXPECT_NEAR(visual->Position().z, expected.z, 1e-4f) << when;
    };
    eng.Step();
    expectLifted("in play");
    // Freezing stores the rotation of the play camera, so the turn on the next line must leave the
    // lift as it was.
    QELT::Input::GameplayView::Freeze(camera.Rotation());
    camera.SetEulerAngles({10, 140, 0});
    eng.Step();
    expectLifted("while a cut-scene flies the camera");
    QELT::Input::GameplayView::Unfreeze();
    eng.Step();
    const engine::Vector3 turned = camera.Forward();
    // The x axis tells the two views apart: it was 0 before, and a yaw of 140 degrees with a pitch
    // of 10 gives about -1.54.
    EXPECT_NEAR(visual->Position().x, -turned.x * 14.0f * std::fabs(turned.y), 1e-4f) << "after it";
}

TEST_F(BastionViewTest, HitsGlideAfterTheSettleWindowAndSnapWithinIt) {
    auto* view = Volcano(1);
    eng.Step(0.2);
    view->OnHpChanged(500, 1000);  // 0.2 s after enabling: snaps
    // The fraction scales the span above 0.15, not the whole height. A tower with Top() = 5 would
    // have a full cut of 5.05 and a half cut of 0.15 + 4.9 x 0.5 = 2.6.
    const float half = (view->Top() + 0.05f - 0.15f) * 0.5f + 0.15f;
    EXPECT_NEAR(view->Cut(), half, 1e-5f);
    eng.Step(0.3);
    view->OnHpChanged(1000, 1000);  // 0.5 s: glides at 3 units a second
    EXPECT_NEAR(view->Cut(), half, 1e-5f);
    eng.Step(0.5);
    // Half a second at 3 units a second adds 1.5; the minimum covers a tower short enough to
    // arrive earlier.
    EXPECT_NEAR(view->Cut(), std::min(half + 1.5f, view->TargetCut()), 1e-4f);
    // A maximum of zero gives no usable fraction, so the target keeps its earlier full value.
    view->OnHpChanged(100, 0);  // no maximum: ignored
    EXPECT_NEAR(view->TargetCut(), view->Top() + 0.05f, 1e-5f);
}

TEST_F(BastionViewTest, FollowsTheEntitysHitPointMirror) {
    auto* entity = engine::Object::Create("Bastion");
    entity->AddComponent<QELT::World::ShipAppearanceManager>();
    auto* health = entity->AddComponent<QELT::World::HealthSystem>();
    health->Initialize(1000);
    // The server call takes the maximum first and the current value second, the reverse of
    // OnHpChanged. It runs before the view exists, so the view has to read the present health when
    // enabled and cannot wait for a change.
    health->SetHPFromServer(1000, 250);
    engine::Resources::RegisterTemplate(
        "Test/Mirrored", [](engine::Object& root) { root.AddComponent<BastionFortressView>()->volcanoShape = true; });
    auto* view = engine::Instantiate(*engine::Resources::LoadTemplate("Test/Mirrored"), entity)
                     ->GetComponent<BastionFortressView>();
    EXPECT_NEAR(view->Cut(), (view->Top() + 0.05f - 0.15f) * 0.25f + 0.15f, 1e-5f);  // enabled at a quarter
    eng.Step(1.0);
    health->SetHPFromServer(1000, 500);  // after the settle window: glides
    EXPECT_NEAR(view->TargetCut(), (view->Top() + 0.05f - 0.15f) * 0.5f + 0.15f, 1e-5f);
    EXPECT_LT(view->Cut(), view->TargetCut());
    // The target stays at the half set before disabling, which is below the top; full health would
    // have put it above.
    view->SetEnabled(false);
    health->SetHPFromServer(1000, 1000);  // no longer followed
    EXPECT_LT(view->TargetCut(), view->Top());
}

TEST_F(BastionViewTest, CutRingFollowsTheCutAndTheTowerRadius) {
    auto* view = Volcano(1);
    eng.Step();
    view->SetHealth(0.5f, true);
    eng.Step();
    ASSERT_TRUE(view->RingShown());
    EXPECT_TRUE(view->GhostDrawn());
    EXPECT_NEAR(view->Ring()->LocalPosition().y, view->Cut(), 1e-4f);
    // The ring is 0.25 wider than the tower at the cut height, so it stands clear of the wall.
    EXPECT_NEAR(view->Ring()->LocalScale().x, view->RadiusAt(view->Cut()) + 0.25f, 1e-4f);
    const float midRadius = view->Ring()->LocalScale().x;
    view->SetHealth(0.9f, true);
    eng.Step();
    EXPECT_LT(view->Ring()->LocalScale().x, midRadius);  // the cone narrows upwards
}

TEST_F(BastionViewTest, RebuildRules) {
    auto* view = Volcano(3);
    eng.Step();
    // The argument is the tier the tower had before. It equals the present tier here, so there is
    // nothing to rebuild.
    view->PlayRebuild(3);
    EXPECT_FALSE(view->IsRebuilding());
    view->SetHealth(0.6f, true);
    view->PlayRebuild(2);
    EXPECT_TRUE(view->IsRebuilding());
    EXPECT_FLOAT_EQ(view->Cut(), 0.15f);
    eng.Step(0.6);  // half the 1.2 s rebuild covers half the tower
    // The sweep is paced over the full span up to the top, not over the distance to the 0.6
    // target, and it ends on the target once the remaining 0.6 s have passed.
    EXPECT_NEAR(view->Cut(), 0.15f + (view->Top() + 0.05f - 0.15f) * 0.5f, 1e-3f);
    eng.StepFrames(60);
    EXPECT_FALSE(view->IsRebuilding());
    EXPECT_NEAR(view->Cut(), view->TargetCut(), 1e-4f);

    auto* first = Volcano(1);
    first->PlayRebuild(0);  // clamped to tier 1: nothing
    EXPECT_FALSE(first->IsRebuilding());
    // Growing starts the same animation without comparing tiers, so it works on tier 1 too.
    first->PlayGrow();
    EXPECT_TRUE(first->IsRebuilding());
}

TEST_F(BastionViewTest, TierRulesOfTheVolcanoAndAnchors) {
    auto* five = Volcano(5);
    eng.Step();
    EXPECT_EQ(five->ShardsShown(), 4);
    EXPECT_FLOAT_EQ(five->CrystalScaleFactor(), 1.6f);
    auto* three = Volcano(3);
    eng.Step();
    EXPECT_FALSE(three->CrystalShown());
    // The anchor's height fraction is clamped at 1, so a larger value still gives the top.
    EXPECT_TRUE(five->AnchorWorld(2.0f) == five->AnchorWorld(1.0f));
    EXPECT_GT(five->VisualBounds().Size().y, 0.0f);
    EXPECT_GT(five->AnchorWorld(1.0f).y, five->AnchorWorld(0.0f).y);
}

// A bastion tower's shots leave from its crown and hits land where the tower
// is seen, not at the entity's collider or position.
TEST_F(BastionViewTest, ShotsLeaveTheCrownAndLandAtTheStrikePoint) {
    engine::Resources::RegisterTemplate("Test/Tower", [](engine::Object& root) {
        auto* view = root.AddComponent<BastionFortressView>();
        view->volcanoShape = true;
        view->tier = 2;
    });
    auto designs = std::make_shared<QELT::World::ShipDesignDatabase>();
    designs->designs.push_back({.designId = 100000, .modelPrefab = engine::Resources::LoadTemplate("Test/Tower")});
    auto* entity = engine::Object::Create("Bastion");
    // A position away from the origin exposes points that were left in local space.
    entity->SetPosition({30.0f, 0.0f, 12.0f});
    auto* ship = entity->AddComponent<QELT::World::ShipController>();
    auto* look = entity->AddComponent<QELT::World::ShipAppearanceManager>();
    look->designDatabase = designs;
    look->ApplyDesign(100000);
    eng.Step();
    const BastionFortressView* view = look->CurrentBastionView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ship->MuzzlePoint(), view->CrownWorld());
    EXPECT_EQ(ship->HullCenter(), view->StrikeWorld());
    // Without this line the check above would also pass if both points merely fell back to the
    // entity's position.
    EXPECT_NE(ship->HullCenter(), entity->Position());
    EXPECT_EQ(ship->AimPoint(), view->StrikeWorld());  // a structure has no hull strike point
}

TEST_F(BastionViewTest, MissingModelSetDisablesTheView) {
    engine::Resources::RegisterTemplate("Test/Bare",
                                        [](engine::Object& root) { root.AddComponent<BastionFortressView>(); });
    engine::Object* o = engine::Instantiate(*engine::Resources::LoadTemplate("Test/Bare"));
    o->SetName("Bare");
    // This tower is not a volcano and has no model set, so it reports an error and turns itself
    // off without waiting for a step.
    EXPECT_FALSE(o->GetComponent<BastionFortressView>()->Enabled());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[BastionFortressView] Bare: brak BastionModelSet"));
}

TEST_F(BastionViewTest, RadiusTableLeavesTheIslandOut) {
    // A tower of radius 1 up to height 4 on an island disc reaching 6 units out at height 0.
    auto mesh = std::make_shared<engine::Mesh>("Tower");
    // The first three vertices form the tower's triangle, the last three the island's. Counting
    // the island would give a radius of 6 near the ground, while the loop below allows at most 1
    // at each of the 41 heights.
    std::vector<engine::Vector3> v = {{1, 0, 0}, {0, 4, 1}, {-1, 4, 0}, {6, 0.05f, 0}, {0, 0.05f, 6}, {0, 0, 0}};
    mesh->SetVertices(v);
    mesh->SetTriangles(std::vector<int>{0, 1, 2, 3, 4, 5});
    const auto& table = BastionFortressView::RadiusTable(mesh);
    ASSERT_EQ(table.size(), 41u);
    for (float r : table) EXPECT_LE(r, 1.0f + 1e-5f);
    // Equal addresses show that the table is built once per mesh and then shared by reference.
    EXPECT_EQ(&BastionFortressView::RadiusTable(mesh), &table);

    // Tier meshes are normalised to the tier-5 height and ground level.
    auto set = std::make_shared<BastionModelSet>();
    set->modelEuler = {0, 0, 0};
    set->heightT5 = 10.0f;
    set->grassTopFraction = 0.0f;
    // The box is 2 high and the tier-5 height is 10, so it is scaled by 5 and moved until its
    // bottom is at 0. With a grass fraction of 0, ground level is the very bottom of the mesh.
    for (auto& t : set->tiers) t.mesh = engine::MakeBoxMesh({1, 2, 1});
    const auto normalised = set->MeshFor(3);
    EXPECT_EQ(normalised->Name(), "Box_Bastion");
    EXPECT_NEAR(normalised->GetBounds().Size().y, 10.0f, 1e-4f);
    EXPECT_NEAR(normalised->GetBounds().Min().y, 0.0f, 1e-4f);
}

}  // namespace
