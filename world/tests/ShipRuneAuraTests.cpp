// The rune aura: carrier switch, the disc's turn, and the vanish's clock wipe
// on the fake clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "world/ShipRuneAura.h"

namespace {

using QELT::World::RuneAuraVanish;
using QELT::World::RuneCircleDisc;
using QELT::World::RuneCircleFlames;
using QELT::World::ShipRuneAura;

void AuraTemplate(engine::Object& root) {
    auto* main = engine::AddParticleSystem(root);
    main->Emission().rateOverTime = 20.0f;
    auto* discObject = engine::Object::Create("Disc", &root);
    discObject->AddComponent<engine::MeshFilter>();
    auto* discRenderer = discObject->AddComponent<engine::MeshRenderer>();
    auto* disc = discObject->AddComponent<RuneCircleDisc>();
    disc->aura = main;
    disc->disc = discRenderer;
    auto* flamesObject = engine::Object::Create("Flames", &root);
    flamesObject->SetLocalEulerAngles({90, 0, 0});  // the emitting circle lies on the disc
    auto* flames = engine::AddParticleSystem(*flamesObject);
    flames->Main().startLifetime = 3.0f;
    flames->Main().startSpeed = 0.0f;
    flames->Main().simulationSpace = engine::ParticleSimulationSpace::World;
    flames->Shape().shapeType = engine::ParticleShapeType::Circle;
    flames->Shape().radius = 2.0f;
    flames->Shape().radiusThickness = 0.0f;
    flames->Emission().rateOverTime = 60.0f;
    auto* turn = root.AddComponent<RuneCircleFlames>();
    turn->circle = disc;
    turn->flames = flamesObject;
    auto* vanish = root.AddComponent<RuneAuraVanish>();
    vanish->circle = disc;
    vanish->runeFlames = flames;
    vanish->fadeOut.emplace_back(main);
}

class ShipRuneAuraTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    ShipRuneAura* aura = nullptr;

    void SetUp() override {
        engine::SceneManager::RegisterScene("RuneTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("RuneTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Fx/Rune", AuraTemplate);
        aura = engine::Object::Create("Ship")->AddComponent<ShipRuneAura>();
        aura->effectPrefab = engine::Resources::LoadTemplate("Fx/Rune");
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
};

TEST_F(ShipRuneAuraTest, CarrierSwitchAndDiscTurn) {
    aura->Vanish();  // nothing plays: nothing happens
    EXPECT_EQ(aura->Instance(), nullptr);
    aura->SetCarrier(true);
    ASSERT_NE(aura->Instance(), nullptr);
    EXPECT_TRUE(aura->Particles()->Main().prewarm);
    auto* disc = aura->Instance()->FindChild("Disc")->GetComponent<RuneCircleDisc>();
    eng.Step(0.5);
    eng.Step(0.5);
    EXPECT_NEAR(disc->Angle(), 18.0f, 0.5f);
    EXPECT_TRUE(disc->Renderer()->Enabled());
    const engine::Vector3 flameForward = aura->Instance()->FindChild("Flames")->Forward();
    EXPECT_NEAR(std::atan2(flameForward.x, flameForward.z) * engine::Mathf::Rad2Deg, disc->Angle(), 0.01f);

    aura->SetCarrier(false);  // cleared at once, no vanish
    EXPECT_EQ(aura->Particles()->ParticleCount(), 0);
    EXPECT_NE(aura->Instance(), nullptr);
    aura->Vanish();
    EXPECT_NE(aura->Instance(), nullptr);
}

TEST_F(ShipRuneAuraTest, WipeStartsAtOneWorldHeading) {
    EXPECT_NEAR(RuneAuraVanish::WipeStartFor(90.0f), 0.75f, 1e-6f);
    EXPECT_NEAR(RuneAuraVanish::WipeStartFor(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(RuneAuraVanish::WipeStartFor(270.0f), 0.25f, 1e-6f);
}

TEST_F(ShipRuneAuraTest, VanishWipesTheDiscPutsOutTheFlamesAndEnds) {
    aura->SetCarrier(true);
    eng.StepFrames(60);
    engine::Object* instance = aura->Instance();
    engine::Ref<engine::Object> ref = instance;
    auto* disc = instance->FindChild("Disc")->GetComponent<RuneCircleDisc>();
    auto* flames = instance->FindChild("Flames")->GetComponent<engine::ParticleSystem>();
    ASSERT_GT(flames->ParticleCount(), 10);
    aura->Vanish();
    EXPECT_EQ(aura->Instance(), nullptr);
    EXPECT_EQ(instance->Parent(), nullptr);
    EXPECT_TRUE(instance->GetComponent<RuneAuraVanish>()->Playing());
    EXPECT_FALSE(flames->IsEmitting());

    eng.StepFrames(21);  // about half the 0.7 s wipe
    engine::MaterialPropertyBlock block;
    disc->Renderer()->GetPropertyBlock(block);
    EXPECT_NEAR(block.GetFloat("_ClockWipe"), 0.5f, 0.05f);
    // Flames the wipe has passed have at most 0.08 s left.
    int ahead = 0;
    for (const engine::Particle& p : flames->Particles()) {
        float heading = std::atan2(p.position.x, p.position.z) * engine::Mathf::Rad2Deg / 360.0f;
        heading -= std::floor(heading);
        if (heading < 0.4f) EXPECT_LE(p.remainingLifetime, 0.08f) << heading;
        if (heading > 0.6f) ++ahead;
    }
    EXPECT_GT(ahead, 0);  // the flames the wipe has not reached burn on

    eng.StepFrames(30);
    disc->Renderer()->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_ClockWipe"), 1.0f);
    EXPECT_TRUE(disc->IsHidden());
    EXPECT_FALSE(disc->Renderer()->Enabled());
    eng.StepFrames(4 * 60);
    EXPECT_FALSE(ref);

    aura->Play();  // the ship's next aura is a new instance
    EXPECT_NE(aura->Instance(), nullptr);
}

}  // namespace
