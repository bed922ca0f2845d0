// The usable rect, its canvas margins, the safe-area fitter and bleed, and side panels.
#include <gtest/gtest.h>

#include "ui/ScreenInsets.h"
#include "ui/SidePanel.h"
#include "ui/UiInputPriority.h"
#include "ui/tests/UiFixture.h"

namespace {

using engine::ui::Rect;
using QELT::UI::CanvasInsets;
using QELT::UI::ScreenInsets;
using QELT::UI::SidePanel;

class ScreenInsetsTest : public QELT::UI::Testing::UiFixture {};

// On a phone each side keeps at least 2% of the longer screen side as a margin, 0.02 * 2400 = 48,
// and a larger safe-area inset replaces the margin instead of adding to it. Height and vertical
// position come from the safe area alone. A desktop gets its safe area unchanged.
TEST_F(ScreenInsetsTest, UsableRectOnPhoneAndDesktopShapes) {
    struct Case {
        const char* what;
        int w, h;
        // Rectangles are x, y, width and height, so a notch of 80 on a 2400 wide screen is (80, 0,
        // 2320, 1080).
        Rect safe;
        bool mobile;
        Rect expected;
    };
    // The notch row runs from max(80, 48) = 80 to min(2400, 2352) = 2352, a width of 2272. In the
    // last two rows the right edge falls left of the left one, 30 against 48 and 2352 against
    // 2380; the width is then 0 and never negative.
    const Case cases[] = {
        {"desktop full screen", 1920, 1080, Rect(0, 0, 1920, 1080), false, Rect(0, 0, 1920, 1080)},
        {"desktop keeps its safe area", 2400, 1080, Rect(80, 0, 2320, 1080), false, Rect(80, 0, 2320, 1080)},
        {"phone with a notch on the left", 2400, 1080, Rect(80, 0, 2320, 1080), true, Rect(80, 0, 2272, 1080)},
        {"phone without notch: both margins", 2400, 1080, Rect(0, 0, 2400, 1080), true, Rect(48, 0, 2304, 1080)},
        {"portrait phone: margin of the longer side", 1080, 2400, Rect(0, 100, 1080, 2200), true,
         Rect(48, 100, 984, 2200)},
        {"safe area narrower than the margins", 2400, 1080, Rect(0, 0, 30, 1080), true, Rect(48, 0, 0, 1080)},
        {"safe area inside the right margin", 2400, 1080, Rect(2380, 0, 20, 1080), true, Rect(2380, 0, 0, 1080)},
    };
    for (const Case& c : cases) {
        // All three values are set for every row, so nothing carries over from the row before.
        engine::Device::SetMobile(c.mobile);
        engine::ui::Screen::SetSize(c.w, c.h);
        engine::ui::Screen::SetSafeArea(c.safe);
        const Rect got = ScreenInsets::UsableRectPixels();
        EXPECT_EQ(got, c.expected) << c.what << ": " << got.x << "," << got.y << " " << got.width << "x" << got.height;
        EXPECT_GE(got.width, 0.0f) << c.what;
    }
}

TEST_F(ScreenInsetsTest, InsetsInCanvasUnits) {
    // The insets are listed as left, bottom, right, top. Here the right one is 2400 - 2352 = 48
    // and the top one 1080 - 1020 = 60; a canvas factor of 2 halves all four.
    Phone(2400, 1080, Rect(80, 20, 2320, 1000));  // usable 80..2352 x 20..1020
    const std::pair<float, CanvasInsets> cases[] = {
        {1.0f, {80, 20, 48, 60}},
        {2.0f, {40, 10, 24, 30}},
        {0.0f, {80, 20, 48, 60}},  // a factor that is not positive counts as 1
        {-3.0f, {80, 20, 48, 60}},
    };
    for (const auto& [scale, expected] : cases) EXPECT_EQ(ScreenInsets::InsetsForScale(scale), expected) << scale;
    // Without a canvas the factor counts as 1.
    EXPECT_EQ(ScreenInsets::InsetsInCanvasUnits(nullptr), (CanvasInsets{80, 20, 48, 60}));
}

// The fitter turns the usable rect into anchors, as fractions of the screen, and leaves the
// offsets at zero, so the anchors alone decide the element's size.
TEST_F(ScreenInsetsTest, FitterFollowsTheUsableRectAndIgnoresAnEmptyScreen) {
    engine::Object* canvas = MakeCanvas("Canvas");
    engine::Object* safe = engine::ui::CreateUiObject("SafeArea", canvas);
    auto* rect = engine::ui::RectTransform::Of(*safe);
    safe->AddComponent<QELT::UI::SafeAreaFitter>();
    EXPECT_EQ(rect->AnchorMin(), (engine::Vector2{0, 0}));
    EXPECT_EQ(rect->AnchorMax(), (engine::Vector2{1, 1}));

    Phone(2400, 1000, Rect(0, 100, 2400, 900));
    eng.Step();
    EXPECT_FLOAT_EQ(rect->AnchorMin().x, 48.0f / 2400.0f);
    // The safe area starts 100 pixels up on a screen 1000 high, hence 0.1.
    EXPECT_FLOAT_EQ(rect->AnchorMin().y, 0.1f);
    EXPECT_FLOAT_EQ(rect->AnchorMax().x, 2352.0f / 2400.0f);
    EXPECT_FLOAT_EQ(rect->AnchorMax().y, 1.0f);
    EXPECT_EQ(rect->OffsetMin(), (engine::Vector2{0, 0}));

    const engine::Vector2 before = rect->AnchorMin();
    // A size of zero gives no fraction to compute, so the last good anchors must stay.
    engine::ui::Screen::SetSize(0, 0);  // minimised
    eng.Step();
    EXPECT_EQ(rect->AnchorMin(), before);
}

// Each chosen side moves out by its inset and the content moves in by the same amount, so the
// background reaches the screen edge while the content stays in place. On the right, 10 + 48 = 58
// for the background and -5 - 48 = -53 for the content.
TEST_F(ScreenInsetsTest, BleedGrowsOverTheChosenMarginsAndKeepsItsContent) {
    Phone(2400, 1080, Rect(0, 0, 2400, 1080));  // insets 48 left and right at factor 1
    engine::Object* canvas = engine::ui::CreateUiObject("Canvas", nullptr);
    canvas->AddComponent<engine::ui::Canvas>();  // no scaler: factor 1
    eng.Step();
    struct Case {
        bool left, right;
        engine::Vector2 min, max, contentMin, contentMax;
    };
    const Case cases[] = {
        {false, true, {-10, -10}, {58, 10}, {5, 5}, {-53, -5}},
        {true, true, {-58, -10}, {58, 10}, {53, 5}, {-53, -5}},
    };
    for (const Case& c : cases) {
        engine::Object* bg = engine::ui::CreateUiObject("Background", canvas);
        auto* rect = engine::ui::RectTransform::Of(*bg);
        rect->SetOffsetMin({-10, -10});
        rect->SetOffsetMax({10, 10});
        engine::Object* inner = engine::ui::CreateUiObject("Content", bg);
        auto* content = engine::ui::RectTransform::Of(*inner);
        content->SetOffsetMin({5, 5});
        content->SetOffsetMax({-5, -5});
        // Switched off while the component is added and its fields are set, because it does its
        // work on enabling and would otherwise run with default sides and no content.
        bg->SetActive(false);
        auto* bleed = bg->AddComponent<QELT::UI::SafeAreaBleed>();
        bleed->content = content;
        bleed->left = c.left;
        bleed->right = c.right;
        bg->SetActive(true);
        EXPECT_EQ(rect->OffsetMin(), c.min) << c.left;
        EXPECT_EQ(rect->OffsetMax(), c.max) << c.left;
        EXPECT_EQ(content->OffsetMin(), c.contentMin) << c.left;
        EXPECT_EQ(content->OffsetMax(), c.contentMax) << c.left;
        // The growth must be counted from the original offsets; adding it again each frame would
        // give 106 on the right.
        eng.Step();  // nothing changed: nothing moves
        EXPECT_EQ(rect->OffsetMax(), c.max);
    }
}

// A stand-alone priority zone that claims the points inside its rectangle.
struct Joystick : engine::ui::ICanvasRaycastFilter {
    Rect zone;
    bool IsRaycastLocationValid(engine::Vector2 p) const override { return zone.Contains(p); }
};

// Along x the calendar spans 0 to 400, the missions 200 to 600 and the far panel 1200 to 1600, all
// at the same height. Only the first two meet, so opening the missions must ask the calendar alone
// to close.
TEST_F(ScreenInsetsTest, NewestSidePanelClosesTheOnesItCoversAfterItsFirstPass) {
    engine::Object* canvas = MakeCanvas("Canvas");
    eng.Step();
    const auto panelAt = [&](const char* name, float x) {
        engine::Object* o = engine::ui::CreateUiObject(name, canvas);
        auto* rect = engine::ui::RectTransform::Of(*o);
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition({x, 100});
        rect->SetSizeDelta({400, 600});
        // The panel is added to an inactive object, so that it counts as opened only when the test
        // activates it.
        o->SetActive(false);
        o->AddComponent<SidePanel>();
        return o;
    };
    engine::Object* calendar = panelAt("Calendar", 0);
    engine::Object* missions = panelAt("Missions", 200);  // overlaps the calendar
    engine::Object* far = panelAt("Far", 1200);           // overlaps neither
    int calendarClosed = 0, farClosed = 0, changed = 0;
    calendar->GetComponent<SidePanel>()->CloseRequested.Subscribe([&] { ++calendarClosed; });
    far->GetComponent<SidePanel>()->CloseRequested.Subscribe([&] { ++farClosed; });
    SidePanel::Changed().Subscribe([&] { ++changed; });

    engine::Object* probe = engine::ui::CreateUiObject("Probe", canvas);
    auto* probeRect = engine::ui::RectTransform::Of(*probe);
    probeRect->SetAnchors({0, 0}, {0, 0});
    probeRect->SetPivot({0, 0});
    probeRect->SetAnchoredPosition({50, 150});
    probeRect->SetSizeDelta({10, 10});

    calendar->SetActive(true);
    far->SetActive(true);
    EXPECT_FALSE(SidePanel::AnyOverlaps(probeRect));  // pending until its first pass
    eng.Step();
    EXPECT_TRUE(SidePanel::AnyOverlaps(probeRect));
    EXPECT_EQ(changed, 2);

    missions->SetActive(true);
    // Nothing is decided on activation; the overlap is checked in the panel's first pass, on the
    // next frame.
    EXPECT_EQ(calendarClosed, 0);
    eng.Step();
    EXPECT_EQ(calendarClosed, 1);
    EXPECT_EQ(farClosed, 0);
    eng.Step();
    // The event only asks. Nobody closes the calendar here, so both panels still overlap, and the
    // request must not come again every frame.
    EXPECT_EQ(calendarClosed, 1);
    EXPECT_FALSE(SidePanel::AnyOverlaps(nullptr));

    // Touching edges do not overlap.
    probeRect->SetAnchoredPosition({-10, 150});
    // The probe now spans -10 to 0 and shares just the line x = 0 with the calendar.
    EXPECT_FALSE(SidePanel::AnyOverlaps(probeRect));

    // A priority zone keeps its points from the panel.
    Joystick stick;
    stick.zone = Rect(0, 0, 300, 300);
    const SidePanel* panel = calendar->GetComponent<SidePanel>();
    EXPECT_TRUE(panel->IsRaycastLocationValid({100, 100}));
    QELT::UI::UiInputPriority::Register(&stick);
    // A second registration of the same zone adds no entry, so the single Unregister below removes
    // it completely.
    QELT::UI::UiInputPriority::Register(&stick);
    EXPECT_EQ(QELT::UI::UiInputPriority::Zones().size(), 1u);
    EXPECT_FALSE(panel->IsRaycastLocationValid({100, 100}));
    // This point lies outside the zone's 300 by 300 square, so the panel still takes it.
    EXPECT_TRUE(panel->IsRaycastLocationValid({400, 100}));
    // The registry holds the address of a local object, so the zone has to be taken out before the
    // test returns.
    QELT::UI::UiInputPriority::Unregister(&stick);
    EXPECT_FALSE(QELT::UI::UiInputPriority::Claims({100, 100}));
    EXPECT_TRUE(panel->IsRaycastLocationValid({100, 100}));
    // The event belongs to the class and its handler refers to a local counter, so it is cleared
    // before that counter goes out of scope.
    SidePanel::Changed().Clear();
}

}  // namespace
