// The rune aura: carrier switch, the disc's turn, the vanish's clock wipe on
// the fake clock, and the aura without an instance asleep.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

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

// Root emitter, disc and flames are wired to one another by pointer here. The tests look the two
// children up by name, so "Disc" and "Flames" must keep theirs.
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
    // With no start speed and world simulation space a flame stays where it was emitted while the
    // emitter turns on, so the vanish test can read its heading from its position.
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
        // Objects go before the templates they were made from are reset.
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
};

TEST_F(ShipRuneAuraTest, CarrierSwitchAndDiscTurn) {
    aura->Vanish();  // nothing plays: nothing happens
    EXPECT_EQ(aura->Instance(), nullptr);
    aura->SetCarrier(true);
    ASSERT_NE(aura->Instance(), nullptr);
    // AuraTemplate does not set prewarm, yet the playing instance must have it.
    EXPECT_TRUE(aura->Particles()->Main().prewarm);
    auto* disc = aura->Instance()->FindChild("Disc")->GetComponent<RuneCircleDisc>();
    eng.Step(0.5);
    eng.Step(0.5);
    // 18 degrees after two half-second steps, so a full turn takes 20 s.
    EXPECT_NEAR(disc->Angle(), 18.0f, 0.5f);
    EXPECT_TRUE(disc->Renderer()->Enabled());
    const engine::Vector3 flameForward = aura->Instance()->FindChild("Flames")->Forward();
    // atan2(x, z) gives a heading of 0 along +Z and 90 along +X. The flames' emitter must follow
    // the disc's angle closely.
    EXPECT_NEAR(std::atan2(flameForward.x, flameForward.z) * engine::Mathf::Rad2Deg, disc->Angle(), 0.01f);

    aura->SetCarrier(false);  // cleared at once, no vanish
    EXPECT_EQ(aura->Particles()->ParticleCount(), 0);
    EXPECT_NE(aura->Instance(), nullptr);
    // The instance is still there but no longer plays, so this Vanish must leave it attached,
    // unlike one during play, which hands the instance off.
    aura->Vanish();
    EXPECT_NE(aura->Instance(), nullptr);
}

TEST_F(ShipRuneAuraTest, WipeStartsAtOneWorldHeading) {
    // The start is the share of a turn that cancels the disc's own angle: 90 degrees is 0.25 of a
    // turn, and 0.25 + 0.75 makes a whole one. An angle of 0 gives 0, not 1.
    EXPECT_NEAR(RuneAuraVanish::WipeStartFor(90.0f), 0.75f, 1e-6f);
    EXPECT_NEAR(RuneAuraVanish::WipeStartFor(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(RuneAuraVanish::WipeStartFor(270.0f), 0.25f, 1e-6f);
}

TEST_F(ShipRuneAuraTest, VanishWipesTheDiscPutsOutTheFlamesAndEnds) {
    aura->SetCarrier(true);
    eng.StepFrames(60);
    engine::Object* instance = aura->Instance();
    // The raw pointers dangle once the instance is destroyed; this reference turns false instead,
    // which the end of the test relies on.
    engine::Ref<engine::Object> ref = instance;
    auto* disc = instance->FindChild("Disc")->GetComponent<RuneCircleDisc>();
    auto* flames = instance->FindChild("Flames")->GetComponent<engine::ParticleSystem>();
    ASSERT_GT(flames->ParticleCount(), 10);
    aura->Vanish();
    // The aura lets go of its instance at once, and the detached object plays the wipe by itself.
    EXPECT_EQ(aura->Instance(), nullptr);
    EXPECT_EQ(instance->Parent(), nullptr);
    EXPECT_TRUE(instance->GetComponent<RuneAuraVanish>()->Playing());
    EXPECT_FALSE(flames->IsEmitting());

    eng.StepFrames(21);  // about half the 0.7 s wipe
    engine::MaterialPropertyBlock block;
    disc->Renderer()->GetPropertyBlock(block);
    // 21 frames are 0.35 s, half of 0.7 s. One frame moves the wipe by about 0.024, so the
    // tolerance allows two frames either way.
    EXPECT_NEAR(block.GetFloat("_ClockWipe"), 0.5f, 0.05f);
    // Flames the wipe has passed have at most 0.08 s left.
    int ahead = 0;
    for (const engine::Particle& p : flames->Particles()) {
        float heading = std::atan2(p.position.x, p.position.z) * engine::Mathf::Rad2Deg / 360.0f;
        // Brings the share of a turn into 0 to 1: a flame at -90 degrees gives -0.25, whose floor
        // is -1, so it becomes 0.75.
        heading -= std::floor(heading);
        // The wipe's edge is near 0.5 now. Flames between 0.4 and 0.6 are left unchecked, as the
        // edge may be on either side of them.
        if (heading < 0.4f) EXPECT_LE(p.remainingLifetime, 0.08f) << heading;
        if (heading > 0.6f) ++ahead;
    }
    EXPECT_GT(ahead, 0);  // the flames the wipe has not reached burn on

    // 51 frames since Vanish are 0.85 s, past the wipe's end, so the value must rest at exactly 1.
    eng.StepFrames(30);
    disc->Renderer()->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_ClockWipe"), 1.0f);
    EXPECT_TRUE(disc->IsHidden());
    EXPECT_FALSE(disc->Renderer()->Enabled());
    // By now 4.85 s have passed since Vanish, and the detached instance must have destroyed
    // itself.
    eng.StepFrames(4 * 60);
    EXPECT_FALSE(ref);

    aura->Play();  // the ship's next aura is a new instance
    EXPECT_NE(aura->Instance(), nullptr);
}

// Without an instance the aura sleeps out of the late pass; a new instance
// wakes it. Beside a twin woken before every frame, on a moving ship, through
// carrier on and off, a vanish, a template swap and a new aura, both place
// their instance alike in every frame.
TEST_F(ShipRuneAuraTest, AuraWithoutAnInstanceSleepsAndPlacesLikeAnAwakeOne) {
    // Same builder under a second name: the swap changes the template but not what it holds.
    engine::Resources::RegisterTemplate("Fx/Rune2", AuraTemplate);
    ShipRuneAura* twin = engine::Object::Create("Twin")->AddComponent<ShipRuneAura>();
    twin->effectPrefab = aura->effectPrefab;
    struct Event {
        int frame;
        std::function<void(ShipRuneAura&)> act;
    };
    // Must stay sorted by frame: the loop below looks at one event at a time, and one whose frame
    // has already gone by would hold back those after it.
    const std::vector<Event> events{
        {5, [](ShipRuneAura& a) { a.SetCarrier(true); }},
        {40, [](ShipRuneAura& a) { a.SetCarrier(false); }},  // cleared, the instance stays
        {70, [](ShipRuneAura& a) { a.SetCarrier(true); }},
        {100, [](ShipRuneAura& a) { a.Vanish(); }},
        {130, [](ShipRuneAura& a) { a.SetCarrier(true); }},
        {160, [](ShipRuneAura& a) { a.SetEffectPrefab(engine::Resources::LoadTemplate("Fx/Rune2")); }},
        {190, [](ShipRuneAura& a) { a.Vanish(); }},
        {200, [](ShipRuneAura& a) { a.SetEffectPrefab(engine::Resources::LoadTemplate("Fx/Rune")); }},
        {230, [](ShipRuneAura& a) { a.Play(); }},
    };
    size_t next = 0;
    int asleepFrames = 0;
    for (int frame = 1; frame <= 260; ++frame) {
        SCOPED_TRACE(frame);
        while (next < events.size() && events[next].frame == frame) {
            events[next].act(*aura);
            events[next].act(*twin);
            ++next;
        }
        // Both ships get the same new point every frame, so their instances can be compared in
        // world space. x grows by 0.1 and z falls back to 0 at each multiple of 17: frame 16 is at
        // (1.6, 0, 16), frame 17 at (1.7, 0, 0).
        const engine::Vector3 at{static_cast<float>(frame) * 0.1f, 0.0f, static_cast<float>(frame % 17)};
        aura->GetObject().SetPosition(at);
        twin->GetObject().SetPosition(at);
        // Only the twin is woken, before the step, so that it takes part in this frame's pass and
        // shows what an awake aura does.
        twin->WakeUpdates();
        eng.Step(1.0f / 60);
        // An assert, not an expect: the checks below test only the aura's instance for null and
        // then use the twin's as well.
        ASSERT_EQ(aura->Instance() != nullptr, twin->Instance() != nullptr);
        EXPECT_EQ(aura->UpdatesAsleep(), aura->Instance() == nullptr);
        asleepFrames += aura->UpdatesAsleep() ? 1 : 0;
        if (!aura->Instance()) continue;
        EXPECT_TRUE(aura->Instance()->Position() == twin->Instance()->Position());
        EXPECT_TRUE(aura->Instance()->LocalPosition() == twin->Instance()->LocalPosition());
    }
    // Guards against a run in which the aura hardly slept. Frames 1 to 4 and the 30 frames from
    // the vanish at 100 to the new aura at 130 already make 34.
    EXPECT_GT(asleepFrames, 30);
}

}  // namespace
