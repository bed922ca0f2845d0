// The tutorial guide from the program's template: which beat it shows, where
// its bubble, tail and ring go, its appear animation and done flash on the fake
// clock, the first battle's external step and its sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/GuidanceTemplates.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/device/OnScreenKeyboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "guidance/GuidanceSession.h"
#include "guidance/TutorialAnchor.h"
#include "guidance/TutorialGuide.h"
#include "input/mobile/SoftKeyboardArea.h"
#include "state/LocalMissionCache.h"
#include "testing/SoundRig.h"
#include "ui/Loc.h"

namespace {

using engine::Vector2;
using engine::ui::Rect;
using QELT::Guidance::GuidanceSession;
using QELT::Guidance::TutorialAnchor;
using QELT::Guidance::TutorialBeat;
using QELT::Guidance::TutorialBeatCondition;
using QELT::Guidance::TutorialBubbleSide;
using QELT::Guidance::TutorialGuide;
using QELT::Guidance::TutorialScript;
using QELT::Guidance::TutorialStepScript;
using QELT::State::LocalMissionCache;
using Side = TutorialBubbleSide;

constexpr float W = 1920.0f, H = 1080.0f;  // the driver's screen

// An empty anchor id makes a docked beat, one that points at no element; the tests use it for the
// bubble at the top of the screen.
TutorialBeat Beat(std::string anchor, Side side = Side::Auto, std::string text = "tutorial.beat.sail") {
    TutorialBeat beat;
    beat.anchorId = std::move(anchor);
    beat.textKey = std::move(text);
    beat.side = side;
    return beat;
}

// The hint key is what selects the step in the guide's script. Stage 1 of 3 is where the "step
// 1/3" in the expected headers comes from, and current and target feed the progress line.
QELT::Network::Packets::MissionEntry TutorialMission(std::string hintKey, std::int64_t current = 0,
                                                     std::int64_t target = 1, std::int32_t id = 1) {
    QELT::Network::Packets::MissionEntry e;
    e.MissionId = id;
    e.Period = 4;
    e.HintKey = std::move(hintKey);
    e.Current = current;
    e.Target = target;
    e.Stage = 1;
    e.StageCount = 3;
    return e;
}

class GuideTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    QELT::Testing::SoundRig sound;  // after the engine
    engine::ui::UiTestDriver driver{eng};
    // Copied before SetUp replaces IsInWorld. TearDown puts the copy back, because the replacement
    // captures this fixture and would outlive it in the shared session.
    GuidanceSession saved = GuidanceSession::Current();
    bool inWorld = true;
    TutorialGuide* guide = nullptr;
    engine::Object* hud = nullptr;

    void SetUp() override {
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        QELT::Content::RegisterAllTemplates();
        QELT::Mobile::SoftKeyboardArea::ResetForTests();
        GuidanceSession::Current().IsInWorld = [this] { return inWorld; };
        // The external step and the mission list are static state that outlives a test, so both
        // are emptied here as well as in TearDown; a leftover step would take the bubble over.
        TutorialGuide::ClearExternalStep();
        LocalMissionCache::Reset();
        QELT::Content::BuildTutorialGuide();
        guide = engine::FindFirstObjectOfType<TutorialGuide>();
        ASSERT_NE(guide, nullptr);
        hud = engine::ui::CreateUiObject("Hud", nullptr);
        // Order 100 keeps the HUD under the guide's own canvas at 320, so pointing at a HUD
        // element does not have to raise the guide.
        hud->AddComponent<engine::ui::Canvas>()->SetSortingOrder(100);
        driver.Frame();
    }
    void TearDown() override {
        GuidanceSession::Current() = saved;
        TutorialGuide::ClearExternalStep();
        LocalMissionCache::Reset();
        engine::OnScreenKeyboard::SetShown(false);
    }

    // One step "t.step" with these beats, made current through the mission list.
    void Script(std::vector<TutorialBeat> beats, bool showProgress = false,
                QELT::Network::Packets::MissionEntry mission = TutorialMission("t.step")) {
        auto script = std::make_shared<TutorialScript>();
        script->steps.push_back(TutorialStepScript{"t.step", showProgress, std::move(beats)});
        guide->script = script;
        LocalMissionCache::Apply(1, 1, {std::move(mission)});
    }
    // An element of the HUD with its centre at a screen point.
    TutorialAnchor* Element(const char* id, Vector2 centre, Vector2 size = {80, 40}, bool pulse = true) {
        engine::Object* o = engine::ui::CreateUiObject(id, hud);
        auto* rt = o->GetComponent<engine::ui::RectTransform>();
        rt->SetSizeDelta(size);
        // Screen points count from the bottom left corner, anchored positions from the centre of
        // the parent. The screen centre {960, 540} becomes {0, 0}, and {400, 500} becomes {-560,
        // -40}.
        rt->SetAnchoredPosition({centre.x - W / 2, centre.y - H / 2});
        return TutorialAnchor::Ensure(o, id, pulse);
    }
    // Moves the fake clock by dt seconds and runs one frame. With 0 the guide is updated while its
    // animations stand still.
    void Frame(double dt = 1.0 / 60.0) { eng.Step(dt); }
    engine::ui::RectTransform* Bubble() { return guide->bubble.Get(); }
    bool BubbleShown() { return Bubble()->GetObject().ActiveSelf(); }
    Vector2 BubbleAt() { return Bubble()->AnchoredPosition(); }
    Vector2 Half() { return Bubble()->SizeDelta() * 0.5f; }
    Vector2 TailAt() { return guide->tail->AnchoredPosition(); }
    bool RingShown() { return guide->pulse->GetObject().ActiveSelf(); }
    std::string Body() { return guide->bodyText->GetText(); }
};

struct PickCase {
    const char* name;
    std::vector<TutorialBeat> beats;
    bool bPending;
    int expected;
};

TEST_F(GuideTest, TheFirstPendingBeatWinsElseTheLastEligibleOne) {
    Element("a", {400, 500});
    TutorialAnchor* b = Element("b", {1200, 500});
    bool pending = false;
    // The provider reads the local by reference, so each case switches b between pending and not
    // pending without building the anchor again. The anchor a has no provider and counts as not
    // pending.
    b->PendingProvider = [&] { return pending; };
    TutorialBeat inHaven = Beat("");
    inHaven.condition = TutorialBeatCondition::InSafeHaven;
    TutorialBeat outOfHaven = Beat("");
    outOfHaven.condition = TutorialBeatCondition::NotInSafeHaven;
    // The expected number is the index in the beats, or -1 for no bubble. In the last case indices
    // 1 and 3 need a safe haven and fail, so index 2, the last one still eligible, wins over the
    // visible a at 0.
    const std::vector<PickCase> cases = {
        {"both visible: the later one", {Beat("a"), Beat("b")}, false, 1},
        {"an anchor off screen is skipped", {Beat("a"), Beat("gone")}, false, 0},
        {"a pending anchor wins at once", {Beat("b"), Beat("a")}, true, 0},
        {"not pending: the last", {Beat("b"), Beat("a")}, false, 1},
        {"a docked beat after visible ones wins", {Beat("a"), Beat("b"), Beat("")}, false, 2},
        {"a pending beat still beats a later docked one", {Beat("a"), Beat("b"), Beat("")}, true, 1},
        {"nothing eligible", {Beat("gone"), Beat("missing")}, false, -1},
        {"no map loader: safe-haven beats fail, the others hold", {Beat("a"), inHaven, outOfHaven, inHaven}, false, 2},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        pending = c.bPending;
        Script(c.beats);
        Frame();
        Frame(1.0);  // past any done flash of the previous case
        EXPECT_EQ(guide->BeatIndex(), c.expected);
        EXPECT_EQ(BubbleShown(), c.expected >= 0);
        // Emptying the list takes the bubble down, which may start a done flash of its own; the
        // long frame lets it run out before the next case.
        LocalMissionCache::Reset();
        Frame(1.0);
    }
}

struct PlaceCase {
    const char* name;
    Vector2 target;  // screen centre of an 80 x 40 element
    Side side;
    int candidate;   // 0 below, 1 above, 2 left, 3 right
};

TEST_F(GuideTest, TheBubbleTakesTheFirstCandidateThatFitsAndItsTailPointsBack) {
    // Why the fallbacks happen, with a 14 pixel gap beside the element: at height 40 the space
    // below ends up 6 pixels high; at 1050 a bubble above would start at 1084, over the top edge
    // of 1080; at x 300 the left side has 246 pixels up to the screen edge, less the margin of 10,
    // which is too narrow for the bubble.
    const std::vector<PlaceCase> cases = {
        {"auto: below", {960, 540}, Side::Auto, 0},
        {"below at the bottom does not fit: above", {960, 40}, Side::Below, 1},
        {"above", {960, 540}, Side::Above, 1},
        {"above at the top: the swapped order goes on with below", {960, 1050}, Side::Above, 0},
        {"left", {960, 540}, Side::Left, 2},
        {"left near the left edge: above is next", {300, 540}, Side::Left, 1},
        {"right", {960, 540}, Side::Right, 3},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's element goes away first, so that two anchors do not answer to the id
        // "t".
        for (std::size_t i = 0; i < hud->ChildCount(); ++i) engine::Destroy(hud->GetChild(i));
        Element("t", c.target);
        Script({Beat("t", c.side)});
        // The long frame outlasts both a done flash and the appear animation, so the next one
        // shows the bubble settled at full scale.
        Frame(1.0);
        Frame();
        ASSERT_TRUE(BubbleShown());
        const Vector2 half = Half();
        const Vector2 cl{c.target.x - W / 2, c.target.y - H / 2};  // target centre in the guide's space
        // Half the element (40 by 20), then the 14 pixel gap, then half the bubble. For a target
        // in the screen centre the bubble below is centred at y = -(34 + half.y). The bubble's
        // size is read from the guide, as it is not fixed here.
        const Vector2 expected[4] = {{cl.x, cl.y - 20 - 14 - half.y},
                                     {cl.x, cl.y + 20 + 14 + half.y},
                                     {cl.x - 40 - 14 - half.x, cl.y},
                                     {cl.x + 40 + 14 + half.x, cl.y}};
        const Vector2 at = BubbleAt();
        EXPECT_NEAR(at.x, expected[c.candidate].x, 0.01f);
        EXPECT_NEAR(at.y, expected[c.candidate].y, 0.01f);
        const Vector2 tail = TailAt();
        // The tail's position is relative to the bubble's centre and lies on the edge that faces
        // the element: the top edge for a bubble below, the bottom edge for one above, the right
        // edge for one on the left.
        if (c.candidate < 2) {
            EXPECT_NEAR(tail.y, c.candidate == 0 ? half.y : -half.y, 0.01f);
            EXPECT_NEAR(tail.x, 0.0f, 0.01f);
        } else {
            EXPECT_NEAR(tail.x, c.candidate == 2 ? half.x : -half.x, 0.01f);
        }
        EXPECT_TRUE(RingShown());
        // The ring takes the size of the element itself, not of the bubble.
        EXPECT_EQ(guide->pulse->GetComponent<engine::ui::RectTransform>()->SizeDelta(), (Vector2{80, 40}));
        LocalMissionCache::Reset();
        Frame(1.0);
    }
}

TEST_F(GuideTest, ClampedBubblesKeepTheMarginAndTheTailStaysOnTheBubble) {
    // Left of an element at the left edge when nothing fits: an avoid region over
    // the whole screen leaves no room on any side, so the left placement is clamped.
    TutorialAnchor* t = Element("t", {20, 540});
    engine::Object* panel = engine::ui::CreateUiObject("Panel", hud);
    panel->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({W, H});
    t->BubbleAvoid = panel->GetComponent<engine::ui::RectTransform>();
    Script({Beat("t", Side::Left)});
    Frame();
    const Vector2 half = Half();
    // The left edge of the bubble stops 10 pixels inside the screen, at -950 in the guide's space,
    // so its centre is half a width further right.
    EXPECT_NEAR(BubbleAt().x, -W / 2 + 10 + half.x, 0.01f);
    EXPECT_NEAR(BubbleAt().y, 0.0f, 0.01f);
    // Facing right (candidate 2): on the right edge, its height clamped to the bubble.
    EXPECT_NEAR(TailAt().x, half.x, 0.01f);
    EXPECT_NEAR(TailAt().y, 0.0f, 0.01f);

    // Below an element near the left edge: the bubble is clamped right, the tail
    // goes as far left as the bubble's corner allows.
    LocalMissionCache::Reset();
    Frame(1.0);
    for (std::size_t i = 0; i < hud->ChildCount(); ++i) engine::Destroy(hud->GetChild(i));
    Element("t", {12, 540}, {20, 20});
    Script({Beat("t", Side::Below)});
    Frame(1.0);
    Frame();
    EXPECT_NEAR(BubbleAt().x, -W / 2 + 10 + Half().x, 0.01f);
    // The element's centre is at -948 and the bubble's left edge at -950, so a tail straight above
    // the element would stand 2 pixels from the corner. It is held at 18 pixels from it instead,
    // which keeps it on the bubble's edge.
    EXPECT_NEAR(TailAt().x, 18.0f - Half().x, 0.01f);
}

TEST_F(GuideTest, TheSoftKeyboardRaisesTheBottomAndADockedBubbleSitsAtTheTop) {
    // The element spans y 230 to 270. Below it the bubble starts at 216 and has room down to the
    // screen's bottom, but none once the keyboard covers the lowest 300 pixels.
    Element("t", {960, 250});
    Script({Beat("t", Side::Below)});
    Frame();
    EXPECT_LT(BubbleAt().y, 250 - H / 2);  // below fits
    // A focused text field with the keyboard over the lowest 300 pixels.
    engine::Object* fieldObject = engine::ui::CreateUiObject("Field", hud);
    fieldObject->AddComponent<engine::ui::Image>();
    auto* field = fieldObject->AddComponent<engine::ui::InputField>();
    driver.Events().SetSelected(&field->GetObject());
    ASSERT_TRUE(field->IsFocused());
    engine::OnScreenKeyboard::SetShown(true, {0, 0, static_cast<int>(W), 300});
    // The keyboard area takes in the new height during a frame, which the assertion confirms; the
    // guide then gets two more frames to move its bubble.
    Frame();
    ASSERT_GT(QELT::Mobile::SoftKeyboardArea::HeightPx(), 0.0f);
    Frame();
    Frame();
    EXPECT_GT(BubbleAt().y, 250 - H / 2);  // the keyboard's top is the bottom now: above
    engine::OnScreenKeyboard::SetShown(false);

    LocalMissionCache::Reset();
    Frame(1.0);
    // The docked beat is last and nothing is pending, so it wins over the visible "t". Without an
    // anchor there is nothing to point at: no ring, no tail.
    Script({Beat("t"), Beat("")});
    Frame();
    EXPECT_EQ(guide->BeatIndex(), 1);
    EXPECT_NEAR(BubbleAt().x, 0.0f, 0.01f);
    // The top of a docked bubble lies 120 pixels under the top edge of the screen.
    EXPECT_NEAR(BubbleAt().y, H / 2 - 120 - Half().y, 0.01f);
    EXPECT_FALSE(RingShown());
    EXPECT_FALSE(guide->tail->GetObject().ActiveSelf());
    EXPECT_EQ(guide->PointedAnchor(), nullptr);
}

TEST_F(GuideTest, ABeatAppearsOverPointEighteenAndAStepChangeFlashesDone) {
    Element("t", {960, 540});
    Script({Beat("t")});
    // No time passes, so this shows the very start of the animation: transparent and at 0.92 of
    // full size.
    Frame(0.0);
    auto* group = guide->bubbleGroup.Get();
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(Bubble()->GetObject().LocalScale().x, 0.92f);
    Frame(0.09);
    // Half of the 0.18 seconds gives 0.75 and not 0.5, because the fade eases out: 1 - (1 - 0.5)²
    // = 0.75.
    EXPECT_NEAR(group->Alpha(), 0.75f, 1e-4);
    Frame(0.09);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Bubble()->GetObject().LocalScale().x, 1.0f);
    EXPECT_EQ(Body(), "Click on the sea to set a course and sail a short way.");
    EXPECT_EQ(guide->headerText->GetText(), "Tutorial · step 1/3");

    // The mission moves on to a step the script does not know: done, then nothing.
    LocalMissionCache::Apply(1, 1, {TutorialMission("t.other")});
    // The flash begins inside Apply, before any frame; the text and the ring change with the next
    // frame.
    EXPECT_TRUE(guide->IsFlashingDone());
    Frame(0.0);
    EXPECT_EQ(Body(), "Well done!");
    EXPECT_FALSE(RingShown());
    // Passes whether the header is hidden or merely empty during the flash.
    EXPECT_FALSE(guide->headerText->GetObject().ActiveInHierarchy() && !guide->headerText->GetText().empty());
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    Frame(0.45);
    EXPECT_NEAR(group->Alpha(), 1.0f, 1e-4);
    // The values fit a flash of 0.9 seconds with r as the share left. After 0.45 seconds r is 0.5
    // and the bubble is still opaque; after 0.675 it is 0.25 and half faded; at 0.925 the flash is
    // over.
    Frame(0.225);  // r = 0.25
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-3);
    EXPECT_NEAR(Bubble()->GetObject().LocalScale().x, 1.06f, 1e-3);
    Frame(0.25);
    EXPECT_FALSE(guide->IsFlashingDone());
    EXPECT_FALSE(BubbleShown());

    // No flash when no bubble was up; none for the same key again.
    LocalMissionCache::Reset();
    EXPECT_FALSE(guide->IsFlashingDone());
    // Out of the world nothing shows, whatever the mission list.
    inWorld = false;
    Script({Beat("t")});
    Frame();
    EXPECT_FALSE(BubbleShown());
}

TEST_F(GuideTest, ProgressShowsOnlyAboveOneAndFollowsTheCounter) {
    Element("t", {960, 540});
    // The step asks for progress, but a target of 1 has no counter worth showing, so the line
    // stays hidden.
    Script({Beat("t")}, true, TutorialMission("t.step", 0, 1));
    Frame();
    EXPECT_FALSE(guide->progressText->GetObject().ActiveSelf());
    LocalMissionCache::Apply(1, 1, {TutorialMission("t.step", 2, 5)});
    Frame();
    ASSERT_TRUE(guide->progressText->GetObject().ActiveSelf());
    EXPECT_EQ(guide->progressText->GetText(), "Progress: 2/5");
    // The signature joins the step key, the index of the beat and the progress text, so it differs
    // when the counter moves though the step stays the same.
    EXPECT_EQ(guide->RenderedSignature(), "t.step|0|Progress: 2/5");
    LocalMissionCache::Apply(1, 1, {TutorialMission("t.step", 3, 5)});
    Frame();
    EXPECT_EQ(guide->progressText->GetText(), "Progress: 3/5");
    EXPECT_FALSE(guide->IsFlashingDone());  // the same step
    // The locale changes: the visible beat is rendered again in the next frame.
    ASSERT_TRUE(engine::Localisation::Instance().SetSelectedLocale("pl"));
    Frame();
    EXPECT_EQ(guide->progressText->GetText(), "Postęp: 3/5");
    EXPECT_EQ(Body(), "Kliknij w morze, aby wyznaczyć kurs i przepłynąć kawałek.");
    // TearDown does not put the locale back, so the test does it here.
    engine::Localisation::Instance().SetSelectedLocale("en");
}

TEST_F(GuideTest, TheExternalStepTakesOverPlaysItsSoundOncePerKeyAndFallsBack) {
    auto script = std::make_shared<TutorialScript>(TutorialScript::Authored());
    guide->script = script;
    // The mission to fall back on. While an external step is set, its own text and header are
    // shown in place of this one.
    LocalMissionCache::Apply(1, 1, {TutorialMission("tutorial.step.map")});
    inWorld = false;  // the first battle runs before the world
    TutorialGuide::ShowExternalStep("prologue.step.sail", 1, 13);
    // The second call repeats the same key and must stay silent, so the expected list holds one
    // sound.
    TutorialGuide::ShowExternalStep("prologue.step.sail", 1, 13);
    Frame();
    EXPECT_EQ(sound.Played(), std::vector<QELT::Audio::SfxId>{QELT::Audio::SfxId::TutorialStep});
    // An external step shows although the player is not in the world; a mission's bubble would
    // stay hidden here.
    ASSERT_TRUE(BubbleShown());
    EXPECT_EQ(guide->headerText->GetText(), "Baptism of Fire · step 1/13");
    EXPECT_EQ(Body(), "Click on the sea to set a course and sail a short way.");
    EXPECT_FALSE(guide->helpButton->GetObject().ActiveSelf());
    // Only the number changes: the header follows, no sound, no flash.
    TutorialGuide::ShowExternalStep("prologue.step.sail", 2, 13);
    EXPECT_FALSE(guide->IsFlashingDone());
    Frame();
    EXPECT_EQ(guide->headerText->GetText(), "Baptism of Fire · step 2/13");
    EXPECT_EQ(sound.Played().size(), 1u);
    // A new key: its sound and the done flash.
    TutorialGuide::ShowExternalStep("prologue.step.ib_score", 13, 13);
    // Sound and flash both start in the call itself, with no frame needed. The new text has to
    // wait until the flash is over.
    EXPECT_EQ(sound.Played().size(), 2u);
    EXPECT_TRUE(guide->IsFlashingDone());
    Frame(1.0);
    Frame();
    EXPECT_EQ(Body(), "The battle is on! Watch the score at the top.");
    // Cleared: back to the mission, hidden outside the world, shown in it.
    TutorialGuide::ClearExternalStep();
    EXPECT_FALSE(TutorialGuide::HasExternal());
    Frame(1.0);
    EXPECT_FALSE(BubbleShown());
    inWorld = true;
    Frame();
    ASSERT_TRUE(BubbleShown());
    EXPECT_EQ(Body(), "Open the sea chart to see where you can sail.");
    EXPECT_TRUE(guide->helpButton->GetObject().ActiveSelf());
}

TEST_F(GuideTest, TheGuideRisesAboveTheCanvasOfItsAnchor) {
    engine::Object* modal = engine::ui::CreateUiObject("Modal", nullptr);
    modal->AddComponent<engine::ui::Canvas>()->SetSortingOrder(400);
    engine::Object* button = engine::ui::CreateUiObject("Button", modal);
    button->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({80, 40});
    TutorialAnchor::Ensure(button, "m", true);
    Element("h", {300, 300});
    auto* canvas = guide->GetObject().GetComponentInParent<engine::ui::Canvas>()->RootCanvas();
    Script({Beat("m")});
    Frame();
    // One above the modal's 400. An anchor on a lower canvas leaves the guide at its own 320, so
    // its order is the greater of 320 and the anchor's canvas plus one.
    EXPECT_EQ(canvas->SortingOrder(), 401);
    Script({Beat("h")});
    Frame(1.0);
    Frame();
    EXPECT_EQ(canvas->SortingOrder(), 320);  // the HUD is below the Tutorial layer
    LocalMissionCache::Reset();
    Frame(1.0);
    EXPECT_EQ(canvas->SortingOrder(), 320);
}

}  // namespace
