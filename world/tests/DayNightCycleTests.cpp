// The day-night cycle: the phase of the server clock, the night factor across
// dusk and dawn, the sun's and the moon's path and what the light is given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Light.h"
#include "engine/render/Shader.h"
#include "net/NetworkTime.h"
#include "world/DayNightCycle.h"

namespace {

using QELT::World::DayNightCycle;

// Checks the cycle in two stages: pure functions that turn a time into a phase and a phase into a
// complete light setting, and then the component that applies this setting to a real light.
// Daylight supplies the scene's daytime look for the pure functions. The server's cycle lengths
// and the night factor are static and outlive a component, so the fixture resets them around each
// test. Phase 0 is the middle of dawn, and the day ends at the ratio of day length to cycle
// length.
DayNightCycle::DayLook Daylight() {
    DayNightCycle::DayLook day;
    day.color = {1.0f, 0.95f, 0.9f, 1.0f};
    day.intensity = 1.4f;
    day.temperature = 6000.0f;
    day.shadowStrength = 0.8f;
    day.sky = {0.5f, 0.6f, 0.9f, 1.0f};
    day.equator = {0.4f, 0.5f, 0.6f, 1.0f};
    day.ground = {0.2f, 0.2f, 0.2f, 1.0f};
    return day;
}

class DayNightCycleTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    void SetUp() override {
        DayNightCycle::ResetForTests();
        QELT::Network::NetworkTime::Reset();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        DayNightCycle::ResetForTests();
    }
};

TEST_F(DayNightCycleTest, PhaseIsThePositionInTheCycleFromTheEpoch) {
    DayNightCycle::Config c;  // 147 min cycle, 110 min day
    // The 64-bit literal matters further down, where a thousand cycles come to 8.82 billion ms,
    // more than 32 bits can hold.
    const std::int64_t cycleMs = 147LL * 60000;
    struct Row {
        std::int64_t ms;
        float phase;
    };
    // Whole cycles drop out, and times before the epoch wrap upwards: minus a quarter cycle is
    // phase 0.75, not -0.25. One millisecond before the epoch is so close to 1 that the upper
    // bound has to admit 1 itself.
    for (Row row : {Row{0, 0.0f}, Row{cycleMs / 2, 0.5f}, Row{cycleMs * 1000 + cycleMs / 4, 0.25f},
                    Row{-cycleMs / 4, 0.75f}, Row{-1, 1.0f - 1.0f / cycleMs}}) {
        const float p = DayNightCycle::PhaseAt(row.ms, c);
        EXPECT_NEAR(p, row.phase, 1e-5f) << row.ms;
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
}

TEST_F(DayNightCycleTest, TimeLeftCountsToTheEndOfTheDayOrTheNight) {
    DayNightCycle::Config c;
    const auto atNoon = DayNightCycle::TimeLeftInPhase(10LL * 60000, c);
    EXPECT_TRUE(atNoon.isDay);
    // Ten minutes into a day of 110 leave 100; at minute 120 the night has 147 - 120 = 27 left.
    EXPECT_EQ(atNoon.leftMs, 100LL * 60000);
    const auto atNight = DayNightCycle::TimeLeftInPhase(120LL * 60000, c);
    EXPECT_FALSE(atNight.isDay);
    EXPECT_EQ(atNight.leftMs, 27LL * 60000);
    // The day is clamped to the cycle only here, not to 0.05..0.95.
    c.dayMinutes = 200.0f;
    // A day of 200 minutes is cut to the 147 of the cycle, so minute 146 is still day; a day of 0
    // makes even minute 0 night.
    EXPECT_TRUE(DayNightCycle::TimeLeftInPhase(146LL * 60000, c).isDay);
    c.dayMinutes = 0.0f;
    EXPECT_FALSE(DayNightCycle::TimeLeftInPhase(0, c).isDay);
}

TEST_F(DayNightCycleTest, NightFactorRisesAcrossDuskAndFallsAcrossDawn) {
    DayNightCycle::Config c;
    const DayNightCycle::DayLook day = Daylight();
    const float a = c.dayMinutes / c.cycleMinutes;
    const float h = c.transitionFraction / 2.0f;
    struct Row {
        float phase, night;
    };
    // The change is centred on a for dusk and on phase 0 for dawn, reaching h to either side, so
    // dawn spans the wrap from 1 to 0. It follows a smoothstep: a quarter of the way gives 3 x
    // 0.0625 - 2 x 0.015625 = 0.15625, and three quarters give 0.84375. Phase 2.3 wraps to 0.3.
    for (Row row : {Row{0.3f, 0.0f}, Row{a - h - 0.001f, 0.0f}, Row{a - h / 2, 0.15625f}, Row{a, 0.5f},
                    Row{a + h / 2, 0.84375f}, Row{a + h + 0.001f, 1.0f}, Row{0.9f, 1.0f}, Row{1.0f - h / 2, 0.84375f},
                    Row{0.0f, 0.5f}, Row{h / 2, 0.15625f}, Row{h + 0.001f, 0.0f}, Row{2.3f, 0.0f}}) {
        EXPECT_NEAR(DayNightCycle::Evaluate(row.phase, c, day).night, row.night, 1e-3f) << row.phase;
    }
}

TEST_F(DayNightCycleTest, MiddleOfTheDayIsTheHighestSunAtFullIntensity) {
    DayNightCycle::Config c;
    const DayNightCycle::DayLook day = Daylight();
    const float a = c.dayMinutes / c.cycleMinutes;
    // The day runs from 0 to a, about 0.748, so the sun culminates at half of that, near phase
    // 0.374.
    const auto noon = DayNightCycle::Evaluate(0.5f * a, c, day);
    EXPECT_TRUE(noon.isDay);
    EXPECT_NEAR(noon.elevation, 85.0f, 1e-3f);
    EXPECT_NEAR(noon.intensity, day.intensity, 1e-4f);
    EXPECT_NEAR(noon.temperature, day.temperature, 1e-2f);
    EXPECT_NEAR(noon.shadowStrength, day.shadowStrength, 1e-4f);
    EXPECT_TRUE(noon.sky == day.sky);
    // The light shines down along the path's culmination (towards -z, from above).
    const engine::Vector3 dir = noon.rotation * engine::Vector3::Forward();
    EXPECT_NEAR(dir.y, -std::sin(85.0f * engine::Mathf::Deg2Rad), 1e-4f);
    EXPECT_GT(dir.z, 0.0f);

    // Sunrise: the light never drops below the minimum elevation, at the floor intensity.
    const auto dawnSun = DayNightCycle::Evaluate(0.02f, c, day);
    EXPECT_GE(dawnSun.elevation, c.minElevation);
    EXPECT_LT(dawnSun.intensity, day.intensity);
    // The floor is a fraction of the day's own intensity, so a low sun dims without going out.
    EXPECT_GE(dawnSun.intensity, day.intensity * c.sunFloor - 1e-5f);
}

TEST_F(DayNightCycleTest, MiddleOfDuskAlreadyTakesTheMoonWithoutShadows) {
    DayNightCycle::Config c;
    const DayNightCycle::DayLook day = Daylight();
    const float a = c.dayMinutes / c.cycleMinutes;
    const auto dusk = DayNightCycle::Evaluate(a, c, day);
    EXPECT_FALSE(dusk.isDay);
    // The light changes from sun to moon at this point; with shadow strength at 0 the jump in
    // direction casts no visible shadow.
    EXPECT_NEAR(dusk.shadowStrength, 0.0f, 1e-6f);
    // The moon waits where it will rise (t = 0): its elevation is the minimum.
    EXPECT_NEAR(dusk.elevation, c.minElevation, 1e-3f);

    // Halfway between the end of the day and the end of the cycle, about phase 0.874, the look
    // comes from the moon and night settings alone.
    const auto night = DayNightCycle::Evaluate(a + (1.0f - a) / 2.0f, c, day);
    EXPECT_FALSE(night.isDay);
    EXPECT_NEAR(night.intensity, c.moonIntensity, 1e-5f);  // moonFloor 1: whatever the moon's height
    EXPECT_NEAR(night.temperature, c.moonTemperature, 1e-3f);
    EXPECT_NEAR(night.shadowStrength, c.moonShadowStrength, 1e-5f);
    EXPECT_TRUE(night.color == c.moonColor);
    EXPECT_TRUE(night.ground == c.nightGround);
}

TEST_F(DayNightCycleTest, DayRatioIsClampedInEvaluate) {
    DayNightCycle::Config c;
    const DayNightCycle::DayLook day = Daylight();
    c.dayMinutes = 1.0f;  // ratio 0.0068 -> 0.05
    // The factor is 0.5 at the middle of dusk, so reading 0.5 at phase 0.05 shows where the
    // clamped day ends.
    EXPECT_NEAR(DayNightCycle::Evaluate(0.05f, c, day).night, 0.5f, 1e-3f);
    c.dayMinutes = 147.0f;  // ratio 1 -> 0.95
    EXPECT_NEAR(DayNightCycle::Evaluate(0.95f, c, day).night, 0.5f, 1e-3f);
    // Even the shortest night, 0.05 of the cycle, becomes fully dark between dusk and dawn.
    EXPECT_NEAR(DayNightCycle::Evaluate(0.97f, c, day).night, 1.0f, 1e-3f);
}

TEST_F(DayNightCycleTest, ServerCycleIsTakenOnlyWhenConsistentAndReachesALaterCycle) {
    DayNightCycle::ApplyServerCycle(1800000, 1200000);  // before any cycle exists
    // These pairs have a zero cycle, a negative cycle, a negative day and a day longer than its
    // cycle. They are ignored, so the 30 and 20 minutes set before remain.
    for (auto [cycle, day] : {std::pair<std::int64_t, std::int64_t>{0, 0}, {-5, 0}, {60000, -1}, {60000, 120000}})
        DayNightCycle::ApplyServerCycle(cycle, day);
    EXPECT_FLOAT_EQ(DayNightCycle::ServerCycleMinutes(), 30.0f);
    EXPECT_FLOAT_EQ(DayNightCycle::ServerDayMinutes(), 20.0f);

    auto* sky = engine::Object::Create("Sun");
    sky->AddComponent<engine::Light>();
    auto* cycle = sky->AddComponent<DayNightCycle>();
    EXPECT_EQ(DayNightCycle::Active(), cycle);
    // The component picks up the stored server values when it is added; the call after this one
    // shows that a running component is updated as well.
    EXPECT_FLOAT_EQ(cycle->Settings().cycleMinutes, 30.0f);
    DayNightCycle::ApplyServerCycle(600000, 300000);
    EXPECT_FLOAT_EQ(cycle->Settings().dayMinutes, 5.0f);
}

TEST_F(DayNightCycleTest, AppliesEveryHalfSecondAndClearsTheNightFactorWhenDestroyed) {
    engine::SceneManager::RegisterScene("Sky", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Sky");
    eng.Step(0.0);
    // The ambient colour and the light's intensity are set before the component is added, because
    // it records the scene's look at that moment as its daytime look.
    engine::RenderSettings::SetAmbientSkyColor({0.5f, 0.6f, 0.9f, 1.0f});
    auto* sun = engine::Object::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->SetIntensity(1.2f);
    auto* cycle = sun->AddComponent<DayNightCycle>();
    EXPECT_FLOAT_EQ(cycle->Day().intensity, 1.2f);
    EXPECT_TRUE(cycle->Day().sky == engine::Color(0.5f, 0.6f, 0.9f, 1.0f));

    // Put the server clock into the night: one cycle is a minute, the day 30 s.
    DayNightCycle::ApplyServerCycle(60000, 30000);
    // 45 s into a 60 s cycle is phase 0.75, the middle of the night when the day ends at 0.5. This
    // relies on DefaultUtcMs lying close to the start of a minute.
    eng.Clock().SetUtcNowMs(engine::FakeClock::DefaultUtcMs + 45000);
    eng.Step(0.01);
    EXPECT_FLOAT_EQ(DayNightCycle::NightFactor(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_QELT_NightFactor"), 1.0f);
    EXPECT_TRUE(light->UseColorTemperature());
    EXPECT_FLOAT_EQ(light->Intensity(), cycle->Settings().moonIntensity);

    // Within half a second of local time nothing is applied again.
    DayNightCycle::SetNightFactor(0.25f);
    eng.Clock().SetUtcNowMs(engine::FakeClock::DefaultUtcMs + 10000);
    eng.Step(0.2);
    EXPECT_FLOAT_EQ(DayNightCycle::NightFactor(), 0.25f);
    // 0.2 + 0.4 s passes the half-second interval, so the clock's new phase of about 0.17, full
    // day, takes effect.
    eng.Step(0.4);
    EXPECT_FLOAT_EQ(DayNightCycle::NightFactor(), 0.0f);

    cycle->RestoreSceneLook(engine::Quaternion::Identity());
    // Restoring brings back the intensity recorded when the component was added, not the last one
    // applied.
    EXPECT_FLOAT_EQ(light->Intensity(), 1.2f);
    EXPECT_FLOAT_EQ(DayNightCycle::NightFactor(), 0.0f);
    // A value other than 0 is needed here, otherwise the final check could not show that
    // destroying the component clears the shader's factor.
    DayNightCycle::SetNightFactor(0.7f);
    engine::Destroy(sun);
    EXPECT_EQ(DayNightCycle::Active(), nullptr);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_QELT_NightFactor"), 0.0f);
}

}  // namespace
