/*
 * Implements the arithmetic behind the engine's scalars, vectors, quaternions, colours, bounds and
 * 4x4 matrices, and their text forms. The functions keep no state of their own; the smoothing
 * calls are the exception in spirit, since the caller passes a velocity by reference and must hand
 * the same variable back on the next step. Angles come in and go out in degrees and are turned
 * into radians only around the trigonometry. Matrices are indexed row first and multiply column
 * vectors, so the right-hand factor of a product acts first, as it does for quaternions. Euler,
 * EulerAngles, Rotate and the quaternion-vector product share one rotation convention and have to
 * change together. Degenerate input such as a zero-length axis mostly yields a fixed fallback
 * (zero, identity) that other functions here test for.
 */
#include "engine/Math.h"

#include <algorithm>

#include "engine/Format.h"

namespace engine {

namespace {
// Vectors no longer than this normalize to zero instead of being divided by a tiny length.
constexpr float kNormalizeEpsilon = 1e-5f;
// Compared with a squared distance, so vectors count as equal when they lie less than 1e-5 apart.
constexpr float kEqualSqrDistance = 1e-10f;
// Measured on the dot product, which is the cosine of half the turn: 1e-6 below 1 corresponds to a
// turn of about 0.16 degrees.
constexpr float kQuaternionDotEpsilon = 1e-6f;

// Brings an angle into 0 up to but not including 360. Repeat can return 360 itself: -1e-9 becomes
// 360 - 1e-9, which rounds to 360 in a float, and the second line turns that into 0.
float NormalizeDegrees(float degrees) {
    float r = Mathf::Repeat(degrees, 360.0f);
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

// --- Mathf ---------------------------------------------------------------------

namespace Mathf {

// The tolerance grows with the larger operand, with a small floor so that values around zero can
// still match. For 1000 and 1000.0005 it is about 0.001, so they count as equal.
bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// Returning target itself inside the last step makes the value arrive exactly instead of hovering
// around it. A negative maxDelta moves away from the target.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Steps along the shorter way round, through an unwrapped goal. From 350 to 10 by at most 5, the
// delta is 20, the goal 370 and the result 355. Results on the way may therefore leave 0..360,
// while the last step returns target just as it was passed.
float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Eases in and out with 3t² - 2t³, whose slope is zero at both ends; t = 0.25 gives a weight of
// 0.15625.
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

// One step of a critically damped spring that follows target. currentVelocity is the spring's
// memory between calls: keep one variable per smoothed value and do not reset it during the
// motion.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // A zero or negative step changes nothing (and would otherwise divide by zero below).
    if (!(deltaTime > 0.0f)) return current;
    // The floor keeps omega finite. It also keeps maxChange from becoming infinity times zero, a
    // NaN, when the overload without a speed limit passes Infinity.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of e^-x that stays between 0 and 1 for positive x, so long steps
    // remain stable. At x = 1 it gives 0.3683 against the true 0.3679.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits speed by pretending the target is no further away than maxChange; the line below
    // moves target to match, and originalTo keeps the real one for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    // Must come after temp, which needs the old velocity; the new position below then uses temp,
    // not the updated velocity.
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never pass the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        // Both sides of the test agree when the output has crossed the target from the side it
        // started on. The velocity is cleared too, or the next step would carry on past the
        // target.
        output = originalTo;
        currentVelocity = 0.0f;
    }
    return output;
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

// Wraps t into 0..length, also for negative t: Repeat(-30, 360) is -30 + 360 = 330. The clamp
// catches rounding at the edges, so length itself is a possible result. The negated test sends a
// NaN length to 0 as well.
float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Runs up to length and back down over a period of twice the length. With t = 4 and length = 3,
// Repeat gives 4 and the result is 3 - |4 - 3| = 2.
float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// The signed shorter turn, above -180 and up to 180. From 10 to 350 the wrapped difference is 340,
// which becomes -20; an exact half turn stays +180.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// Starts from a and is not wrapped afterwards: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

// As with the two conversions below, the rounded value must fit in an int; converting one that
// does not, or a NaN, is undefined in C++.
int FloorToInt(float f) {
    return static_cast<int>(std::floor(f));
}
int CeilToInt(float f) {
    return static_cast<int>(std::ceil(f));
}
// nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives
// 4.
int RoundToInt(float f) {
    return static_cast<int>(std::nearbyint(f));
}

}  // namespace Mathf

// --- Vector2 -------------------------------------------------------------------

Vector2 Vector2::Normalized() const {
    float mag = Magnitude();
    return mag > kNormalizeEpsilon ? *this / mag : Zero();
}
float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).Magnitude();
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
// Works on squared lengths and takes the root only when a real step is needed. From (0, 0) to (3,
// 4) by 2, the squared distance 25 exceeds 4, so the result is (3, 4) / 5 * 2 = (1.2, 1.6).
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float sqr = d.SqrMagnitude();
    // The zero test prevents a division by zero below. The sign test is needed because squaring
    // would hide a negative step, which is meant to go on to the next line and move away from
    // target.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sqr) * maxDistanceDelta;
}
Vector2 Vector2::Min(Vector2 a, Vector2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}
Vector2 Vector2::Max(Vector2 a, Vector2 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}
// An infinite maxLength passes v through unchanged, because no squared length is greater than
// infinity.
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sqr = v.SqrMagnitude();
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}
float Vector2::Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // A vector of zero length has no direction; the angle is reported as 0 rather than dividing by
    // zero.
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1 for parallel vectors, where acos would return
    // NaN, hence the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// The sign is that of the 2D cross product, so a turn from +x towards +y is positive: (1, 0) to
// (0, 1) gives +90.
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}
// Tolerant equality is not transitive: a may equal b and b equal c while a and c differ. Do not
// use it as the basis for hashing or ordering.
bool operator==(Vector2 a, Vector2 b) {
    return (a - b).SqrMagnitude() < kEqualSqrDistance;
}

// --- Vector3 -------------------------------------------------------------------

Vector3 Vector3::Normalized() const {
    float mag = Magnitude();
    return mag > kNormalizeEpsilon ? *this / mag : Zero();
}
float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).Magnitude();
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sqr = d.SqrMagnitude();
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sqr) * maxDistanceDelta;
}
Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sqr = v.SqrMagnitude();
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}
// onNormal need not have unit length, since the result is divided by its squared length: (3, 4, 0)
// onto (2, 0, 0) is (2, 0, 0) * 6/4 = (3, 0, 0). A near-zero normal gives zero, which makes
// ProjectOnPlane return v unchanged.
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    float sqr = Dot(onNormal, onNormal);
    if (sqr < Mathf::Epsilon) return Zero();
    return onNormal * (Dot(v, onNormal) / sqr);
}
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
}
// normal must have unit length, as nothing is divided out here. (1, -1, 0) against (0, 1, 0) has
// dot -1 and becomes (1, 1, 0).
Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
}
float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// The unsigned angle, made negative when the cross product of from and to points against axis;
// swapping from and to or reversing axis flips the sign.
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}
// The scalar SmoothDamp's spring applied to a whole vector, with the same duty to keep
// currentVelocity between calls.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    // Clamps the length rather than each component, so the speed limit does not bend the path.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;
    // Never pass the target.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = Zero();
    }
    return output;
}
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Mathf::Infinity, deltaTime);
}
bool operator==(Vector3 a, Vector3 b) {
    return (a - b).SqrMagnitude() < kEqualSqrDistance;
}

// --- Vector4 -------------------------------------------------------------------

Vector4 Vector4::Normalized() const {
    float mag = Magnitude();
    return mag > kNormalizeEpsilon ? *this / mag : Zero();
}
float Vector4::Distance(Vector4 a, Vector4 b) {
    return (a - b).Magnitude();
}
Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector4 Vector4::LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return a + (b - a) * t;
}
Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    Vector4 d = target - current;
    float sqr = d.SqrMagnitude();
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sqr) * maxDistanceDelta;
}
bool operator==(Vector4 a, Vector4 b) {
    return (a - b).SqrMagnitude() < kEqualSqrDistance;
}

// --- Quaternion ----------------------------------------------------------------

Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v without building a matrix, using v + w·t + u × t with t = 2(u × v). It holds for unit
// quaternions only; another length also distorts the result.
Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

// The absolute value makes q and -q equal, as both stand for the same rotation. The comparison
// assumes unit length on both sides.
bool operator==(Quaternion a, Quaternion b) {
    return std::fabs(Quaternion::Dot(a, b)) > 1.0f - kQuaternionDotEpsilon;
}

// The axis may have another length than one; an axis too short to normalize gives the identity. A
// quaternion stores the half angle: 90 degrees about +y is (0, sin 45°, 0, cos 45°), about (0,
// 0.707, 0, 0.707).
Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    float half = angle * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {
// AngleAxis about one of the unit axes: the axis is its own normal, and a
// turn of (signed) zero has sine zero and cosine 1, as the library gives them.
Quaternion TurnAboutUnitAxis(float angle, float ax, float ay, float az) {
    const float half = angle * Mathf::Deg2Rad * 0.5f;
    const float s = half == 0.0f ? half : std::sin(half);
    const float c = half == 0.0f ? 1.0f : std::cos(half);
    return {ax * s, ay * s, az * s, c};
}
}  // namespace

// Read right to left: the z turn comes first, then x, then y. EulerAngles takes rotations apart by
// this same order, so changing one without the other breaks the round trip.
Quaternion Quaternion::Euler(float x, float y, float z) {
    return TurnAboutUnitAxis(y, 0.0f, 1.0f, 0.0f) * TurnAboutUnitAxis(x, 1.0f, 0.0f, 0.0f) *
           TurnAboutUnitAxis(z, 0.0f, 0.0f, 1.0f);
}

namespace {
// Rotation from an orthonormal basis given as the matrix columns (right, up, forward).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}
}  // namespace

// up is only a hint and need be neither unit length nor perpendicular to forward: the right axis
// comes from up × f, and the true up is then rebuilt from f and r. The order of the cross products
// fixes the handedness.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    // With up zero or parallel to forward there is no right axis to normalize, so the shortest
    // turn from Forward() is used instead.
    if (r.SqrMagnitude() < 1e-12f) return FromToRotation(Vector3::Forward(), f);
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    // For opposite vectors c and 1 + d both approach zero and the general formula has nothing to
    // normalize. Any perpendicular axis will do for a half turn; Up replaces Right when a lies
    // along Right and their cross product vanishes.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // c has length sin θ and 1 + d is 1 + cos θ; both carry the factor 2·cos(θ/2), which
    // normalizing removes, leaving sine and cosine of the half angle without trigonometry.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosTheta = Dot(a, b);
    // b and -b are the same rotation; taking the one nearer to a makes the blend go the shorter
    // way.
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    // Here sinTheta is too small to divide by accurately, and a straight blend followed by
    // Normalize is practically the same arc.
    if (cosTheta > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(std::min(cosTheta, 1.0f));
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Normalize({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Cheaper than Slerp but with uneven turning speed: the straight blend is pushed back to unit
// length. The sign flip again selects the shorter way.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

// Angle returns exactly 0 for rotations closer than about 0.16 degrees, so that test both avoids a
// division by zero and snaps to to. For 90 degrees apart and a step of 30, t is 1/3. A negative
// step gives a negative t, which the unclamped blend turns away from to.
Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

// Dividing the conjugate by the squared length makes this right for non-unit quaternions too; a
// zero one gives the identity.
Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n <= 0.0f) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// Zero, infinite and NaN quaternions become the identity, so bad input does not spread through
// later products.
Quaternion Quaternion::Normalize(Quaternion q) {
    float n = std::sqrt(Dot(q, q));
    if (n < Mathf::Epsilon * 8.0f || !std::isfinite(n)) return Identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// The dot product is the cosine of half the turn, hence the doubling; its absolute value keeps the
// result within 0..180.
float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - kQuaternionDotEpsilon ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

// Returns one of several triples for the rotation, each angle brought into the range of
// NormalizeDegrees. x comes from asin, so it lies within 90 degrees of level: Euler(120, 0, 0)
// reads back as (60, 180, 180), the same rotation.
Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Rotation matrix entries of R = Ry * Rx * Rz.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // In this order the entry m12 is -sin(x); the clamp keeps rounding from taking asin out of its
    // domain.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Within about 0.26 degrees of straight up or down cos(x) is nearly zero, and both arguments
    // of each atan2 would be little more than rounding noise.
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: the Y and Z turns share an axis; put it all in Y.
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {NormalizeDegrees(ex * Mathf::Rad2Deg), NormalizeDegrees(ey * Mathf::Rad2Deg),
            NormalizeDegrees(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalized();
    // Choosing the sign with w not negative keeps the angle within 0..180.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    // s is the sine of the half angle. Without a turn the axis is undefined, so a fixed unit axis
    // is given instead of dividing by zero.
    axis = s < 1e-6f ? Vector3::Right() : Vector3{q.x / s, q.y / s, q.z / s};
}

// --- Color ---------------------------------------------------------------------

Color Color::Lerp(Color a, Color b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Color Color::LerpUnclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
namespace {
// Clamps before scaling, so values outside 0..1 cannot wrap round in the byte. lround rounds
// halves away from zero: 0.5 gives 127.5 and then 128.
std::uint8_t ToByte(float c) {
    return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(c) * 255.0f));
}
}  // namespace
std::uint8_t Color::R8() const {
    return ToByte(r);
}
std::uint8_t Color::G8() const {
    return ToByte(g);
}
std::uint8_t Color::B8() const {
    return ToByte(b);
}
std::uint8_t Color::A8() const {
    return ToByte(a);
}
bool operator==(Color a, Color b) {
    return Vector4{a.r, a.g, a.b, a.a} == Vector4{b.r, b.g, b.b, b.a};
}

// --- Bounds --------------------------------------------------------------------

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}
bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}
// The arguments are computed from the old box before SetMinMax changes its fields. The box only
// grows, and its current contents count: a default box still contributes its own corners.
void Bounds::Encapsulate(Vector3 point) {
    SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point));
}
void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
}
// amount is added to the full size, so each face moves by half of it: Expand(2) adds 1 to each
// extent. Nothing stops a negative amount from taking extents below zero.
void Bounds::Expand(float amount) {
    float h = amount * 0.5f;
    extents += Vector3{h, h, h};
}
// The boxes overlap only if their ranges overlap on all three axes; touching faces count as
// overlapping.
bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}
// Clamps p to the box on each axis, so a point inside comes back unchanged and SqrDistance is 0
// for it.
Vector3 Bounds::ClosestPoint(Vector3 p) const {
    return Vector3::Min(Vector3::Max(p, Min()), Max());
}
float Bounds::SqrDistance(Vector3 p) const {
    return (ClosestPoint(p) - p).SqrMagnitude();
}
bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}

// --- Matrix4x4 -----------------------------------------------------------------

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r = Identity();
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    // The entries below assume unit length, unlike the quaternion-vector product, which leaves
    // that to its caller.
    q = q.Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r = Identity();
    r.m[0][0] = 1.0f - 2.0f * (yy + zz);
    r.m[0][1] = 2.0f * (xy - wz);
    r.m[0][2] = 2.0f * (xz + wy);
    r.m[1][0] = 2.0f * (xy + wz);
    r.m[1][1] = 1.0f - 2.0f * (xx + zz);
    r.m[1][2] = 2.0f * (yz - wx);
    r.m[2][0] = 2.0f * (xz - wy);
    r.m[2][1] = 2.0f * (yz + wx);
    r.m[2][2] = 1.0f - 2.0f * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r = Identity();
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// Equals Translate(t) * Rotate(q) * Scale(s) without two full products: scaling on the right
// multiplies the columns. Points are scaled first, then turned, then moved.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        r.m[row][0] *= s.x;
        r.m[row][1] *= s.y;
        r.m[row][2] *= s.z;
    }
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

// Takes the full product and divides by w, as projection matrices need. With w zero the undivided
// result is returned.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 v = *this * Vector4{p, 1.0f};
    if (v.w == 0.0f) return v.XYZ();
    return v.XYZ() / v.w;
}

// Skips the bottom row and the division, so it agrees with MultiplyPoint only when that row is 0,
// 0, 0, 1.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the translation column: for directions and offsets, not positions.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

namespace {
// Cofactor expansion in double precision. out receives the adjugate; returns the determinant.
double Adjugate(const float (&a)[4][4], double (&inv)[16]) {
    // A flat row-major copy: s[4] is row 1, column 0. inv uses the same layout but is already
    // transposed, so Inverse only has to divide.
    double s[16];
    for (int i = 0; i < 16; ++i) s[i] = a[i / 4][i % 4];
    inv[0] = s[5] * s[10] * s[15] - s[5] * s[11] * s[14] - s[9] * s[6] * s[15] + s[9] * s[7] * s[14] +
             s[13] * s[6] * s[11] - s[13] * s[7] * s[10];
    inv[4] = -s[4] * s[10] * s[15] + s[4] * s[11] * s[14] + s[8] * s[6] * s[15] - s[8] * s[7] * s[14] -
             s[12] * s[6] * s[11] + s[12] * s[7] * s[10];
    inv[8] = s[4] * s[9] * s[15] - s[4] * s[11] * s[13] - s[8] * s[5] * s[15] + s[8] * s[7] * s[13] +
             s[12] * s[5] * s[11] - s[12] * s[7] * s[9];
    inv[12] = -s[4] * s[9] * s[14] + s[4] * s[10] * s[13] + s[8] * s[5] * s[14] - s[8] * s[6] * s[13] -
              s[12] * s[5] * s[10] + s[12] * s[6] * s[9];
    inv[1] = -s[1] * s[10] * s[15] + s[1] * s[11] * s[14] + s[9] * s[2] * s[15] - s[9] * s[3] * s[14] -
             s[13] * s[2] * s[11] + s[13] * s[3] * s[10];
    inv[5] = s[0] * s[10] * s[15] - s[0] * s[11] * s[14] - s[8] * s[2] * s[15] + s[8] * s[3] * s[14] +
             s[12] * s[2] * s[11] - s[12] * s[3] * s[10];
    inv[9] = -s[0] * s[9] * s[15] + s[0] * s[11] * s[13] + s[8] * s[1] * s[15] - s[8] * s[3] * s[13] -
             s[12] * s[1] * s[11] + s[12] * s[3] * s[9];
    inv[13] = s[0] * s[9] * s[14] - s[0] * s[10] * s[13] - s[8] * s[1] * s[14] + s[8] * s[2] * s[13] +
              s[12] * s[1] * s[10] - s[12] * s[2] * s[9];
    inv[2] = s[1] * s[6] * s[15] - s[1] * s[7] * s[14] - s[5] * s[2] * s[15] + s[5] * s[3] * s[14] +
             s[13] * s[2] * s[7] - s[13] * s[3] * s[6];
    inv[6] = -s[0] * s[6] * s[15] + s[0] * s[7] * s[14] + s[4] * s[2] * s[15] - s[4] * s[3] * s[14] -
             s[12] * s[2] * s[7] + s[12] * s[3] * s[6];
    inv[10] = s[0] * s[5] * s[15] - s[0] * s[7] * s[13] - s[4] * s[1] * s[15] + s[4] * s[3] * s[13] +
              s[12] * s[1] * s[7] - s[12] * s[3] * s[5];
    inv[14] = -s[0] * s[5] * s[14] + s[0] * s[6] * s[13] + s[4] * s[1] * s[14] - s[4] * s[2] * s[13] -
              s[12] * s[1] * s[6] + s[12] * s[2] * s[5];
    inv[3] = -s[1] * s[6] * s[11] + s[1] * s[7] * s[10] + s[5] * s[2] * s[11] - s[5] * s[3] * s[10] -
             s[9] * s[2] * s[7] + s[9] * s[3] * s[6];
    inv[7] = s[0] * s[6] * s[11] - s[0] * s[7] * s[10] - s[4] * s[2] * s[11] + s[4] * s[3] * s[10] +
             s[8] * s[2] * s[7] - s[8] * s[3] * s[6];
    inv[11] = -s[0] * s[5] * s[11] + s[0] * s[7] * s[9] + s[4] * s[1] * s[11] - s[4] * s[3] * s[9] -
              s[8] * s[1] * s[7] + s[8] * s[3] * s[5];
    inv[15] = s[0] * s[5] * s[10] - s[0] * s[6] * s[9] - s[4] * s[1] * s[10] + s[4] * s[2] * s[9] + s[8] * s[1] * s[6] -
              s[8] * s[2] * s[5];
    // The first row of the matrix times the first column of the adjugate, which is why indices 0,
    // 4, 8 and 12 are used.
    return s[0] * inv[0] + s[1] * inv[4] + s[2] * inv[8] + s[3] * inv[12];
}
}  // namespace

float Matrix4x4::Determinant() const {
    double inv[16];
    // The narrowing can lose a tiny determinant: a uniform scale of 1e-16 gives 1e-48, which is 0
    // as a float although Inverse, working in double, still accepts it.
    return static_cast<float>(Adjugate(m, inv));
}

Matrix4x4 Matrix4x4::Inverse() const {
    double inv[16];
    double det = Adjugate(m, inv);
    // A singular matrix yields the zero matrix, which callers can test for. Only an exact zero
    // counts, so a nearly singular matrix is still inverted, with very large entries.
    if (det == 0.0 || !std::isfinite(det)) return Zero();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
    return r;
}

bool Matrix4x4::IsIdentity() const {
    // An exact comparison, unlike operator== below, which tolerates small differences.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
}

// Row of a times column of b. Applied to a vector, the product acts as b first and then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z + a.m[0][3] * v.w,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z + a.m[1][3] * v.w,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z + a.m[2][3] * v.w,
            a.m[3][0] * v.x + a.m[3][1] * v.y + a.m[3][2] * v.z + a.m[3][3] * v.w};
}

// Compares column by column with Vector4's tolerance, so it inherits the same lack of
// transitivity.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 4; ++i)
        if (!(a.GetColumn(i) == b.GetColumn(i))) return false;
    return true;
}

// --- Text forms ------------------------------------------------------------------

std::string ToString(Vector2 v) {
    return Format("({0:F2}, {1:F2})", v.x, v.y);
}
std::string ToString(Vector3 v) {
    return Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
}
std::string ToString(Vector4 v) {
    return Format("({0:F2}, {1:F2}, {2:F2}, {3:F2})", v.x, v.y, v.z, v.w);
}
std::string ToString(Quaternion q) {
    // Five decimals here against two for vectors: the components of a unit quaternion stay within
    // -1..1, and a half-degree turn changes one by only about 0.0044, which two decimals would not
    // show.
    return Format("({0:F5}, {1:F5}, {2:F5}, {3:F5})", q.x, q.y, q.z, q.w);
}
std::string ToString(Color c) {
    return Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", c.r, c.g, c.b, c.a);
}

}  // namespace engine
