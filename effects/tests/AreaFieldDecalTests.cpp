// The area-field decal through its registered template on the fake clock: the
// fade from full strength to a quarter over the field's life, the loop sound
// held from the first Initialize to the disable, the radius on the disc, the
// particle layers and the ring, and the heal layer.
#include <gtest/gtest.h>

#include <cmath>

#include "content/ShipParts.h"
#include "content/TimedEventTemplates.h"
#include "content/WorldTemplates.h"
#include "effects/SlowFieldZoneView.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"

namespace {

using QELT::Audio::Sfx;
using QELT::Audio::SfxId;
using QELT::Effects::SlowFieldZoneView;

// Fixture for a single decal made from the registered template, with an engine clock the tests
// step by hand and a sound rig, so that the loop sound can be observed along with the visuals.
class AreaFieldDecalTest : public ::testing::Test {
protected:
    void SetUp() override {
        QELT::Content::RegisterShipPartTemplates();  // the ring's outline material
        QELT::Content::RegisterWorldTemplates();
        eng.Step(0.0);
    }
    // The instances go before the resources are reset, so no live decal is left pointing at
    // templates that have been dropped.
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    // Gives a new decal that has not been initialised, or null if the template is missing or has
    // no such component. The caller decides when Initialize runs.
    SlowFieldZoneView* Decal() {
        auto source = engine::Resources::LoadTemplate(QELT::ZoneDecalTemplatePath);
        if (!source) return nullptr;
        engine::Object* o = engine::Instantiate(*source);
        return o ? o->GetComponent<SlowFieldZoneView>() : nullptr;
    }
    static float DiscAlpha(const SlowFieldZoneView& v) { return v.backing->GetColor().a; }
    // Counts the loops with this id that are not already stopping. A loop still fading out is left
    // out, and with no sound system the answer is 0.
    static int LoopsFor(SfxId id) {
        int n = 0;
        if (const Sfx* sfx = Sfx::Existing())
            for (const auto& loop : sfx->Loops())
                if (!loop.Stopping && loop.Entry && loop.Entry->id == id) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the sound rig goes before the engine it is
    // declared after.
    engine::TestEngine eng;
    QELT::Testing::SoundRig sound;
};

TEST_F(AreaFieldDecalTest, FadesLinearlyToAQuarterAndStaysThere) {
    struct Case {
        const char* name;
        float duration, elapsed;
        double step;     // seconds of game time after Initialize
        float expected;  // the alpha multiplier
    };
    // The multiplier is 1 - 0.75 * age / duration, with the age held between 0 and the duration.
    // Half way: 1 - 0.75 * 4 / 8 = 0.625; a field that arrives 2 s late gets there after 2 s more.
    // A duration of zero or less is raised to a small minimum, which 0.02 s outlasts.
    const Case cases[] = {
        {"fresh", 8.0f, 0.0f, 0.0, 1.0f},
        {"half way", 8.0f, 0.0f, 4.0, 0.625f},
        {"arrived late", 8.0f, 2.0f, 2.0, 0.625f},
        {"at the end", 8.0f, 0.0f, 8.0, 0.25f},
        {"long after", 8.0f, 0.0f, 30.0, 0.25f},
        {"elapsed past the end", 8.0f, 50.0f, 0.0, 0.25f},
        {"negative elapsed", 8.0f, -3.0f, 0.0, 1.0f},
        {"duration 0", 0.0f, 0.0f, 0.02, 0.25f},
        {"negative duration", -5.0f, 0.0f, 0.02, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlowFieldZoneView* v = Decal();
        ASSERT_NE(v, nullptr);
        v->Initialize(3.0f, c.duration, c.elapsed, SlowFieldZoneView::AllyTint, false);
        // The cases with no step are read without a frame in between, so Initialize itself has to
        // set the right alpha; a late field must not flash at full strength.
        if (c.step > 0.0) eng.Step(c.step);
        EXPECT_NEAR(DiscAlpha(*v), c.expected, 1e-4f);
        EXPECT_NEAR(v->outline->Style().startColor.a, SlowFieldZoneView::OutlineAlpha * c.expected, 1e-4f);
        EXPECT_NEAR(v->outline->Style().endColor.a, SlowFieldZoneView::OutlineAlpha * c.expected, 1e-4f);
        EXPECT_FLOAT_EQ(v->backing->GetColor().b, SlowFieldZoneView::AllyTint.b);
        EXPECT_GE(v->DurationSec(), SlowFieldZoneView::MinDurationSec);
        engine::Destroy(&v->GetObject());
        eng.Step(0.0);
    }
}

TEST_F(AreaFieldDecalTest, ALateFieldShowsParticlesAsOldAsItIs) {
    SlowFieldZoneView* late = Decal();
    // The elapsed time of 40 s is far beyond the duration of 6 s, so the particle simulation is
    // advanced by 6 s and not by 40.
    late->Initialize(3.0f, 6.0f, 40.0f, SlowFieldZoneView::EnemyTint, false);
    // Simulated to the end of its duration, and playing on from there.
    EXPECT_NEAR(late->ice->PlaybackTime(), 6.0f, 1e-3f);
    EXPECT_TRUE(late->ice->IsPlaying());
    // The particles' growth ends at a fraction of their lifetime. Dividing the duration by that
    // fraction makes the end of the growth fall on the end of the field.
    EXPECT_NEAR(late->ice->Main().startLifetime.Constant(), 6.0f / SlowFieldZoneView::IceRampEndFraction, 1e-3f);
    EXPECT_FLOAT_EQ(late->ice->Main().duration, 6.0f);

    SlowFieldZoneView* fresh = Decal();
    fresh->Initialize(3.0f, 6.0f, 0.0f, SlowFieldZoneView::EnemyTint, false);
    EXPECT_NEAR(fresh->ice->PlaybackTime(), 0.0f, 1e-3f);
    EXPECT_TRUE(fresh->ice->IsPlaying());
}

TEST_F(AreaFieldDecalTest, OneLoopSoundFromTheFirstInitializeUntilDisabled) {
    SlowFieldZoneView* v = Decal();
    eng.Step(1.0);
    // Never initialised: no sound, and no fade.
    EXPECT_EQ(v->SfxLoop(), 0);
    EXPECT_EQ(LoopsFor(SfxId::IceFieldLoop), 0);
    // The alpha of a decal that was not initialised is kept and compared after 5 s, which shows
    // that the fade does not run without Initialize.
    const float untouched = DiscAlpha(*v);
    eng.Step(5.0);
    EXPECT_FLOAT_EQ(DiscAlpha(*v), untouched);

    v->Initialize(2.0f, 10.0f, 0.0f, SlowFieldZoneView::AllyTint, false);
    const int first = v->SfxLoop();
    ASSERT_NE(first, 0);
    EXPECT_TRUE(Sfx::IsLoopPlaying(first));
    eng.Step(5.0);
    EXPECT_NEAR(DiscAlpha(*v), 0.625f, 1e-4f);

    // A second Initialize keeps the running loop and restarts the fade.
    v->Initialize(2.0f, 10.0f, 0.0f, SlowFieldZoneView::HealTint, true);
    // The same handle and a count of 1 together rule out both a restarted loop and a second one
    // playing over the first.
    EXPECT_EQ(v->SfxLoop(), first);
    EXPECT_EQ(LoopsFor(SfxId::IceFieldLoop), 1);
    EXPECT_NEAR(DiscAlpha(*v), 1.0f, 1e-4f);

    // Disabling clears the handle at once, while the sound itself may still be fading out; that is
    // why its end is checked one second later.
    v->GetObject().SetActive(false);
    EXPECT_EQ(v->SfxLoop(), 0);
    EXPECT_EQ(LoopsFor(SfxId::IceFieldLoop), 0);
    eng.Step(1.0);  // past the loop's fade-out
    EXPECT_FALSE(Sfx::IsLoopPlaying(first));

    v->GetObject().SetActive(true);
    v->Initialize(2.0f, 10.0f, 0.0f, SlowFieldZoneView::AllyTint, false);
    EXPECT_NE(v->SfxLoop(), 0);
    // Enabling alone does not stand in for Initialize here; the second call starts a new loop,
    // whose handle must differ from the stopped one.
    EXPECT_NE(v->SfxLoop(), first);
}

TEST_F(AreaFieldDecalTest, TheRadiusScalesDiscLayersAndRing) {
    SlowFieldZoneView* v = Decal();
    // The authored sizes are read before the first Initialize, because a radius of 0 means that
    // the template's own sizes stay as they are.
    const engine::Vector3 authoredDisc = v->backing->GetObject().LocalScale();
    const engine::Vector3 authoredIce = v->ice->GetObject().LocalScale();
    const int authoredPoints = v->outline->PositionCount();
    const float authoredRing = v->outline->GetPosition(0).Magnitude();

    v->Initialize(0.0f, 5.0f, 0.0f, SlowFieldZoneView::AllyTint, false);
    EXPECT_EQ(v->backing->GetObject().LocalScale(), authoredDisc);
    EXPECT_EQ(v->ice->GetObject().LocalScale(), authoredIce);
    EXPECT_EQ(v->outline->PositionCount(), authoredPoints);
    EXPECT_FLOAT_EQ(v->outline->GetPosition(0).Magnitude(), authoredRing);

    v->Initialize(6.0f, 5.0f, 0.0f, SlowFieldZoneView::AllyTint, true);
    // The disc takes the radius directly as its width and height and keeps 1 in depth. The
    // particle layers are scaled by a quarter of it: 6 / 4 = 1.5 on every axis.
    EXPECT_EQ(v->backing->GetObject().LocalScale(), (engine::Vector3{6.0f, 6.0f, 1.0f}));
    EXPECT_EQ(v->ice->GetObject().LocalScale(), (engine::Vector3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(v->healLayer->GetObject().LocalScale(), (engine::Vector3{1.5f, 1.5f, 1.5f}));
    ASSERT_EQ(v->outline->PositionCount(), SlowFieldZoneView::RingSegments);
    // Every sixteenth point is enough to show that the ring was rebuilt at the new radius.
    for (int i = 0; i < v->outline->PositionCount(); i += 16)
        EXPECT_NEAR(v->outline->GetPosition(i).Magnitude(), 6.0f, 1e-4f);
    EXPECT_TRUE(v->outline->Loop());
}

TEST_F(AreaFieldDecalTest, TheHealLayerShowsExactlyWhenTheFieldHeals) {
    SlowFieldZoneView* v = Decal();
    EXPECT_FALSE(v->healLayer->GetObject().ActiveSelf());
    v->Initialize(3.0f, 5.0f, 0.0f, SlowFieldZoneView::HealTint, true);
    EXPECT_TRUE(v->healLayer->GetObject().ActiveSelf());
    EXPECT_TRUE(v->healLayer->IsPlaying());
    // Reusing a healing field as an enemy one must switch the layer off again, so Initialize has
    // to set the state both ways.
    v->Initialize(3.0f, 5.0f, 0.0f, SlowFieldZoneView::EnemyTint, false);
    EXPECT_FALSE(v->healLayer->GetObject().ActiveSelf());
}

}  // namespace
