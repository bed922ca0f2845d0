// The speed-trail lab: its grid of lanes, its keys and panel buttons as one
// table, its label byte for byte, the sailing ships' wrap and the rigs' parts.
#include <cmath>
#include <string>
#include <vector>

#include "content/ShipParts.h"
#include "content/ShipTemplate.h"
#include "effects/labs/SpeedLabPlayer.h"
#include "effects/tests/LabTestSupport.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipSpeedTrail.h"

namespace {

using QELT::VFX::SpeedLab::SpeedLabPlayer;
using Entry = SpeedLabPlayer::Entry;

// Builds the lab from a list of entries and checks the rigs it makes, each a sailing ship with its
// trail, caption and lane start. Make runs one frame, so the ships have already sailed a little
// when a test first looks, and the expected positions allow for that. Keys and clicks from the
// base fixture then switch views, zoom, pause or match the ships, and the tests read the lab's
// state, label and camera. Changing the view rebuilds the rigs, so what was read from them before
// is out of date afterwards.
class SpeedLabTest : public labtest::LabTest {
protected:
    // The lab on the program's stage with these entries (trail templates of the program's designs).
    SpeedLabPlayer* Make(std::vector<Entry> entries) {
        const auto stage = QELT::Content::BuildLabStage("SpeedLab");
        lab = engine::Object::Create("SpeedLabPlayer", stage.root)->AddComponent<SpeedLabPlayer>();
        lab->shipBasePrefab = QELT::Content::ShipTemplate();
        lab->label = stage.label;
        lab->dayNight = stage.dayNight;
        // Filled, like the other fields, before the step, so that the lab's first frame builds the
        // rigs from these entries.
        lab->entries = std::move(entries);
        eng.Step(labtest::Frame);
        return lab;
    }
    std::string Label() const { return LabelText(lab->label.Get()); }
    SpeedLabPlayer* lab = nullptr;
};

// The trail effect of the first speed design, for entries that need a working template; at()
// throws if the list is empty.
std::shared_ptr<const engine::Template> Trail() {
    return QELT::Content::SpeedDesigns()->designs.at(0).effectPrefab;
}

TEST_F(SpeedLabTest, TheAllDesignsViewLaysOutColumnsByGroupAndStaggersEachColumn) {
    // The number after the name is the column, here two entries in column 0 and one each in 1 and
    // 2. The last number is the design a matched ship shows.
    Make({{"a", 0, nullptr, 1}, {"b", 0, nullptr, 1}, {"c", 1, nullptr, 1}, {"d", 2, nullptr, 1}});
    const auto& rigs = lab->Rigs();
    ASSERT_EQ(rigs.size(), 4u);
    // Three columns 34 apart around x = 0, two rows 7 apart around z = 0.
    const engine::Vector3 starts[] = {{-34 - 13, 0, 3.5f}, {-34 - 13, 0, -3.5f}, {-13, 0, 3.5f}, {34 - 13, 0, 3.5f}};
    // Lanes are 26 long and start half of that, 13, left of the column's centre: column 0 at -34 -
    // 13 = -47. Each column fills from the upper row, so b alone is at z = -3.5.
    for (std::size_t i = 0; i < rigs.size(); ++i) {
        EXPECT_NEAR((rigs[i].Start - starts[i]).Magnitude(), 0.0f, 1e-4f) << i;
        ASSERT_NE(rigs[i].Ship.Get(), nullptr);
        EXPECT_EQ(rigs[i].Ship->Name(), "Statek " + rigs[i].entry.name);
    }
    // The second ship of column 0 sails 0.37 x 26 = 9.62 ahead of its lane start,
    // plus the one frame of sailing since (7 units a second).
    const float sailed = 7.0f * static_cast<float>(labtest::Frame);
    EXPECT_NEAR(rigs[0].Ship->Position().x - rigs[0].Start.x, sailed, 1e-4f);
    EXPECT_NEAR(rigs[1].Ship->Position().x - rigs[1].Start.x, 9.62f + sailed, 1e-4f);
    // Captions follow 1.5 up and 2.6 back.
    const engine::Vector3 p = rigs[1].Ship->Position();
    // Measured from the ship's present position and not from its lane start, so the caption has to
    // be moved after the ship in each frame.
    EXPECT_NEAR((rigs[1].Caption->Position() - engine::Vector3{p.x, p.y + 1.5f, p.z - 2.6f}).Magnitude(), 0.0f, 1e-4f);
    EXPECT_EQ(Label(),
              "Speed — Wszystkie (4)   DZIEŃ   statki: wspólny   zoom 26\n<size=55%>strzałki L/P wygląd · "
              "TAB wszystkie · S dopasuj statki · SPACJA pauza · N noc · +/- zoom</size>");
}

TEST_F(SpeedLabTest, KeysAndPanelButtonsActAlike) {
    struct Case {
        engine::Key key;
        const char* caption;
        // What the lab shows afterwards, starting from the all view of three entries at size 26, by day.
        bool all, matched, paused, night;
        // It stays 0 even for the arrows: from the view of all entries they open the current one
        // alone instead of stepping.
        int index;
        // The view of all entries starts at 26 and the single view at 9; one zoom step is 2.
        float size;
        // The start of the label after "Speed — ": the place counted from one and the name in the
        // single view, or the number of entries.
        const char* head;
    } cases[] = {
        {engine::Key::RightArrow, "Wygląd >", false, false, false, false, 0, 9, "[1/3]  Trail"},
        {engine::Key::LeftArrow, "< Wygląd", false, false, false, false, 0, 9, "[1/3]  Trail"},
        {engine::Key::Tab, "Pojedynczy", false, false, false, false, 0, 9, "[1/3]  Trail"},
        {engine::Key::S, "Statki: dopasuj", true, true, false, false, 0, 26, "Wszystkie (3)"},
        {engine::Key::Space, "Pauza", true, false, true, false, 0, 26, "Wszystkie (3)"},
        {engine::Key::N, "Noc", true, false, false, true, 0, 26, "Wszystkie (3)"},
        {engine::Key::Equals, "Zoom +", true, false, false, false, 0, 24, "Wszystkie (3)"},
        {engine::Key::NumpadPlus, nullptr, true, false, false, false, 0, 24, "Wszystkie (3)"},
        {engine::Key::Minus, "Zoom -", true, false, false, false, 0, 28, "Wszystkie (3)"},
        {engine::Key::NumpadMinus, nullptr, true, false, false, false, 0, 28, "Wszystkie (3)"},
    };
    for (const Case& c : cases) {
        for (bool byKey : {true, false}) {
            // The number pad keys repeat an action whose button another row already clicks.
            if (!byKey && !c.caption) continue;
            SCOPED_TRACE(std::string(engine::KeyName(c.key)) + (byKey ? " key" : " button"));
            Make({{"Trail", 0, Trail(), 1}, {"Spray", 1, Trail(), 10}, {"Third", 1, nullptr, 0}});
            if (byKey) {
                Press(c.key);
            } else {
                // A toggle's button is found by the caption it shows before the click:
                // "Pojedynczy" while all entries are shown.
                ASSERT_TRUE(Click(c.caption));
            }
            EXPECT_EQ(lab->All(), c.all);
            EXPECT_EQ(lab->Matched(), c.matched);
            EXPECT_EQ(lab->Paused(), c.paused);
            EXPECT_EQ(lab->Night(), c.night);
            EXPECT_EQ(lab->Index(), c.index);
            EXPECT_FLOAT_EQ(lab->orthoSize, c.size);
            EXPECT_FLOAT_EQ(engine::Camera::Main()->OrthographicSize(), c.size);
            EXPECT_EQ(Label().substr(0, Label().find("   ")), std::string("Speed — ") + c.head);
            // Clears the stage and camera, so that the next run starts again from the defaults.
            engine::Engine::DestroyAllObjects();
            eng.Step(labtest::Frame);
        }
    }
}

TEST_F(SpeedLabTest, SteppingWrapsInTheSingleViewAndTheViewsClampTheCamera) {
    Make({{"Trail", 0, Trail(), 1}, {"Spray", 1, Trail(), 10}, {"Third", 1, nullptr, 0}});
    Press(engine::Key::LeftArrow);  // the all view: the current entry alone, index kept
    EXPECT_EQ(lab->Index(), 0);
    Press(engine::Key::LeftArrow);
    // Now in the single view, a step to the left from 0 wraps to the last of three entries.
    EXPECT_EQ(lab->Index(), 2);
    EXPECT_EQ(lab->Rigs().size(), 1u);
    EXPECT_EQ(lab->Rigs()[0].entry.name, "Third");
    Press(engine::Key::RightArrow);
    EXPECT_EQ(lab->Index(), 0);
    // The single ship sails from 0.4 of its lane (two frames since: the press and the release).
    EXPECT_NEAR(lab->Rigs()[0].Ship->Position().x, -13.0f + 10.4f + 2 * 7.0f * labtest::Frame, 1e-4f);
    // Twenty steps of 2 would take the size from 9 to 49; it stops at 40.
    for (int i = 0; i < 20; ++i) Press(engine::Key::Minus);
    EXPECT_FLOAT_EQ(lab->orthoSize, 40.0f);
    Press(engine::Key::Tab);
    EXPECT_TRUE(lab->All());
    EXPECT_FLOAT_EQ(lab->orthoSize, 40.0f);  // at least 26
    // From 40 the same number of steps would reach 0; it stops at 6.
    for (int i = 0; i < 20; ++i) Press(engine::Key::Equals);
    EXPECT_FLOAT_EQ(lab->orthoSize, 6.0f);
    Press(engine::Key::Tab);
    EXPECT_FLOAT_EQ(lab->orthoSize, 6.0f);  // at most 9
    Press(engine::Key::Tab);
    // The size was 6, below what the view of all entries needs, and is raised to 26.
    EXPECT_FLOAT_EQ(lab->orthoSize, 26.0f);
}

TEST_F(SpeedLabTest, MatchedShipsShowTheirOwnDesignAndAnEntryWithoutOneTheCommonDesign) {
    Make({{"Trail", 0, Trail(), 1}, {"Spray", 1, Trail(), 10}, {"Third", 1, nullptr, 0}});
    // Reads the design from the controller of each rig. It walks the rigs anew on each call, since
    // a change of view replaces them.
    auto designs = [&] {
        std::vector<int> ids;
        for (const auto& rig : lab->Rigs())
            ids.push_back(rig.Appearance->GetComponent<QELT::World::ShipController>()->CurrentDesignId());
        return ids;
    };
    EXPECT_EQ(designs(), (std::vector<int>{1, 1, 1}));
    Press(engine::Key::S);
    // Matched, the second ship takes its own design 10, while the third, whose entry has design 0,
    // keeps the common design 1.
    EXPECT_EQ(designs(), (std::vector<int>{1, 10, 1}));
    EXPECT_NE(Label().find("statki: dopasowane"), std::string::npos);
    // Rebuilt ships keep the choice.
    Press(engine::Key::Tab);
    // Tab left the lab in the single view at index 0, so this step builds the second entry, the
    // one whose own design differs from the common one.
    Press(engine::Key::RightArrow);
    EXPECT_EQ(designs(), (std::vector<int>{10}));
}

TEST_F(SpeedLabTest, RigsRunOnlyTheirLookAndTrailAndAShipWrapsBackToItsLaneStart) {
    Make({{"Trail", 0, Trail(), 1}, {"Bare", 1, nullptr, 1}});
    const auto& rigs = lab->Rigs();
    ASSERT_EQ(rigs.size(), 2u);
    for (const auto& rig : rigs) {
        EXPECT_TRUE(rig.Appearance->IsActiveAndEnabled());
        EXPECT_TRUE(rig.Trail->IsActiveAndEnabled());
        // The lab moves the ship itself, so the network controller stays off.
        EXPECT_FALSE(rig.Ship->GetComponent<QELT::World::NetworkShipController>()->Enabled());
    }
    EXPECT_TRUE(rigs[0].Trail->IsPlaying());
    EXPECT_FALSE(rigs[1].Trail->IsPlaying());  // no template: sails without trail
    // 26 units at 7 a second: past the lane's end within 3.8 s, back at its start.
    float furthest = 0.0f;
    bool wrapped = false;
    // 26 / 7 is about 3.71 s or 238 frames; the 256 frames here leave room for one wrap.
    for (int i = 0; i < 64 * 4; ++i) {
        eng.Step(labtest::Frame);
        const float along = rigs[0].Ship->Position().x - rigs[0].Start.x;
        // The ship only sails forward, so a smaller distance than in the frame before means that
        // it has wrapped.
        if (along < furthest) {
            wrapped = true;
            // Back exactly at the start: the bit sailed past the lane's end is not carried over.
            EXPECT_NEAR(along, 0.0f, 1e-4f);
            // The trail has to be playing again in the very frame of the jump.
            EXPECT_TRUE(rigs[0].Trail->IsPlaying());
            break;
        }
        furthest = along;
    }
    EXPECT_TRUE(wrapped);
    // The last position before the wrap: the ship is not shown beyond the end of its lane.
    EXPECT_LE(furthest, 26.0f);
    // Paused: nobody moves.
    Press(engine::Key::Space);
    // Read after Press has run its two frames, when the pause already holds.
    const float x = rigs[0].Ship->Position().x;
    Run(0.5);
    EXPECT_FLOAT_EQ(rigs[0].Ship->Position().x, x);
}

TEST_F(SpeedLabTest, WithoutEntriesNoShipInEitherViewAndTheSceneIsRegisteredByName) {
    Make({});
    EXPECT_TRUE(lab->Rigs().empty());
    // From the view of all entries to the single one, which has no current entry to show and must
    // build nothing.
    Press(engine::Key::Tab);
    EXPECT_TRUE(lab->Rigs().empty());
    // The single view falls back to the heading with the count when the list is empty.
    EXPECT_EQ(Label().substr(0, Label().find("   ")), "Speed — Wszystkie (0)");
    // Removes the empty lab, so that the search below finds the one from the scene.
    engine::Engine::DestroyAllObjects();

    Open(QELT::Content::SpeedLabSceneName);
    auto* opened = engine::FindFirstObjectOfType<SpeedLabPlayer>();
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->entries.empty());
    // One rig for each entry, so the scene opens in the view of all entries.
    EXPECT_EQ(opened->Rigs().size(), opened->entries.size());
    // The cycle is held still with a night factor of 0, so the lab opens by day and stays there.
    EXPECT_EQ(QELT::World::DayNightCycle::Active()->Enabled(), false);
    EXPECT_NEAR(QELT::World::DayNightCycle::NightFactor(), 0.0f, 1e-4f);
}

}  // namespace
