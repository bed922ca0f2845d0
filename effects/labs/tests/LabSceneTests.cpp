// The bastion lab and the skill effects lab opened as the program registers
// them: on the lab stage without a network object, driven by keys and by
// clicks on the skill lab's panel.
#include <gtest/gtest.h>

#include <string>

#include "content/BastionLabTemplates.h"
#include "content/LabStage.h"
#include "effects/labs/BastionLabPlayer.h"
#include "effects/labs/BastionVortexVisual.h"
#include "effects/labs/SkillEffectsLabPlayer.h"
#include "effects/tests/LabTestSupport.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/post/Volume.h"
#include "input/settings/SettingsData.h"
#include "net/NetworkClient.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"
#include "world/ShipSkillEffects.h"

namespace {

using engine::Key;
using QELT::Effects::BastionLabPlayer;
using QELT::Effects::BastionVortexVisual;
using QELT::Effects::SkillEffectsLabPlayer;
using QELT::Settings::SettingsData;

// Fixture for the two labs opened by scene name. The tests find the lab through the object
// registry with Lab and reach its controls by key presses and by clicks on captions, so a changed
// caption or key breaks them as surely as changed behaviour.
class LabSceneTest : public labtest::LabTest {
protected:
    // The extra-effects flag is static and outlives the scene, so it is put back to false after
    // the base teardown; otherwise a lab that turned it on would change the starting state of the
    // next test.
    void TearDown() override {
        LabTest::TearDown();
        SettingsData::SetExtraVfxEnabled(false);
    }
    // Gives the first object of the type, or null when the scene produced none; callers assert on
    // the pointer before they use it.
    template <typename T>
    T* Lab() const {
        return engine::FindFirstObjectOfType<T>();
    }
};

// Walks both modes of the bastion lab: the five rigs from the game first, then five prototypes
// after one step to the right. The label is compared by its beginning, so its later text may
// change freely.
TEST_F(LabSceneTest, BastionLabRunsWithoutAServerAndStepsToTheVortex) {
    Open(QELT::Content::BastionLabSceneName);
    auto* lab = Lab<BastionLabPlayer>();
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(engine::FindFirstObjectOfType<QELT::Network::NetworkClient>(), nullptr);
    EXPECT_EQ(lab->ModeCount(), 2);
    EXPECT_EQ(lab->GameRigs().size(), 5u);
    ASSERT_NE(lab->label.Get(), nullptr);
    EXPECT_TRUE(lab->label->GetText().starts_with("[1/2]  Bastiony z gry (Island_Bastion_T1..T5)   "));
    Press(Key::RightArrow);
    ASSERT_EQ(lab->Instances().size(), 5u);
    EXPECT_TRUE(lab->label->GetText().starts_with("[2/2]  BastionVortex   <size=60%>HP 100% · zoom 19</size>\n"));
    // The prototypes aim at the sailing ship and a salvo bursts at their crowns.
    Run(1.0);
    // Index 2 is the middle of the five instances. They are held through a more general type,
    // hence the cast, which gives null if another kind of visual stands there.
    auto* v = dynamic_cast<BastionVortexVisual*>(lab->Instances()[2].Get());
    ASSERT_NE(v, nullptr);
    // Both directions are unit vectors from Normalized or Forward, so a larger dot product means a
    // smaller angle. The check asks that the eye points closer to the ship than it would by simply
    // facing the camera; it does not demand an exact hit, which leaves room for smoothing of the
    // aim.
    const engine::Vector3 toShip = (lab->Ship()->AimPoint() - v->Eye()->Position()).Normalized();
    const engine::Vector3 toViewer = engine::Camera::Main()->GetObject().Forward() * -1.0f;
    EXPECT_GT(engine::Vector3::Dot(v->AimDir(), toShip), engine::Vector3::Dot(toViewer, toShip));
    // The digit 1 sets health to a tenth on the instances that already exist; v is still the
    // object fetched before the key press.
    Press(Key::Digit1);
    EXPECT_FLOAT_EQ(v->Health(), 0.1f);
}

// The design key steps the selected ship and its old-sizing partner through
// the whole cycle and round again: every design shows a model and none is missing.
TEST_F(LabSceneTest, SkillLabDesignCycleFindsEveryDesign) {
    // The capture starts before the scene opens, so warnings logged while the ships are first
    // built count as well.
    engine::LogCapture log;
    Open(QELT::Content::SkillEffectsLabSceneName);
    auto* lab = Lab<SkillEffectsLabPlayer>();
    ASSERT_NE(lab, nullptr);
    ASSERT_EQ(lab->designCycle.size(), 29u);
    // The return to this design after 29 presses proves two things: the starting design is itself
    // in the cycle, and no entry occurs twice in a way that would shorten or trap the round.
    const std::int32_t first = lab->Ships()[1].DesignId;
    for (std::size_t step = 0; step < lab->designCycle.size(); ++step) {
        Press(Key::D);
        // Ships 0 and 1 are a compare pair, and D changes both. The id kept by the lab and the id
        // applied by the appearance manager are separate values, so they are compared after every
        // press.
        for (std::size_t ship : {0u, 1u}) {
            const auto& s = lab->Ships()[ship];
            EXPECT_EQ(s.Appearance->GetCurrentDesignId(), s.DesignId);
            EXPECT_NE(s.Appearance->CurrentModel(), nullptr) << s.DesignId;
        }
    }
    EXPECT_EQ(lab->Ships()[1].DesignId, first);
    EXPECT_FALSE(log.Contains("Nie znaleziono prefabu"));
    EXPECT_FALSE(log.Contains("Nie można załadować modelu"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// Pins the panel's geometry in the state right after opening. Several captions carry state, such
// as the selected ship, its design and the bullet before the active repair level, so the lookups
// hold just for the default settings.
TEST_F(LabSceneTest, SkillLabPanelRowsStandWhereTheLayoutPutsThem) {
    Open(QELT::Content::SkillEffectsLabSceneName);
    auto* lab = Lab<SkillEffectsLabPlayer>();
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(engine::FindFirstObjectOfType<QELT::Network::NetworkClient>(), nullptr);
    ASSERT_EQ(lab->Ships().size(), 6u);
    struct Row {
        const char* text;
        float x, y, width;
    };
    // A full row is 250 wide; a pair is 123 + 4 + 123 = 250, which puts the right column at 12 +
    // 123 + 4 = 139. Button rows step down by 29, a heading takes 20, and a new group starts 36
    // below the previous row: 54, 83, 112, 141, then 177 and 197.
    const Row rows[] = {
        {"CEL", 12, 34, 250},
        {"Statek 2/6 (zmień)", 12, 54, 250},
        {"Wszystkie", 12, 83, 123},
        {"Płyń", 139, 83, 123},
        {"Design statku 2: 51 (zmień)", 12, 112, 250},
        {"Kilwater — rejs prosto: wył.", 12, 141, 250},
        {"NAPRAWA AWARYJNA (MOC NAPRAWY)", 12, 177, 250},
        {"● brak", 12, 197, 123},
        {"Łatanie", 139, 197, 123},
        {"Uszczelnianie", 12, 226, 123},
        {"Remont generalny", 139, 226, 123},
        {"Pełna naprawa (+złoto, +Kontratak)", 12, 255, 250},
        {"MRÓZ", 12, 291, 250},
        {"Szron w polu", 12, 311, 123},
        {"Wypłynięcie", 139, 311, 123},
        {"Zgaś szron", 12, 340, 123},
        {"Scenariusz", 139, 340, 123},
        {"NIEUSTĘPLIWOŚĆ I WZMOCNIENIE", 12, 376, 250},
        {"Nieustępliwość (złoto, 5 s)", 12, 396, 250},
        {"Kontratak +15%", 12, 425, 123},
        {"Buff IB +100%", 139, 425, 123},
        {"POLE SPOWALNIAJĄCE", 12, 461, 250},
        {"Żywa woda — leczy mnie (zielone)", 12, 481, 250},
        {"Moje (niebieskie)", 12, 510, 123},
        {"Wroga (czerwone)", 139, 510, 123},
        {"Wyczyść", 12, 546, 123},
        {"→ Noc", 139, 546, 123},
        {"Zoom +", 12, 575, 123},
        {"Zoom −", 139, 575, 123},
        {"Skala szarości: WYŁ", 12, 604, 250},
        {"Efekty dodatkowe: WŁ", 12, 633, 250},
    };
    for (const Row& r : rows) {
        const engine::GuiControl* c = engine::Gui::Find(r.text);
        ASSERT_NE(c, nullptr) << r.text;
        EXPECT_FLOAT_EQ(c->rect.x, r.x) << r.text;
        EXPECT_FLOAT_EQ(c->rect.y, r.y) << r.text;
        EXPECT_FLOAT_EQ(c->rect.width, r.width) << r.text;
        EXPECT_FLOAT_EQ(c->rect.height, 26.0f) << r.text;
    }
    // The last row starts at 633 and is 26 high, which gives 659.
    EXPECT_FLOAT_EQ(lab->PanelBottom(), 659.0f);
    // The box is sized by the previous pass's bottom: 600 before the first pass.
    auto boxHeight = [] {
        // Takes the first box in drawing order. The fallback of -1 cannot equal either expected
        // height, so a missing box fails the check instead of passing unseen.
        for (const engine::GuiControl& c : engine::Gui::Controls())
            if (c.kind == engine::GuiControlKind::Box) return c.rect.height;
        return -1.0f;
    };
    // This has to run before any further frame: 600 - 34 + 12 = 578 now, and after one more pass
    // 659 - 34 + 12 = 637.
    EXPECT_FLOAT_EQ(boxHeight(), 600.0f - 34.0f + 12.0f);
    eng.Step(labtest::Frame);
    EXPECT_FLOAT_EQ(boxHeight(), 659.0f - 34.0f + 12.0f);
    // In compare mode every ship carries its sizing caption.
    for (const char* caption : {"51 stary", "51 nowy", "37 stary", "37 nowy", "21 stary", "21 nowy"})
        EXPECT_NE(engine::Gui::Find(caption), nullptr) << caption;
}

// Buttons are found by the text they show, and many texts change once clicked. The steps therefore
// build on each other and cannot be reordered without changing the captions they look for.
TEST_F(LabSceneTest, SkillLabPanelDrivesTheLab) {
    Open(QELT::Content::SkillEffectsLabSceneName);
    auto* lab = Lab<SkillEffectsLabPlayer>();
    ASSERT_NE(lab, nullptr);
    // The wake run button steps the run and names its speed.
    const char* runs[] = {"Kilwater — rejs prosto: 0.5× BaseSpeed", "Kilwater — rejs prosto: 1× BaseSpeed",
                          "Kilwater — rejs prosto: 1.8× BaseSpeed", "Kilwater — rejs prosto: 4× BaseSpeed",
                          "Kilwater — rejs prosto: wył."};
    std::string shown = "Kilwater — rejs prosto: wył.";
    // Five clicks go round once. Every click uses the caption that the previous one produced, so a
    // skipped speed fails at the next click, and the last one must lead back to off.
    for (const char* next : runs) {
        ASSERT_TRUE(Click(shown)) << shown;
        EXPECT_NE(engine::Gui::Find(next), nullptr) << next;
        shown = next;
    }
    EXPECT_EQ(lab->WakeRun(), 0);
    // Repair levels.
    ASSERT_TRUE(Click("Uszczelnianie"));
    EXPECT_EQ(lab->RepairLevel(), 2);
    EXPECT_NE(engine::Gui::Find("● Uszczelnianie"), nullptr);
    // Counter buff on the selected ship.
    ASSERT_TRUE(Click("Kontratak +15%"));
    // Ship 1 is selected when the lab opens, which is why the buff is read there.
    EXPECT_FLOAT_EQ(lab->Ships()[1].Effects->DamageBuffPercent(), 15.0f);
    // Area fields, then clear.
    ASSERT_TRUE(Click("Wroga (czerwone)"));
    // One ship is targeted at this point, so one field appears; with all ships targeted there
    // would be one per ship.
    EXPECT_EQ(lab->ZoneCount(), 1u);
    ASSERT_TRUE(Click("Wyczyść"));
    EXPECT_EQ(lab->ZoneCount(), 0u);
    // Target: all ships and back.
    ASSERT_TRUE(Click("Wszystkie"));
    EXPECT_TRUE(lab->All());
    ASSERT_TRUE(Click("Wszystkie statki (zmień)"));
    EXPECT_FALSE(lab->All());
    // Night, grey scale, zoom.
    ASSERT_TRUE(Click("→ Noc"));
    EXPECT_TRUE(lab->Night());
    EXPECT_NE(engine::Gui::Find("→ Dzień"), nullptr);
    EXPECT_NE(lab->label->GetText().find("   NOC   zoom 8"), std::string::npos);
    ASSERT_TRUE(Click("Skala szarości: WYŁ"));
    EXPECT_FLOAT_EQ(lab->grayscaleVolume->Weight(), 1.0f);
    // The grey-scale word stands between the night word and the zoom, with three spaces around it,
    // so this also checks the order of the label's parts.
    EXPECT_NE(lab->label->GetText().find("NOC   SZAROŚĆ   zoom 8"), std::string::npos);
    // Zooming out enlarges the orthographic size, here from 8 to 10.
    ASSERT_TRUE(Click("Zoom −"));
    EXPECT_FLOAT_EQ(lab->orthoSize, 10.0f);
    // Extra effects off from the panel: a moving ship's wake stops in the next frame.
    ASSERT_TRUE(Click("Kilwater — rejs prosto: wył."));
    // The ships need some frames of movement before the wake turns on; without this run the later
    // check that it goes off would prove nothing.
    Run(0.5);
    EXPECT_TRUE(lab->Ships()[0].WakeOn);
    ASSERT_TRUE(Click("Efekty dodatkowe: WŁ"));
    EXPECT_FALSE(SettingsData::ExtraVfxEnabled());
    EXPECT_FALSE(lab->Ships()[0].WakeOn);
    EXPECT_NE(engine::Gui::Find("Efekty dodatkowe: WYŁ"), nullptr);
}

}  // namespace
