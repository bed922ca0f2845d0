// The interface scale: steps, the phone cap, settling canvases, the resize handle.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "ui/UiResizeHandle.h"
#include "ui/UiScale.h"
#include "ui/tests/UiFixture.h"

namespace {

using engine::ui::Rect;
using QELT::UI::UiScale;

class UiScaleTest : public QELT::UI::Testing::UiFixture {};

// The ten steps run from 0.6 to 1.5 as 0.6 + 0.1 x index, so index 4 gives 1.0. Indices outside 0
// to 9 take the nearest end: -3 reads as 0 and 42 as 9.
TEST_F(UiScaleTest, StepsAreClamped) {
    const std::pair<int, float> cases[] = {{-3, 0.6f}, {0, 0.6f}, {4, 1.0f}, {9, 1.5f}, {42, 1.5f}};
    for (const auto& [index, value] : cases) EXPECT_FLOAT_EQ(UiScale::ValueAt(index), value) << index;
}

// Setting the same scale again, or refreshing with nothing changed, raises no event, so listeners
// can do costly work on each one.
TEST_F(UiScaleTest, DesktopTakesTheRequestAndRaisesOncePerChange) {
    int changed = 0;
    UiScale::Changed().Subscribe([&] { ++changed; });
    UiScale::Set(1.5f);
    EXPECT_FLOAT_EQ(UiScale::Current(), 1.5f);
    EXPECT_EQ(changed, 1);
    UiScale::Set(1.5f);
    UiScale::Refresh();
    EXPECT_EQ(changed, 1);
    // A desktop has no cap. The limit is infinite and the highest index is simply the last step.
    EXPECT_TRUE(std::isinf(UiScale::MaxForScreen()));
    EXPECT_EQ(UiScale::MaxIndexForScreen(), 9);
}

// The cap is the safe area's height over 960 times the canvas factor at scale 1, and the largest
// step not above it applies. The factor is the geometric mean of the width and height ratios to
// 1920 x 1080. In the first case 1.006 allows index 4, so a request of 1.3 becomes 1.0.
TEST_F(UiScaleTest, PhoneCapKeepsTheUsableCanvas960UnitsHigh) {
    struct Case {
        const char* what;
        int w, h;
        Rect safe;
        float requested;
        int maxIndex;
        float current;
    };
    const Case cases[] = {
        // 1080 / (960 x sqrt(2400 x 1080 / (1920 x 1080))) = 1.006
        {"wide phone", 2400, 1080, Rect(0, 0, 2400, 1080), 1.3f, 4, 1.0f},
        {"wide phone, small request", 2400, 1080, Rect(0, 0, 2400, 1080), 0.8f, 4, 0.8f},
        // 2400 / (960 x 1.118) = 2.236: every step fits
        {"portrait phone", 1080, 2400, Rect(0, 0, 1080, 2400), 1.5f, 9, 1.5f},
        // 500 / (960 x 1.118) = 0.466: below the smallest step, which stays allowed
        {"tiny usable height", 2400, 1080, Rect(0, 0, 2400, 500), 1.0f, 0, 0.6f},
        // exactly at a step (1.2 x 960 = 1152 on a 1920 x 1080 shape scaled 1.0)
        // 1080 / 960 = 1.125 on the reference shape
        {"reference shape", 1920, 1080, Rect(0, 0, 1920, 1080), 1.5f, 5, 1.1f},
    };
    for (const Case& c : cases) {
        // The screen is set before the request, so that the request is capped against this case's
        // screen and not the previous one.
        Phone(c.w, c.h, c.safe);
        UiScale::Set(c.requested);
        EXPECT_EQ(UiScale::MaxIndexForScreen(), c.maxIndex) << c.what;
        EXPECT_FLOAT_EQ(UiScale::Current(), c.current) << c.what;
        // The request is kept uncapped, which is what lets a later, taller screen give the larger
        // scale back.
        EXPECT_FLOAT_EQ(UiScale::Requested(), c.requested) << c.what;
        // The limit never drops below the smallest step, even where the raw quotient is 0.466.
        EXPECT_GE(UiScale::MaxForScreen(), 0.6f) << c.what;
    }
}

TEST_F(UiScaleTest, RotationRecomputesOnTheNextRefresh) {
    Phone(1080, 2400, Rect(0, 0, 1080, 2400));
    UiScale::Set(1.5f);
    EXPECT_FLOAT_EQ(UiScale::Current(), 1.5f);
    int changed = 0;
    UiScale::Changed().Subscribe([&] { ++changed; });
    // The cap depends on both the screen size and the safe area, so both are changed before the
    // refresh. Turning to landscape lowers it from 2.236 to 1.006.
    engine::ui::Screen::SetSize(2400, 1080);
    engine::ui::Screen::SetSafeArea(Rect(0, 0, 2400, 1080));
    EXPECT_FLOAT_EQ(UiScale::Current(), 1.5f);  // nothing until a refresh
    UiScale::Refresh();
    EXPECT_FLOAT_EQ(UiScale::Current(), 1.0f);
    EXPECT_EQ(changed, 1);
    UiScale::Refresh();
    EXPECT_EQ(changed, 1);
    engine::ui::Screen::SetSize(1080, 2400);
    engine::ui::Screen::SetSafeArea(Rect(0, 0, 1080, 2400));
    // The stored request of 1.5 fits again in portrait, so the scale returns without a new call to
    // Set and counts as the second change.
    UiScale::Refresh();
    EXPECT_FLOAT_EQ(UiScale::Current(), 1.5f);
    EXPECT_EQ(changed, 2);
}

TEST_F(UiScaleTest, ScalerGetsTheReferenceOverTheScale) {
    engine::Object* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->GetComponent<engine::ui::CanvasScaler>();
    // The canvas existed before this call, so the new scale has to reach canvases that are already
    // there.
    UiScale::Set(1.5f);
    EXPECT_EQ(scaler->UiScaleMode(), engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // 1920 / 1.5 = 1280 and 1080 / 1.5 = 720. A smaller reference makes the same screen draw
    // everything 1.5 times larger.
    EXPECT_FLOAT_EQ(scaler->ReferenceResolution().x, 1280.0f);
    EXPECT_FLOAT_EQ(scaler->ReferenceResolution().y, 720.0f);
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), 0.5f);
    // The scaler turns its reference resolution into a scale factor during the step, so the factor
    // is read only afterwards.
    eng.Step();
    EXPECT_FLOAT_EQ(canvas->GetComponent<engine::ui::Canvas>()->ScaleFactor(), 1.5f);
    UiScale::ApplyTo(nullptr);  // nothing
}

TEST_F(UiScaleTest, CanvasRegeneratesItsTextsOnceAfterItSettles) {
    engine::Object* canvas = MakeCanvas("Canvas");
    engine::Object* label = engine::ui::CreateUiObject("Label", canvas);
    auto* text = label->AddComponent<engine::ui::Text>();
    text->SetText("Ahoy");
    auto* scaled = canvas->GetComponent<QELT::UI::UiScaledCanvas>();
    eng.StepFrames(3);
    EXPECT_EQ(scaled->Regenerations(), 0);
    // Five frames of resizing in a row.
    for (int i = 0; i < 5; ++i) {
        // The widths go from 1820 down to 1420. The five frames last 5 x 0.02 = 0.1 s in all,
        // shorter than the 0.15 s of stability that a regeneration waits for.
        engine::ui::Screen::SetSize(1920 - 100 * (i + 1), 1080);
        eng.Step(0.02);
    }
    EXPECT_EQ(scaled->Regenerations(), 0);
    // Builds the layout that the resizing left pending, so that it is not counted later as the
    // work of the regeneration.
    text->Layout();
    const std::uint64_t buildsBefore = text->LayoutBuilds();
    const float lastResize = engine::Time::UnscaledTime();
    float regeneratedAt = -1.0f;
    // Gives up after 40 x 0.02 = 0.8 s. The start value of -1 then remains and fails the assertion
    // below.
    for (int i = 0; i < 40 && regeneratedAt < 0.0f; ++i) {
        eng.Step(0.02);
        if (scaled->Regenerations() > 0) regeneratedAt = engine::Time::UnscaledTime();
    }
    ASSERT_GE(regeneratedAt, 0.0f);
    // 0.15 s of stability, seen from the frame after the canvas followed the screen.
    EXPECT_GE(regeneratedAt - lastResize, 0.15f);
    EXPECT_LE(regeneratedAt - lastResize, 0.15f + 0.05f);
    text->Layout();
    EXPECT_GT(text->LayoutBuilds(), buildsBefore);
    // Twenty more quiet frames show that one burst of resizing leads to one regeneration and
    // leaves nothing pending.
    eng.StepFrames(20, 0.1);
    EXPECT_EQ(scaled->Regenerations(), 1);
    EXPECT_FALSE(scaled->ChangePending());
}

TEST_F(UiScaleTest, ResizeHandleStaysBetweenItsCapturedSizeAndItsShareOfTheCanvas) {
    engine::Object* canvas = MakeCanvas("Canvas");
    eng.Step();  // canvas 1920 x 1080
    engine::Object* chat = engine::ui::CreateUiObject("Chat", canvas);
    auto* chatRect = engine::ui::RectTransform::Of(*chat);
    chatRect->SetSizeDelta({400, 300});
    engine::Object* grip = engine::ui::CreateUiObject("Grip", chat);
    // The grip takes its minimum from the target when it is enabled, so it stays inactive until
    // the target is assigned. The 400 x 300 present at that moment becomes the lower limit.
    grip->SetActive(false);
    auto* handle = grip->AddComponent<QELT::UI::UiResizeHandle>();
    handle->target = chatRect;
    grip->SetActive(true);
    EXPECT_EQ(handle->MinSize(), (engine::Vector2{400, 300}));
    std::vector<engine::Vector2> sizes;
    handle->Resized.Subscribe([&](engine::Vector2 s) { sizes.push_back(s); });

    struct Case {
        engine::Vector2 delta;
        engine::Vector2 expected;
    };
    // The drags add up, each starting from the size the last one left: 400 + 100 = 500 wide, then
    // far past the limit and held at 0.45 x 1920 = 864, then back down to the minimum.
    const Case cases[] = {
        {{100, 50}, {500, 350}},
        {{5000, 5000}, {864, 702}},    // 45 % of 1920, 65 % of 1080
        {{-9000, -9000}, {400, 300}},  // never below the captured size
    };
    for (const Case& c : cases) {
        engine::ui::PointerEventData drag;
        drag.delta = c.delta;
        handle->OnDrag(drag);
        EXPECT_FLOAT_EQ(chatRect->Size().x, c.expected.x);
        EXPECT_FLOAT_EQ(chatRect->Size().y, c.expected.y);
    }
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[1], (engine::Vector2{864, 702}));
}

}  // namespace
