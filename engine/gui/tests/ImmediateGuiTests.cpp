// The immediate-mode interface's recording, clicks and pass boundaries, driven
// by scripted mouse input on the fake clock, and the headless screenshot requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ScreenCapture.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Screen.h"

namespace {

using namespace engine;

// Each test starts from an empty recording with a mouse attached through the input script; the
// step in SetUp lets that script act before the test begins.
class ImmediateGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gui::ResetForTests();
        // Both ToMouse and TakeClick read this height, so it must stay the same between aiming and
        // clicking.
        ui::Screen::SetSize(1600, 900);
        InputScript::Next().Attach(InputDevice::Mouse);
        eng.Step();
    }
    void TearDown() override {
        Gui::ResetForTests();
        ScreenCapture::ResetForTests();
    }
    // Presses the left button over a recorded control: the press lands in the next frame.
    static void PressOn(const GuiControl& control) {
        // The recorded rectangle is already scaled, so its centre is right under any matrix used
        // here. The control has to be issued again after the next step, because clicks are
        // answered only while issuing.
        InputScript::Next().MoveMouse(Gui::ToMouse(control.rect.Center())).PressMouse(MouseButton::Left);
    }
    static void Release() { InputScript::Next().ReleaseMouse(MouseButton::Left); }

    // One pass of a small panel: its answers this frame.
    struct Answers {
        bool start = false, stop = false, loop = false;
    };
    // The box is issued first and lies behind everything else, but boxes and labels do not take
    // clicks, so it cannot swallow a press meant for a button.
    Answers Panel(bool loop, float scale = 1.0f) {
        Gui::SetMatrix(Matrix4x4::Scale({scale, scale, 1.0f}));
        Gui::Box({6, 6, 242, 230});
        Gui::Label({12, 12, 230, 30}, "STEROWANIE");
        Answers a;
        // The caption follows the issued value, so a test finds the toggle by the text of its
        // current state.
        a.loop = Gui::Toggle({12, 36, 230, 30}, loop, loop ? "Pętla: WŁ" : "Pętla: WYŁ", GuiToggleStyle::Button);
        a.start = Gui::Button({12, 70, 113, 30}, "Start");
        a.stop = Gui::Button({129, 70, 113, 30}, "Stop");
        return a;
    }

    // A member, so the engine exists before SetUp runs and until after TearDown.
    TestEngine eng;
};

TEST_F(ImmediateGuiTest, RecordsEachControlOnceInOrderUnderTheMatrix) {
    // Position and size scale alike: at 1.5, {12, 70, 113, 30} becomes {18, 105, 169.5, 45}.
    struct Case {
        float scale;
        GuiRect start;
    } cases[] = {{1.0f, {12, 70, 113, 30}}, {2.0f, {24, 140, 226, 60}}, {1.5f, {18, 105, 169.5f, 45}}};
    for (const Case& c : cases) {
        // Without a new frame the second case would add to the first one's recording and find ten
        // controls, not five.
        eng.Step();
        Panel(false, c.scale);
        const auto& controls = Gui::Controls();
        ASSERT_EQ(controls.size(), 5u) << c.scale;
        EXPECT_EQ(controls[0].kind, GuiControlKind::Box);
        EXPECT_EQ(controls[1].kind, GuiControlKind::Label);
        EXPECT_EQ(controls[1].text, "STEROWANIE");
        EXPECT_EQ(controls[2].kind, GuiControlKind::Toggle);
        EXPECT_EQ(controls[2].style, GuiToggleStyle::Button);
        EXPECT_EQ(controls[2].text, "Pętla: WYŁ");
        EXPECT_EQ(controls[3].rect, c.start) << c.scale;
        EXPECT_FLOAT_EQ(controls[3].scale, c.scale);
        EXPECT_EQ(Gui::PassFrame(), Time::FrameCount());
        EXPECT_TRUE(Gui::PassIsCurrent());
    }
}

TEST_F(ImmediateGuiTest, AClickOnACaptionAnswersInTheNextPassOnly) {
    Panel(false, 2.0f);
    const GuiControl* start = Gui::Find("Start");
    ASSERT_NE(start, nullptr);
    // Used before the next pass, which clears the recording that start points into.
    PressOn(*start);
    eng.Step();
    Answers pressed = Panel(false, 2.0f);
    EXPECT_TRUE(pressed.start);
    EXPECT_FALSE(pressed.stop);
    EXPECT_FALSE(pressed.loop);
    // Looked up anew, since the pointer from the earlier pass is no longer valid.
    EXPECT_TRUE(Gui::Find("Start")->clicked);
    // Held down: no second click.
    eng.Step();
    EXPECT_FALSE(Panel(false, 2.0f).start);
    Release();
    eng.Step();
    EXPECT_FALSE(Panel(false, 2.0f).start);
}

TEST_F(ImmediateGuiTest, AToggleFlipsWhenClickedAndKeepsItsValueOtherwise) {
    Panel(true);
    PressOn(*Gui::Find("Pętla: WŁ"));
    eng.Step();
    // Issued as true and clicked, the toggle answers with the flipped value; storing it is up to
    // the caller.
    EXPECT_FALSE(Panel(true).loop);
    EXPECT_TRUE(Gui::Controls()[2].on);  // as issued
    Release();
    eng.Step();
    EXPECT_TRUE(Panel(true).loop);
    EXPECT_FALSE(Panel(false).loop);  // a second issue in the same pass keeps the value
}

TEST_F(ImmediateGuiTest, APressOutsideEveryControlOrUnderTheUnscaledRectClicksNothing) {
    // The panel is drawn at twice its size: a press at the unscaled middle of
    // "Stop" lies on the loop toggle, one beyond the box on nothing.
    Panel(false, 2.0f);
    // The press is at (185, 85). At scale 2 the toggle covers x from 24 to 484 and y from 72 to
    // 132, so it is hit, while "Stop" begins only at (258, 140).
    InputScript::Next().MoveMouse(Gui::ToMouse({129 + 56, 70 + 15})).PressMouse(MouseButton::Left);
    eng.Step();
    Answers a = Panel(false, 2.0f);
    EXPECT_TRUE(a.loop);
    EXPECT_FALSE(a.start || a.stop);
    // The button must go up first, because only a new press counts as a click.
    Release();
    eng.Step();
    // The scaled box ends at x 496 and y 472, so (700, 600) lies outside the whole panel.
    InputScript::Next().MoveMouse(Gui::ToMouse({700, 600})).PressMouse(MouseButton::Left);
    eng.Step();
    a = Panel(false, 2.0f);
    EXPECT_FALSE(a.start || a.stop || a.loop);
}

TEST_F(ImmediateGuiTest, OnePressClicksOnlyTheFirstOfOverlappingControls) {
    Gui::Button({0, 0, 100, 100}, "Under");
    PressOn(*Gui::Find("Under"));
    eng.Step();
    // The press at (50, 50) lies in both rectangles. The first one issued takes it, and the second
    // is refused because the pass's click is gone.
    EXPECT_TRUE(Gui::Button({0, 0, 100, 100}, "Under"));
    EXPECT_FALSE(Gui::Button({10, 10, 50, 50}, "Over"));
}

TEST_F(ImmediateGuiTest, ANewFrameStartsAnEmptyPassWithTheIdentityMatrix) {
    Panel(false, 3.0f);
    eng.Step();
    EXPECT_FALSE(Gui::PassIsCurrent());  // nothing issued this frame: nothing to draw
    // Reading does not start a pass, so the five controls of the earlier frame remain until the
    // label below is issued.
    EXPECT_EQ(Gui::Controls().size(), 5u);
    Gui::Label({1, 2, 3, 4}, "x");
    EXPECT_EQ(Gui::Controls().size(), 1u);
    // Under the earlier scale of 3 this would be {3, 6, 9, 12}; the unchanged values show that the
    // matrix was reset.
    EXPECT_EQ(Gui::Controls()[0].rect, (GuiRect{1, 2, 3, 4}));
    EXPECT_EQ(Gui::GetMatrix(), Matrix4x4::Identity());
}

TEST(ScreenCaptureTest, RequestsAreRecordedHeadlessAndTakenOnce) {
    TestEngine eng;
    ScreenCapture::ResetForTests();
    LogCapture log;
    ScreenCapture::CaptureScreenshot("out/a_0.png");
    // The empty path is left out of the requests and accounts for the single warning expected
    // below.
    ScreenCapture::CaptureScreenshot("");
    ScreenCapture::CaptureScreenshot("out/a_1.png");
    EXPECT_EQ(ScreenCapture::Requested(), (std::vector<std::string>{"out/a_0.png", "out/a_1.png"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(ScreenCapture::HasPending());
    // Taking empties the pending list only; Requested still holds both paths at the end.
    EXPECT_EQ(ScreenCapture::TakePending(), (std::vector<std::string>{"out/a_0.png", "out/a_1.png"}));
    EXPECT_FALSE(ScreenCapture::HasPending());
    EXPECT_TRUE(ScreenCapture::TakePending().empty());
    EXPECT_EQ(ScreenCapture::Requested().size(), 2u);
    // This test has no fixture to tidy up after it, so it clears its own requests.
    ScreenCapture::ResetForTests();
}

}  // namespace
