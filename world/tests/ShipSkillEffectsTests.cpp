// Status effect timelines on the fake clock: frost fade-in and thaw, the gold
// sheen of a slow resist, the damage pillar's height, the repair burst's
// pluses, and the hull overlay's draws.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "input/settings/SettingsData.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDesignDatabase.h"
#include "world/ShipMetalGlint.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipStatusOverlay.h"
#include "world/ShipStatusVfx.h"

namespace {

using namespace QELT::World;
using Kind = QELT::Network::Packets::ShipEffectKind;
using QELT::Audio::SfxId;

// Plays status effects on test ships and reads back the amounts, switches, sounds and draws that
// result. Set starts, changes or ends an effect on the driver, and its Tick then moves the amounts
// and switches the effect components and the hull overlay. Every effect component shares the one
// template built here, whose children carry the names the tests look up. Time has to move in two
// places, the engine's clock and the driver's Tick, which is why most tests advance through Run.
// One test runs two ships side by side to compare the skipped Tick with the full one, and the last
// covers the metal glint, which has no driver.
void Fx(engine::Object& root) {
    engine::AddParticleSystem(root);
    engine::Object::Create("Flakes", &root);
    auto* plus = engine::AddParticleSystem(*engine::Object::Create("Plus", &root));
    plus->Emission().bursts.emplace_back(0.0f, 4.0f);
}

// The pointers below refer to the ship made last. The engine's objects own what they point to, so
// they are stale once that ship is destroyed.
class ShipSkillEffectsTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::Object* ship = nullptr;
    ShipSkillEffects* effects = nullptr;
    ShipFrostVfx* frost = nullptr;
    ShipResistVfx* resist = nullptr;
    ShipDamageBuffPillar* pillar = nullptr;
    ShipRepairBurst* burst = nullptr;
    // Keeps each sound played since the test began; the list is not emptied between effects, so
    // tests compare its size to spot an extra sound.
    QELT::Testing::SoundRig sound;

    void SetUp() override {
        // Reset before as well as after each test, since some tests switch the extra effects off
        // and the preference is static.
        QELT::Settings::SettingsData::ResetForTests();
        engine::SceneManager::RegisterScene("SkillTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("SkillTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Fx/Status", Fx);
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::Settings::SettingsData::ResetForTests();
    }
    template <typename T>
    T* Effect() {
        // Adds to whatever ship points to at the moment, so ship must be set first. The prefab is
        // assigned before any effect is started.
        auto* e = ship->AddComponent<T>();
        e->effectPrefab = engine::Resources::LoadTemplate("Fx/Status");
        return e;
    }
    void MakeShip(bool withBurst = true) {
        ship = engine::Object::Create("Ship");
        ship->AddComponent<ShipAppearanceManager>();
        // The effects are added before the driver, which looks for its parts when it wakes; one
        // added later needs another Awake.
        frost = Effect<ShipFrostVfx>();
        resist = Effect<ShipResistVfx>();
        pillar = Effect<ShipDamageBuffPillar>();
        // Without a burst the field keeps its earlier value, so it must not be read after
        // MakeShip(false).
        if (withBurst) burst = Effect<ShipRepairBurst>();
        effects = ship->AddComponent<ShipSkillEffects>();
    }
    // n frames of 1/60 s, the driver ticking in each.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The engine steps first, so the clock already shows the new time when the driver
            // ticks. Both use 1/60 s, which keeps clock and tick in step.
            eng.Step(1.0 / 60.0);
            effects->Tick(1.0f / 60.0f);
        }
    }
};

TEST_F(ShipSkillEffectsTest, OpenFrostFadesInThenAThawRunsItDown) {
    MakeShip();
    // A duration of -1 leaves the frost on until another Set; positive durations are milliseconds
    // and 0 clears.
    effects->Set(Kind::Frost, -1, 0);
    EXPECT_EQ(sound.Played(), std::vector<SfxId>{SfxId::FrostOn});
    Run(12);  // 0.2 s
    // The fade-in takes 0.35 s, so after 0.2 s the amount is 0.2 / 0.35, about 0.57.
    EXPECT_NEAR(effects->FrostAmount(), 0.2f / 0.35f, 0.01f);
    EXPECT_TRUE(effects->FrostVfxOn());
    EXPECT_TRUE(frost->IsPlaying());
    // 22 frames make about 0.37 s, past the 0.35 s fade-in, so the amount stops at exactly 1.
    Run(10);
    EXPECT_FLOAT_EQ(effects->FrostAmount(), 1.0f);

    effects->Set(Kind::Frost, 2000, 0);  // thaw from 1 to 0 over 2 s, no second sound
    EXPECT_EQ(sound.Played().size(), 1u);
    // 60 frames are 1 s of the 2 s thaw, hence half the frost. The 61 after them end one frame
    // past the 2 s, so rounding can't leave the thaw just short.
    Run(60);
    EXPECT_NEAR(effects->FrostAmount(), 0.5f, 0.01f);
    EXPECT_TRUE(frost->IsPlaying());
    Run(61);
    EXPECT_FALSE(effects->FrostVfxOn());
    EXPECT_NEAR(effects->FrostAmount(), 0.0f, 1e-6f);
}

TEST_F(ShipSkillEffectsTest, HandedPartsAreSwitchedAndOnesGoneBeforeTheWakeAreLookedUp) {
    // Built as a template builds it: the driver wakes after the builder, which
    // hands it parts and then replaces the frost and leaves out the pillar.
    ShipFrostVfx* replaced = nullptr;
    // The builder captures by reference and fills the fixture's pointers, so it may only run while
    // this test's locals exist.
    engine::Resources::RegisterTemplate("Ships/Handed", [&](engine::Object& root) {
        ship = &root;
        ship->AddComponent<ShipAppearanceManager>();
        replaced = Effect<ShipFrostVfx>();
        resist = Effect<ShipResistVfx>();
        burst = Effect<ShipRepairBurst>();
        effects = ship->AddComponent<ShipSkillEffects>();
        // The frost handed over here is destroyed on the next line, before the driver wakes, so
        // the driver must notice that it is gone and search the ship again.
        effects->UseParts(nullptr, replaced, resist, nullptr, burst);
        engine::Destroy(replaced);
        frost = Effect<ShipFrostVfx>();
        pillar = Effect<ShipDamageBuffPillar>();
    });
    ASSERT_NE(engine::Instantiate(*engine::Resources::LoadTemplate("Ships/Handed")), nullptr);
    // Only the addresses are compared; the replaced frost is not read.
    ASSERT_NE(frost, replaced);

    effects->Set(Kind::Frost, -1, 0);
    effects->Set(Kind::SlowResist, 5000, 0);
    effects->Set(Kind::Counter, 3000, 40);
    Run(12);
    EXPECT_TRUE(frost->IsPlaying());  // the one on the ship when it woke
    EXPECT_TRUE(resist->IsPlaying());
    EXPECT_TRUE(effects->PillarOn());  // not handed: found
    EXPECT_FLOAT_EQ(pillar->Height(), ShipDamageBuffPillar::HeightFor(effects->DamageBuffPercent()));
}

TEST_F(ShipSkillEffectsTest, TimedFrostOnACleanShipKeepsTheOverlayOff) {
    MakeShip();
    effects->Set(Kind::Frost, 3000, 0);
    EXPECT_EQ(sound.Played(), std::vector<SfxId>{SfxId::FrostOn});
    // With no frost on the ship there is nothing to thaw from, so the thaw starts at 0.001 instead
    // of 1. The particles play for the full time while the amount stays too small to see.
    EXPECT_FLOAT_EQ(effects->FrostThawFrom(), 0.001f);
    Run(60);
    EXPECT_TRUE(effects->FrostVfxOn());
    EXPECT_LE(effects->FrostAmount(), 0.001f);
    // 185 frames in all, about 3.08 s, which is past the 3 s duration.
    Run(125);
    EXPECT_FALSE(effects->FrostVfxOn());
    // Clearing a frost that has already run out must not start it again.
    effects->Set(Kind::Frost, 0, 0);
    Run(1);
    EXPECT_FALSE(effects->FrostVfxOn());
}

TEST_F(ShipSkillEffectsTest, FlakesFollowTheExtraEffectsPreference) {
    MakeShip();
    effects->Set(Kind::Frost, -1, 0);
    Run(1);
    engine::Object* flakes = frost->Instance()->FindChild("Flakes");
    EXPECT_TRUE(flakes->ActiveSelf());
    // The change takes hold on the next frame of the running frost, without a new Set.
    QELT::Settings::SettingsData::SetExtraVfxEnabled(false);
    Run(1);
    EXPECT_FALSE(flakes->ActiveSelf());
    EXPECT_TRUE(frost->IsPlaying());  // the frost itself plays regardless
}

// Flakes that come under the playing frost later are switched as soon as they
// are there, whether made there, renamed or moved there.
TEST_F(ShipSkillEffectsTest, FlakesThatComeLaterAreSwitchedHoweverTheyCome) {
    MakeShip();
    effects->Set(Kind::Frost, -1, 0);
    Run(1);
    engine::Object* instance = frost->Instance();
    engine::Destroy(instance->FindChild("Flakes"));
    Run(3);  // the frost plays on without flakes
    struct Way {
        const char* name;
        std::function<engine::Object*()> bring;  // an inactive object under the name, then brought in
    };
    // Each way brings its object in inactive, so only the frost's own switching can make it
    // active.
    const Way ways[] = {
        {"made there",
         [&] {
             engine::Object* o = engine::Object::Create("Flakes", instance);
             o->SetActive(false);
             return o;
         }},
        {"renamed there",
         [&] {
             engine::Object* o = engine::Object::Create("Snow", instance);
             o->SetActive(false);
             // Two frames pass under the other name first, so the frost has already run without
             // finding flakes when the rename comes.
             Run(2);
             o->SetName("Flakes");
             return o;
         }},
        {"moved there",
         [&] {
             engine::Object* o = engine::Object::Create("Flakes");
             o->SetActive(false);
             // Two frames pass while the object lies outside the frost; the move alone has to
             // bring it in.
             Run(2);
             o->SetParent(instance, false);
             return o;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        engine::Object* flakes = way.bring();
        EXPECT_FALSE(flakes->ActiveSelf());
        Run(1);
        EXPECT_TRUE(flakes->ActiveSelf());
        // Removed, with two frames after it, so the next way starts from a frost without flakes
        // again.
        engine::Destroy(flakes);
        Run(2);
    }
}

TEST_F(ShipSkillEffectsTest, SlowResistGoldRisesHoldsAndFadesInTheLastSecond) {
    MakeShip();
    effects->Set(Kind::SlowResist, 5000, 0);
    Run(6);  // 0.1 s
    // The gold rises over 0.2 s: 6 frames are 0.1 s and give 0.5, and 12 frames reach 1.
    EXPECT_NEAR(effects->GoldAmount(), 0.5f, 0.01f);
    Run(6);
    EXPECT_FLOAT_EQ(effects->GoldAmount(), 1.0f);
    EXPECT_TRUE(resist->IsPlaying());
    Run(218);  // 3.8 s
    EXPECT_FLOAT_EQ(effects->GoldAmount(), 1.0f);
    Run(30);  // 260 frames: 2/3 s left
    // In the last second the amount equals the seconds left: 260 frames are 4.33 s of the 5 s,
    // leaving 0.67.
    EXPECT_NEAR(effects->GoldAmount(), 2.0f / 3.0f, 0.01f);
    // 302 frames are 5.03 s, just past the end.
    Run(42);
    EXPECT_FLOAT_EQ(effects->GoldAmount(), 0.0f);
    EXPECT_FALSE(effects->ResistVfxOn());

    // Without extra effects the particles stay off, the gold still shows.
    QELT::Settings::SettingsData::SetExtraVfxEnabled(false);
    effects->Set(Kind::SlowResist, 5000, 0);
    // 20 frames are 0.33 s, longer than the rise, so the gold is full again.
    Run(20);
    EXPECT_FALSE(effects->ResistVfxOn());
    EXPECT_FLOAT_EQ(effects->GoldAmount(), 1.0f);
}

TEST_F(ShipSkillEffectsTest, CounterAndSpawnBuffRaiseThePillar) {
    MakeShip();
    effects->SetIbSpawnBuff(-1);
    effects->Set(Kind::Counter, 3000, 40);
    // The two sources add up: the open spawn buff gives 100 and the counter its own 40.
    EXPECT_FLOAT_EQ(effects->DamageBuffPercent(), 140.0f);
    Run(1);
    EXPECT_TRUE(effects->PillarOn());
    EXPECT_FLOAT_EQ(pillar->Height(), ShipDamageBuffPillar::HeightFor(140.0f));
    EXPECT_NEAR(pillar->Instance()->LocalScale().y, ShipDamageBuffPillar::HeightFor(140.0f), 1e-5f);
    // 182 frames since the counter began are 3.03 s, so its 40 has dropped out and the spawn
    // buff's 100 remains, which keeps the pillar up until that is cleared as well.
    Run(181);
    EXPECT_FLOAT_EQ(effects->DamageBuffPercent(), 100.0f);
    effects->SetIbSpawnBuff(0);
    Run(1);
    EXPECT_FALSE(effects->PillarOn());

    // The height is 1 at 100 percent. Below 0 it is held at the value for 0, about 0.39, and
    // however large the percentage grows it does not pass about 1.36.
    EXPECT_FLOAT_EQ(ShipDamageBuffPillar::HeightFor(100.0f), 1.0f);
    EXPECT_NEAR(ShipDamageBuffPillar::HeightFor(0.0f), 1.0f / 2.5803013f, 1e-5f);
    EXPECT_FLOAT_EQ(ShipDamageBuffPillar::HeightFor(-20.0f), ShipDamageBuffPillar::HeightFor(0.0f));
    EXPECT_NEAR(ShipDamageBuffPillar::HeightFor(1e6f), 3.5f / 2.5803013f, 1e-5f);
}

TEST_F(ShipSkillEffectsTest, RepairBurstPlusesAndSound) {
    MakeShip();
    // A duration of 0 starts nothing: no sound is played and the effect's instance is not even
    // made.
    effects->Set(Kind::RepairBurst, 0, 2);
    EXPECT_TRUE(sound.Played().empty());
    EXPECT_EQ(burst->Instance(), nullptr);
    effects->Set(Kind::RepairBurst, 1, 2);
    EXPECT_EQ(sound.Played(), std::vector<SfxId>{SfxId::Repair});
    auto* plus = burst->Instance()->FindChild("Plus")->GetComponent<engine::ParticleSystem>();
    // The template's burst of 4 is replaced by a count that depends on the value: 2 gives 12,
    // while -1 still gives 6, not an empty burst.
    EXPECT_FLOAT_EQ(plus->Emission().bursts[0].count.Constant(), 12.0f);
    burst->Play(-1);
    EXPECT_FLOAT_EQ(plus->Emission().bursts[0].count.Constant(), 6.0f);

    engine::Destroy(ship);
    MakeShip(false);
    effects->Set(Kind::RepairBurst, 1, 2);  // sound only
    EXPECT_EQ(sound.Played().size(), 2u);
}

TEST_F(ShipSkillEffectsTest, StopAllEndsEverythingButKeepsTheCounterPercent) {
    MakeShip();
    effects->Set(Kind::Frost, -1, 0);
    effects->Set(Kind::SlowResist, 5000, 0);
    effects->Set(Kind::Counter, 5000, 30);
    // Half a second in, the frost and the gold are at full and no timer has run out, so whatever
    // is off afterwards was ended by StopAll.
    Run(30);
    effects->StopAll();
    EXPECT_FALSE(effects->FrostVfxOn());
    // No frame passes between StopAll and these checks; the amounts must drop within the call, not
    // on the next Tick.
    EXPECT_FLOAT_EQ(effects->FrostAmount(), 0.0f);
    EXPECT_FLOAT_EQ(effects->DamageBuffPercent(), 0.0f);
    // Particles already in the air are removed too, not left to fade out.
    EXPECT_EQ(frost->Particles()->ParticleCount(), 0);
    effects->Set(Kind::Counter, 5000, 0);
    EXPECT_FLOAT_EQ(effects->DamageBuffPercent(), 0.0f);
}

TEST_F(ShipSkillEffectsTest, OverlayDrawsTheModelWhileAnAmountShowsAndNotUnderADissolve) {
    MakeShip();
    auto* appearance = ship->GetComponent<ShipAppearanceManager>();
    // The template's builder below holds its own reference to this material, so each model made
    // from it shares the same one.
    auto hullMaterial = std::make_shared<engine::Material>(engine::Shader::Register("Test/Hull", {}));
    engine::Resources::RegisterTemplate("Test/HullModel", [hullMaterial](engine::Object& root) {
        auto* hull = engine::Object::Create("Hull", &root);
        hull->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::MakeBoxMesh());
        hull->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(hullMaterial);
    });
    auto designs = std::make_shared<ShipDesignDatabase>();
    ShipDesignDatabase::DesignEntry design;
    design.designId = 7;
    design.modelPrefab = engine::Resources::LoadTemplate("Test/HullModel");
    designs->designs.push_back(design);
    // The database has to be in place before ApplyDesign, which looks up id 7 in it and builds the
    // model the overlay draws over.
    appearance->designDatabase = designs;
    appearance->ApplyDesign(7);
    ASSERT_NE(appearance->CurrentModel(), nullptr);
    auto* hullRenderer = appearance->CurrentModel()->GetComponentInChildren<engine::MeshRenderer>();
    ASSERT_NE(hullRenderer, nullptr);
    auto* overlay = ship->AddComponent<ShipStatusOverlay>();
    overlay->overlayMaterial = std::make_shared<engine::Material>(engine::Shader::Register("Test/Overlay", {}));
    effects->Awake();  // pick up the overlay added after the driver

    Run(1);
    // The overlay has its material and a model, yet draws nothing while both amounts are zero.
    EXPECT_TRUE(engine::Graphics::DrawsThisFrame().empty());
    effects->Set(Kind::SlowResist, 5000, 0);
    Run(3);
    // Three frames are 0.05 s, so the gold is about a quarter up. The model has a single renderer,
    // hence a single draw.
    ASSERT_EQ(engine::Graphics::DrawsThisFrame().size(), 1u);
    const auto& draw = engine::Graphics::DrawsThisFrame()[0];
    EXPECT_EQ(draw.material, overlay->overlayMaterial);
    EXPECT_GT(draw.properties.GetFloat("_GoldAmount"), 0.0f);
    EXPECT_EQ(draw.shadowCastingMode, engine::ShadowCastingMode::Off);

    hullRenderer->SetSharedMaterial(
        std::make_shared<engine::Material>(engine::Shader::Register("QELT/FX/ShipDissolve", {})));
    // Only four frames of the 5 s resist have passed, so the gold still shows; the draw is missing
    // because of the hull's dissolve shader alone.
    Run(1);
    EXPECT_TRUE(engine::Graphics::DrawsThisFrame().empty());
}

// A settled driver skips its Tick; the skipping must be invisible. Two ships
// take the same effects on the same frames, one always through the full Tick,
// and every amount, switch and overlay value agrees frame by frame.
TEST_F(ShipSkillEffectsTest, ASettledShipSkipsItsTickWithoutChangingAnything) {
    // One ship's parts, copied out of the fixture, whose pointers are overwritten by the next
    // MakeShip.
    struct Driven {
        ShipSkillEffects* effects;
        ShipFrostVfx* frost;
        ShipResistVfx* resist;
        ShipDamageBuffPillar* pillar;
        ShipStatusOverlay* overlay;
    };
    using Action = void (*)(ShipSkillEffects&);
    // One effect to put on both ships. The actions are plain function pointers, so the lambdas in
    // the table can't capture anything.
    struct Case {
        const char* name;
        Action start;
        Action stop;  // nullptr: the effect runs out by itself
        // The extra effects preference for this case; false covers the path where the resist's
        // particles stay off.
        bool decor = true;
    };
    const Case cases[] = {
        {"open frost, cleared", [](ShipSkillEffects& e) { e.Set(Kind::Frost, -1, 0); },
         [](ShipSkillEffects& e) { e.Set(Kind::Frost, 0, 0); }},
        {"open frost, then a thaw", [](ShipSkillEffects& e) { e.Set(Kind::Frost, -1, 0); },
         [](ShipSkillEffects& e) { e.Set(Kind::Frost, 400, 0); }},
        {"timed frost", [](ShipSkillEffects& e) { e.Set(Kind::Frost, 500, 0); }, nullptr},
        {"slow resist", [](ShipSkillEffects& e) { e.Set(Kind::SlowResist, 1500, 0); }, nullptr},
        {"slow resist without extra effects", [](ShipSkillEffects& e) { e.Set(Kind::SlowResist, 1500, 0); }, nullptr,
         false},
        {"slow resist, cleared", [](ShipSkillEffects& e) { e.Set(Kind::SlowResist, 5000, 0); },
         [](ShipSkillEffects& e) { e.Set(Kind::SlowResist, 0, 0); }},
        {"counter", [](ShipSkillEffects& e) { e.Set(Kind::Counter, 1000, 25); }, nullptr},
        {"counter, cleared", [](ShipSkillEffects& e) { e.Set(Kind::Counter, 5000, 25); },
         [](ShipSkillEffects& e) { e.Set(Kind::Counter, 0, 0); }},
        {"open spawn buff, cleared", [](ShipSkillEffects& e) { e.SetIbSpawnBuff(-1); },
         [](ShipSkillEffects& e) { e.SetIbSpawnBuff(0); }},
        {"timed spawn buff", [](ShipSkillEffects& e) { e.SetIbSpawnBuff(800); }, nullptr},
        {"everything, stopped",
         [](ShipSkillEffects& e) {
             e.Set(Kind::Frost, -1, 0);
             e.Set(Kind::SlowResist, 5000, 0);
             e.Set(Kind::Counter, 5000, 10);
             e.SetIbSpawnBuff(-1);
         },
         [](ShipSkillEffects& e) { e.StopAll(); }},
        {"repair burst", [](ShipSkillEffects& e) { e.Set(Kind::RepairBurst, 1, 2); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, so a case that turned the preference off does not affect the next.
        QELT::Settings::SettingsData::SetExtraVfxEnabled(c.decor);
        Driven ships[2];
        for (Driven& d : ships) {
            MakeShip();
            d.overlay = ship->AddComponent<ShipStatusOverlay>();
            effects->Awake();  // pick up the overlay added after the driver
            // The braced list is built in full before it is assigned, so reading d.overlay on the
            // right still gives the overlay added above.
            d = {effects, frost, resist, pillar, d.overlay};
        }
        // The second ship is the reference: it goes through the full Tick on every frame.
        ships[1].effects->skipWhenSettled = false;
        // 150 frames are 2.5 s. Effects start at frame 10, after some idle frames, and are stopped
        // at frame 40. The longest that runs out by itself lasts 1.5 s, to about frame 100, which
        // leaves some 50 settled frames to compare.
        for (int frame = 0; frame < 150; ++frame) {
            SCOPED_TRACE(frame);
            for (Driven& d : ships) {
                // Both ships get the action before the step, so their timers begin at the same
                // clock time.
                if (frame == 10) c.start(*d.effects);
                if (frame == 40 && c.stop) c.stop(*d.effects);
            }
            eng.Step(1.0 / 60.0);
            for (Driven& d : ships) d.effects->Tick(1.0f / 60.0f);
            const Driven& a = ships[0];
            const Driven& b = ships[1];
            // Compared exactly, without a tolerance, since both ships do the same arithmetic. The
            // first difference ends the test, and the traces name its case and frame.
            ASSERT_EQ(a.effects->FrostAmount(), b.effects->FrostAmount());
            ASSERT_EQ(a.effects->GoldAmount(), b.effects->GoldAmount());
            ASSERT_EQ(a.effects->DamageBuffPercent(), b.effects->DamageBuffPercent());
            ASSERT_EQ(a.effects->FrostVfxOn(), b.effects->FrostVfxOn());
            ASSERT_EQ(a.effects->ResistVfxOn(), b.effects->ResistVfxOn());
            ASSERT_EQ(a.effects->PillarOn(), b.effects->PillarOn());
            ASSERT_EQ(a.frost->IsPlaying(), b.frost->IsPlaying());
            ASSERT_EQ(a.resist->IsPlaying(), b.resist->IsPlaying());
            ASSERT_EQ(a.pillar->IsPlaying(), b.pillar->IsPlaying());
            ASSERT_EQ(a.pillar->Height(), b.pillar->Height());
            ASSERT_EQ(a.overlay->Frost, b.overlay->Frost);
            ASSERT_EQ(a.overlay->Gold, b.overlay->Gold);
        }
        // Both end settled: the overlay cleared and every effect switched off.
        EXPECT_EQ(ships[0].overlay->Frost, 0.0f);
        EXPECT_EQ(ships[0].overlay->Gold, 0.0f);
        EXPECT_FALSE(ships[0].effects->FrostVfxOn() || ships[0].effects->ResistVfxOn() || ships[0].effects->PillarOn());
        // Both ships go before the next case, so its draws and ticks involve only its own pair.
        for (Driven& d : ships) engine::Destroy(&d.effects->GetObject());
        eng.Step(0.0);
    }
}

}  // namespace

namespace {

// Takes one hull through the states that decide whether the glint draws, changing one thing at a
// time and stepping a frame before looking at the draws.
TEST(ShipMetalGlintTest, DrawsOverTheHullOnlyUnderItsOwnMaterial) {
    engine::TestEngine eng;
    auto hullMaterial = std::make_shared<engine::Material>(engine::Shader::Register("Test/Hull", {}));
    auto* hull = engine::Object::Create("Hull");
    hull->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::MakeBoxMesh());
    auto* renderer = hull->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(hullMaterial);
    auto* glint = hull->AddComponent<QELT::World::ShipMetalGlint>();
    eng.Step();
    EXPECT_TRUE(engine::Graphics::DrawsThisFrame().empty());  // no glint material
    // Assigned after the glint has already run a frame, so the material must be picked up without
    // adding the component again.
    glint->glintMaterial = std::make_shared<engine::Material>(engine::Shader::Register("Test/Glint", {}));
    eng.Step();
    ASSERT_EQ(engine::Graphics::DrawsThisFrame().size(), 1u);
    EXPECT_EQ(engine::Graphics::DrawsThisFrame()[0].material, glint->glintMaterial);
    // The glint goes by the material on the renderer at that frame, so swapping in the dissolve
    // shader is enough to stop it.
    renderer->SetSharedMaterial(
        std::make_shared<engine::Material>(engine::Shader::Register("QELT/FX/ShipDissolve", {})));
    eng.Step();
    EXPECT_TRUE(engine::Graphics::DrawsThisFrame().empty());
    // The hull's own material is put back before the renderer is disabled, so only the disabled
    // renderer can account for the empty list.
    renderer->SetSharedMaterial(hullMaterial);
    renderer->SetEnabled(false);
    eng.Step();
    EXPECT_TRUE(engine::Graphics::DrawsThisFrame().empty());
    // This test has no fixture to clean up, so the objects are destroyed by hand while the engine
    // still exists.
    engine::Engine::DestroyAllObjects();
}

}  // namespace
