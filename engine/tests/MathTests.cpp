/*
 * Pins the conventions and edge results of the engine's math types with small hand-checkable
 * numbers. Space is left-handed, angles are in degrees, and q1 * q2 applies q2 first; the
 * quaternion, matrix and look-rotation tests all lean on those three facts. Comparisons go through
 * two helpers, one for vectors and one for rotations, which allow a small error per component. One
 * test compares raw float bits instead, since there the exact result is the point.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Format.h"
#include "engine/Math.h"

using namespace engine;

namespace {

// Absolute error allowed per component, suited to values of about 1 to 10. Results that lose more
// precision pass a wider tolerance of their own, such as 2e-2 for recovered Euler angles.
constexpr float kTol = 1e-4f;

// Checks each component by itself, so a failure names the axis that is off and the test still runs
// on.
void ExpectVec(Vector3 expected, Vector3 actual, float tol = kTol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

// Same rotation (q and -q are the same rotation).
void ExpectRot(Quaternion expected, Quaternion actual, float tol = kTol) {
    // A negative dot product means the two quaternions have opposite signs for nearby rotations,
    // so actual is flipped first. Expected (0, 0, 0, 1) against actual (0, 0, 0, -1) gives dot -1
    // and sign -1, and w then compares 1 with 1.
    float sign = Quaternion::Dot(expected, actual) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(expected.x, sign * actual.x, tol);
    EXPECT_NEAR(expected.y, sign * actual.y, tol);
    EXPECT_NEAR(expected.z, sign * actual.z, tol);
    EXPECT_NEAR(expected.w, sign * actual.w, tol);
}

// Sine and cosine of 45 degrees, the half angle of a quarter turn: 90 degrees about up is (0,
// 0.7071, 0, 0.7071).
const float kHalfSqrt2 = std::sqrt(0.5f);

}  // namespace

TEST(MathVector, BasicOperations) {
    Vector3 a{1, 2, 3}, b{4, 5, 6};
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 32.0f);
    ExpectVec({-3, 6, -3}, Vector3::Cross(a, b));
    // Left-handed basis: up x forward = right.
    ExpectVec(Vector3::Right(), Vector3::Cross(Vector3::Up(), Vector3::Forward()));
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).Magnitude(), 5.0f);
    ExpectVec({0.6f, 0.8f, 0}, Vector3(3, 4, 0).Normalized());
    // A length of 1e-6 counts as too short to have a direction: the result is zero, not (1, 0, 0),
    // so code that needs a unit vector has to handle zero.
    ExpectVec(Vector3::Zero(), Vector3(1e-6f, 0, 0).Normalized());
    EXPECT_FLOAT_EQ(Vector3::Distance({0, 0, 0}, {0, 3, 4}), 5.0f);
    ExpectVec({2.5f, 3.5f, 4.5f}, Vector3::Lerp(a, b, 0.5f));
    ExpectVec(b, Vector3::Lerp(a, b, 2.0f));  // clamped
    ExpectVec({0, 0, 1}, Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 1.0f));
    // Only 0.5 is left to go, less than the step of 1, so the move lands on the target instead of
    // passing it at 10.5.
    ExpectVec({0, 0, 10}, Vector3::MoveTowards({0, 0, 9.5f}, {0, 0, 10}, 1.0f));
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f, kTol);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f, kTol);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, kTol);
    // Vector equality is approximate: about 1e-6 apart is equal, 0.01 apart is not.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.01f));
}

TEST(MathScalar, HelpersTable) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // The tolerance shrinks with the values, so near zero there is no fixed leeway: even 1e-30
    // differs from 0.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.9f, 1, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1, 0, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 0.25f), 0.15625f);  // 0.0625 * 2.5
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 1, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    // An empty range would divide by zero; it gives 0 instead.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 10, 15), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(370, 360), 10.0f);
    // Wraps upward into 0 to 360, where std::fmod would keep the sign and give -10.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10, 360), 350.0f);
    // The value climbs to 2 and falls back, with a period of 4: 3 is one step down from the top,
    // and 5 is one step into the next climb, so both give 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
    // Takes the short way, 350 + 20 * 0.5, and does not wrap the result: 360 comes back, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    // Halves go to the even neighbour, so 2.5 gives 2 where std::round would give 3.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_NEAR(90.0f * Mathf::Deg2Rad, Mathf::PI / 2, 1e-6f);
}

TEST(MathScalar, SmoothDampConvergesWithoutOvershoot) {
    // From a normal frame up to a step longer than the 0.3 smoothing time, where a careless
    // integration would overshoot.
    for (float dt : {1.0f / 60.0f, 0.1f, 0.5f}) {
        float v = 0.0f, x = 0.0f;
        float last = x;
        for (int i = 0; i < 2000; ++i) {
            // The velocity v is read and updated by each call, so it has to persist between steps
            // and belong to one moving value.
            x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, dt);
            ASSERT_LE(x, 10.0f) << "dt " << dt;
            ASSERT_GE(x, last) << "dt " << dt;
            last = x;
        }
        EXPECT_NEAR(x, 10.0f, 1e-3f) << "dt " << dt;
    }
    // With a speed cap the step is limited.
    float v = 0.0f;
    float x = Mathf::SmoothDamp(0.0f, 100.0f, v, 1.0f, 5.0f, 0.1f);
    EXPECT_LT(x, 1.0f);
    // A zero step leaves everything as it is.
    v = 3.0f;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, v, 0.3f, 0.0f), 1.0f);
    // The velocity has to survive too, or motion would restart at another speed after a
    // zero-length frame.
    EXPECT_FLOAT_EQ(v, 3.0f);

    Vector3 vel;
    Vector3 p;
    for (int i = 0; i < 600; ++i) {
        p = Vector3::SmoothDamp(p, {3, 0, 4}, vel, 0.2f, 1.0f / 60.0f);
        // The target (3, 0, 4) lies 5 from the start at the origin, so a greater length means
        // overshoot.
        ASSERT_LE(p.Magnitude(), 5.0f + 1e-4f);
    }
    ExpectVec({3, 0, 4}, p, 1e-3f);
}

TEST(MathQuaternion, AngleAxisAndRotation) {
    Quaternion q = Quaternion::AngleAxis(90, Vector3::Up());
    ExpectRot({0, kHalfSqrt2, 0, kHalfSqrt2}, q);
    // Positive turn about up takes forward to right.
    ExpectVec(Vector3::Right(), q * Vector3::Forward());
    ExpectVec(Vector3::Forward(), Quaternion::Inverse(q) * Vector3::Right());
    // About right: forward goes down (left-handed, clockwise looking along the axis).
    ExpectVec(Vector3::Down(), Quaternion::AngleAxis(90, Vector3::Right()) * Vector3::Forward());
    ExpectVec(Vector3::Up(), Quaternion::AngleAxis(90, Vector3::Forward()) * Vector3::Right());
    // q1 * q2 applies q2 first.
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    // Pitch takes forward to down, and the yaw about up then leaves down alone. In the other order
    // yaw takes forward to right, which the pitch about right leaves alone.
    ExpectVec(Vector3::Down(), (yaw * pitch) * Vector3::Forward());
    ExpectVec(Vector3::Right(), (pitch * yaw) * Vector3::Forward());
    ExpectRot(Quaternion::Identity(), Quaternion::AngleAxis(30, {0, 0, 0}));
}

TEST(MathQuaternion, EulerComposesZThenXThenY) {
    // Hand-worked: Euler(90, 90, 0) = Ry(90) * Rx(90) = (0.5, 0.5, -0.5, 0.5).
    ExpectRot({0.5f, 0.5f, -0.5f, 0.5f}, Quaternion::Euler(90, 90, 0));
    // Euler(0, 90, 90) = Ry(90) * Rz(90) = (0.5, 0.5, 0.5, 0.5).
    ExpectRot({0.5f, 0.5f, 0.5f, 0.5f}, Quaternion::Euler(0, 90, 90));
    // Z first, then X: right -> up (Z 90) -> forward... up under Rx(90) goes to forward.
    ExpectVec(Vector3::Forward(), Quaternion::Euler(90, 0, 90) * Vector3::Right());
    Quaternion e = Quaternion::Euler(30, 40, 50);
    ExpectRot(Quaternion::AngleAxis(40, Vector3::Up()) * Quaternion::AngleAxis(30, Vector3::Right()) *
                  Quaternion::AngleAxis(50, Vector3::Forward()),
              e);
}

TEST(MathQuaternion, EulerIsItsThreeAxisTurnsToTheBit) {
    // Poses and effects compare rotations made either way: the very floats,
    // signed zeros included, for turns of zero, of negative zero and beyond a turn.
    auto bits = [](Quaternion q) {
        // Copies the object's bytes, which relies on Quaternion being just four floats. Comparing
        // them as integers tells -0.0 from 0.0, which == on floats does not.
        std::uint32_t b[4];
        std::memcpy(b, &q, sizeof b);
        return std::array<std::uint32_t, 4>{b[0], b[1], b[2], b[3]};
    };
    const Vector3 cases[] = {{0, 0, 0},    {-0.0f, 0, -0.0f}, {2.5f, 0, -3.1f},   {-1.9f, 0, 2.2f},
                             {30, 40, 50}, {-90, 180, 270},   {0, -0.0f, 1e-30f}, {725, -400, 0.001f}};
    for (const Vector3& e : cases) {
        // Float products depend on grouping, so the order is part of the check: (Y * X) * Z.
        const Quaternion turns = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                 Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                 Quaternion::AngleAxis(e.z, Vector3::Forward());
        EXPECT_EQ(bits(turns), bits(Quaternion::Euler(e.x, e.y, e.z))) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(MathQuaternion, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // Angles come back within 0 to 360, so -30 returns as 330. At a pitch of 90 or 270 yaw and
    // roll turn about the same line and cannot be told apart; the expected answer there puts the
    // whole turn in yaw and leaves roll 0.
    const Case cases[] = {
        {{30, 40, 50}, {30, 40, 50}},     {{-30, 0, 0}, {330, 0, 0}},   {{0, -90, 0}, {0, 270, 0}},
        {{10, 200, 300}, {10, 200, 300}}, {{270, 45, 0}, {270, 45, 0}},  // looking straight down
        {{90, 0, 0}, {90, 0, 0}},         {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Vector3 got = Quaternion::Euler(c.in).EulerAngles();
        // Pitch is ill-conditioned near 90 degrees: a sine 6e-8 short of 1 already means an angle
        // about 0.02 degrees short.
        ExpectVec(c.out, got, 2e-2f);
        ExpectRot(Quaternion::Euler(c.in), Quaternion::Euler(got), 1e-3f);
    }
}

TEST(MathQuaternion, LookRotation) {
    ExpectRot(Quaternion::Identity(), Quaternion::LookRotation(Vector3::Forward()));
    ExpectRot({0, kHalfSqrt2, 0, kHalfSqrt2}, Quaternion::LookRotation(Vector3::Right()));
    ExpectRot({0, 1, 0, 0}, Quaternion::LookRotation(Vector3::back()));
    // Looking down with a forward-pointing up: a 90 degree pitch about right.
    ExpectRot({kHalfSqrt2, 0, 0, kHalfSqrt2}, Quaternion::LookRotation(Vector3::Down(), Vector3::Forward()));
    // Any direction: +Z maps onto it and +Y stays in the plane of up.
    Vector3 dir = Vector3(1, 2, -3).Normalized();
    Quaternion q = Quaternion::LookRotation(dir);
    ExpectVec(dir, q * Vector3::Forward());
    // A level right vector means no roll, but an upside-down pose would pass this as well; the
    // check on up's y rules that out.
    EXPECT_NEAR(Vector3::Dot(q * Vector3::Right(), Vector3::Up()), 0.0f, kTol);
    EXPECT_GT((q * Vector3::Up()).y, 0.0f);
    // Degenerate inputs still give valid rotations.
    ExpectRot(Quaternion::Identity(), Quaternion::LookRotation(Vector3::Zero()));
    // Looking along the default up leaves the roll undefined, so just the forward direction is
    // checked.
    ExpectVec(Vector3::Up(), Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward());
}

TEST(MathQuaternion, Slerp) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
    ExpectRot(Quaternion::AngleAxis(45, Vector3::Up()), Quaternion::Slerp(a, b, 0.5f));
    // A quarter of the way separates true slerp from a normalized lerp: both give 45 degrees at
    // the half, but here the lerp would give about 21.6.
    ExpectRot(Quaternion::AngleAxis(22.5f, Vector3::Up()), Quaternion::Slerp(a, b, 0.25f));
    ExpectRot(b, Quaternion::Slerp(a, b, 1.5f));  // clamped
    // Shortest path even when the second rotation is stored negated.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    // Without a sign flip the path would run the long way round, and its half would be a 135
    // degree turn to the other side.
    ExpectRot(Quaternion::AngleAxis(45, Vector3::Up()), Quaternion::Slerp(a, negB, 0.5f));
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    ExpectRot(Quaternion::AngleAxis(10, Vector3::Up()), Quaternion::RotateTowards(a, b, 10));
}

TEST(MathQuaternion, FromToRotation) {
    ExpectVec(Vector3::Up(), Quaternion::FromToRotation(Vector3::Forward(), Vector3::Up()) * Vector3::Forward());
    // Opposite directions have a zero cross product and so no single axis; any half turn that
    // lands on back is accepted.
    ExpectVec(Vector3::back(), Quaternion::FromToRotation(Vector3::Forward(), Vector3::back()) * Vector3::Forward());
}

TEST(MathMatrix, TrsInverseAndMultiply) {
    Quaternion r = Quaternion::AngleAxis(90, Vector3::Up());
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, r, {2, 2, 2});
    // (0,0,1) scaled to (0,0,2), turned to (2,0,0), moved to (3,2,3).
    ExpectVec({3, 2, 3}, m.MultiplyPoint3x4({0, 0, 1}));
    ExpectVec({3, 2, 3}, m.MultiplyPoint({0, 0, 1}));
    // Directions take scale and rotation but no translation, hence (2, 0, 0) and not (3, 2, 3).
    ExpectVec({2, 0, 0}, m.MultiplyVector({0, 0, 1}));
    Matrix4x4 inv = m.Inverse();
    ExpectVec({0, 0, 1}, inv.MultiplyPoint3x4({3, 2, 3}));
    EXPECT_TRUE(m * inv == Matrix4x4::Identity());
    EXPECT_TRUE(Matrix4x4::Translate({1, 2, 3}) * Matrix4x4::Rotate(r) * Matrix4x4::Scale({2, 2, 2}) == m);
    EXPECT_NEAR(m.Determinant(), 8.0f, 1e-4f);
    // A scale of 0 on one axis has no inverse; the answer is the zero matrix, which a caller can
    // test for, rather than infinities.
    EXPECT_TRUE(Matrix4x4::Scale({0, 1, 1}).Inverse() == Matrix4x4::Zero());
    EXPECT_TRUE(Matrix4x4::Identity().IsIdentity());
}

TEST(MathBounds, ContainsEncapsulateIntersects) {
    // The second argument is the full size, not the half extent: size 2 reaches 1 each way, so the
    // corner (1, 1, 1) is just inside.
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_TRUE(b.Contains({0, 0, 0}));
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // Growing keeps the far side in place: x now runs from -1 to 3, which moves the centre to 1.
    b.Encapsulate(Vector3{3, 0, 0});
    ExpectVec({-1, -1, -1}, b.Min());
    ExpectVec({3, 1, 1}, b.Max());
    ExpectVec({1, 0, 0}, b.center);
    Bounds other({5, 0, 0}, {4, 1, 1});  // x from 3 to 7: touches
    EXPECT_TRUE(b.Intersects(other));
    Bounds far({10, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(b.Intersects(far));
    b.Encapsulate(far);
    ExpectVec({10.5f, 1, 1}, b.Max());
    // The nearest face is at x = 1, so the distance is 2 and its square 4; a point inside would
    // measure from itself.
    EXPECT_FLOAT_EQ(Bounds({0, 0, 0}, {2, 2, 2}).SqrDistance({3, 0, 0}), 4.0f);
}

TEST(MathColor, LerpAndBytes) {
    Color c = Color::Lerp(Color::Black(), Color::White(), 0.5f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_EQ(Color::FromBytes(255, 128, 0).G8(), 128);
    // Channels may lie outside 0 to 1 in the float form; they are clamped on conversion, 2 to 255
    // and -1 to 0.
    EXPECT_EQ(Color(2.0f, -1.0f, 0.5f).R8(), 255);
    EXPECT_EQ(Color(2.0f, -1.0f, 0.5f).G8(), 0);
    EXPECT_TRUE(Color::White().WithAlpha(0.0f) == Color(1, 1, 1, 0));
}

TEST(MathText, LogForms) {
    EXPECT_EQ(engine::Format("to {0} - PlayerId: {1}", Vector3(1.5f, 0, -2.25f), 7),
              "to (1.50, 0.00, -2.25) - PlayerId: 7");
    // 0.125 is an exact tie and rounds away from zero to 0.13, where printf would usually print
    // 0.12.
    EXPECT_EQ(ToString(Vector2(0.125f, 3)), "(0.13, 3.00)");
    EXPECT_EQ(ToString(Quaternion::Identity()), "(0.00000, 0.00000, 0.00000, 1.00000)");
    EXPECT_EQ(ToString(Color(1, 0.5f, 0, 1)), "RGBA(1.000, 0.500, 0.000, 1.000)");
}
