// The bastion lab on the fake clock with the program's ship, bastion and
// vortex templates: its modes, keys, label, the target ship's lanes, the
// health demo, salvos and kills.
#include <gtest/gtest.h>

#include <string>

#include "content/BastionLabTemplates.h"
#include "content/ShipTemplate.h"
#include "effects/labs/BastionLabPlayer.h"
#include "effects/labs/BastionVortexVisual.h"
#include "effects/tests/LabTestSupport.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "world/BastionFortressView.h"
#include "world/ShipController.h"

namespace {

using engine::Key;
using QELT::Effects::BastionLabPlayer;
using QELT::Effects::BastionVortexVisual;
using QELT::World::BastionFortressView;

// Fixture with the registered templates, a main camera and a label. Tests call Make once, drive
// the lab by keys or direct calls and read the outcome from the lab, the camera and the label
// text. The templates have to be registered before Make, which loads them.
class BastionLabTest : public labtest::LabTest {
protected:
    void SetUp() override {
        LabTest::SetUp();
        QELT::Content::RegisterShipTemplates();
        QELT::Content::RegisterBastionLabTemplates();
        engine::Object* cam = engine::Object::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        text = engine::ui::CreateUiObject("Label", nullptr)->AddComponent<engine::ui::Text>();
    }
    // The settings are filled while the object is inactive, since the lab reads them when it
    // starts. The closing step runs one frame, so a test begins with the first mode built, the
    // label written and the ship already moving.
    BastionLabPlayer* Make(int concepts = 2, bool hitEffect = true) {
        engine::Object* o = engine::Object::Create("BastionLab");
        o->SetActive(false);
        lab = o->AddComponent<BastionLabPlayer>();
        lab->shipBasePrefab = QELT::Content::ShipTemplate();
        if (concepts >= 1) lab->concepts.push_back(engine::Resources::LoadTemplate(QELT::Content::BastionVortexTemplatePath));
        // A null prototype is a legal entry: it still takes a mode of its own, shown as BRAK. The
        // mode count is therefore 1 + concepts, 3 by default.
        if (concepts >= 2) lab->concepts.push_back(nullptr);
        if (hitEffect) lab->hitEffectPrefab = engine::Resources::LoadTemplate(QELT::ShipExplosionTemplatePath);
        lab->label = engine::Ref<engine::ui::Text>(text);
        o->SetActive(true);
        eng.Step();
        return lab;
    }
    // On the last line find returns npos, and substr cuts the oversized length at the end of the
    // text. Asking for a line past the end wraps npos + 1 to 0 and yields the first line again, so
    // callers must ask for lines that exist.
    std::string Line(int i) const {
        const std::string& t = text->GetText();
        std::size_t from = 0;
        for (int k = 0; k < i; ++k) from = t.find('\n', from) + 1;
        return t.substr(from, t.find('\n', from) - from);
    }

    engine::Camera* camera = nullptr;
    engine::ui::Text* text = nullptr;
    BastionLabPlayer* lab = nullptr;
};

TEST_F(BastionLabTest, GameBastionsFirstThenPrototypesPerTierThenAnEmptySlot) {
    Make();
    ASSERT_EQ(lab->ModeCount(), 3);
    EXPECT_EQ(lab->Mode(), 0);
    EXPECT_TRUE(camera->Orthographic());
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 19.0f);
    ASSERT_EQ(lab->GameRigs().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        engine::Object* rig = lab->GameRigs()[i].Get();
        EXPECT_EQ(rig->Name(), "Bastion_" + std::to_string(BastionLabPlayer::BastionDesigns[i]));
        // Five rigs at a spacing of 14, centred on the middle one, stand at x = -28, -14, 0, 14
        // and 28; the prototypes below use the same places.
        EXPECT_NEAR(rig->Position().x, 14.0f * (i - 2), 1e-4f);
        ASSERT_NE(lab->GameViews()[i].Get(), nullptr);
        EXPECT_EQ(lab->GameViews()[i]->Tier(), i + 1);
    }
    EXPECT_EQ(lab->Ship()->GetObject().Name(), "Statek");
    EXPECT_EQ(Line(0), "[1/3]  Bastiony z gry (Island_Bastion_T1..T5)   <size=60%>HP 100% · zoom 19</size>");
    EXPECT_TRUE(Line(1).ends_with("niebieska linia = HP</size>"));
    EXPECT_EQ(Line(2), "<size=55%>strzałki L/P tryb · H spadek HP · 0/1/5/9 HP · R przebudowa · SPACJA salwa · K "
                       "zniszczenie · +/- zoom</size>");

    Press(Key::RightArrow);
    EXPECT_EQ(lab->Mode(), 1);
    // Leaving mode 0 hides the game bastions but keeps them, whereas the prototypes are removed
    // when their mode ends.
    for (auto& rig : lab->GameRigs()) EXPECT_FALSE(rig->ActiveSelf());
    ASSERT_EQ(lab->Instances().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto* v = dynamic_cast<BastionVortexVisual*>(lab->Instances()[i].Get());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Tier(), i + 1);
        EXPECT_EQ(v->GetObject().Name(), "BastionVortex_T" + std::to_string(i + 1));
        EXPECT_NEAR(v->GetObject().Position().x, 14.0f * (i - 2), 1e-4f);
    }
    EXPECT_EQ(Line(0), "[2/3]  BastionVortex   <size=60%>HP 100% · zoom 19</size>");
    // The second line takes its caption from the first instance, which is why it has nothing
    // between the tags in the empty slot.
    EXPECT_EQ(Line(1), "<size=60%>" + lab->Instances()[0]->Caption() + "</size>");

    Press(Key::RightArrow);
    EXPECT_TRUE(lab->Instances().empty());
    EXPECT_EQ(Line(0), "[3/3]  BRAK   <size=60%>HP 100% · zoom 19</size>");
    EXPECT_EQ(Line(1), "<size=60%></size>");

    // Round to mode 0: the same game bastions, shown again.
    const engine::Object* first = lab->GameRigs()[0].Get();
    Press(Key::RightArrow);
    EXPECT_EQ(lab->Mode(), 0);
    EXPECT_EQ(lab->GameRigs().size(), 5u);
    // The pointer must be the same one: coming back shows the old rigs and doesn't spawn a second
    // set.
    EXPECT_EQ(lab->GameRigs()[0].Get(), first);
    for (auto& rig : lab->GameRigs()) EXPECT_TRUE(rig->ActiveSelf());
    // Left from mode 0 goes to the last prototype mode.
    Press(Key::LeftArrow);
    // The mode index wraps in both directions; one step left of 0 with three modes is 2, the empty
    // slot.
    EXPECT_EQ(lab->Mode(), 2);
}

// With a single mode both arrows wrap back onto mode 0, and that must neither respawn the bastions
// nor add five more.
TEST_F(BastionLabTest, WithoutPrototypesTheArrowsStayInModeZero) {
    Make(0);
    EXPECT_EQ(lab->ModeCount(), 1);
    const engine::Object* first = lab->GameRigs()[0].Get();
    for (Key k : {Key::RightArrow, Key::LeftArrow}) {
        Press(k);
        EXPECT_EQ(lab->Mode(), 0);
        EXPECT_EQ(lab->GameRigs().size(), 5u);
        EXPECT_EQ(lab->GameRigs()[0].Get(), first);
    }
    EXPECT_TRUE(Line(0).starts_with("[1/1]  Bastiony z gry"));
}

// Steps start from the clamped size, not from where an unclamped one would be: 11 - 2 stops at
// 10.75 and the next step out gives 12.75. At the far end 22.75 + 2 stops at 23.85. The label
// shows at most one decimal and drops it for whole sizes.
TEST_F(BastionLabTest, ZoomStepsByTwoWithinTheRange) {
    Make();
    struct Step {
        Key key;
        float size;
        const char* shown;
    };
    const Step steps[] = {
        {Key::Equals, 17.0f, "17"},      {Key::NumpadPlus, 15.0f, "15"}, {Key::Equals, 13.0f, "13"},
        {Key::Equals, 11.0f, "11"},      {Key::Equals, 10.75f, "10.8"},  {Key::Equals, 10.75f, "10.8"},
        {Key::Minus, 12.75f, "12.8"},    {Key::NumpadMinus, 14.75f, "14.8"}, {Key::Minus, 16.75f, "16.8"},
        {Key::Minus, 18.75f, "18.8"},    {Key::Minus, 20.75f, "20.8"},   {Key::Minus, 22.75f, "22.8"},
        {Key::Minus, 23.85f, "23.9"},    {Key::Minus, 23.85f, "23.9"},
    };
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_FLOAT_EQ(camera->OrthographicSize(), s.size);
        EXPECT_TRUE(Line(0).ends_with(std::string("zoom ") + s.shown + "</size>")) << Line(0);
    }
}

TEST_F(BastionLabTest, TheShipTurnsAtTheEndsAndTakesTheNextLane) {
    Make();
    // Make has already run one frame, so the ship is 7 / 60 past its start at -41, moving at 7
    // units per second.
    EXPECT_FLOAT_EQ(lab->LaneX(), -41.0f + 7.0f / 60.0f);
    // Three lanes repeat in the order -3, -8, 4. The fifth entry, reached at the fourth turn,
    // shows that the cycle starts over.
    const float lanes[] = {-3.0f, -8.0f, 4.0f, -3.0f, -8.0f};
    int turns = 0;
    int lastDir = lab->LaneDir();
    EXPECT_FLOAT_EQ(lab->Ship()->GetObject().Position().z, -3.0f);
    // One crossing is 82 units at 7 per second, about 11.7 s, so four turns take some 47 s. The
    // limit of 60 s ends the loop if the ship stops turning.
    for (int frame = 0; frame < 60 * 60 && turns < 4; ++frame) {
        eng.Step();
        if (lab->LaneDir() != lastDir) {
            ++turns;
            lastDir = lab->LaneDir();
            EXPECT_FLOAT_EQ(std::fabs(lab->LaneX()), 41.0f);
            // The position is set exactly to the end it reached on the frame of the turn, so
            // overshoot doesn't build up. A new direction to the right means the ship is at the
            // left end.
            EXPECT_FLOAT_EQ(lab->LaneX(), lastDir > 0 ? -41.0f : 41.0f);
            EXPECT_FLOAT_EQ(lab->Ship()->GetObject().Position().z, lanes[turns]);
        }
        const engine::Vector3 fwd = lab->Ship()->GetObject().Forward();
        // The heading has to follow the direction on the same frame; a gradual turn would fail
        // here.
        ASSERT_NEAR(fwd.x, static_cast<float>(lab->LaneDir()), 1e-4f);
    }
    EXPECT_EQ(turns, 4);
}

TEST_F(BastionLabTest, HealthDemoFallsHoldsAndRisesAndRestarts) {
    Make();
    Press(Key::RightArrow);
    // Half health first, so that reading 1 after H proves that the demo resets it.
    lab->SetHp(0.5f);
    // The key goes down in a frame of its own so that health can be read before any of the fall
    // has happened.
    engine::InputScript::Next().KeyDown(Key::H);
    eng.Step();
    EXPECT_TRUE(lab->HpDemoRunning());
    EXPECT_FLOAT_EQ(lab->Hp(), 1.0f);
    engine::InputScript::Next().KeyUp(Key::H);
    eng.StepFrames(239, 1.0 / 60.0);  // 4 s after the start
    EXPECT_NEAR(lab->Hp(), 0.5f, 0.01f);
    // The demo hands its value to each instance on the same frame, with no easing in between.
    for (auto& v : lab->Instances()) EXPECT_NEAR(dynamic_cast<BastionVortexVisual*>(v.Get())->Health(), lab->Hp(), 1e-6f);
    EXPECT_TRUE(Line(0).find("HP 50%") != std::string::npos) << Line(0);
    // H again restarts from full health.
    Press(Key::H);
    EXPECT_TRUE(lab->HpDemoRunning());
    // The fall takes 8 s, 1/8 of health per second, and one frame of it has already passed when
    // Press returns.
    EXPECT_NEAR(lab->Hp(), 1.0f - static_cast<float>(labtest::Frame) / 8.0f, 1e-4f);
    eng.StepFrames(8 * 60, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(lab->Hp(), 0.0f);
    eng.StepFrames(60, 1.0 / 60.0);  // within the 1.5 s hold
    EXPECT_FLOAT_EQ(lab->Hp(), 0.0f);
    // These 1.5 s bring the time at zero to 2.5 s. After the 1.5 s hold that leaves 1 s of the
    // rise, and as health is then about 0.5, the whole rise takes 2 s.
    eng.StepFrames(90, 1.0 / 60.0);  // 1 s into the rise
    EXPECT_NEAR(lab->Hp(), 0.5f, 0.03f);
    eng.StepFrames(90, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(lab->Hp(), 1.0f);
    // The demo has to end by itself once health is back at 1, and not loop.
    EXPECT_FALSE(lab->HpDemoRunning());
}

// The digits are presets, not tenths: 9 means full health, while 1 and 5 mean 10 % and 50 %.
TEST_F(BastionLabTest, HealthKeysReachEveryShownBastion) {
    Make();
    struct Case {
        Key key;
        float hp;
        const char* shown;
    };
    const Case cases[] = {{Key::Digit0, 0.0f, "HP 0%"},
                          {Key::Digit1, 0.1f, "HP 10%"},
                          {Key::Digit5, 0.5f, "HP 50%"},
                          {Key::Digit9, 1.0f, "HP 100%"}};
    for (const Case& c : cases) {
        Press(c.key);
        EXPECT_FLOAT_EQ(lab->Hp(), c.hp);
        EXPECT_NE(Line(0).find(c.shown), std::string::npos);
    }
    lab->SetHp(0.0f);
    // At zero health the bastions aim for the lowest cut. TargetCut is read because it changes at
    // once, whereas the displayed Cut may still be on its way.
    for (auto& view : lab->GameViews()) EXPECT_FLOAT_EQ(view->TargetCut(), BastionFortressView::CutFloor);
}

// K sends each bastion's target cut to the floor at once, hides the rig within half a second and
// brings it back with the lab's health within the next three seconds. One routine per bastion
// carries this, five in all.
TEST_F(BastionLabTest, KillsHoldRespawnAndNeverTwice) {
    Make();
    // A health above zero keeps the respawn target off the floor, so the last check can tell a
    // revived bastion from a fallen one.
    lab->SetHp(0.5f);
    Press(Key::K);
    for (auto& view : lab->GameViews()) EXPECT_FLOAT_EQ(view->TargetCut(), BastionFortressView::CutFloor);
    eng.StepFrames(30, 1.0 / 60.0);
    for (auto& rig : lab->GameRigs()) EXPECT_FALSE(rig->ActiveSelf());
    const int running = lab->RunningRoutineCount();
    EXPECT_EQ(running, 5);
    // Already down: not killed twice.
    Press(Key::K);
    // An unchanged count shows that the second K started nothing; a second routine per rig would
    // respawn it twice.
    EXPECT_EQ(lab->RunningRoutineCount(), running);
    eng.StepFrames(3 * 60, 1.0 / 60.0);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(lab->GameRigs()[i]->ActiveSelf());
        BastionFortressView* view = lab->GameViews()[i].Get();
        EXPECT_FLOAT_EQ(view->Cut(), view->TargetCut()) << "respawned with a snap to the lab's health";
        EXPECT_GT(view->TargetCut(), BastionFortressView::CutFloor);
    }
    EXPECT_EQ(lab->RunningRoutineCount(), 0);
}

// The kill is still in progress when the mode changes. Its respawn must not show game bastions
// among the prototypes, so the rigs stay hidden until mode 0 is entered again, which shows all
// five.
TEST_F(BastionLabTest, AKillOutsideModeZeroStaysDownUntilTheNextVisit) {
    Make();
    Press(Key::K);
    eng.StepFrames(30, 1.0 / 60.0);
    Press(Key::RightArrow);
    eng.StepFrames(4 * 60, 1.0 / 60.0);
    for (auto& rig : lab->GameRigs()) EXPECT_FALSE(rig->ActiveSelf());
    // K outside mode 0 does nothing.
    Press(Key::K);
    EXPECT_EQ(lab->RunningRoutineCount(), 0);
    Press(Key::LeftArrow);
    for (auto& rig : lab->GameRigs()) EXPECT_TRUE(rig->ActiveSelf());
}

TEST_F(BastionLabTest, RebuildRegrowsEveryTierButTheFirst) {
    Make();
    Press(Key::R);
    // Index 0 is tier 1. The others must already report the rebuild when the key press returns.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lab->GameViews()[i]->IsRebuilding(), i > 0) << i;
}

TEST_F(BastionLabTest, SalvosBurstAtTheCrownsAndLandOnTheShip) {
    // Counts loaded objects by name. The comparison adds 0 or 1, and the callback returns false
    // for each object so that the walk carries on to the end.
    auto explosions = [] {
        int n = 0;
        engine::ForEachLoadedObject([&](engine::Object& o) {
            n += o.Name() == "ShipExplosion";
            return false;
        });
        return n;
    };
    Make(2, false);
    Press(Key::Space);
    EXPECT_EQ(explosions(), 0) << "no effect template: nothing";
    // The second half needs a lab with the effect set. Destroying everything also takes the camera
    // and the label, so SetUp has to run again before Make, or the fixture would hold pointers to
    // destroyed objects.
    engine::Engine::DestroyAllObjects();
    eng.Step();
    SetUp();
    Make();
    Press(Key::RightArrow);
    engine::InputScript::Next().KeyDown(Key::Space);
    eng.Step();
    // One burst per bastion on the very frame of the key press, here with the vortex prototypes
    // shown.
    EXPECT_EQ(explosions(), 5);
    eng.StepFrames(30, 1.0 / 60.0);
    // Half a second later five hits have been added while the first five effects are still loaded,
    // hence ten. An effect that lives for less than that would change this count.
    EXPECT_EQ(explosions(), 10);
}

}  // namespace
