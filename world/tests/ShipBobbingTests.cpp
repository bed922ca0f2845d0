// Bobbing and sinking: the wave pose on the model container, the sinking pose
// on the fake clock, the measured sinking depth and the preference rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipBobbing.h"

namespace {

using QELT::World::ShipAppearanceManager;
using QELT::World::ShipBobbing;
using V = engine::Vector3;

class ShipBobbingTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::Object* ship = nullptr;
    ShipBobbing* bob = nullptr;
    engine::Object* container = nullptr;

    void SetUp() override {
        engine::SceneManager::RegisterScene("BobTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("BobTest");
        eng.Step(0.0);
        ship = engine::Object::Create("Ship");
        ship->SetPosition({5, 0, 5});
        container = ship->AddComponent<ShipAppearanceManager>()->ModelContainer();
        bob = ship->AddComponent<ShipBobbing>();
    }
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    // A hull box whose top is `top` above the entity's origin.
    void AddHull(float top) {
        auto* hull = engine::Object::Create("Hull", container);
        hull->SetLocalPosition({0, top - 0.5f, 0});
        hull->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::MakeBoxMesh());
        hull->AddComponent<engine::MeshRenderer>();
    }
};

TEST_F(ShipBobbingTest, WavePoseOnTheContainerOnly) {
    bob->SetPhases(0.0f, 0.0f);
    bob->Tick(0.5f, 0.0f, true);
    // Phase 0.75 rad: heave (1 - cos) x 0.1 x swell, pitch -sin x 2 x swell, roll sin(0.6) x 3.
    const float wave = 0.75f, m = 1.0f + 0.3f * std::sin(0.37f * wave);
    EXPECT_NEAR(container->LocalPosition().y, (1.0f - std::cos(wave)) * 0.1f * m, 1e-5f);
    const V expectedUp = engine::Quaternion::Euler(-std::sin(wave) * 2.0f * m, 0.0f, std::sin(0.6f) * 3.0f) * V::Up();
    EXPECT_TRUE(container->LocalRotation() * V::Up() == expectedUp);
    EXPECT_TRUE(ship->Position() == V(5, 0, 5));
    EXPECT_TRUE(ship->Rotation() == engine::Quaternion::Identity());
}

// The container is kept from step to step; a destroy elsewhere leaves it in
// place, and once it is itself destroyed (still in memory until the frame
// ends) the next step poses the appearance's new container, not the old one.
TEST_F(ShipBobbingTest, ADestroyedContainerIsLeftAtTheNextStep) {
    bob->SetPhases(0.0f, 0.0f);
    bob->Tick(0.5f, 0.0f, true);
    const float first = container->LocalPosition().y;
    EXPECT_GT(first, 0.0f);
    engine::Destroy(engine::Object::Create("Other"));
    bob->Tick(0.5f, 0.0f, true);
    EXPECT_NE(container->LocalPosition().y, first);
    const V before = container->LocalPosition();
    const engine::Quaternion beforeRotation = container->LocalRotation();
    engine::Object* old = container;
    engine::Destroy(old);
    bob->Tick(0.5f, 0.0f, true);
    EXPECT_TRUE(old->LocalPosition() == before);
    EXPECT_TRUE(old->LocalRotation() == beforeRotation);
    engine::Object* fresh = ship->GetComponent<ShipAppearanceManager>()->ModelContainer();
    ASSERT_NE(fresh, old);
    EXPECT_GT(fresh->LocalPosition().y, 0.0f);
    bob->Tick(0.5f, 0.0f, true);
    EXPECT_TRUE(old->LocalPosition() == before);
    EXPECT_NE(fresh->LocalPosition().y, 0.0f);
}

TEST_F(ShipBobbingTest, SpeedQuickensTheWaveAndNegativeSpeedCountsAsRest) {
    struct Row {
        float speed, rate;
    };
    for (Row row : {Row{0.0f, 1.5f}, Row{4.6f, 1.875f}, Row{-3.0f, 1.5f}}) {
        bob->SetPhases(0.0f, 0.0f);
        bob->Tick(0.1f, row.speed, true);
        EXPECT_NEAR(bob->WavePhase(), row.rate * 0.1f, 1e-6f) << row.speed;
    }
}

TEST_F(ShipBobbingTest, BobbingOffKeepsTheFloatingPoseButStillSinks) {
    container->SetLocalPosition({0, 0.3f, 0});
    bob->Tick(0.1f, 0.0f, false);
    EXPECT_NEAR(container->LocalPosition().y, 0.3f, 1e-6f);
    bob->Tick(0.0f, 0.0f, true);  // dt 0: nothing
    EXPECT_NEAR(container->LocalPosition().y, 0.3f, 1e-6f);

    AddHull(1.8f);  // raised with the container: its top is 2.1 above the origin
    bob->BeginSink(1.0f);
    EXPECT_NEAR(bob->SinkDepth(), 2.4f, 1e-4f);
    EXPECT_LE(bob->SinkRoll(), -25.0f);  // a shot from the right rolls it left
    EXPECT_GE(bob->SinkRoll(), -45.0f);
    EXPECT_GE(std::fabs(bob->SinkPitch()), 6.0f);
    eng.Step(3.5);
    bob->Tick(0.016f, 0.0f, false);
    EXPECT_NEAR(container->LocalPosition().y, 0.3f - 2.4f, 1e-4f);  // sinking pose alone, from the base
    const V up = container->LocalRotation() * V::Up();
    const V expected = engine::Quaternion::Euler(bob->SinkPitch(), 0.0f, bob->SinkRoll()) * V::Up();
    EXPECT_TRUE(up == expected);
}

TEST_F(ShipBobbingTest, SinkTimelineOnTheFakeClock) {
    AddHull(2.1f);
    bob->BeginSink(-1.0f);
    EXPECT_GE(bob->SinkRoll(), 25.0f);
    const float depth = bob->SinkDepth(), roll = bob->SinkRoll(), pitch = bob->SinkPitch();
    struct Row {
        double advance;  // seconds since the previous row
        float t;
    };
    for (Row row : {Row{0.35, 0.1f}, Row{0.875, 0.35f}, Row{0.875, 0.6f}, Row{1.4, 1.0f}, Row{2.0, 1.0f}}) {
        eng.Step(row.advance);
        bob->Tick(0.016f, 0.0f, false);
        const float t = row.t;
        const float r = 1.0f - std::min(t / 0.35f, 1.0f);
        EXPECT_NEAR(container->LocalPosition().y, -depth * std::pow(t, 2.4f), 1e-3f) << t;
        const V expected =
            engine::Quaternion::Euler(pitch * t * t, 0.0f, roll * (0.15f * t + 0.85f * (1 - r * r))) * V::Up();
        EXPECT_TRUE(container->LocalRotation() * V::Up() == expected) << t;
    }
    // A second BeginSink changes nothing.
    bob->BeginSink(1.0f);
    EXPECT_EQ(bob->SinkRoll(), roll);
    EXPECT_EQ(bob->SinkDepth(), depth);
    bob->ResetSink();
    EXPECT_FALSE(bob->IsSinking());
    EXPECT_TRUE(container->LocalPosition() == V(0, 0, 0));
}

TEST_F(ShipBobbingTest, ZeroSinkTimeReachesTheFinalPoseInTheFirstFrame) {
    bob->sinkSeconds = 0.0f;
    bob->BeginSink(1.0f);
    eng.Step(0.016);
    bob->Tick(0.016f, 0.0f, false);
    EXPECT_NEAR(container->LocalPosition().y, -bob->SinkDepth(), 1e-4f);
}

TEST_F(ShipBobbingTest, SinkDepthFromTheHullTop) {
    {
        AddHull(-0.5f);  // top below the origin
        bob->BeginSink(1.0f);
        EXPECT_NEAR(bob->SinkDepth(), 0.3f, 1e-4f);
    }
    auto* other = engine::Object::Create("Wreck");
    other->AddComponent<ShipAppearanceManager>();
    auto* otherBob = other->AddComponent<ShipBobbing>();
    auto* fx = engine::Object::Create("Fx", other->GetComponent<ShipAppearanceManager>()->ModelContainer());
    engine::AddParticleSystem(*fx);
    otherBob->BeginSink(0.0f);
    EXPECT_FLOAT_EQ(otherBob->SinkDepth(), 5.0f);  // only particle renderers: the fallback
    EXPECT_EQ(std::fabs(otherBob->SinkRoll()) >= 25.0f, true);

    auto* bare = engine::Object::Create("Bare")->AddComponent<ShipBobbing>();
    bare->BeginSink(1.0f);
    EXPECT_FLOAT_EQ(bare->SinkDepth(), 5.0f);
    bare->ResetSink();
    EXPECT_FALSE(bare->IsSinking());
}

TEST_F(ShipBobbingTest, ResetSinkOnAFloatingShipDoesNothing) {
    bob->SetPhases(1.0f, 1.0f);
    bob->Tick(0.2f, 0.0f, true);
    const V before = container->LocalPosition();
    bob->ResetSink();
    EXPECT_TRUE(container->LocalPosition() == before);
    bob->ResetToBase();
    EXPECT_TRUE(container->LocalPosition() == V(0, 0, 0));
}

}  // namespace
