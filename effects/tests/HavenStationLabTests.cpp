// The haven-station lab on the program's station props: the row of stations,
// the draft effects in place of the station's own, the display ship beside the
// focused copy, the automatic zoom, the keys and panel buttons as one table,
// the deposit once and in a loop, and the label byte for byte.
#include <memory>
#include <string>
#include <vector>

#include "content/MapTemplates.h"
#include "content/ShipTemplate.h"
#include "content/StationTemplates.h"
#include "effects/labs/HavenStationLabPlayer.h"
#include "effects/tests/LabTestSupport.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "input/interaction/HavenPadView.h"
#include "input/interaction/HavenStation.h"
#include "input/settings/SettingsData.h"
#include "world/ShipController.h"

namespace {

using QELT::Effects::HavenStationLabPlayer;
using QELT::Settings::SettingsData;

std::shared_ptr<const engine::Template> Draft(const char* part) {
    auto t = std::make_shared<engine::Template>();
    t->name = "Draft";
    t->builder = [part](engine::Object& root) { engine::Object::Create(part, &root); };
    return t;
}

// Runs the lab on the real station props. The lab's decoration switch writes to the shared
// settings, so they are reset before and after each test.
class HavenStationLabTest : public labtest::LabTest {
protected:
    void SetUp() override {
        LabTest::SetUp();
        SettingsData::ResetForTests();
        QELT::Content::RegisterMapTemplates();
    }
    void TearDown() override {
        LabTest::TearDown();
        SettingsData::ResetForTests();
    }
    static std::shared_ptr<const engine::Template> Prop(std::string_view path) {
        return engine::Resources::LoadTemplate(path);
    }
    // Two stations to compare, then the bank with these drafts.
    HavenStationLabPlayer* Make(int drafts, std::vector<std::string> names = {"zamek sejfu"},
                                std::string_view station = QELT::Content::BankStationPropPath) {
        // The fields are filled before the step, because the lab builds its row from them when it
        // starts.
        const auto stage = QELT::Content::BuildLabStage("HavenStationLab");
        lab = engine::Object::Create("Lab", stage.root)->AddComponent<HavenStationLabPlayer>();
        lab->shipBasePrefab = QELT::Content::ShipTemplate();
        lab->label = stage.label;
        lab->dayNight = stage.dayNight;
        lab->compareStations = {Prop(QELT::Content::UpgradePlatformPropPath), Prop(QELT::Content::WorkshopPropPath)};
        lab->station = Prop(station);
        // The drafts alternate between A and B, so neighbouring copies can be told apart.
        for (int i = 0; i < drafts; ++i) lab->drafts.push_back(Draft(i % 2 ? "B" : "A"));
        // May be shorter than the drafts; the lab numbers the copies that have no name.
        lab->draftNames = std::move(names);
        eng.Step(labtest::Frame);
        return lab;
    }
    std::string Label() const { return LabelText(lab->label.Get()); }
    engine::Vector3 CameraAt() const { return engine::Camera::Main()->GetObject().Position(); }
    static float Off(engine::Vector3 a, engine::Vector3 b) { return (a - b).Magnitude(); }
    HavenStationLabPlayer* lab = nullptr;
};

TEST_F(HavenStationLabTest, StationsStandInARowTheDraftReplacesTheEffectAndTheShipStandsBesideTheFocus) {
    Make(1);
    const auto& all = lab->AllStations();
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_NE(all[i].Get(), nullptr);
        // The comparison stations come first, at x 0 and 16, and the copies after them, so the
        // only copy stands at x 32.
        EXPECT_LT(Off(all[i]->Position(), {16.0f * static_cast<float>(i), 0, 0}), 1e-4f) << i;
        auto* pad = all[i]->GetComponentInChildren<QELT::Interaction::HavenPadView>(true);
        ASSERT_NE(pad, nullptr);
        EXPECT_TRUE(pad->Lit()) << i;
    }
    engine::Object* copy = lab->Copies().at(0).Get();
    EXPECT_EQ(copy->Name(), "Skarbiec_zamek sejfu");
    engine::Object* effect = copy->FindChild("Effect");
    ASSERT_NE(effect, nullptr);
    // The draft hangs below the station's Effect object, which is where the lab puts it.
    EXPECT_NE(effect->FindChild("A"), nullptr);
    EXPECT_TRUE(SettingsData::ExtraVfxEnabled());
    EXPECT_TRUE(lab->HasDeposit());

    // Focused on the copy: the ship 4.8 away looking at it, the camera over it, zoom 10.
    EXPECT_EQ(lab->FocusIndex(), 0);
    const auto& ship = lab->Ship()->GetObject();
    // 4.8 units along (0.6, 0, -0.8) give 2.88 and -3.84. The ship looks back along the same line,
    // hence the forward direction with both signs turned.
    EXPECT_LT(Off(ship.Position(), copy->Position() + engine::Vector3{2.88f, 0, -3.84f}), 1e-4f);
    EXPECT_NEAR(engine::Vector3::Dot(ship.Forward(), {-0.6f, 0, 0.8f}), 1.0f, 1e-4f);
    EXPECT_NEAR((copy->Position() - ship.Position()).Magnitude(), 4.8f, 1e-4f);
    // The usual camera offset is (0, 40, -40), as in the view of all stations. Focused, the aim
    // moves by 1.5 and -1.5 toward the ship.
    EXPECT_LT(Off(CameraAt(), copy->Position() + engine::Vector3{1.5f, 40, -41.5f}), 1e-4f);
    EXPECT_FLOAT_EQ(engine::Camera::Main()->OrthographicSize(), 10.0f);
    // The ship is there for display, so its controller must not steer it.
    EXPECT_FALSE(lab->Ship()->Enabled());
    EXPECT_EQ(Label(),
              "Skarbiec — zamek sejfu   DZIEŃ   zoom 10\n<size=55%>1… szkic · TAB wszystkie · D wpłata · A "
              "pętla · N noc · L ozdoby · +/- zoom</size>");

    // All stations: the middle of the row and a zoom that shows it.
    Press(engine::Key::Tab);
    EXPECT_EQ(lab->FocusIndex(), -1);
    EXPECT_LT(Off(CameraAt(), {16, 40, -40}), 1e-4f);
    // Spacing times stations times 0.32 is 15.36, which the label rounds to 15.4.
    EXPECT_FLOAT_EQ(lab->orthoSize, 16.0f * 3 * 0.32f);
    EXPECT_EQ(Label().substr(0, Label().find('\n')), "Skarbiec — wszystkie stacje   DZIEŃ   zoom 15.4");
}

TEST_F(HavenStationLabTest, KeysAndPanelButtonsActAlike) {
    // One row for each key with the caption of its button, or null where the key has none. The
    // rest is the whole state expected afterwards, so a key that also changes something else
    // fails. Every row starts from a new lab: first copy focused, day, loop off, decorations on,
    // zoom 10.
    struct Case {
        engine::Key key;
        const char* caption;
        int focus;
        bool night, loop, extra;
        float size;
        const char* status;  // the label's first line
    } cases[] = {
        // Four stations in the row: 16 x 4 x 0.32.
        {engine::Key::Tab, "Wszystkie stacje (TAB)", -1, false, false, true, 20.48f,
         "Skarbiec — wszystkie stacje   DZIEŃ   zoom 20.5"},
        {engine::Key::Digit2, "2. drugi", 1, false, false, true, 10, "Skarbiec — drugi   DZIEŃ   zoom 10"},
        {engine::Key::A, "Pętla: WYŁ", 0, false, true, true, 10,
         "Skarbiec — zamek sejfu   DZIEŃ   zoom 10   pętla wpłaty"},
        {engine::Key::N, "→ Noc", 0, true, false, true, 10, "Skarbiec — zamek sejfu   NOC   zoom 10"},
        {engine::Key::L, "Ozdoby: WŁ", 0, false, false, false, 10,
         "Skarbiec — zamek sejfu   DZIEŃ   zoom 10   OZDOBY WYŁ"},
        {engine::Key::Equals, "Zoom +", 0, false, false, true, 8, "Skarbiec — zamek sejfu   DZIEŃ   zoom 8"},
        {engine::Key::NumpadPlus, nullptr, 0, false, false, true, 8, "Skarbiec — zamek sejfu   DZIEŃ   zoom 8"},
        {engine::Key::Minus, "Zoom −", 0, false, false, true, 12, "Skarbiec — zamek sejfu   DZIEŃ   zoom 12"},
        {engine::Key::NumpadMinus, nullptr, 0, false, false, true, 12, "Skarbiec — zamek sejfu   DZIEŃ   zoom 12"},
    };
    // The captions are those shown before the click, so the loop button still reads off and the
    // decorations button still reads on. Zoom moves by 2, and plus lowers the size, as a smaller
    // view is a closer one.
    for (const Case& c : cases) {
        for (bool byKey : {true, false}) {
            // The numpad keys share the buttons of the main keys and are tried by key only.
            if (!byKey && !c.caption) continue;
            SCOPED_TRACE(std::string(engine::KeyName(c.key)) + (byKey ? " key" : " button"));
            Make(2, {"zamek sejfu", "drugi"});
            if (byKey) {
                Press(c.key);
            } else {
                ASSERT_TRUE(Click(c.caption));
            }
            EXPECT_EQ(lab->FocusIndex(), c.focus);
            EXPECT_EQ(lab->Night(), c.night);
            EXPECT_EQ(lab->Loop(), c.loop);
            EXPECT_EQ(SettingsData::ExtraVfxEnabled(), c.extra);
            EXPECT_NEAR(lab->orthoSize, c.size, 1e-4f);
            EXPECT_EQ(Label().substr(0, Label().find('\n')), c.status);
            // The old lab has to go before the next Make, or two labs would be in the scene. The
            // settings are reset as well, since the L row leaves the decorations off.
            engine::Engine::DestroyAllObjects();
            SettingsData::ResetForTests();
            eng.Step(labtest::Frame);
        }
    }
}

TEST_F(HavenStationLabTest, ADepositPlaysOnceOrEveryThreeSecondsInTheLoop) {
    Make(1);
    auto* bank = lab->Copies().at(0)->GetComponent<QELT::Interaction::BankStation>();
    ASSERT_NE(bank, nullptr);
    // Takes the focus off the copy, so that the next key has to bring it back.
    Press(engine::Key::Tab);
    Press(engine::Key::D);  // focuses the copy first
    EXPECT_EQ(bank->DepositsPlayed(), 1);
    EXPECT_EQ(lab->FocusIndex(), 0);
    // LastFrom is where the coins set out; it need only be near the ship, not at its centre.
    EXPECT_LT(Off(bank->LastFrom(), lab->Ship()->GetObject().Position()), 2.0f);
    ASSERT_TRUE(Click("Wpłata (D)"));
    EXPECT_EQ(bank->DepositsPlayed(), 2);
    // The loop starts with the third deposit. None follows by 2.9 s, the fourth is there at 3.1 s
    // and the fifth by 6.1 s.
    Press(engine::Key::A);  // one at once, then every 3 s
    EXPECT_EQ(bank->DepositsPlayed(), 3);
    Run(2.9);
    EXPECT_EQ(bank->DepositsPlayed(), 3);
    Run(0.2);
    EXPECT_EQ(bank->DepositsPlayed(), 4);
    Run(3.0);
    EXPECT_EQ(bank->DepositsPlayed(), 5);
    // The caption has changed with the state, and this click ends the loop. The six seconds that
    // follow would have held two more deposits.
    ASSERT_TRUE(Click("Pętla: WŁ"));
    Run(6.0);
    EXPECT_EQ(bank->DepositsPlayed(), 5);
}

// The deposit is offered because the station prop is a bank, even with no copy of it in the row.
// The key and the button must then cope with having nothing to play on.
TEST_F(HavenStationLabTest, WithoutDraftsAllStationsAreFocusedAndTheDepositIsOfferedButDoesNothing) {
    Make(0);
    EXPECT_TRUE(lab->Copies().empty());
    EXPECT_EQ(lab->FocusIndex(), -1);
    EXPECT_TRUE(lab->HasDeposit());
    EXPECT_NE(Label().find(" · D wpłata · A pętla"), std::string::npos);
    Press(engine::Key::D);
    ASSERT_NE(engine::Gui::Find("Wpłata (D)"), nullptr);
    ASSERT_TRUE(Click("Wpłata (D)"));
    // Neither comparison station is a bank, and the deposit attempt must not create one.
    EXPECT_EQ(engine::FindFirstObjectOfType<QELT::Interaction::BankStation>(), nullptr);
    // Two stations in the row: zoom 16 x 2 x 0.32 and the camera between them.
    EXPECT_NEAR(lab->orthoSize, 10.24f, 1e-4f);
    EXPECT_LT(Off(CameraAt(), {8, 40, -40}), 1e-4f);
}

// Eleven drafts with one name between them, to pass both the end of the name list and the nine
// digit keys.
TEST_F(HavenStationLabTest, ANonBankStationOffersNoDepositAndAShortNameListNumbersTheRest) {
    Make(11, {"jeden"}, QELT::Content::WorkshopPropPath);
    EXPECT_FALSE(lab->HasDeposit());
    EXPECT_EQ(Label().find("D wpłata"), std::string::npos);
    ASSERT_EQ(lab->Copies().size(), 11u);
    EXPECT_EQ(lab->Copies()[0]->Name(), "Skarbiec_jeden");
    // Object names count from 0 and panel captions from 1, so Skarbiec_3 is the button 4. Szkic 4.
    EXPECT_EQ(lab->Copies()[3]->Name(), "Skarbiec_3");
    // The panel lists every copy; only the first nine have digit keys.
    EXPECT_NE(engine::Gui::Find("1. jeden"), nullptr);
    EXPECT_NE(engine::Gui::Find("4. Szkic 4"), nullptr);
    EXPECT_NE(engine::Gui::Find("11. Szkic 11"), nullptr);
    EXPECT_EQ(engine::Gui::Find("Wpłata (D)"), nullptr);
    // The panel grows with the list: 15 rows of 34 and 24 more make 534. It is the first control
    // drawn.
    EXPECT_EQ(engine::Gui::Controls().front().rect.height, (11 + 4) * 34 + 24);
    EXPECT_EQ(engine::Gui::Find("SKARBIEC")->kind, engine::GuiControlKind::Label);
    Press(engine::Key::Digit9);
    EXPECT_EQ(lab->FocusIndex(), 8);
    // Zero is no tenth copy; the focus stays where it was.
    Press(engine::Key::Digit0);
    EXPECT_EQ(lab->FocusIndex(), 8);
    // Copies past the ninth are reached through the panel alone.
    ASSERT_TRUE(Click("11. Szkic 11"));
    EXPECT_EQ(lab->FocusIndex(), 10);
    EXPECT_EQ(Label().substr(0, Label().find('\n')), "Skarbiec — wszystkie stacje   DZIEŃ   zoom 10");
    // Zoom stays within 6 and 40.
    for (int i = 0; i < 25; ++i) Press(engine::Key::Minus);
    // From 10, fifteen presses of 2 reach 40, and the other ten must change nothing.
    EXPECT_FLOAT_EQ(lab->orthoSize, 40.0f);
    for (int i = 0; i < 25; ++i) Press(engine::Key::Equals);
    // Down from 40, seventeen presses reach 6; the last eight are held there.
    EXPECT_FLOAT_EQ(lab->orthoSize, 6.0f);
    // All 13 stations: 16 x 13 x 0.32 = 66.56, held at 40.
    Press(engine::Key::Tab);
    EXPECT_FLOAT_EQ(lab->orthoSize, 40.0f);
}

// Opens the scene by its registered name instead of using Make, so this checks what the program
// itself puts into the lab: one copy with its effect, focused, with deposits on offer.
TEST_F(HavenStationLabTest, TheSceneIsRegisteredByName) {
    Open(QELT::Content::HavenStationLabSceneName);
    auto* opened = engine::FindFirstObjectOfType<HavenStationLabPlayer>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Copies().size(), 1u);
    EXPECT_EQ(opened->FocusIndex(), 0);
    EXPECT_TRUE(opened->HasDeposit());
    EXPECT_NE(opened->Copies()[0]->FindChild("Effect"), nullptr);
}

}  // namespace
