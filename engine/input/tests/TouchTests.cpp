/*
 * Checks the life of a touch: its times and distances, its phase in each frame, which finger is
 * primary, and the per-finger list. Reports are queued through InputScript and take effect at a
 * Step; the touch is then read from the current Touchscreen. An ended or cancelled touch is listed
 * for one frame only, so it has to be read after the Step that applied its end and before the next
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Touchscreen.h"

using engine::InputScript;
using engine::Touch;
using engine::TouchPhase;
using engine::Touchscreen;
using engine::Vector2;

namespace {

// One scripted touch report; the finger's id is chosen by the test that sends it.
struct Report {
    double at;
    enum { Begin, Move, End, Cancel } what;
    // Not used for Cancel, which is sent without a position.
    Vector2 position;
};

// A sequence of reports for one finger and the values expected once all of them have been applied.
struct TouchCase {
    const char* name;
    std::vector<Report> reports;
    // Read in the frame of the last report.
    TouchPhase lastPhase;
    Vector2 startPosition;
    Vector2 position;
    double duration;
    float travel;
};

// Frames of 0.05 s: reports at times between frames apply at the next frame, but the
// touch's times are the reports' own.
TEST(Touches, DurationAndTravelComeFromTheStartValues) {
    // The tap goes from (10, 10) to (13, 14), an offset of (3, 4) and so a travel of 5, and lasts
    // 1.3 - 1.0 = 0.3 s. The drag passes through (300, 400) but ends at (6, 8), which is 10 from
    // its start. The cancelled touch keeps its last known position, (1, 1), and so has a travel of
    // 0.
    const std::vector<TouchCase> cases = {
        {"short tap",
         {{1.0, Report::Begin, {10, 10}}, {1.3, Report::End, {13, 14}}},
         TouchPhase::Ended,
         {10, 10},
         {13, 14},
         0.3,
         5.0f},
        {"drag that comes back: travel is from the start, not the path",
         {{2.0, Report::Begin, {0, 0}},
          {2.12, Report::Move, {300, 400}},
          {2.23, Report::Move, {6, 8}},
          {2.5, Report::End, {6, 8}}},
         TouchPhase::Ended,
         {0, 0},
         {6, 8},
         0.5,
         10.0f},
        {"cancelled by the system",
         {{0.5, Report::Begin, {1, 1}}, {0.61, Report::Cancel, {}}},
         TouchPhase::Canceled,
         {1, 1},
         {1, 1},
         0.11,
         0.0f},
        {"still held: duration up to the latest report",
         {{0.2, Report::Begin, {5, 5}}, {0.47, Report::Move, {5, 25}}},
         TouchPhase::Moved,
         {5, 5},
         {5, 25},
         0.27,
         20.0f},
    };
    for (const TouchCase& c : cases) {
        engine::TestEngine eng;
        // The whole sequence is queued before the first Step; the times alone decide which frame
        // applies each report.
        for (const Report& r : c.reports) {
            switch (r.what) {
            case Report::Begin:
                InputScript::At(r.at).BeginTouch(4, r.position);
                break;
            case Report::Move:
                InputScript::At(r.at).MoveTouch(4, r.position);
                break;
            case Report::End:
                InputScript::At(r.at).EndTouch(4, r.position);
                break;
            case Report::Cancel:
                InputScript::At(r.at).CancelTouch(4);
                break;
            }
        }
        while (engine::InputSystem::PendingCount() > 0) eng.Step(0.05);
        // The loop above stops right after the Step that applied the last report. One Step more
        // and an ended touch would no longer be found.
        const Touchscreen* screen = Touchscreen::Current();
        ASSERT_NE(screen, nullptr) << c.name;
        const Touch* t = screen->FindTouch(4);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->Phase(), c.lastPhase) << c.name;
        EXPECT_EQ(t->StartPosition(), c.startPosition) << c.name;
        EXPECT_EQ(t->Position(), c.position) << c.name;
        EXPECT_DOUBLE_EQ(t->StartTime(), c.reports.front().at) << c.name;
        // The duration is a difference of two doubles, and 1.3 - 1.0 is not exactly 0.3, so it
        // gets a tolerance.
        EXPECT_NEAR(t->Duration(), c.duration, 1e-9) << c.name;
        EXPECT_FLOAT_EQ(t->Travel(), c.travel) << c.name;

        // A frame without reports: it removes a finished touch from the list and turns a held one
        // from Moved to Stationary.
        eng.Step(0.05);
        if (c.lastPhase == TouchPhase::Ended || c.lastPhase == TouchPhase::Canceled) {
            EXPECT_EQ(screen->FindTouch(4), nullptr) << c.name << ": gone the frame after it ended";
        } else {
            ASSERT_NE(screen->FindTouch(4), nullptr) << c.name;
            EXPECT_EQ(screen->FindTouch(4)->Phase(), TouchPhase::Stationary) << c.name;
        }
    }
}

TEST(Touches, PhasesFollowTheReportsFrameByFrame) {
    engine::TestEngine eng;
    struct Row {
        std::vector<Report> reports;  // `at` unused: all for the next frame
        TouchPhase phase;
        bool began;
    };
    // Consecutive frames of one touch. Row 1 leaves it at (3, 0), so the move to (3, 0) in row 3
    // changes nothing and it stays Stationary, while (4, 0) in row 4 is a real change. In row 5
    // the end wins over the move of the same frame.
    const std::vector<Row> rows = {
        {{{0, Report::Begin, {0, 0}}, {0, Report::Move, {3, 0}}}, TouchPhase::Began, true},  // began wins over moved
        {{}, TouchPhase::Stationary, false},
        {{{0, Report::Move, {3, 0}}}, TouchPhase::Stationary, false},  // reported where it already is
        {{{0, Report::Move, {4, 0}}}, TouchPhase::Moved, false},
        {{{0, Report::Move, {9, 0}}, {0, Report::End, {9, 1}}}, TouchPhase::Ended, false},
    };
    int frame = 0;
    for (const Row& row : rows) {
        ++frame;
        for (const Report& r : row.reports) {
            // Only these three kinds are passed on; a Cancel placed in a row would be skipped.
            if (r.what == Report::Begin) InputScript::Next().BeginTouch(1, r.position);
            if (r.what == Report::Move) InputScript::Next().MoveTouch(1, r.position);
            if (r.what == Report::End) InputScript::Next().EndTouch(1, r.position);
        }
        eng.Step();
        const Touch* t = Touchscreen::Current()->FindTouch(1);
        ASSERT_NE(t, nullptr) << "frame " << frame;
        EXPECT_EQ(t->Phase(), row.phase) << "frame " << frame;
        EXPECT_EQ(t->BeganThisFrame(), row.began) << "frame " << frame;
    }
    // The end report carries a position of its own, so the touch finishes at (9, 1) and not at the
    // (9, 0) of the move before it.
    EXPECT_EQ(Touchscreen::Current()->FindTouch(1)->Position(), (Vector2{9, 1}));
}

TEST(Touches, PrimaryTouchIsTheOneThatFoundTheScreenFree) {
    engine::TestEngine eng;
    InputScript::Next().BeginTouch(1, {10, 10});
    eng.Step();
    // Finger 2 begins while finger 1 is down, so it cannot become primary. Both fingers report in
    // this frame, and Position() must follow finger 1 to (12, 10) rather than the newer touch.
    InputScript::Next().BeginTouch(2, {90, 90}).MoveTouch(1, {12, 10});
    eng.Step();
    const Touchscreen* screen = Touchscreen::Current();
    ASSERT_NE(screen->PrimaryTouch(), nullptr);
    EXPECT_EQ(screen->PrimaryTouch()->Id(), 1);
    EXPECT_EQ(screen->Position(), (Vector2{12, 10}));

    InputScript::Next().EndTouch(1, {14, 10});
    eng.Step();
    ASSERT_NE(screen->PrimaryTouch(), nullptr) << "still readable in the frame it ends";
    EXPECT_EQ(screen->PrimaryTouch()->Phase(), TouchPhase::Ended);
    EXPECT_TRUE(screen->Press().WasReleasedThisFrame());

    // Finger 2 stays down and keeps reporting, so the screen is not free and there is no primary
    // touch in this frame.
    InputScript::Next().MoveTouch(2, {80, 80});
    eng.Step();
    EXPECT_EQ(screen->PrimaryTouch(), nullptr) << "the second finger does not take over";
    EXPECT_EQ(screen->Position(), (Vector2{14, 10})) << "where the primary touch was last";
    EXPECT_FALSE(screen->Press().IsPressed());

    // The last finger leaves in a frame of its own, so finger 3 begins on a free screen and
    // becomes primary.
    InputScript::Next().EndTouch(2, {80, 80});
    eng.Step();
    InputScript::Next().BeginTouch(3, {40, 40});
    eng.Step();
    ASSERT_NE(screen->PrimaryTouch(), nullptr);
    EXPECT_EQ(screen->PrimaryTouch()->Id(), 3);
    EXPECT_TRUE(screen->Press().WasPressedThisFrame());
}

TEST(Touches, PerFingerTrackingListsTouchesOnlyWhileOn) {
    engine::TestEngine eng;
    // Switched on while no touch screen is attached: the setting does not need a device, and it
    // still holds when one appears later.
    Touchscreen::SetTracking(true);
    eng.Step();
    EXPECT_TRUE(Touchscreen::ActiveTouches().empty()) << "no touch screen";

    InputScript::Next().BeginTouch(1, {1, 1}).BeginTouch(2, {2, 2});
    eng.Step();
    ASSERT_EQ(Touchscreen::ActiveTouches().size(), 2u);
    // Touches are listed in the order they began, which here is the order of the two calls.
    EXPECT_EQ(Touchscreen::ActiveTouches()[0].Id(), 1);
    EXPECT_EQ(Touchscreen::ActiveTouches()[1].Id(), 2);

    // Takes effect at once, without a Step: the list is empty in the same frame that showed two
    // touches.
    Touchscreen::SetTracking(false);
    EXPECT_FALSE(Touchscreen::Tracking());
    EXPECT_TRUE(Touchscreen::ActiveTouches().empty());
    EXPECT_EQ(Touchscreen::Current()->Touches().size(), 2u) << "the device still knows them";
}

}  // namespace
