// The ring under a ship, shifted by the hull's lift as the tilted camera sees
// it and pulsing, and the move marker placed on the camera ray with its pop.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "world/EntityRingView.h"
#include "world/MoveTargetMarkerView.h"

namespace {

using engine::Color;
using engine::Vector3;
using QELT::World::EntityRingView;
using QELT::World::MoveTargetMarkerView;

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Builds the ring by hand: the view sits on the root and both sprites hang under Content. A shift
// of Content therefore moves the sprites together while the root stays where the ship is.
class EntityRingTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    EntityRingView* ring = nullptr;
    engine::SpriteRenderer* backing = nullptr;
    engine::SpriteRenderer* pulse = nullptr;
    engine::Object* content = nullptr;

    void SetUp() override {
        engine::SceneManager::RegisterScene("RingTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("RingTest");
        eng.Step(0.0);
        engine::Object* root = engine::Object::Create("Ring");
        content = engine::Object::Create("Content", root);
        backing = engine::Object::Create("Backing", content)->AddComponent<engine::SpriteRenderer>();
        pulse = engine::Object::Create("Pulse", content)->AddComponent<engine::SpriteRenderer>();
        ring = root->AddComponent<EntityRingView>();
        ring->backing = backing;
        ring->pulse = pulse;
        ring->content = content;
        ring->layerScale = 2.0f;
    }
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    // A main camera looking along the direction.
    void MakeCamera(Vector3 forward) {
        engine::Object* o = engine::Object::Create("Main Camera");
        o->SetTag("MainCamera");
        // LookRotation needs an up vector that is not parallel to the view. For a camera looking
        // straight down, forward.y is -1 and world up would be parallel to it, so world forward
        // serves as the up vector instead.
        o->SetRotation(engine::Quaternion::LookRotation(
            forward, std::fabs(forward.y) > 0.99f ? Vector3::Forward() : Vector3::Up()));
        o->AddComponent<engine::Camera>();
    }
};

TEST_F(EntityRingTest, LiftShiftFollowsTheCameraTilt) {
    EXPECT_EQ(EntityRingView::ViewLiftShift(1.0f), Vector3{});  // no camera
    MakeCamera(Vector3{0, -1, 1}.Normalized());
    // 45 degrees down, looking +z: a point 1.2 high is seen in front of its foot by 1.2.
    ExpectNear(EntityRingView::ViewLiftShift(1.2f), {0, 0, 1.2f});
    // A lift of zero or less returns exactly zero even with a tilted camera present, hence the
    // exact comparison instead of ExpectNear.
    EXPECT_EQ(EntityRingView::ViewLiftShift(0.0f), Vector3{});
    EXPECT_EQ(EntityRingView::ViewLiftShift(-1.0f), Vector3{});
}

TEST_F(EntityRingTest, StraightDownOrNearlyLevelCamerasGiveNoShift) {
    MakeCamera({0, -1, 0});
    ExpectNear(EntityRingView::ViewLiftShift(2.0f), {});
    // The first camera is removed and a frame is run before the next one is made, so the second
    // measurement cannot come from the camera that looks straight down.
    engine::Engine::DestroyAllObjects();
    eng.Step();
    // Dividing by so small a tilt would throw the ring far off: a lift of 2 at a slope of 0.04
    // gives a shift of about 50 units. Below some tilt the shift is therefore dropped to exactly
    // zero.
    MakeCamera(Vector3{0, -0.04f, 1}.Normalized());
    EXPECT_EQ(EntityRingView::ViewLiftShift(2.0f), Vector3{});
}

TEST_F(EntityRingTest, ContentFollowsTheLiftAndNoLiftLeavesItHome) {
    // This camera looks along +x at 45 degrees down, so a lift of 0.6 moves Content by 0.6 in x,
    // from 5 to 5.6. The direction of the shift comes from the camera, not from a fixed axis.
    MakeCamera(Vector3{1, -1, 0}.Normalized());
    ring->GetObject().SetPosition({5, 0, 5});
    ring->SetViewLift(0.6f);
    eng.Step();
    ExpectNear(content->Position(), {5.6f, 0, 5});
    ring->SetViewLift(-3.0f);  // taken as 0 (a bastion target)
    // The negative lift is clamped when it is set, so the getter already reads 0 before the next
    // frame moves Content back.
    EXPECT_FLOAT_EQ(ring->ViewLift(), 0.0f);
    eng.Step();
    ExpectNear(content->Position(), {5, 0, 5});
}

TEST_F(EntityRingTest, RadiusAndColourIgnoreNonChanges) {
    ring->SetRadius(0.0f);
    ring->SetRadius(-2.0f);
    // The radius starts at -1, which marks it as never set. Zero and negative values are ignored,
    // so the marker survives both calls.
    EXPECT_FLOAT_EQ(ring->Radius(), -1.0f);
    ring->SetRadius(1.5f);
    // The sprite scale is radius times layerScale, 1.5 * 2 = 3 in x and y, while z stays 1.
    ExpectNear(backing->GetObject().LocalScale(), {3, 3, 1});
    // The same radius again does not touch the sprite.
    backing->GetObject().SetLocalScale({9, 9, 9});
    ring->SetRadius(1.5f);
    ExpectNear(backing->GetObject().LocalScale(), {9, 9, 9});

    ring->SetColor(Color::Red());
    EXPECT_EQ(backing->GetColor(), Color::Red());
    // Blue is painted on behind the view's back. If SetColor wrote again for an alpha that differs
    // by only a millionth, the sprite would turn red and the check below would fail.
    backing->SetColor(Color::Blue());
    ring->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f + 1e-6f));
    EXPECT_EQ(backing->GetColor(), Color::Blue());
}

TEST_F(EntityRingTest, PulseGrowsAndFadesEachPeriodOnlyOnceARadiusIsSet) {
    ring->SetColor(Color(0, 1, 0, 0.8f));
    // An odd scale is planted so that any write by the animation would show.
    pulse->GetObject().SetLocalScale({7, 7, 7});
    eng.Step(1.0);
    ExpectNear(pulse->GetObject().LocalScale(), {7, 7, 7});  // radius never set: no animation

    ring->SetRadius(1.0f);
    eng.Step(0.25);  // game time 1.25 s: half of a 2.5 s period
    const float t = 0.5f;
    // At half the period the scale is 1 * 2 * (1 + 0.8 * 0.5) = 2.8. The alpha has by then dropped
    // to a quarter of the ring colour's own 0.8, which is 0.2.
    const float r = 1.0f * 2.0f * (1.0f + 0.8f * t);
    ExpectNear(pulse->GetObject().LocalScale(), {r, r, 1});
    EXPECT_NEAR(pulse->GetColor().a, 0.8f * 0.25f, 1e-4f);

    // Switching the pulse off deactivates its whole object instead of only stopping the animation,
    // so no frozen sprite is left on show.
    ring->SetPulseEnabled(false);
    EXPECT_FALSE(pulse->GetObject().ActiveSelf());
    ring->SetPulseEnabled(true);
    EXPECT_TRUE(pulse->GetObject().ActiveSelf());
}

class MoveMarkerTest : public EntityRingTest {
protected:
    MoveTargetMarkerView* marker = nullptr;
    void SetUp() override {
        // The base SetUp must run first: it loads the scene in which the marker is then created.
        EntityRingTest::SetUp();
        engine::Object* o = engine::Object::Create("Marker");
        marker = o->AddComponent<MoveTargetMarkerView>();
        marker->size = 2.0f;
        marker->Hide();
    }
};

TEST_F(MoveMarkerTest, WithoutCameraTheMarkerGoesStraightDownUnderThePoint) {
    marker->ShowAt({3, 1, 4});
    EXPECT_TRUE(marker->IsShown());
    ExpectNear(marker->GetObject().Position(), {3, -0.03f, 4});
    // The pop starts at 1.8 times the size, so a marker of size 2 first appears at 3.6.
    ExpectNear(marker->GetObject().LocalScale(), {3.6f, 3.6f, 3.6f});
    marker->Hide();
    EXPECT_FALSE(marker->IsShown());
}

TEST_F(MoveMarkerTest, TheMarkerLiesOnTheCameraRayAndPopsBackToItsSize) {
    MakeCamera(Vector3{0, -1, 1}.Normalized());
    // The point is 1.03 above the marker's height of -0.03. At 45 degrees the ray goes forward as
    // far as it drops, so the marker lands at z = 1.03.
    marker->ShowAt({0, 1, 0});
    // Along the ray (0, -1, 1) from the point down to height -0.03.
    ExpectNear(marker->GetObject().Position(), {0, -0.03f, 1.03f});
    eng.Step(0.2);  // half way: e = 1 - 0.25
    // The pop lasts 0.4 s and eases out: after 0.2 s the scale is 2 * (1.8 - 0.8 * 0.75) = 2.4,
    // three quarters of the way to the final size.
    const float half = 2.0f * (1.8f + (1.0f - 1.8f) * 0.75f);
    ExpectNear(marker->GetObject().LocalScale(), {half, half, half});
    // Showing again restarts the pop.
    marker->ShowAt({0, 0, 0});
    ExpectNear(marker->GetObject().LocalScale(), {3.6f, 3.6f, 3.6f});
    // Three frames of 0.2 s run past the end of the pop, so this also checks that the scale stops
    // at 2 and does not go on shrinking.
    eng.StepFrames(3, 0.2);
    ExpectNear(marker->GetObject().LocalScale(), {2, 2, 2});
}

}  // namespace
