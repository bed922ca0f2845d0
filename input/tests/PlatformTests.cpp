// The platform switches and the on-screen keyboard's height.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/device/Device.h"
#include "engine/device/InputMethodInsets.h"
#include "engine/device/OnScreenKeyboard.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "input/mobile/PlatformHud.h"
#include "input/mobile/SoftKeyboardArea.h"

namespace {

using QELT::Mobile::PlatformHud;
using QELT::Mobile::SoftKeyboardArea;

// Both device modes are set and read back within one process, so the switches must ask the device
// at each call; a value kept from the desktop pass would fail the mobile pass. Three of them equal
// the mobile flag, while the ghost entry limit is 3 on desktop and 1 on mobile.
TEST(PlatformHud, EverySwitchFollowsTheDevice) {
    engine::TestEngine eng;
    for (bool mobile : {false, true}) {
        engine::Device::SetMobile(mobile);
        EXPECT_EQ(PlatformHud::IsMobile(), mobile);
        EXPECT_EQ(PlatformHud::SoftKeyboard(), mobile);
        EXPECT_EQ(PlatformHud::ChatClosesOnWorldTap(), mobile);
        EXPECT_EQ(PlatformHud::ChatGhostMaxEntries(), mobile ? 1 : 3);
    }
    // The device mode is global and this test has no fixture to restore it, so desktop is put back
    // by hand for the tests that run later.
    engine::Device::SetMobile(false);
}

// Sets up a mobile device with a 1080 by 2400 screen and one input field. The fake insets object
// has no effect until a test passes it to SetSource; tests that skip that call rely on the
// engine's own keyboard area or on the estimate.
class SoftKeyboardAreaTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::EventSystem* events = nullptr;
    engine::ui::InputField* field = nullptr;
    std::shared_ptr<engine::FakeInputMethodInsets> insets = std::make_shared<engine::FakeInputMethodInsets>();

    void SetUp() override {
        engine::Device::SetMobile(true);
        engine::ui::Screen::SetSize(1080, 2400);
        engine::ui::SoftKeyboard::SetSupported(true);
        // The measured height, the API level and the estimate's wait are kept between calls in
        // static state, so it is cleared before and after each test.
        SoftKeyboardArea::ResetForTests();
        events = engine::Object::Create("Events")->AddComponent<engine::ui::EventSystem>();
        field = engine::ui::CreateUiObject("Field", nullptr)->AddComponent<engine::ui::InputField>();
        eng.Step();
    }
    void TearDown() override {
        // Objects go first, so whatever the field does while being destroyed happens before the
        // static state is reset.
        engine::Engine::DestroyAllObjects();
        SoftKeyboardArea::ResetForTests();
        engine::ui::SoftKeyboard::ResetForTests();
        engine::ui::Screen::ResetForTests();
        engine::Device::SetMobile(false);
    }
    // The asserts end only this helper, not the calling test. The keyboard check matters because a
    // later test calls SetStatus through that pointer.
    void Focus() {
        events->SetSelected(&field->GetObject());
        ASSERT_TRUE(field->IsFocused());
        ASSERT_NE(field->Keyboard(), nullptr);
    }
};

TEST_F(SoftKeyboardAreaTest, NothingWithoutAFocusedField) {
    engine::OnScreenKeyboard::SetShown(true, {0, 0, 1080, 900});
    EXPECT_EQ(SoftKeyboardArea::FocusedField(), nullptr);
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 0.0f);
    Focus();
    // The zero read above is held for its frame, so a new frame has to start before the reported
    // 900 can show.
    eng.Step();
    EXPECT_EQ(SoftKeyboardArea::FocusedField(), field);
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 900.0f);  // the engine's own area comes first
}

TEST_F(SoftKeyboardAreaTest, MeasuredOncePerFrame) {
    insets->apiLevel = 30;
    // The root view is half the screen's height, so an inset of 400 becomes 400 * 2400 / 1200 =
    // 800 screen pixels.
    insets->rootViewHeight = 1200;
    insets->imeBottomInset = 400;
    engine::InputMethodInsets::SetSource(insets);
    Focus();
    eng.Step();
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 800.0f);  // root-view pixels scaled to the screen
    const int reads = insets->reads;
    insets->imeBottomInset = 600;
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 800.0f);
    EXPECT_EQ(insets->reads, reads) << "a second read in the frame measures nothing";
    eng.Step();
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 1200.0f);
    EXPECT_EQ(insets->reads, reads + 2) << "the API level is read once; two reads a frame after that";
}

// From API 30 the keyboard inset is used, even a small one such as 100. On API 29 the height is
// the root height less the visible bottom, ignored below 15 percent: 2400 - 2300 = 100 is dropped,
// while 2400 - 2040 = 360 is exactly the limit and counts. A root height of 0 gives 0.
TEST_F(SoftKeyboardAreaTest, TheInsetBySystemVersion) {
    struct Case {
        const char* name;
        int api;
        int rootHeight;
        std::optional<int> imeInset;
        int visibleBottom;
        float expected;
    };
    const Case cases[] = {
        {"30: taken as it comes", 30, 2400, 100, 0, 100.0f},
        {"30: no insets", 30, 2400, std::nullopt, 0, 0.0f},
        {"33: scaled", 33, 1200, 300, 0, 600.0f},
        {"29: a system bar", 29, 2400, std::nullopt, 2300, 0.0f},
        {"29: just 15 percent", 29, 2400, std::nullopt, 2040, 360.0f},
        {"29: a keyboard", 29, 2400, std::nullopt, 1600, 800.0f},
        {"29: scaled", 29, 1200, std::nullopt, 800, 800.0f},
        {"no root height", 30, 0, 500, 0, 0.0f},
    };
    Focus();
    engine::InputMethodInsets::SetSource(insets);
    for (const Case& c : cases) {
        // The API level is read once and then remembered, so without this reset a row would be
        // measured by the rules of the row before it.
        SoftKeyboardArea::ResetForTests();
        insets->apiLevel = c.api;
        insets->rootViewHeight = c.rootHeight;
        insets->imeBottomInset = c.imeInset;
        insets->visibleFrameBottom = c.visibleBottom;
        eng.Step();
        EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), c.expected) << c.name;
    }
}

// The estimate is 55 percent of the screen height, 0.55 * 2400 = 1320. The wait runs from the
// first read that finds no height, not from the moment of focus: 0.25 s is too short, 0.35 s is
// enough.
TEST_F(SoftKeyboardAreaTest, WithoutAReportTheEstimateFollowsAfterThreeTenths) {
    Focus();
    eng.Step(0.0);
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 0.0f);  // the wait starts here
    eng.Step(0.25);
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 0.0f);
    eng.Step(0.1);
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 0.55f * 2400.0f);
    // A reported height ends the wait; the estimate starts over after it.
    engine::OnScreenKeyboard::SetShown(true, {0, 0, 1080, 700});
    eng.Step();
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 700.0f);
    // Hiding the keyboard removes the report; the read after the next step starts a fresh wait.
    engine::OnScreenKeyboard::SetShown(false);
    eng.Step(0.1);
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 0.0f);
    eng.Step(0.35);
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 1320.0f);
    for (auto status : {engine::OnScreenKeyboardStatus::Done, engine::OnScreenKeyboardStatus::Canceled,
                        engine::OnScreenKeyboardStatus::LostFocus}) {
        field->Keyboard()->SetStatus(status);
        eng.Step();
        EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 0.0f);
        field->Keyboard()->SetStatus(engine::OnScreenKeyboardStatus::Visible);
        eng.Step();
        EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 0.0f);  // the wait starts again
        eng.Step(0.4);
        EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 1320.0f);
    }
    // No estimate on a desktop.
    engine::Device::SetMobile(false);
    // A full second is well past the wait, so the zero comes from the platform and not from a
    // timer still running.
    eng.Step(1.0);
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 0.0f);
}

TEST_F(SoftKeyboardAreaTest, ABrokenBridgeIsLoggedOnceAndLeftAlone) {
    insets->failMessage = "no decor view";
    engine::InputMethodInsets::SetSource(insets);
    Focus();
    // This frame's read both meets the failure and starts the estimate's wait, which is why 0.5 s
    // later the estimate is already there.
    eng.Step(0.0);
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[SoftKeyboard] odczyt wcięcia IME nie działa, zostaje area/oszacowanie: no decor view"));
    // Taken after the failure, so the equal count at the end shows that the bridge was not asked
    // again, even once a real area was reported.
    const int reads = insets->reads;
    eng.Step(0.5);
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 1320.0f);  // the estimate still works
    engine::OnScreenKeyboard::SetShown(true, {0, 0, 1080, 640});
    eng.Step();
    EXPECT_FLOAT_EQ(SoftKeyboardArea::HeightPx(), 640.0f);
    EXPECT_EQ(insets->reads, reads);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
