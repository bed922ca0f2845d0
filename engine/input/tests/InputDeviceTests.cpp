/*
 * Drives the keyboard, mouse and touch screen with scripted reports and checks what each device
 * shows frame by frame. The tests queue reports through InputScript, call Step so that they apply,
 * and then read the device through Current(). Order matters: a report is not visible before the
 * Step after it, and the flags for going down and being released hold for one frame only. Tables
 * list either consecutive frames of one engine, where a row builds on the state the row before it
 * left, or separate cases that each get an engine of their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"

using engine::ButtonControl;
using engine::InputDevice;
using engine::InputScript;
using engine::InputSystem;
using engine::Key;
using engine::Keyboard;
using engine::Mouse;
using engine::MouseButton;
using engine::Touch;
using engine::TouchPhase;
using engine::Touchscreen;
using engine::Vector2;

namespace {

// One button of some device, driven and read through the devices' public faces.
struct ButtonUnderTest {
    // Goes into the failure messages, since all buttons share the same assertions.
    const char* name;
    // What the script does for a press, an extra press while held, a release, and a
    // press with its release in the same frame.
    std::function<void()> press;
    // Must leave the button held without raising the went-down flag again.
    std::function<void()> pressAgain;
    std::function<void()> release;
    // Queues both reports before one Step, so the press and the release fall into the same frame.
    std::function<void()> pressAndRelease;
    // Called again after each Step rather than once, because the device does not exist until a
    // report has been applied; nullptr while it is absent.
    std::function<const ButtonControl*()> control;
};

std::vector<ButtonUnderTest> Buttons() {
    return {
        {"key", [] { InputScript::Next().KeyDown(Key::Space); }, [] { InputScript::Next().KeyDown(Key::Space); },
         [] { InputScript::Next().KeyUp(Key::Space); },
         [] { InputScript::Next().KeyDown(Key::Space).KeyUp(Key::Space); },
         []() -> const ButtonControl* {
             return Keyboard::Current() ? Keyboard::Current()->GetKey(Key::Space) : nullptr;
         }},
        {"mouse", [] { InputScript::Next().PressMouse(MouseButton::Right); },
         [] { InputScript::Next().PressMouse(MouseButton::Right); },
         [] { InputScript::Next().ReleaseMouse(MouseButton::Right); },
         [] { InputScript::Next().PressMouse(MouseButton::Right).ReleaseMouse(MouseButton::Right); },
         []() -> const ButtonControl* { return Mouse::Current() ? &Mouse::Current()->RightButton() : nullptr; }},
        // The touch screen's button is its primary touch: a second finger does not press
        // it again; lifting both frees the screen for the next primary touch.
        {"touch",
         [] {
             InputScript::Next().BeginTouch(1, {10, 10});
         },
         [] {
             InputScript::Next().BeginTouch(2, {50, 50});
         },
         [] {
             InputScript::Next().EndTouch(1, {10, 10}).EndTouch(2, {50, 50});
         },
         [] {
             // Finger 3 begins on a screen that the earlier release has emptied, so it becomes the
             // primary touch, and its end in the same frame lets the button go again.
             InputScript::Next().BeginTouch(3, {5, 5}).EndTouch(3, {5, 5});
         },
         []() -> const ButtonControl* { return Touchscreen::Current() ? &Touchscreen::Current()->Press() : nullptr; }},
    };
}

enum class Act { Nothing, Press, PressAgain, Release, PressAndRelease };

// One frame of the timeline: what is queued before the Step and what the control must answer after
// it. The flags stand for WasPressedThisFrame, IsPressed and WasReleasedThisFrame in that order.
struct FrameRow {
    Act act;
    bool down, held, up;
};

TEST(InputButtons, WentDownAndReleasedLastOneFrameWhileHeldSpansFrames) {
    // The rows are consecutive frames, so they cannot be reordered freely: the repeat in row 3
    // needs the press of row 1 still held, and the release in row 7 finds nothing to let go only
    // because row 5 has already released it.
    const std::vector<FrameRow> timeline = {
        {Act::Press, true, true, false},
        {Act::Nothing, false, true, false},     // held spans frames, went-down is gone
        {Act::PressAgain, false, true, false},  // a repeat (or a second finger) is no new press
        {Act::Nothing, false, true, false},
        {Act::Release, false, false, true},
        {Act::Nothing, false, false, false},        // released lasts one frame too
        {Act::Release, false, false, false},        // nothing held: no release
        {Act::PressAndRelease, true, false, true},  // shorter than a frame: both flags, not held
        {Act::Nothing, false, false, false},
    };
    for (const ButtonUnderTest& button : Buttons()) {
        // A new engine for each button, so that the timeline starts with no device and nothing
        // held.
        engine::TestEngine eng;
        engine::LogCapture log;  // the touch screen warns about the release of fingers long gone
        int frame = 0;
        for (const FrameRow& row : timeline) {
            ++frame;
            switch (row.act) {
            case Act::Nothing:
                break;
            case Act::Press:
                button.press();
                break;
            case Act::PressAgain:
                button.pressAgain();
                break;
            case Act::Release:
                button.release();
                break;
            case Act::PressAndRelease:
                button.pressAndRelease();
                break;
            }
            // Steps even when the row queues nothing, since the one-frame flags go out only when
            // the frame number moves on.
            eng.Step();
            const ButtonControl* c = button.control();
            // An assertion that stops the test, because the lines below dereference the control.
            // It also shows that the first press alone brought up the device.
            ASSERT_NE(c, nullptr) << button.name;
            EXPECT_EQ(c->WasPressedThisFrame(), row.down) << button.name << " frame " << frame;
            EXPECT_EQ(c->IsPressed(), row.held) << button.name << " frame " << frame;
            EXPECT_EQ(c->WasReleasedThisFrame(), row.up) << button.name << " frame " << frame;
        }
    }
}

TEST(InputDevices, AbsentUntilScriptedAndGoneWhenDetached) {
    engine::TestEngine eng;
    eng.Step();
    EXPECT_EQ(Keyboard::Current(), nullptr);
    EXPECT_EQ(Mouse::Current(), nullptr);
    EXPECT_EQ(Touchscreen::Current(), nullptr);
    EXPECT_TRUE(Touchscreen::ActiveTouches().empty());

    // The two devices appear in different ways: the mouse by Attach without any report of its own,
    // the keyboard just by a key report. The touch screen gets neither and stays absent.
    InputScript::Next().Attach(InputDevice::Mouse).KeyDown(Key::A);
    EXPECT_EQ(Keyboard::Current(), nullptr) << "reports wait for the next frame";
    eng.Step();
    ASSERT_NE(Keyboard::Current(), nullptr);
    ASSERT_NE(Mouse::Current(), nullptr);
    EXPECT_EQ(Touchscreen::Current(), nullptr);
    EXPECT_TRUE(Keyboard::Current()->IsPressed(Key::A));

    // Key A is still down at this point. Detaching has to forget it, which the check after the
    // next Attach shows.
    InputScript::Next().Detach(InputDevice::Keyboard);
    eng.Step();
    EXPECT_EQ(Keyboard::Current(), nullptr);
    InputScript::Next().Attach(InputDevice::Keyboard);
    eng.Step();
    ASSERT_NE(Keyboard::Current(), nullptr);
    EXPECT_FALSE(Keyboard::Current()->AnyKeyPressed()) << "a keyboard plugged in again holds nothing";
}

TEST(InputDevices, KeysAreScannedInNumberOrderAndUnknownNumbersHaveNoControl) {
    engine::TestEngine eng;
    // Queued as numbers 60, 40 and 15, so getting A back shows that the scan goes by key number
    // and not by the order of the reports. The two Type calls of one frame join into one text, and
    // the first letter takes two bytes in UTF-8.
    InputScript::Next().KeyDown(Key::Escape).KeyDown(Key::Z).KeyDown(Key::A).Type("ą").Type("b");
    eng.Step();
    // Kept across the Steps below, which relies on the keyboard staying attached for the whole
    // test.
    const Keyboard* kb = Keyboard::Current();
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(kb->FirstKeyPressedThisFrame(), Key::A);
    EXPECT_EQ(kb->TextThisFrame(), "ąb");
    InputScript::Next().KeyDown(Key::Space);
    eng.Step();
    EXPECT_EQ(kb->FirstKeyPressedThisFrame(), Key::Space) << "only keys that went down this frame count";
    EXPECT_EQ(kb->TextThisFrame(), "");
    // No report for this frame. All four keys are still held, so AnyKeyPressed stays true while
    // the scan for keys that went down finds none.
    eng.Step();
    EXPECT_EQ(kb->FirstKeyPressedThisFrame(), Key::None);
    EXPECT_TRUE(kb->AnyKeyPressed());

    // Key has int as its fixed underlying type, so casting these numbers is well defined. 0 and
    // 127 are the nearest values outside the range 1 to 126. IsPressed must answer false for them
    // although GetKey gives it no control to ask.
    for (int number : {0, -1, engine::KeyCount + 1, 10000}) {
        EXPECT_EQ(kb->GetKey(static_cast<Key>(number)), nullptr) << number;
        EXPECT_FALSE(kb->IsPressed(static_cast<Key>(number))) << number;
    }
    // Number 126, the last one: the upper bound belongs to the range.
    EXPECT_NE(kb->GetKey(Key::MediaForward), nullptr);
}

TEST(InputDevices, MouseMovementAndWheelBelongToTheirFrame) {
    engine::TestEngine eng;
    struct Row {
        std::vector<Vector2> moves;
        std::vector<Vector2> scrolls;
        Vector2 position, delta, scroll;
    };
    // Consecutive frames of one mouse, so each delta is measured from where the previous row
    // ended. The first row starts from (0, 0), which makes its delta equal its position. In the
    // second, (100, 50) goes to (110, 50) and then (130, 20): the steps (10, 0) and (20, -30) add
    // up to (30, -30), and the wheel reports 1 and 2 add up to 3.
    const std::vector<Row> rows = {
        {{{100, 50}}, {}, {100, 50}, {100, 50}, {0, 0}},
        {{{110, 50}, {130, 20}}, {{0, 1}, {0, 2}}, {130, 20}, {30, -30}, {0, 3}},
        {{}, {}, {130, 20}, {0, 0}, {0, 0}},                   // no report: standing still, wheel at rest
        {{{-5, 2000}}, {}, {-5, 2000}, {-135, 1980}, {0, 0}},  // outside the screen, kept as reported
    };
    int frame = 0;
    for (const Row& row : rows) {
        ++frame;
        for (Vector2 p : row.moves) InputScript::Next().MoveMouse(p);
        for (Vector2 s : row.scrolls) InputScript::Next().Scroll(s);
        // The third row has no moves or scrolls, so this is its only report. Attaching a mouse
        // that is already there must keep its position, as that row expects (130, 20) again.
        InputScript::Next().Attach(InputDevice::Mouse);
        eng.Step();
        const Mouse* m = Mouse::Current();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Position(), row.position) << "frame " << frame;
        EXPECT_EQ(m->Delta(), row.delta) << "frame " << frame;
        EXPECT_EQ(m->Scroll(), row.scroll) << "frame " << frame;
    }
    const Mouse* m = Mouse::Current();
    // Comparing addresses shows that the enumerator and the named accessor reach the same array
    // slot, index 4.
    EXPECT_EQ(m->GetButton(MouseButton::Back), &m->BackButton());
    // 5 and -1 are the nearest values outside the indices 0 to 4.
    EXPECT_EQ(m->GetButton(static_cast<MouseButton>(5)), nullptr);
    EXPECT_EQ(m->GetButton(static_cast<MouseButton>(-1)), nullptr);
    EXPECT_EQ(engine::MouseButtonName(MouseButton::Forward), "Forward");
}

TEST(InputScriptTiming, TimedReportsWaitForTheirFrameAndComeBeforeTheFramesOwn) {
    engine::TestEngine eng;
    // Queued before the report for 0.1 on purpose: reports apply by their time, and queueing order
    // decides only between equal times.
    InputScript::At(0.25).KeyDown(Key::B);
    InputScript::At(0.1).KeyDown(Key::A);
    InputScript::At(0.25).KeyUp(Key::B);  // same time: queueing order
    // Queued reports count as pending at once, before any Step.
    EXPECT_EQ(InputSystem::PendingCount(), 3u);

    eng.Step(0.05);  // t = 0.05
    EXPECT_EQ(Keyboard::Current(), nullptr);
    eng.Step(0.05);  // t = 0.1: A is due
    ASSERT_NE(Keyboard::Current(), nullptr);
    EXPECT_TRUE(Keyboard::Current()->WasPressedThisFrame(Key::A));
    EXPECT_FALSE(Keyboard::Current()->IsPressed(Key::B));

    // Within one frame the timed report (earlier) comes before the frame's own.
    InputScript::Next().KeyDown(Key::B);
    // The step from 0.1 to 0.3 makes both reports for 0.25 due, and the untimed one joins them.
    // Down, up, down leaves B held with the release flag set. Were the untimed report applied
    // first, the sequence would be down, down, up and B would end up not held.
    eng.Step(0.2);  // t = 0.3: B down, B up, then B down again
    EXPECT_TRUE(Keyboard::Current()->IsPressed(Key::B));
    EXPECT_TRUE(Keyboard::Current()->WasReleasedThisFrame(Key::B));
    EXPECT_EQ(InputSystem::PendingCount(), 0u);
}

TEST(InputReports, NonsenseIsDroppedWithAWarning) {
    struct Row {
        const char* what;
        std::function<void()> send;
    };
    // Each entry has to cause exactly one warning and leave the state of the devices as it was,
    // apart from touches that still fit on the screen.
    const std::vector<Row> rows = {
        {"a key number the keyboard lacks", [] { InputScript::Next().KeyDown(static_cast<Key>(127)); }},
        {"key number zero", [] { InputScript::Next().KeyUp(Key::None); }},
        {"a mouse button the mouse lacks", [] { InputScript::Next().PressMouse(static_cast<MouseButton>(9)); }},
        {"a move of an unknown touch",
         [] {
             InputScript::Next().MoveTouch(7, {1, 1});
         }},
        {"an end of an unknown touch",
         [] {
             InputScript::Next().EndTouch(7, {1, 1});
         }},
        {"a touch id already on the screen",
         [] {
             // Finger 1 is already down at (0, 0). The position check below shows that this second
             // begin did not move it.
             InputScript::Next().BeginTouch(1, {2, 2});
         }},
        {"one finger more than the screen lists",
         [] {
             // Finger 1 is down already and ids 2 to 33 add 32 more, 33 in all against a limit of
             // 32. Only the last one is dropped, hence a single warning.
             for (int id = 2; id <= static_cast<int>(Touchscreen::MaxTouches) + 1; ++id) {
                 InputScript::Next().BeginTouch(id, {3, 3});
             }
         }},
    };
    for (const Row& row : rows) {
        engine::TestEngine eng;
        // A valid touch goes first, so the bad touch reports meet an attached screen and there is
        // something to compare: this touch must still be at (0, 0) afterwards.
        InputScript::Next().BeginTouch(1, {0, 0});
        eng.Step();
        // Created after the setup frame, so that only the messages of the row under test are
        // counted.
        engine::LogCapture log;
        row.send();
        eng.Step();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << row.what;
        ASSERT_NE(Touchscreen::Current(), nullptr);
        ASSERT_GE(Touchscreen::Current()->Touches().size(), 1u) << row.what;
        EXPECT_LE(Touchscreen::Current()->Touches().size(), Touchscreen::MaxTouches) << row.what;
        EXPECT_EQ(Touchscreen::Current()->Touches()[0].Position(), (Vector2{0, 0})) << row.what;
        // Whether a dropped report still attaches its device is left open here; if the keyboard is
        // there, it must hold nothing.
        if (Keyboard::Current()) {
            EXPECT_FALSE(Keyboard::Current()->AnyKeyPressed()) << row.what;
        }
        if (Mouse::Current()) {
            EXPECT_EQ(Mouse::Current()->Position(), (Vector2{0, 0})) << row.what;
        }
    }
    engine::TestEngine eng;
    engine::LogCapture log;
    // NaN compares false with every time, so such a report could not be ordered or come due. It is
    // refused when queued: nothing is pending even though no Step has run.
    InputScript::At(std::numeric_limits<double>::quiet_NaN()).KeyDown(Key::A);
    EXPECT_EQ(InputSystem::PendingCount(), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not finite"));
}

}  // namespace
