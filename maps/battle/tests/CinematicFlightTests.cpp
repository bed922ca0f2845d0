// The camera toolbox of the cut-scenes: the matching field of view, the end
// pose, the arc and the easing worked out by hand, and a flight on the fake
// clock (scaled time, the end pose on the last frame, a camera that goes).
#include "maps/battle/CinematicFlight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "input/CameraController.h"

namespace {

using engine::Vector3;
using QELT::Maps::CinematicFlight;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(CinematicFlightTest, MatchingFovFramesTheGroundFocusWithinItsBounds) {
    struct Case {
        float orthoSize, focusDistance, degrees;
    };
    const Case cases[] = {
        {5.0f, 20.0f, 28.0725f},  // 2 atan(0.25)
        {8.0f, 16.0f, 53.1301f},  // 2 atan(0.5)
        {0.3f, 0.5f, 33.3985f},   // closer than 1: 2 atan(0.3 / 1)
        {10.0f, 10.0f, 80.0f},    // 90 clamped
        {0.1f, 10.0f, 20.0f},     // 1.15 clamped
    };
    engine::TestEngine eng;
    engine::Object* object = engine::Object::Create("MainCamera");
    auto* cam = object->AddComponent<engine::Camera>();
    auto* controller = object->AddComponent<QELT::Input::CameraController>();
    object->SetPosition({3.0f, 40.0f, -7.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focusDistance);
        // The ground focus lies offset x zoom below and behind the camera.
        controller->cameraOffset = Vector3{0.0f, 0.6f, -0.8f} * c.focusDistance;
        controller->zoomMultiplier = 1.0f;
        cam->SetOrthographicSize(c.orthoSize);
        EXPECT_NEAR(CinematicFlight::MatchingFov(*cam, *controller), c.degrees, 1e-3f);
    }
}

TEST(CinematicFlightTest, EndPoseStaysOnTheSideTheViewCameFrom) {
    struct Case {
        Vector3 lookStart, focus;
        Vector3 from, pose;
    };
    // distance 10, height 4
    const Case cases[] = {
        {{13.0f, 5.0f, 2.0f}, {10.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f}, {20.0f, 4.0f, 2.0f}},
        {{3.0f, 0.0f, 4.0f}, {0.0f, 1.0f, 0.0f}, {0.6f, 0.0f, 0.8f}, {6.0f, 5.0f, 8.0f}},
        // Within 1 unit horizontally (height ignored): straight back, towards -z.
        {{0.5f, 9.0f, 0.5f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 4.0f, -10.0f}},
        {{-40.0f, 0.0f, 10.0f}, {-40.0f, 2.0f, 10.0f}, {0.0f, 0.0f, -1.0f}, {-40.0f, 6.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose.x);
        Vector3 from{9.0f, 9.0f, 9.0f};
        ExpectNear(CinematicFlight::EndPose(c.lookStart, c.focus, 10.0f, 4.0f, from), c.pose);
        ExpectNear(from, c.from);
    }
}

TEST(CinematicFlightTest, ArcSmoothAndBezier) {
    // A short hop (horizontal 10 < 6 / 0.3) lifts by exactly the height; a long
    // one by 0.3 of its horizontal span, whatever the heights of the ends.
    ExpectNear(CinematicFlight::ArcControl({0, 2, 0}, {6, 4, 8}, 6.0f), {3.0f, 9.0f, 4.0f});
    ExpectNear(CinematicFlight::ArcControl({0, 0, 0}, {0, 30, 100}, 6.0f), {0.0f, 45.0f, 50.0f});

    struct SmoothCase {
        float x, y;
    };
    for (const SmoothCase& c : {SmoothCase{-1.0f, 0.0f},
                                {0.0f, 0.0f},
                                {0.25f, 0.15625f},
                                {0.5f, 0.5f},
                                {0.75f, 0.84375f},
                                {1.0f, 1.0f},
                                {2.0f, 1.0f}}) {
        EXPECT_FLOAT_EQ(CinematicFlight::Smooth(c.x), c.y) << c.x;
    }

    const Vector3 a{0, 0, 0}, b{10, 20, 0}, c{20, 0, 10};
    ExpectNear(CinematicFlight::Bezier(a, b, c, 0.0f), a);
    ExpectNear(CinematicFlight::Bezier(a, b, c, 1.0f), c);
    ExpectNear(CinematicFlight::Bezier(a, b, c, 0.5f), {10.0f, 10.0f, 2.5f});
    // Not clamped: t = 2 runs on past c (a + 2 (c - a) ... = a - 4 b + 4 c).
    ExpectNear(CinematicFlight::Bezier(a, b, c, 2.0f), {40.0f, -80.0f, 40.0f});
}

class Host : public engine::Component {};

class FlyTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::Camera* cam = engine::Object::Create("Cam")->AddComponent<engine::Camera>();
    Host* host = engine::Object::Create("Host")->AddComponent<Host>();

    const Vector3 start{0.0f, 30.0f, -20.0f};
    const Vector3 end{40.0f, 10.0f, 0.0f};
    const Vector3 lookStart{0.0f, 0.0f, 0.0f};
    const Vector3 lookEnd{50.0f, 0.0f, 20.0f};

    engine::RoutineHandle Start(float seconds) {
        return host->StartRoutine(
            CinematicFlight::Fly(cam, start, lookStart, end, lookEnd, seconds, 30.0f, 60.0f, 5.0f, 0.5f));
    }
    // The camera looks at `look` from where it stands.
    void ExpectLooksAt(Vector3 look) {
        const Vector3 expected = (look - cam->GetObject().Position()).Normalized();
        ExpectNear(cam->GetObject().Forward(), expected, 1e-3f);
    }
};

TEST_F(FlyTest, FollowsTheArcOnScaledTimeAndEndsOnTheEndPose) {
    eng.Step(0.1);
    engine::Time::SetTimeScale(0.5f);  // cut-scenes run on game time: 2 s of flight take 4 s
    const Vector3 arc = CinematicFlight::ArcControl(start, end, 5.0f);
    engine::RoutineHandle flight = Start(2.0f);

    // The first pose is set at once.
    ExpectNear(cam->GetObject().Position(), start);
    ExpectLooksAt(lookStart);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 30.0f);

    eng.Step(2.0);  // u = 0.5: half-way along the curve, the look point (lead 0.5) already there
    ExpectNear(cam->GetObject().Position(), CinematicFlight::Bezier(start, arc, end, 0.5f));
    ExpectLooksAt(lookEnd);
    EXPECT_NEAR(cam->FieldOfView(), 45.0f, 1e-4f);
    EXPECT_TRUE(flight.IsRunning());

    eng.Step(1.0);  // u = 0.75
    ExpectNear(cam->GetObject().Position(), CinematicFlight::Bezier(start, arc, end, 0.84375f));
    EXPECT_TRUE(flight.IsRunning());

    eng.Step(1.5);  // past the end: the end pose, and the routine is over
    ExpectNear(cam->GetObject().Position(), end);
    ExpectLooksAt(lookEnd);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 60.0f);
    EXPECT_FALSE(flight.IsRunning());
}

TEST_F(FlyTest, ZeroSecondsLastsOneHundredthAndLandsOnTheNextFrame) {
    engine::RoutineHandle flight = Start(0.0f);
    ExpectNear(cam->GetObject().Position(), start);
    EXPECT_TRUE(flight.IsRunning());
    eng.Step(0.005);
    EXPECT_TRUE(flight.IsRunning());
    eng.Step(0.005);
    ExpectNear(cam->GetObject().Position(), end);
    EXPECT_FALSE(flight.IsRunning());
}

TEST_F(FlyTest, ACameraDestroyedMidFlightIsLeftAloneUntilTheTimeIsUp) {
    engine::RoutineHandle flight = Start(1.0f);
    eng.Step(0.3);
    engine::Destroy(cam->GetObject());
    eng.Step(0.3);
    EXPECT_TRUE(flight.IsRunning());
    eng.Step(0.5);
    EXPECT_FALSE(flight.IsRunning());
}

}  // namespace
