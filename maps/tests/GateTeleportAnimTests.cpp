// The gate teleport animation's pieces: the scale curves worked out by hand,
// where the settings come from, and the blink that takes itself away.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "maps/GateInteractionManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipPortChannel.h"

namespace {

using QELT::Maps::GateTeleportAnim;
using QELT::Maps::GateTeleportSettings;

// Checks the departure and arrival scale curves as plain functions of normalised time, then spawns
// the blink effect in a running engine and looks up teleport settings on a ship. The curve test
// needs no scene. The other two share a fixture that loads an empty scene first and clears objects
// and templates afterwards, so neither sees what the other created.
TEST(GateTeleportAnimTest, ScaleCurves) {
    struct Case {
        float t, depart, arrive;
    };
    // Departure: 1 -> 1.15 linearly until 0.3, then smoothstep down to 0 over
    // the remaining 0.7. Arrival: smoothstep 0 -> 1.15 until 0.7, then linearly
    // down to 1. Outside 0..1 the ends hold.
    // (0.35 and 0.65 are the midpoints of the smoothstep parts: 1.15 x 0.5.)
    const Case cases[] = {
        {-1.0f, 1.0f, 0.0f},       {0.0f, 1.0f, 0.0f},          {0.15f, 1.075f, 0.1357872f},
        {0.3f, 1.15f, 0.4526239f}, {0.35f, 1.1332362f, 0.575f}, {0.65f, 0.575f, 1.1332362f},
        {0.7f, 0.4526239f, 1.15f}, {0.85f, 0.1357872f, 1.075f}, {1.0f, 0.0f, 1.0f},
        {2.0f, 0.0f, 1.0f},
    };
    // Arrival is departure played backwards, so each row's arrival equals the departure value at 1
    // - t. At t = 0.85 departure has u = 0.55 / 0.7 = 0.786, smoothstep 0.882, and 1.15 x 0.118 =
    // 0.1358, which is also arrival at 0.15.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(GateTeleportAnim::DepartScale(c.t), c.depart, 1e-5f);
        EXPECT_NEAR(GateTeleportAnim::ArriveScale(c.t), c.arrive, 1e-5f);
    }
}

class GateBlinkTest : public ::testing::Test {
protected:
    engine::TestEngine eng;

    void SetUp() override {
        engine::SceneManager::RegisterScene("GateTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("GateTest");
        eng.Step(0.0);
    }
    // Objects and templates are reached through static calls, so a blink or an Fx/Blink template
    // left behind could show up in the next test.
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    static engine::Object* FindBlink() {
        engine::Object* found = nullptr;
        engine::ForEachLoadedObject([&found](engine::Object& o) {
            if (o.Name() != "Blink") return false;
            found = &o;
            return true;
        });
        return found;
    }
};

TEST_F(GateBlinkTest, TheBlinkSitsAtThePositionWithItsTemplatesRotationForOneAndAHalfSeconds) {
    const engine::Quaternion tilt = engine::Quaternion::Euler(90.0f, 0.0f, 0.0f);
    engine::Resources::RegisterTemplate("Fx/Blink", [tilt](engine::Object& root) { root.SetLocalRotation(tilt); });
    GateTeleportSettings settings;
    GateTeleportAnim::SpawnBlink(settings, {1, 0, 1});  // no effect: nothing
    GateTeleportAnim::SpawnBlink(std::nullopt, {1, 0, 1});
    EXPECT_EQ(FindBlink(), nullptr);

    settings.blinkFx = engine::Resources::LoadTemplate("Fx/Blink");
    GateTeleportAnim::SpawnBlink(settings, {3, 0, -2});
    engine::Object* blink = FindBlink();
    ASSERT_NE(blink, nullptr);
    EXPECT_EQ(blink->Position(), (engine::Vector3{3, 0, -2}));
    EXPECT_NEAR(engine::Quaternion::Angle(blink->Rotation(), tilt), 0.0f, 1e-3f);
    // At 60 frames a second 85 frames stay just under the 1.5 s lifetime, and the ten after them
    // bring the total to 95, or 1.58 s. The pointer is only compared by address, never read again.
    eng.StepFrames(85);  // 1.42 s
    EXPECT_EQ(FindBlink(), blink);
    eng.StepFrames(10);
    EXPECT_EQ(FindBlink(), nullptr);
}

TEST_F(GateBlinkTest, SettingsComeFromTheShipsPortChannel) {
    engine::Object* o = engine::Object::Create("Ship");
    auto* ship = o->AddComponent<QELT::World::NetworkShipController>();
    EXPECT_FALSE(GateTeleportAnim::SettingsFor(*ship).has_value());
    auto* channel = o->AddComponent<QELT::World::ShipPortChannel>();
    // A channel without settings counts the same as no channel at all: the result is empty, not a
    // set of defaults.
    EXPECT_FALSE(GateTeleportAnim::SettingsFor(*ship).has_value());
    auto settings = std::make_shared<GateTeleportSettings>();
    settings->departSeconds = 0.8f;
    channel->teleportSettings = settings;
    ASSERT_TRUE(GateTeleportAnim::SettingsFor(*ship).has_value());
    EXPECT_FLOAT_EQ(GateTeleportAnim::SettingsFor(*ship)->departSeconds, 0.8f);
    EXPECT_FLOAT_EQ(GateTeleportSettings{}.arriveSeconds, 0.6f);
}

}  // namespace
