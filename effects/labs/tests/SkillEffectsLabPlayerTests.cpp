// The skill effects lab on the fake clock with the program's ship and
// area-field templates: the line-up, selection and designs, the effects and
// the label, area fields, frost scenario, sailing, straight wake runs and the
// wake's switching.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "content/ShipParts.h"
#include "content/ShipTemplate.h"
#include "content/WorldTemplates.h"
#include "effects/labs/SkillEffectsLabPlayer.h"
#include "effects/tests/LabTestSupport.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Resources.h"
#include "engine/Log.h"
#include "engine/input/InputScript.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "input/settings/SettingsData.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"
#include "world/ShipDesignDatabase.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipStatusVfx.h"
#include "world/ShipWake.h"

namespace {

using engine::Key;
using QELT::Effects::SkillEffectsLabPlayer;
using QELT::Settings::SettingsData;

// Fixture that builds the lab by hand instead of opening its scene, so a test can choose the
// line-up and the design list. SetUp makes the camera and the label, and Make adds the lab that
// uses them.
class SkillLabTest : public labtest::LabTest {
protected:
    // The templates are registered before Make asks for the ship and area-field templates. One
    // test calls this a second time after destroying all objects, so it must be able to rebuild
    // the camera and label from nothing.
    void SetUp() override {
        LabTest::SetUp();
        QELT::Content::RegisterShipTemplates();
        QELT::Content::RegisterShipPartTemplates();
        QELT::Content::RegisterWorldTemplates();
        engine::Object* cam = engine::Object::Create("Main Camera");
        // Make hands the lab no camera, yet the tests read the lab's zoom and position from this
        // one; the tag marks it as the main camera.
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        text = engine::ui::CreateUiObject("Label", nullptr)->AddComponent<engine::ui::Text>();
    }
    void TearDown() override {
        LabTest::TearDown();
        // The lab turns extra effects on in a static setting. Resetting it here keeps that from
        // leaking into the next test.
        SettingsData::SetExtraVfxEnabled(false);
    }
    // Builds a lab and runs its first frame. The designs argument shapes the normal line-up; with
    // compare set, the ships come from the lab's own compare list instead (51, 37 and 21, not 1,
    // 20 and 28).
    SkillEffectsLabPlayer* Make(bool compare = true, std::vector<std::int32_t> designs = {1, 20, 28}) {
        engine::Object* o = engine::Object::Create("SkillEffectsLab");
        // The object is inactive while the component is added and filled, so the lab does not
        // start up with its templates, mode and label still unset. Activating it before the fields
        // are assigned would break that order.
        o->SetActive(false);
        lab = o->AddComponent<SkillEffectsLabPlayer>();
        lab->shipBasePrefab = QELT::Content::ShipTemplate();
        lab->zonePrefab = engine::Resources::LoadTemplate(QELT::ZoneDecalTemplatePath);
        lab->compareSizes = compare;
        lab->shipDesignIds = std::move(designs);
        lab->label = engine::Ref<engine::ui::Text>(text);
        o->SetActive(true);
        // One frame lets the lab build its ships; the tests index Ships() straight after Make
        // returns.
        eng.Step();
        return lab;
    }
    // The state stands on the label's first line and the key help further down. Without a line
    // break, find gives npos and substr returns the whole text.
    std::string FirstLine() const { return text->GetText().substr(0, text->GetText().find('\n')); }
    // Requires a lab from Make and an index below the number of ships; neither is checked.
    engine::Vector3 PosOf(std::size_t i) const { return lab->Ships()[i].Ship->GetObject().Position(); }

    engine::Camera* camera = nullptr;
    engine::ui::Text* text = nullptr;
    // Plain pointer without ownership, as are the two above. After DestroyAllObjects all three are
    // stale until SetUp and Make have run again.
    SkillEffectsLabPlayer* lab = nullptr;
};

TEST_F(SkillLabTest, CompareLineUpPairsOldAndCurrentSizing) {
    Make();
    ASSERT_EQ(lab->Ships().size(), 6u);
    // Three designs give three pairs, 4 units apart from -8 to 12. The even slot of a pair has the
    // old sizing and the odd slot the current one, a rule that the partner lookup by i ^ 1 relies
    // on.
    const float xs[] = {-8, -4, 0, 4, 8, 12};
    const std::int32_t ids[] = {51, 51, 37, 37, 21, 21};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& s = lab->Ships()[i];
        EXPECT_FLOAT_EQ(PosOf(i).x, xs[i]);
        EXPECT_FLOAT_EQ(PosOf(i).z, 0.0f);
        EXPECT_EQ(s.DesignId, ids[i]);
        EXPECT_EQ(s.Legacy, i % 2 == 0);
        EXPECT_EQ(s.Ship->GetObject().Name(), "Statek_" + std::to_string(ids[i]));
        const auto& db = s.Appearance->DesignDatabase();
        ASSERT_NE(db, nullptr);
        EXPECT_FLOAT_EQ(db->globalShipScale, s.Legacy ? 0.8f : 1.0f);
        if (s.Legacy) {
            // The old table knows just two lengths, 5 and 8 units, and has no bow offset for the
            // wake.
            for (const auto& e : db->designs) {
                EXPECT_TRUE(e.sizeUnits == 5.0f || e.sizeUnits == 8.0f);
                EXPECT_FLOAT_EQ(e.wakeBowZ, 0.0f);
            }
        }
    }
    // One old-sizing copy for every legacy ship.
    EXPECT_EQ(lab->Ships()[0].Appearance->DesignDatabase(), lab->Ships()[4].Appearance->DesignDatabase());
    // The old sizing must live in a copy of its own. If the lab edited the shared table in place,
    // the current-sizing ships would shrink too and the comparison would be worthless.
    EXPECT_NE(lab->Ships()[0].Appearance->DesignDatabase(), lab->Ships()[1].Appearance->DesignDatabase());
    // The selection counts from 0 and the label from 1, so index 1 reads as ship 2.
    EXPECT_EQ(lab->Selected(), 1);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 8.0f);
    EXPECT_TRUE(SettingsData::ExtraVfxEnabled());
    EXPECT_EQ(FirstLine(), "Efekty statusów — statek 2   naprawa: brak   bez wzmocnienia   DZIEŃ   zoom 8");
    EXPECT_TRUE(text->GetText().ends_with("+/- zoom</size>"));
}

TEST_F(SkillLabTest, NormalLineUpAndTabWrapping) {
    Make(false);
    ASSERT_EQ(lab->Ships().size(), 3u);
    EXPECT_FLOAT_EQ(PosOf(0).x, -9.0f);
    EXPECT_FLOAT_EQ(PosOf(2).x, 9.0f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 12.0f);
    // Selection starts at 1, so three presses give 2, then wrap to 0, then return to 1.
    const int expected[] = {2, 0, 1};
    for (int e : expected) {
        Press(Key::Tab);
        EXPECT_EQ(lab->Selected(), e);
    }
    // The second line-up needs a fresh world: the camera and label are destroyed with the lab, and
    // SetUp replaces them before Make uses them.
    engine::Engine::DestroyAllObjects();
    SetUp();
    Make(false, {1});
    // With a single ship, the usual starting index 1 would lie outside the list, so the selection
    // has to be 0, and Tab wraps back onto the same ship.
    EXPECT_EQ(lab->Selected(), 0);
    Press(Key::Tab);
    EXPECT_EQ(lab->Selected(), 0);
}

TEST_F(SkillLabTest, DesignKeyStepsTheCycleAndTheComparePartner) {
    Make();
    struct Step {
        int select;  // -1: keep
        std::int32_t before, after;
    };
    // Selected ship 1 (51): 52, 53, then round to 1; ship 4's partner is 5.
    const Step steps[] = {{-1, 51, 52}, {-1, 52, 53}, {-1, 53, 1}, {-1, 1, 10}, {4, 21, 22}};
    // The steps share one lab, and the before value of one is the after value of the last. Going
    // from ship 1 to ship 4 takes three Tab presses.
    for (const Step& s : steps) {
        while (s.select >= 0 && lab->Selected() != s.select) Press(Key::Tab);
        const std::size_t i = static_cast<std::size_t>(lab->Selected());
        EXPECT_EQ(lab->Ships()[i].DesignId, s.before);
        Press(Key::D);
        EXPECT_EQ(lab->Ships()[i].DesignId, s.after);
        // i ^ 1 flips the lowest bit and so names the other ship of the pair: 1 gives 0, and 4
        // gives 5.
        EXPECT_EQ(lab->Ships()[i ^ 1].DesignId, s.after);
    }
    // The design is applied to the hull (21 and 22 are in the program's table).
    EXPECT_EQ(lab->Ships()[4].Appearance->GetCurrentDesignId(), 22);
    EXPECT_EQ(lab->Ships()[5].Appearance->GetCurrentDesignId(), 22);
    // A design outside the cycle leads to its first entry.
    lab->SetDesign(lab->Selected(), 35);
    Press(Key::D);
    EXPECT_EQ(lab->Ships()[static_cast<std::size_t>(lab->Selected())].DesignId, 1);
    // The old-sizing ship keeps its old-sizing table.
    EXPECT_FLOAT_EQ(lab->Ships()[4].Appearance->DesignDatabase()->globalShipScale, 0.8f);
}

// Every design the lab names has a model of its own kind in the program's
// table: each shows a hull (or a dragon) on a puppet in both sizings without a
// warning, and no two models of different templates look alike.
TEST_F(SkillLabTest, EveryDesignTheLabNamesShowsAModelWithoutAWarning) {
    engine::LogCapture log;
    Make();
    // The three lists are simply joined. A design named twice is checked twice, but its template
    // enters the look comparison once.
    std::vector<std::int32_t> ids = lab->designCycle;
    ids.insert(ids.end(), lab->shipDesignIds.begin(), lab->shipDesignIds.end());
    ids.insert(ids.end(), lab->compareDesignIds.begin(), lab->compareDesignIds.end());
    const auto designs = QELT::Content::ShipDesigns();
    std::set<const engine::Template*> templates;
    // A look is the vertex count, the three bounds sizes and the first vertex's colour. Float
    // equality is exact here, so any difference in these values makes two models distinct.
    std::set<std::tuple<int, float, float, float, float, float, float>> looks;
    for (const std::int32_t id : ids) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(designs->HasDesign(id));
        for (int ship : {0, 1}) {  // old sizing, then current
            lab->SetDesign(ship, id);
            const auto* look = lab->Ships()[static_cast<std::size_t>(ship)].Appearance.Get();
            EXPECT_EQ(look->GetCurrentDesignId(), id);
            ASSERT_NE(look->CurrentModel(), nullptr);
            const auto* filter = look->CurrentModel()->GetComponent<engine::MeshFilter>();
            ASSERT_NE(filter, nullptr);
            const auto& mesh = filter->SharedMesh();
            ASSERT_NE(mesh, nullptr);
            // A non-empty mesh with one colour per vertex is required before the first colour is
            // read further down; front() on an empty list would be undefined.
            ASSERT_GT(mesh->VertexCount(), 0);
            ASSERT_EQ(mesh->Colors().size(), static_cast<std::size_t>(mesh->VertexCount()));
            // The ship test comes first, so a template is recorded only from the current-sizing
            // ship. Otherwise the old sizing would record it first and the second condition would
            // then skip the current one.
            if (ship == 1 && templates.insert(designs->GetDesignPrefab(id).get()).second) {
                const engine::Vector3 size = mesh->GetBounds().Size();
                const engine::Color first = mesh->Colors().front();
                looks.emplace(mesh->VertexCount(), size.x, size.y, size.z, first.r, first.g, first.b);
            }
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    // The sloop, the brig and the twelve designs with hulls or dragons of their own.
    EXPECT_GE(templates.size(), 14u);
    // Two templates with the same look would merge into one entry, leaving fewer looks than
    // templates.
    EXPECT_EQ(looks.size(), templates.size());
    // The dragons are the largest; the old sizing makes every large design 8 units.
    EXPECT_FLOAT_EQ(designs->GetModelScale(30), 1.5f);
    // 8 units against a model length of 5, times the old overall scale: 8 / 5 * 0.8 = 1.28.
    EXPECT_FLOAT_EQ(lab->Ships()[0].Appearance->DesignDatabase()->GetModelScale(37), 8.0f / 5.0f * 0.8f);
}

TEST_F(SkillLabTest, RepairLevelsClampAndNameTheLevel) {
    Make();
    struct Case {
        int level;
        int stored;
        const char* name;
    };
    // Levels outside 0 to 3 are clamped, not refused: 7 is stored as 3 and -2 as 0.
    const Case cases[] = {{7, 3, "Remont generalny"}, {-2, 0, "brak"}, {1, 1, "Łatanie"}, {2, 2, "Uszczelnianie"}};
    for (const Case& c : cases) {
        lab->Repair(c.level);
        EXPECT_EQ(lab->RepairLevel(), c.stored);
        // The three trailing spaces are the separator on the label, so the name has to end there
        // and a longer name would not match.
        EXPECT_NE(FirstLine().find(std::string("naprawa: ") + c.name + "   "), std::string::npos) << FirstLine();
    }
    // The keys 1 to 4 pick levels 0 to 3; Q repeats the current one.
    Press(Key::Digit4);
    EXPECT_EQ(lab->RepairLevel(), 3);
    Press(Key::Digit2);
    Press(Key::Q);
    EXPECT_EQ(lab->RepairLevel(), 1);
}

TEST_F(SkillLabTest, BuffLabelFollowsCounterAndIslandBattleBuffs) {
    Make();
    Press(Key::C);
    auto* fx = lab->Ships()[1].Effects.Get();
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->DamageBuffPercent(), 15.0f);
    // The expected height comes from the same function the pillar uses, so tuning the curve does
    // not break this test; the percentage and the number format are what it pins.
    const std::string at15 = engine::Format("wzmocnienie +15% → słup ×{0:0.00}",
                                            QELT::World::ShipDamageBuffPillar::HeightFor(15.0f));
    EXPECT_NE(FirstLine().find(at15), std::string::npos) << FirstLine();
    // The two buffs add up: 15 + 100 = 115 percent. Multiplying them would give 130.
    Press(Key::I);
    const std::string at115 = engine::Format("wzmocnienie +115% → słup ×{0:0.00}",
                                             QELT::World::ShipDamageBuffPillar::HeightFor(115.0f));
    EXPECT_NE(FirstLine().find(at115), std::string::npos) << FirstLine();
    // The other ships got nothing; with A the label still reads the selected ship.
    EXPECT_FLOAT_EQ(lab->Ships()[0].Effects->DamageBuffPercent(), 0.0f);
    Press(Key::A);
    EXPECT_TRUE(FirstLine().starts_with("Efekty statusów — wszystkie statki   "));
    EXPECT_NE(FirstLine().find(at115), std::string::npos);
    Press(Key::X);
    EXPECT_NE(FirstLine().find("bez wzmocnienia"), std::string::npos);
    // Night and grey scale.
    Press(Key::B);
    EXPECT_NE(FirstLine().find("DZIEŃ   SZAROŚĆ   zoom 8"), std::string::npos) << FirstLine();
}

TEST_F(SkillLabTest, AreaFieldsGoAfterSixGameSeconds) {
    Make();
    Press(Key::A);
    // All ships are targeted first, so one call lays six fields, one under each ship.
    lab->Zone({0.36f, 1.0f, 0.52f, 1.0f}, true);
    ASSERT_EQ(lab->ZoneCount(), 6u);
    // The second member of an entry is the game time at which the field goes. It is copied now
    // because the entries are gone once that time is reached.
    const double removeAt = lab->Zones()[0].second;
    engine::Object* zone = lab->Zones()[0].first.Get();
    EXPECT_FLOAT_EQ(zone->Position().x, -8.0f);
    EXPECT_FLOAT_EQ(zone->Position().y, -0.03f);
    while (engine::Time::TimeAsDouble() + 1.0 / 60.0 < removeAt - 1e-6) eng.Step();
    EXPECT_EQ(lab->ZoneCount(), 6u);
    // The loop above stops when the next frame would reach the removal time, so this single frame
    // is the one that must clear the fields. The margin of 1e-6 absorbs rounding in the summed
    // frame times.
    eng.Step();
    EXPECT_GE(engine::Time::TimeAsDouble(), removeAt - 1e-6);
    EXPECT_EQ(lab->ZoneCount(), 0u);
    EXPECT_EQ(lab->Zones().size(), 0u);
}

TEST_F(SkillLabTest, ClearEndsAFrostScenarioBeforeItsThaw) {
    Make();
    Press(Key::M);
    auto* fx = lab->Ships()[1].Effects.Get();
    EXPECT_TRUE(fx->FrostVfxOn());
    EXPECT_EQ(lab->ZoneCount(), 1u);
    EXPECT_EQ(lab->RunningRoutineCount(), 1);
    Press(Key::X);
    EXPECT_EQ(lab->RunningRoutineCount(), 0);
    EXPECT_EQ(lab->ZoneCount(), 0u);
    // Six seconds reach past the scenario's thaw at five, so a routine that had survived the
    // clearing would have acted by now.
    eng.StepFrames(6 * 60);
    EXPECT_FALSE(fx->FrostVfxOn());
    // Left alone the scenario thaws after 5 s.
    Press(Key::M);
    // 305 frames are about 5.08 s, a few frames beyond the thaw, so the check does not hang on the
    // exact frame.
    eng.StepFrames(5 * 60 + 5);
    EXPECT_EQ(lab->RunningRoutineCount(), 0);
    EXPECT_GT(fx->FrostThawFrom(), 0.0f);
}

TEST_F(SkillLabTest, WakeRunsCycleAndSailingEndsThem) {
    Make();
    const float speeds[] = {0.5f, 1.0f, 1.8f, 4.0f, 0.0f};
    for (int k = 0; k < 5; ++k) {
        Press(Key::W);
        EXPECT_EQ(lab->WakeRun(), (k + 1) % 5);
        // Read after the key press, because a press can move the ships back home; the distance
        // below must cover sailing alone.
        const float z0 = PosOf(0).z;
        eng.StepFrames(60);
        // Sixty frames are one second, so the distance equals the speed: at 1.8 it is 1.8 * 4.6 =
        // 8.28. Even the distances of all four runs together, 33.58, stay under the 60 at which a
        // run restarts.
        EXPECT_NEAR(PosOf(0).z - z0, speeds[k] * 4.6f, 1e-3f) << k;
        EXPECT_FLOAT_EQ(PosOf(0).x, -8.0f);
        if (speeds[k] > 0.0f) {
            EXPECT_NEAR(camera->GetObject().Position().z, PosOf(0).z - 28.0f, 1e-4f);
        }
    }
    EXPECT_FLOAT_EQ(camera->GetObject().Position().z, -28.0f);
    // At 4x a run of 60 takes 60 / 18.4 s; the ships then start again at home.
    for (int k = 0; k < 4; ++k) Press(Key::W);
    ASSERT_EQ(lab->WakeRun(), 4);
    float maxZ = 0.0f;
    bool wentHome = false;
    for (int f = 0; f < 4 * 60; ++f) {
        const float before = PosOf(0).z;
        eng.Step();
        maxZ = std::max(maxZ, PosOf(0).z);
        // A run moves forward in z, so a step backward can only be the jump home. The 240 frames
        // last 4 s and a run about 3.26 s, which puts one jump inside the loop.
        wentHome |= PosOf(0).z < before;
    }
    EXPECT_TRUE(wentHome);
    EXPECT_LE(maxZ, 60.0f);
    // S during a run: the run ends, the ships go home and start sailing.
    Press(Key::S);
    EXPECT_EQ(lab->WakeRun(), 0);
    EXPECT_TRUE(lab->Sailing());
    // The key press already includes some sailing, so the ship is near home rather than exactly on
    // it.
    EXPECT_NEAR(PosOf(0).z, 0.0f, 0.2f);
    EXPECT_NEAR(camera->GetObject().Position().z, -28.0f, 1e-4f);
}

TEST_F(SkillLabTest, SailingCirclesAroundAPointAheadOfHome) {
    Make();
    Press(Key::S);
    // A quarter circle at 0.75 rad/s takes about 2.09 s.
    eng.StepFrames(60 * 2);
    for (std::size_t i = 0; i < lab->Ships().size(); ++i) {
        const auto& s = lab->Ships()[i];
        const engine::Vector3 centre = s.Home + engine::Vector3{0.0f, 0.0f, 4.0f};
        EXPECT_NEAR((PosOf(i) - centre).Magnitude(), 4.0f, 1e-3f);
        // The two frames taken off stand for time that passed before sailing began. One frame
        // turns a ship by 0.75 / 60 = 0.0125 rad, so the tolerance is worth four frames.
        EXPECT_NEAR(s.Angle, 0.75f * static_cast<float>(engine::Time::TimeAsDouble() - 2.0 / 60.0), 0.05f);
        const engine::Vector3 f = s.Ship->GetObject().Forward();
        // The heading is the tangent of the circle: at angle 0 the ship faces along x, and after a
        // quarter turn along z.
        EXPECT_NEAR(f.x, std::cos(s.Angle), 1e-3f);
        EXPECT_NEAR(f.z, std::sin(s.Angle), 1e-3f);
    }
    Press(Key::S);
    EXPECT_FALSE(lab->Sailing());
    EXPECT_FLOAT_EQ(PosOf(1).x, -4.0f);
    EXPECT_FLOAT_EQ(PosOf(1).z, 0.0f);
}

TEST_F(SkillLabTest, WakeEmitsOnlyWhileMovingWithExtraEffectsOn) {
    Make();
    // A reference, not a copy, so the checks further down read the live state of ship 0 after each
    // frame.
    const auto& s = lab->Ships()[0];
    ASSERT_NE(s.Wake.Get(), nullptr);
    eng.StepFrames(5);
    EXPECT_FALSE(s.WakeOn) << "standing still";
    Press(Key::W);
    Press(Key::W);  // 1x base speed
    eng.StepFrames(60);
    EXPECT_TRUE(s.WakeOn);
    // The speed is smoothed from the ship's movement, so it approaches 4.6 and needs the second of
    // sailing before this check.
    EXPECT_NEAR(s.Speed, 4.6f, 0.5f);
    // The setting is changed directly rather than through the lab, so the lab has to notice it by
    // itself in the next frame, in both directions.
    SettingsData::SetExtraVfxEnabled(false);
    eng.Step();
    EXPECT_FALSE(s.WakeOn);
    SettingsData::SetExtraVfxEnabled(true);
    eng.Step();
    EXPECT_TRUE(s.WakeOn);
    // Off again: the ships stand at home and the wake stops.
    for (int k = 0; k < 3; ++k) Press(Key::W);
    ASSERT_EQ(lab->WakeRun(), 0);
    eng.Step();
    EXPECT_FALSE(s.WakeOn);
}

TEST_F(SkillLabTest, AJumpHomeDoesNotSpikeTheSmoothedSpeed) {
    Make();
    for (int k = 0; k < 4; ++k) Press(Key::W);  // 4x: home every 60 / 18.4 s
    float peak = 0.0f;
    // Eight seconds hold two jumps home, at about 3.26 s and 6.52 s. Counted as movement, a jump
    // of nearly 60 units in one frame would read as thousands of units per second.
    for (int f = 0; f < 8 * 60; ++f) {
        eng.Step();
        peak = std::max(peak, lab->Ships()[0].Speed);
    }
    EXPECT_LT(peak, 4.0f * 4.6f + 0.01f);
    // The lower bound, 16.56, keeps the test honest: a speed that stayed at zero would pass the
    // upper one.
    EXPECT_GT(peak, 4.0f * 4.6f * 0.9f);
}

TEST_F(SkillLabTest, ZoomClampsToItsRange) {
    Make();
    // The first press reaches the lower limit from 8 and the second must stay there.
    const float sizes[] = {6.0f, 6.0f};
    for (float size : sizes) {
        Press(Key::Equals);
        EXPECT_FLOAT_EQ(camera->OrthographicSize(), size);
    }
    for (int k = 0; k < 12; ++k) Press(Key::Minus);
    // Twelve presses are enough to run into the upper limit. The label rounds it to one decimal,
    // hence 23.9.
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 23.85f);
    EXPECT_TRUE(FirstLine().ends_with("zoom 23.9"));
}

}  // namespace
