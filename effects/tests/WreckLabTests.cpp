// The wreck lab on the program's wreck and ship templates: the rigs and their
// places, the demo loop's timing on the fake clock, the keys and panel buttons
// as one table, the label byte for byte, and the recorded screenshots.
#include <string>
#include <vector>

#include "content/LabStage.h"
#include "effects/ResourceGainFeed.h"
#include "effects/WreckChannelVfx.h"
#include "effects/WreckGlowView.h"
#include "effects/labs/WreckLabPlayer.h"
#include "effects/tests/LabTestSupport.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace {

using QELT::Effects::ResourceGainPopup;
using QELT::VFX::Wreck::WreckChannelVfx;
using QELT::VFX::Wreck::WreckLabPlayer;
using QELT::VFX::Wreck::WreckSalvageLineView;

// Every test opens the scene through OpenLab, which keeps the player in lab; that raw pointer is
// only good until the objects are destroyed, so a test that clears the scene has to call OpenLab
// again before touching lab.
class WreckLabTest : public labtest::LabTest {
protected:
    void TearDown() override {
        // The salvage line is reached through static functions rather than through the fixture, so
        // it is reset here as well; otherwise a salvage begun by one test could still be seen by
        // the next.
        WreckChannelVfx::ResetForTests();
        LabTest::TearDown();
    }
    // The registered scene, opened; its first frame has run.
    WreckLabPlayer* OpenLab() {
        Open(QELT::Content::WreckLabSceneName);
        lab = engine::FindFirstObjectOfType<WreckLabPlayer>();
        return lab;
    }
    std::string Label() const { return LabelText(lab->label.Get()); }
    // Counts by searching the scene, so a test that acts takes the count first and compares the
    // difference afterwards.
    static std::size_t Gains() { return engine::FindObjectsOfType<ResourceGainPopup>().size(); }
    static std::size_t Lines() { return engine::FindObjectsOfType<WreckSalvageLineView>().size(); }
    // The length of the difference, so one tolerance covers all three axes.
    static float Off(engine::Vector3 a, engine::Vector3 b) { return (a - b).Magnitude(); }
    WreckLabPlayer* lab = nullptr;
};

TEST_F(WreckLabTest, TwoWrecksAndAShipStandAsStillRigsWithTheShipBesideTheTreasureWreck) {
    ASSERT_NE(OpenLab(), nullptr);
    engine::Object* plain = lab->WreckRig(0);
    engine::Object* treasure = lab->WreckRig(1);
    engine::Object* ship = lab->ShipRig();
    ASSERT_TRUE(plain && treasure && ship);
    EXPECT_EQ(plain->Name(), "Wrak_100001");
    EXPECT_EQ(treasure->Name(), "Wrak_100002");
    EXPECT_EQ(ship->Name(), "Statek");
    EXPECT_LT(Off(plain->Position(), {-7, 0, 0}), 1e-4f);
    EXPECT_LT(Off(treasure->Position(), {7, 0, 0}), 1e-4f);
    EXPECT_EQ(lab->Target(), 1);
    // The ship stands at the target wreck plus (-2.4, 0, -3.2), which is 4 units away: with the
    // treasure wreck at x 7 that gives (4.6, 0, -3.2).
    EXPECT_LT(Off(ship->Position(), {7 - 2.4f, 0, -3.2f}), 1e-4f);
    // The direction from ship to wreck is (2.4, 0, 3.2) / 4 = (0.6, 0, 0.8). Both vectors have
    // length 1, so a dot product of 1 means the bow points straight at the wreck.
    EXPECT_NEAR(engine::Vector3::Dot(ship->Forward(), {0.6f, 0, 0.8f}), 1.0f, 1e-4f);
    const engine::Camera* cam = engine::Camera::Main();
    // The camera is placed from the midpoint between wreck and ship, (5.8, 0, -1.6), then 30 up
    // and 30 back.
    EXPECT_LT(Off(cam->GetObject().Position(), engine::Vector3{7 - 1.2f, 30, -1.6f - 30}), 1e-4f);
    EXPECT_TRUE(cam->Orthographic());
    EXPECT_FLOAT_EQ(cam->OrthographicSize(), 12.0f);
    // Only the look runs on the rigs; what the wreck design brought (its glow) runs too.
    for (engine::Object* rig : {plain, treasure, ship}) {
        EXPECT_TRUE(rig->GetComponent<QELT::World::ShipAppearanceManager>()->IsActiveAndEnabled());
        EXPECT_FALSE(rig->GetComponent<QELT::World::NetworkShipController>()->Enabled());
    }
    for (engine::Object* wreck : {plain, treasure}) {
        auto* glow = wreck->GetComponentInChildren<QELT::VFX::Wreck::WreckGlowView>(true);
        ASSERT_NE(glow, nullptr) << wreck->Name();
        EXPECT_TRUE(glow->IsActiveAndEnabled());
    }
    EXPECT_EQ(Label(),
              "Wraki — lina łupu i blask   DZIEŃ   zoom 12\n<size=55%>K start · V łup · X przerwanie · A "
              "pętla · TAB wrak · N noc · +/- zoom</size>");
    EXPECT_FALSE(QELT::World::DayNightCycle::Active()->Enabled());
}

TEST_F(WreckLabTest, TheDemoLoopSalvagesAtOnceLootsAfter2_25SecondsAndBeginsAgain1_25SecondsLater) {
    ASSERT_NE(OpenLab(), nullptr);
    // The scene's first frame began a salvage on the treasure wreck.
    ASSERT_NE(WreckChannelVfx::OwnLine(), nullptr);
    EXPECT_TRUE(lab->Channel());
    EXPECT_EQ(Gains(), 0u);
    const double began = engine::Time::TimeAsDouble();  // the frame that began it
    // Steps whole frames and stops on the one nearest to began + t; the half frame keeps rounding
    // in the clock from adding or losing a step. A call with t less one frame followed by a call
    // with t therefore runs exactly one frame between them, which pins an event to its frame.
    auto runUntil = [&](double t) {
        while (engine::Time::TimeAsDouble() + labtest::Frame / 2 < began + t) eng.Step(labtest::Frame);
    };
    runUntil(2.25 - labtest::Frame);
    EXPECT_TRUE(lab->Channel());
    EXPECT_EQ(Gains(), 0u);
    runUntil(2.25);
    EXPECT_FALSE(lab->Channel());
    EXPECT_EQ(WreckChannelVfx::OwnLine(), nullptr);  // ended, playing its outro
    EXPECT_EQ(Gains(), 1u);                          // the silver over the ship
    // The pause counts from the loot, so the next salvage is due at 2.25 + 1.25 = 3.5 seconds
    // after the first began.
    runUntil(3.5 - labtest::Frame);
    EXPECT_FALSE(lab->Channel());
    runUntil(3.5);
    EXPECT_TRUE(lab->Channel());
    EXPECT_NE(WreckChannelVfx::OwnLine(), nullptr);
}

TEST_F(WreckLabTest, KeysAndPanelButtonsActAlike) {
    // One action and the whole state expected after it, so a key that also disturbs something else
    // fails its row. autoOn is the value for the key; the button pass replaces it for V and X.
    struct Case {
        engine::Key key;
        // The button's text as it reads before the action. The wreck and loop buttons name the
        // present state, while the night button names the state it leads to. Null marks a numpad
        // key that has no button of its own and skips the button pass.
        const char* caption;
        bool channel, autoOn, night;
        int target;
        float size;
    } cases[] = {
        // From a running salvage, the loop on, by day, at the treasure wreck.
        {engine::Key::V, "Łup", false, true, false, 1, 12},
        {engine::Key::X, "Przerwij", false, true, false, 1, 12},
        {engine::Key::Tab, "Wrak: ze skarbem (zmień)", false, true, false, 0, 12},
        {engine::Key::A, "Pętla demo: WŁ", true, false, false, 1, 12},
        {engine::Key::N, "→ Noc", true, true, true, 1, 12},
        {engine::Key::Equals, "Zoom +", true, true, false, 1, 10},
        {engine::Key::NumpadPlus, nullptr, true, true, false, 1, 10},
        {engine::Key::Minus, "Zoom −", true, true, false, 1, 14},
        {engine::Key::NumpadMinus, nullptr, true, true, false, 1, 14},
    };
    for (const Case& c : cases) {
        for (bool byKey : {true, false}) {
            if (!byKey && !c.caption) continue;
            SCOPED_TRACE(std::string(engine::KeyName(c.key)) + (byKey ? " key" : " button"));
            // Opening the scene anew for each pass gives every row the same start, so no row
            // depends on the one before it.
            ASSERT_NE(OpenLab(), nullptr);
            ASSERT_TRUE(lab->Channel());
            const std::size_t gains = Gains();
            if (byKey) {
                Press(c.key);
            } else {
                ASSERT_TRUE(Click(c.caption));
            }
            EXPECT_EQ(lab->Channel(), c.channel);
            // The panel's salvage buttons switch the loop off; the keys leave it.
            const bool buttonStopsLoop = !byKey && (c.key == engine::Key::V || c.key == engine::Key::X);
            EXPECT_EQ(lab->Auto(), buttonStopsLoop ? false : c.autoOn);
            EXPECT_EQ(lab->Night(), c.night);
            EXPECT_EQ(lab->Target(), c.target);
            EXPECT_FLOAT_EQ(engine::Camera::Main()->OrthographicSize(), c.size);
            // Only loot brings a popup, and just one; a cancel or a switch of wreck ends the
            // salvage without any.
            EXPECT_EQ(Gains(), gains + (c.key == engine::Key::V ? 1u : 0u));
            if (c.key == engine::Key::Tab) {
                // Switched mid-salvage: the line is gone at once, without its outro.
                EXPECT_EQ(Lines(), 0u);
                // The ship goes along to the new target with the same offset: -7 - 2.4 = -9.4.
                EXPECT_LT(Off(lab->ShipRig()->Position(), {-7 - 2.4f, 0, -3.2f}), 1e-4f);
            }
            // TearDown runs once, after the whole table, so each pass has to clear the objects and
            // the static line state itself before the next OpenLab.
            engine::Engine::DestroyAllObjects();
            WreckChannelVfx::ResetForTests();
            eng.Step(labtest::Frame);
        }
    }
    // Start begins a salvage and stops the loop; K begins one and leaves the loop.
    ASSERT_NE(OpenLab(), nullptr);
    // Cancelling first leaves no salvage running, so the one seen after Start is the one Start
    // began. The X before K serves the same purpose.
    ASSERT_TRUE(Click("Przerwij"));
    ASSERT_TRUE(Click("Start"));
    EXPECT_TRUE(lab->Channel());
    EXPECT_FALSE(lab->Auto());
    Press(engine::Key::X);
    Press(engine::Key::K);
    EXPECT_TRUE(lab->Channel());
}

TEST_F(WreckLabTest, LootOrCancelWithoutASalvageDoesNothingAndTheZoomStopsAt8And23_85) {
    ASSERT_NE(OpenLab(), nullptr);
    // The button is used rather than the X key because it also switches the demo loop off; with
    // the loop on, a salvage could begin by itself between the presses below.
    ASSERT_TRUE(Click("Przerwij"));
    const std::size_t gains = Gains();
    for (engine::Key key : {engine::Key::V, engine::Key::X}) {
        Press(key);
        EXPECT_FALSE(lab->Channel());
        EXPECT_EQ(Gains(), gains);
    }
    ASSERT_TRUE(Click("Łup"));
    EXPECT_EQ(Gains(), gains);
    // Two presses go from 12 over 10 to 8, and the other four push against the lower limit.
    for (int i = 0; i < 6; ++i) Press(engine::Key::Equals);
    EXPECT_FLOAT_EQ(lab->orthoSize, 8.0f);
    EXPECT_EQ(Label().substr(0, Label().find('\n')), "Wraki — lina łupu i blask   DZIEŃ   zoom 8");
    // From 8, seven presses reach 22; the eighth would give 24 and is held at 23.85, where the
    // last two leave it.
    for (int i = 0; i < 10; ++i) Press(engine::Key::Minus);
    EXPECT_FLOAT_EQ(lab->orthoSize, 23.85f);
    // The label shows one decimal at most, while orthoSize keeps the exact limit.
    EXPECT_EQ(Label().substr(0, Label().find('\n')), "Wraki — lina łupu i blask   DZIEŃ   zoom 23.9");
    // Night and the other wreck's caption.
    Press(engine::Key::N);
    EXPECT_GT(QELT::World::DayNightCycle::NightFactor(), 0.5f);
    EXPECT_NE(engine::Gui::Find("→ Dzień"), nullptr);
    Press(engine::Key::Tab);
    EXPECT_NE(engine::Gui::Find("Wrak: zwykły (zmień)"), nullptr);
    // Indices outside the two wrecks are clamped, not ignored: Tab has just chosen wreck 0, and 7
    // moves the target to 1.
    lab->SetTarget(7);
    EXPECT_EQ(lab->Target(), 1);
    lab->SetTarget(-3);
    EXPECT_EQ(lab->Target(), 0);
}

TEST_F(WreckLabTest, RecordSequenceAsksForEachScreenshotAtItsTime) {
    ASSERT_NE(OpenLab(), nullptr);
    ASSERT_TRUE(Click("Przerwij"));  // the loop off, nothing running
    // A reference to the live list, so each later size check sees new requests without fetching it
    // again.
    const auto& asked = engine::ScreenCapture::Requested();
    ASSERT_TRUE(asked.empty());
    const double t0 = engine::Time::TimeAsDouble();
    const std::size_t gains = Gains();
    // The first list holds times from the start and the second holds times from the verdict at 2.0
    // seconds, so the last two shots fall at 2.25 and 3.0. The flag true makes the verdict a loot.
    lab->RecordSequence("shots", "wreck", true, {0.0f, 0.5f, 1.25f}, 2.0f, {0.25f, 1.0f});
    EXPECT_TRUE(lab->Channel());
    ASSERT_EQ(asked.size(), 1u);  // at 0: at once
    // What must hold at a moment after t0. Rows one frame before an event paired with rows on it
    // prove that the event comes neither early nor late.
    struct Mark {
        double at;
        std::size_t shots;
        bool channel;
    } marks[] = {{0.5 - labtest::Frame, 1, true},  {0.5, 2, true},  {1.25, 3, true},
                 {2.0 - labtest::Frame, 3, true},  {2.0, 3, false}, {2.25, 4, false},
                 {3.0 - labtest::Frame, 4, false}, {3.0, 5, false}};
    for (const Mark& m : marks) {
        while (engine::Time::TimeAsDouble() + labtest::Frame / 2 < t0 + m.at) eng.Step(labtest::Frame);
        EXPECT_EQ(asked.size(), m.shots) << m.at;
        EXPECT_EQ(lab->Channel(), m.channel) << m.at;
    }
    EXPECT_EQ(Gains(), gains + 1);  // looted at the verdict
    // The numbering runs on across the verdict instead of starting again for the second list.
    const std::vector<std::string> want = {"shots/wreck_0.png", "shots/wreck_1.png", "shots/wreck_2.png",
                                           "shots/wreck_3.png", "shots/wreck_4.png"};
    EXPECT_EQ(asked, want);
}

}  // namespace
