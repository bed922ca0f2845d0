// What the lab scenes share: the fixed lighting phases of a cycle's lengths,
// still rigs made from the program's ship template, the key help and the
// panel's scale.
#include <gtest/gtest.h>

#include <string>

#include "content/ShipTemplate.h"
#include "effects/labs/LabScaffold.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipSpeedTrail.h"

namespace {

namespace Labs = QELT::Effects::Labs;
using QELT::World::DayNightCycle;

// Mid-day is half the day's share of the cycle and mid-night is half a cycle later. For the
// default, 110 / 147 = 0.7483, so 0.37415 and 0.87415. The share is held between 0.05 and 0.95,
// which keeps both phases inside their part of the cycle.
TEST(LabLightingTest, MidDayAndMidNightOfTheCycleWithTheDayFractionClamped) {
    struct Case {
        float cycle, day, dayPhase, nightPhase;
    } cases[] = {
        {147.0f, 110.0f, 0.374150f, 0.874150f},                                  // the default cycle
        {100.0f, 50.0f, 0.25f, 0.75f},          {100.0f, 1.0f, 0.025f, 0.525f},  // below 0.05
        {100.0f, 100.0f, 0.475f, 0.975f},                                        // above 0.95
        {0.0f, 10.0f, 0.025f, 0.525f},                                           // no cycle length: the smallest day
    };
    for (const Case& c : cases) {
        DayNightCycle::Config config;
        config.cycleMinutes = c.cycle;
        config.dayMinutes = c.day;
        EXPECT_NEAR(Labs::FixedPhase(config, false), c.dayPhase, 5e-7f) << c.cycle << "/" << c.day;
        EXPECT_NEAR(Labs::FixedPhase(config, true), c.nightPhase, 5e-7f) << c.cycle << "/" << c.day;
    }
    // The first row and the phases in the next test are worked out from these defaults, so a
    // change here calls for new numbers in both.
    EXPECT_EQ(DayNightCycle::Config{}.cycleMinutes, 147.0f);
    EXPECT_EQ(DayNightCycle::Config{}.dayMinutes, 110.0f);
}

// Compares the fixed lighting with Evaluate at the same phase, so the lab cannot drift from the
// real cycle's look.
TEST(LabLightingTest, TheFixedStateIsTheCyclesOwnEvaluationAndTheCycleStopsRunning) {
    engine::TestEngine eng;
    engine::Object* sun = engine::Object::Create("Sun");
    sun->AddComponent<engine::Light>();
    auto* cycle = sun->AddComponent<DayNightCycle>();
    eng.Step();
    // A running cycle would overwrite the fixed light on its next update. ApplyFixedLighting has
    // to work on the disabled component all the same.
    Labs::SwitchOffCycle(cycle);
    EXPECT_FALSE(cycle->Enabled());
    for (bool night : {false, true}) {
        Labs::ApplyFixedLighting(cycle, night);
        const auto want = DayNightCycle::Evaluate(night ? 0.874150f : 0.374150f, cycle->Settings(), cycle->Day());
        EXPECT_NEAR(DayNightCycle::NightFactor(), want.night, 1e-4f) << night;
        EXPECT_NEAR(cycle->GetLight()->Intensity(), want.intensity, 1e-4f) << night;
    }
    // The loop ends with night, so the static factor still holds the night value here.
    EXPECT_GT(DayNightCycle::NightFactor(), 0.5f);
    Labs::ApplyFixedLighting(nullptr, true);  // a lab without a cycle
    engine::Engine::DestroyAllObjects();
    // The night factor is static and would stay set for later tests.
    DayNightCycle::ResetForTests();
}

class LabRigTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    engine::TestEngine eng;
};

// A rig is the real ship with its behaviours switched off except those on the keep list. The two
// lists differ only in the speed trail, which shows that the list decides and not the type.
TEST_F(LabRigTest, ARigKeepsOnlyTheListedBehavioursAndTheEnginesPartsAndStandsAtTheSceneRoot) {
    const auto ship = QELT::Content::ShipTemplate();
    ASSERT_NE(ship, nullptr);
    struct Case {
        Labs::RigKeep keep;
        bool trailOn;
    } cases[] = {
        {Labs::Keep<QELT::World::ShipAppearanceManager>(), false},
        {Labs::Keep<QELT::World::ShipAppearanceManager, QELT::World::ShipSpeedTrail>(), true},
    };
    for (const Case& c : cases) {
        const engine::Quaternion yaw = engine::Quaternion::Euler(0.0f, 20.0f, 0.0f);
        engine::Object* rig = Labs::SpawnRig(ship.get(), "Statek", {4.0f, 0.0f, -2.0f}, yaw, c.keep);
        ASSERT_NE(rig, nullptr);
        eng.Step();
        EXPECT_EQ(rig->Name(), "Statek");
        EXPECT_EQ(rig->Parent(), nullptr);
        EXPECT_TRUE(rig->ActiveInHierarchy());
        EXPECT_NEAR((rig->Position() - engine::Vector3{4.0f, 0.0f, -2.0f}).Magnitude(), 0.0f, 1e-5f);
        EXPECT_NEAR(engine::Quaternion::Angle(rig->Rotation(), yaw), 0.0f, 1e-3f);
        // The object that held the rig while it was being made must be gone once the rig stands at
        // the root.
        EXPECT_EQ(engine::FindObject(std::string(Labs::RigHolderName)), nullptr);

        auto* appearance = rig->GetComponent<QELT::World::ShipAppearanceManager>();
        ASSERT_NE(appearance, nullptr);
        EXPECT_TRUE(appearance->IsActiveAndEnabled());
        // On neither list, so it is off in both cases and the rig takes no part in the network.
        EXPECT_FALSE(rig->GetComponent<QELT::World::NetworkShipController>()->Enabled());
        EXPECT_EQ(rig->GetComponent<QELT::World::ShipSpeedTrail>()->Enabled(), c.trailOn);
        // Includes the inactive children, so no behaviour further down is missed.
        for (engine::Component* part : rig->GetComponentsInChildren<engine::Component>(true)) {
            const bool kept = c.keep(*part);
            // The engine's own parts, which are not behaviours, stay on without being listed;
            // otherwise the rig could not be drawn.
            if (!Labs::IsBehaviour(*part) || kept) {
                EXPECT_TRUE(part->Enabled()) << part->TypeName();
            } else {
                EXPECT_FALSE(part->Enabled()) << part->TypeName();
            }
        }
        // What the design brings afterwards runs.
        appearance->ApplyDesign(1);
        eng.Step();
        engine::Object* model = appearance->CurrentModel();
        ASSERT_NE(model, nullptr);
        const auto added = model->GetComponentsInChildren<engine::Component>(true);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(added.empty());
        for (engine::Component* part : added) EXPECT_TRUE(part->Enabled()) << part->TypeName();
        engine::Destroy(rig);
        eng.Step();
    }
    EXPECT_EQ(Labs::SpawnRig(nullptr, "Statek", {}, engine::Quaternion::Identity(), nullptr), nullptr);
}

TEST(LabTextTest, KeyHelpFollowsTheStatusAtFiftyFivePercentAndThePanelGrowsOnlyAbove900Pixels) {
    EXPECT_EQ(Labs::WithKeyHelp("Wraki   DZIEŃ\n", "K start · V łup"),
              "Wraki   DZIEŃ\n<size=55%>K start · V łup</size>");
    EXPECT_EQ(Labs::DayNightWord(true), "NOC");
    EXPECT_EQ(Labs::DayNightWord(false), "DZIEŃ");
    struct Case {
        int height;
        float scale;
    } cases[] = {{360, 1.0f}, {900, 1.0f}, {1080, 1.2f}, {1800, 2.0f}};
    // The scale is height / 900 but not below 1: 1080 gives 1.2, 1800 gives 2, and 360 stays at 1
    // so that small screens keep a readable panel.
    for (const Case& c : cases) {
        engine::ui::Screen::SetSize(1280, c.height);
        EXPECT_FLOAT_EQ(Labs::PanelScale(), c.scale) << c.height;
    }
    // The screen size is shared by all tests and has to be put back.
    engine::ui::Screen::ResetForTests();
    // The change is added first and the sum then held to the range: 9 - 2 = 7 becomes 8, 22 + 2 =
    // 24 becomes 23.85, and 12 + 2 = 14 passes as it is.
    EXPECT_FLOAT_EQ(Labs::ClampZoom(9.0f, -2.0f, {8.0f, 23.85f}), 8.0f);
    EXPECT_FLOAT_EQ(Labs::ClampZoom(22.0f, 2.0f, {8.0f, 23.85f}), 23.85f);
    EXPECT_FLOAT_EQ(Labs::ClampZoom(12.0f, 2.0f, {8.0f, 23.85f}), 14.0f);
}

}  // namespace
