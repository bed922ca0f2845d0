// The mobile layout components on an overlay canvas of 1000 x 800 pixels:
// placement inside the safe area, docking above the on-screen keyboard with
// its Applied notices and fitting, the desktop leaving everything as authored,
// touch margins, and fitting and centring between HUD guides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/device/Device.h"
#include "engine/device/OnScreenKeyboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "hud/HudRestriction.h"
#include "hud/SkillIconState.h"
#include "input/GuideFitHeight.h"
#include "input/mobile/PlatformLayout.h"
#include "input/mobile/SoftKeyboardArea.h"
#include "ui/ScreenInsets.h"

namespace {

using engine::Vector2;
using engine::ui::RectTransform;
using QELT::Hud::HudGuide;
using QELT::Hud::HudGuideId;
using QELT::Input::GuideCenterY;
using QELT::Input::GuideFitHeight;
using QELT::Mobile::PlatformLayout;
using QELT::Mobile::SoftKeyboardArea;

// Places elements on a canvas whose units equal screen pixels, so expected positions can be worked
// out directly from 1000 x 800. Platform builds the event system and canvas for one platform;
// Element adds a rectangle, usually inactive so that components can be configured before
// activation applies them; Keyboard reports the on-screen keyboard to whatever is docked. A frame
// has to run after a keyboard or screen change before positions are read.
class MobileLayoutTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::EventSystem* events = nullptr;

    void SetUp() override { Platform(true); }
    void TearDown() override {
        // Objects are destroyed before the static keyboard, screen and restriction state they were
        // using is reset.
        engine::Engine::DestroyAllObjects();
        SoftKeyboardArea::ResetForTests();
        engine::OnScreenKeyboard::ResetForTests();
        engine::ui::SoftKeyboard::ResetForTests();
        engine::ui::Screen::ResetForTests();
        QELT::Hud::HudRestriction::ResetForTests();
        engine::Device::SetMobile(false);
    }
    // Creates a new event system and canvas on each call, so a test that switches platform must
    // destroy the old objects first.
    void Platform(bool mobile) {
        engine::Device::SetMobile(mobile);
        engine::ui::Screen::SetSize(1000, 800);
        SoftKeyboardArea::ResetForTests();
        events = engine::Object::Create("Events")->AddComponent<engine::ui::EventSystem>();
        canvas = engine::Object::Create("Canvas")->AddComponent<engine::ui::Canvas>();
        eng.Step();
    }
    // An element anchored and pivoted at a point of its parent (the canvas unless given).
    RectTransform* Element(const char* name, Vector2 anchor, Vector2 at, Vector2 size, engine::Object* parent = nullptr,
                           bool active = true) {
        engine::Object* o = engine::ui::CreateUiObject(name, parent ? parent : &canvas->GetObject());
        auto* rect = o->GetComponent<RectTransform>();
        rect->SetAnchors(anchor, anchor);
        // With the pivot at the anchor point, a position of zero puts the matching corner or
        // centre of the element on that of its parent.
        rect->SetPivot(anchor);
        rect->SetAnchoredPosition(at);
        rect->SetSizeDelta(size);
        // Left until last, so an element asked for as inactive can be given its components before
        // it wakes up.
        o->SetActive(active);
        return rect;
    }
    // The keyboard as the engine reports it, for a focused field.
    void Keyboard(float height) {
        static engine::ui::InputField* field = nullptr;
        // The field is made anew whenever the scene has none. The static pointer may outlast the
        // objects of an earlier test, but it is used only right after it has been assigned.
        if (!engine::FindFirstObjectOfType<engine::ui::InputField>()) {
            engine::ui::SoftKeyboard::SetSupported(true);
            field = engine::ui::CreateUiObject("Field", &canvas->GetObject())->AddComponent<engine::ui::InputField>();
            events->SetSelected(&field->GetObject());
        }
        // A height of 0 reports the keyboard as hidden.
        engine::OnScreenKeyboard::SetShown(height > 0.0f, {0, 0, 1000, height});
    }
};

TEST_F(MobileLayoutTest, OnDesktopEverythingStaysAsAuthored) {
    // SetUp has already built a mobile scene, so it is removed and replaced by a desktop one.
    engine::Engine::DestroyAllObjects();
    Platform(false);
    RectTransform* rect = Element("Panel", {0.5f, 0.5f}, {30, 40}, {200, 100}, nullptr, false);
    auto* layout = rect->GetObject().AddComponent<PlatformLayout>();
    // Size, offset and ring all differ from what is authored, so any of them being applied on the
    // desktop would show in the checks below.
    layout->mobileSize = {500, 500};
    auto* offset = rect->GetObject().AddComponent<QELT::Mobile::PlatformOffset>();
    offset->mobileOffsetMin = {5, 5};
    auto* style = rect->GetObject().AddComponent<QELT::Mobile::SkillButtonMobileStyle>();
    auto* frame = rect->GetObject().AddComponent<engine::ui::Image>();
    style->frame = frame;
    style->ring = engine::ui::MakeSprite("Ring", {8, 8});
    rect->GetObject().SetActive(true);
    eng.Step();
    // On the desktop the layout switches itself off, so it takes no part in later frames either.
    EXPECT_FALSE(layout->Enabled());
    EXPECT_FALSE(layout->DocksAboveKeyboard());
    EXPECT_EQ(rect->AnchorMin(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{30, 40}));
    EXPECT_EQ(rect->SizeDelta(), (Vector2{200, 100}));
    EXPECT_EQ(frame->GetSprite(), nullptr);

    struct Case {
        QELT::Mobile::PlatformVisibility::Platform showOn;
        bool mobile;
        bool visible;
    };
    using P = QELT::Mobile::PlatformVisibility::Platform;
    for (const Case& c : {Case{P::PcOnly, false, true}, Case{P::MobileOnly, false, false}, Case{P::PcOnly, true, false},
                          Case{P::MobileOnly, true, true}}) {
        // The platform changes from case to case within one scene; each element decides when it is
        // activated, so the earlier ones do not matter.
        engine::Device::SetMobile(c.mobile);
        RectTransform* e = Element("Shown", {0, 0}, {}, {10, 10}, nullptr, false);
        e->GetObject().AddComponent<QELT::Mobile::PlatformVisibility>()->showOn = c.showOn;
        e->GetObject().SetActive(true);
        EXPECT_EQ(e->GetObject().ActiveSelf(), c.visible) << static_cast<int>(c.showOn) << " mobile " << c.mobile;
    }
}

TEST_F(MobileLayoutTest, DefaultsSitTenUnitsInsideTheTopRightOfTheSafeArea) {
    // The area ends at x 930 and y 760, which leaves 70 pixels on the right and 40 at the top.
    engine::ui::Screen::SetSafeArea({30, 0, 900, 760});  // a notch at the top and the right
    eng.Step();
    RectTransform* rect = Element("Panel", {0.5f, 0.5f}, {0, 0}, {100, 50}, nullptr, false);
    // No field is set, so the defaults alone turn a centred panel into one anchored and pivoted at
    // the top right.
    rect->GetObject().AddComponent<PlatformLayout>();
    rect->GetObject().SetActive(true);
    eng.Step();
    const QELT::UI::CanvasInsets insets = QELT::UI::ScreenInsets::InsetsInCanvasUnits(canvas);
    EXPECT_EQ(rect->AnchorMin(), (Vector2{1, 1}));
    EXPECT_EQ(rect->Pivot(), (Vector2{1, 1}));
    // The 10 units of margin are added to the inset: 10 + 70 puts the panel at x -80, and 10 + 40
    // at y -50.
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, -10.0f - insets.right);
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, -10.0f - insets.top);
    EXPECT_FLOAT_EQ(insets.right, 70.0f);
    EXPECT_FLOAT_EQ(insets.top, 40.0f);
}

TEST_F(MobileLayoutTest, ADockedElementRisesAboveTheKeyboardShrinksToFitAndComesBack) {
    RectTransform* rect = Element("Chat", {0, 0}, {0, 0}, {300, 600}, nullptr, false);
    auto* layout = rect->GetObject().AddComponent<PlatformLayout>();
    layout->mobileAnchor = layout->mobilePivot = {0, 0};
    layout->mobilePosition = {20, 30};
    layout->mobileAboveKeyboard = true;
    layout->mobileFitAboveKeyboard = true;
    int applied = 0;
    // Subscribed before activation so that no notice is missed, whichever pass sends it.
    layout->Applied.Subscribe([&] { ++applied; });
    rect->GetObject().SetActive(true);
    eng.Step();
    EXPECT_TRUE(layout->DocksAboveKeyboard());
    // The phone's side margin (2 % of the longer side) is the left inset; the bottom has none.
    const QELT::UI::CanvasInsets insets = QELT::UI::ScreenInsets::InsetsInCanvasUnits(canvas);
    ASSERT_FLOAT_EQ(insets.left, 20.0f);
    ASSERT_FLOAT_EQ(insets.bottom, 0.0f);
    // The left inset of 20 is added to the authored x of 20; with no bottom inset, y stays 30.
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{40, 30}));
    // The number of notices during start-up is not part of the test, so counting begins from
    // whatever it has reached.
    const int settled = applied;

    struct Case {
        float keyboard;
        float y;       // the larger of the safe-area position and keyboard top + 12
        float height;  // at most 800 - 0 - 12 - y, never below 0, never above the base 600
    };
    // A keyboard of 10 would give 22, below the resting 30, so nothing moves. At 400 the element
    // sits at 412 and 800 - 12 - 412 leaves 376 of its 600. At 790 the room would be -14, so the
    // height stops at 0. The final 0 shows that the base height comes back and is not lost to the
    // shrinking.
    const std::vector<Case> cases = {
        {10.0f, 30.0f, 600.0f},
        {100.0f, 112.0f, 600.0f},
        {400.0f, 412.0f, 376.0f},
        {790.0f, 802.0f, 0.0f},
        {0.0f, 30.0f, 600.0f},
    };
    int expected = settled;
    float last = 0.0f;
    for (const Case& c : cases) {
        Keyboard(c.keyboard);
        eng.Step();
        EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, c.y) << c.keyboard;
        EXPECT_FLOAT_EQ(rect->Size().y, c.height) << c.keyboard;
        EXPECT_FLOAT_EQ(rect->Size().x, 300.0f) << c.keyboard;
        // The previous height is found through the address of the current case, which works
        // because the loop runs by reference. The first case has none before it; there the last
        // keyboard height is still 0, so the base 600 is used and index -1 is never read.
        const bool sizeChanged = c.height != (last == 0.0f ? 600.0f : cases[&c - cases.data() - 1].height);
        // A notice is due when the height changes or the keyboard appears or leaves, and only one
        // if both happen. Going from 10 to 100 moves the element from 30 to 112 but sends none, so
        // the five cases add four.
        if (sizeChanged || (c.keyboard > 0.0f) != (last > 0.0f)) ++expected;
        EXPECT_EQ(applied, expected) << c.keyboard;
        last = c.keyboard;
    }
    // A still keyboard runs no pass.
    eng.Step();
    eng.Step();
    EXPECT_EQ(applied, expected);
}

TEST_F(MobileLayoutTest, TouchTargetsGrowToTheirMinimumHitArea) {
    struct Case {
        bool mobile;
        Vector2 size;
        Vector2 scale;
        engine::Vector4 padding;  // left, bottom, right, top; negative grows
    };
    // Each side grows by half of what is missing, in the element's own units. For 60 x 40 that is
    // (88 - 60) / 2 = 14 and (88 - 40) / 2 = 24. At scale 2 it already covers 120 x 80, so only
    // the height lacks 8, and 4 on each side is 2 before scaling. On the desktop the minimum of 64
    // applies, giving 2 and 12.
    const std::vector<Case> cases = {
        {true, {60, 40}, {1, 1}, {-14, -24, -14, -24}},
        {true, {120, 100}, {1, 1}, {0, 0, 0, 0}},
        {true, {60, 40}, {2, 2}, {0, -2, 0, -2}},
        {false, {60, 40}, {1, 1}, {-2, -12, -2, -12}},
    };
    for (const Case& c : cases) {
        engine::Device::SetMobile(c.mobile);
        RectTransform* rect = Element("Button", {0.5f, 0.5f}, {}, c.size, nullptr, false);
        rect->GetObject().SetLocalScale({c.scale.x, c.scale.y, 1.0f});
        auto* touch = rect->GetObject().AddComponent<QELT::Mobile::TouchSize>();
        touch->mobileMinHitArea = {88, 88};
        touch->minHitArea = {64, 64};
        rect->GetObject().SetActive(true);
        // The element was created without a graphic; the component adds one, as hits need
        // something to land on.
        auto* graphic = rect->GetObject().GetComponent<engine::ui::Graphic>();
        ASSERT_NE(graphic, nullptr) << "a transparent image takes the hits";
        EXPECT_TRUE(graphic->RaycastTarget());
        EXPECT_EQ(graphic->GetColor().a, 0.0f);
        EXPECT_EQ(graphic->RaycastPadding(), c.padding) << c.size.x << " x " << c.size.y << " at " << c.scale.x;
    }
    // A later resize applies the margins again.
    engine::Device::SetMobile(true);
    RectTransform* rect = Element("Grows", {0.5f, 0.5f}, {}, {60, 40});
    rect->GetObject().AddComponent<QELT::Mobile::TouchSize>()->mobileMinHitArea = {88, 88};
    // The element is already active when the component is added, so the minimum set afterwards is
    // applied by hand.
    rect->GetObject().GetComponent<QELT::Mobile::TouchSize>()->ApplyHitArea();
    rect->SetSizeDelta({80, 88});
    eng.Step();
    // 80 wide lacks 8, so 4 on each side; 88 high is enough and the earlier margin of 24 is taken
    // back to 0.
    EXPECT_EQ(rect->GetObject().GetComponent<engine::ui::Graphic>()->RaycastPadding(), (engine::Vector4{-4, 0, -4, 0}));
}

TEST_F(MobileLayoutTest, MobileStyleAndOffsetApplyOnceOnMobile) {
    RectTransform* rect = Element("Skill", {0, 0}, {}, {64, 64}, nullptr, false);
    // Stretched to its parent, so the offsets describe the distances of its edges from the
    // parent's corners.
    rect->SetAnchors({0, 0}, {1, 1});
    auto* offset = rect->GetObject().AddComponent<QELT::Mobile::PlatformOffset>();
    offset->mobileOffsetMin = {4, 6};
    offset->mobileOffsetMax = {-8, 10};
    // Read before activation, because the mobile offsets are added to the authored ones and do not
    // replace them.
    const Vector2 min = rect->OffsetMin(), max = rect->OffsetMax();
    auto* icon = rect->GetObject().AddComponent<QELT::UI::SkillIconState>();
    auto* style = rect->GetObject().AddComponent<QELT::Mobile::SkillButtonMobileStyle>();
    auto* background = Element("Back", {0, 0}, {}, {1, 1}, &rect->GetObject())->GetObject().AddComponent<engine::ui::Image>();
    auto* frame = Element("Frame", {0, 0}, {}, {1, 1}, &rect->GetObject())->GetObject().AddComponent<engine::ui::Image>();
    style->background = background;
    style->frame = frame;
    style->iconState = icon;
    style->disc = engine::ui::MakeSprite("Disc", {8, 8});
    style->ring = engine::ui::MakeSprite("Ring", {8, 8});
    rect->GetObject().SetActive(true);
    EXPECT_EQ(rect->OffsetMin(), (min + Vector2{4, 6}));
    EXPECT_EQ(rect->OffsetMax(), (max + Vector2{-8, 10}));
    EXPECT_EQ(background->GetSprite(), style->disc);
    EXPECT_EQ(frame->GetSprite(), style->ring);
    EXPECT_TRUE(icon->CircleIcon());
    // No tint was set on the style, so the default one is expected.
    EXPECT_EQ(icon->FrameTint(), QELT::Mobile::SkillButtonMobileStyle::DefaultFrameTint);
}

// --- guides ------------------------------------------------------------------------------------

class GuideTest : public MobileLayoutTest {
protected:
    RectTransform* panel = nullptr;
    // Gives a strip with its lower edge at the given height. The components look for a guide by
    // its id, so the shared object name does not matter.
    RectTransform* Guide(HudGuideId id, float yMin, float height) {
        RectTransform* rect = Element("Guide", {0, 0}, {0, yMin}, {200, height});
        rect->GetObject().AddComponent<HudGuide>()->id = id;
        return rect;
    }
    void SetUp() override {
        MobileLayoutTest::SetUp();
        Guide(HudGuideId::Minimap, 600, 150);    // its bottom at 600
        Guide(HudGuideId::Joystick, 50, 100);    // its top at 150
        // Pivoted at mid-height on the right edge, so a later pivot at the top is a change made by
        // the fitting.
        panel = Element("Panel", {1, 0.5f}, {-20, 0}, {240, 200});
    }
};

TEST_F(GuideTest, FitHangsFromTheTopLimitAndKeepsItsMinimumHeight) {
    auto* fit = panel->GetObject().AddComponent<GuideFitHeight>();
    // The default guide ids match neither guide in the scene; without its guides the fit changes
    // nothing and says so.
    EXPECT_FALSE(fit->Fit()) << "no guides";
    EXPECT_EQ(panel->SizeDelta(), (Vector2{240, 200}));

    struct Case {
        float minHeight;
        float top;
        float height;
    };
    // The band runs from 150 + 16 up to 600 - 16: 418 high.
    for (const Case& c : {Case{330, 584, 418}, Case{500, 584, 500}}) {
        fit->topGuideMobile = HudGuideId::Minimap;
        fit->bottomGuideMobile = HudGuideId::Joystick;
        fit->minHeight = c.minHeight;
        EXPECT_TRUE(fit->Fit());
        // The result tells whether anything changed, so a second call on a settled panel must
        // return false.
        EXPECT_FALSE(fit->Fit()) << "nothing left to change";
        const engine::ui::Rect r = GuideFitHeight::ScreenRect(*panel);
        EXPECT_NEAR(r.YMax(), c.top, 1e-3f);
        // A minimum of 330 fits in the band and the panel takes all 418. A minimum of 500 does
        // not, and the minimum wins: the top stays at 584 and the bottom drops to 84, below the
        // band's lower limit of 166.
        EXPECT_NEAR(r.height, c.height, 1e-3f);
        EXPECT_FLOAT_EQ(panel->Pivot().y, 1.0f);
    }
    // Desktop guides are different ones: none here, so nothing changes there.
    engine::Device::SetMobile(false);
    EXPECT_FALSE(fit->Fit());
}

TEST_F(GuideTest, CentringBetweenGuidesAndOnATarget) {
    auto* centre = panel->GetObject().AddComponent<GuideCenterY>();
    centre->topGuideMobile = HudGuideId::Minimap;
    centre->bottomGuideMobile = HudGuideId::Joystick;
    eng.Step();
    engine::ui::Rect r = GuideFitHeight::ScreenRect(*panel);
    // The limits are the same as for fitting, 16 inside each guide, so the centre belongs at 375.
    EXPECT_NEAR((r.YMin() + r.YMax()) / 2.0f, (584.0f + 166.0f) / 2.0f, 0.02f);
    // Taller than the band: the top stays at the upper limit.
    panel->SetSizeDelta({240, 500});
    eng.Step();
    r = GuideFitHeight::ScreenRect(*panel);
    // Centred at 375, a height of 500 would reach up to 625. The top is held at 584 instead and
    // the excess hangs out below, down to 84.
    EXPECT_NEAR(r.YMax(), 584.0f, 0.02f);
    // Switched off so that the panel stays put while the label is aligned to it.
    centre->SetEnabled(false);

    RectTransform* label = Element("Label", {0, 0}, {300, 20}, {50, 30});
    auto* on = label->GetObject().AddComponent<QELT::Mobile::CenterYOn>();
    on->target = panel;
    eng.Step();
    const engine::ui::Rect l = GuideFitHeight::ScreenRect(*label);
    r = GuideFitHeight::ScreenRect(*panel);
    // Compared in screen space, since the label and the panel have different anchors and pivots
    // and their anchored positions cannot be compared directly.
    EXPECT_NEAR(l.Center().y, r.Center().y, 0.02f);
}

}  // namespace
