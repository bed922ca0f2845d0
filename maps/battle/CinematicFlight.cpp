/*
 * Stateless camera maths, and one coroutine that strings it together. Fly asks ArcControl once for
 * the lifted control point, then each frame turns the elapsed share into a Smooth value, feeds
 * that to Bezier for the position and eases the look point on a schedule of its own. MatchingFov
 * and EndPose supply values a caller can pass in as the flight's start and end.
 */
#include "maps/battle/CinematicFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "input/CameraController.h"

namespace QELT::Maps {

using engine::Vector3;

namespace {

float HorizontalDistance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

float CinematicFlight::MatchingFov(const engine::Camera& cam, const Input::CameraController& controller) {
    const float distance = Vector3::Distance(cam.GetObject().Position(), controller.GetGroundFocus());
    // An orthographic size of 10 seen from 20 away gives 2 atan(0.5), about 53 degrees. The floor
    // of 1 keeps the division finite when the camera sits on its focus.
    const float fov = 2.0f * std::atan(cam.OrthographicSize() / std::max(distance, 1.0f)) * engine::Mathf::Rad2Deg;
    return engine::Mathf::Clamp(fov, 20.0f, 80.0f);
}

Vector3 CinematicFlight::EndPose(Vector3 lookStart, Vector3 focus, float distance, float height, Vector3& from) {
    Vector3 offset{lookStart.x - focus.x, 0.0f, lookStart.z - focus.z};
    // Must come before Normalized: a near-zero offset has no usable direction.
    if (offset.SqrMagnitude() < 1.0f) offset = Vector3::back();
    offset = offset.Normalized();
    from = offset;
    return focus + offset * distance + Vector3::Up() * height;
}

Vector3 CinematicFlight::ArcControl(Vector3 startPos, Vector3 endPos, float height) {
    // Points 100 apart with height 20 get a lift of max(30, 20) = 30. The curve itself rises only
    // half of that, 15, above the midpoint, since a quadratic Bezier gives its control point a
    // weight of 0.5 at t = 0.5.
    const float lift = std::max(ArcLiftMin * HorizontalDistance(startPos, endPos), height);
    return (startPos + endPos) / 2.0f + Vector3::Up() * lift;
}

float CinematicFlight::Smooth(float x) {
    const float t = engine::Mathf::Clamp01(x);
    return t * t * (3.0f - 2.0f * t);
}

Vector3 CinematicFlight::Bezier(Vector3 a, Vector3 b, Vector3 c, float t) {
    const float s = 1.0f - t;
    return a * (s * s) + b * (2.0f * s * t) + c * (t * t);
}

engine::Routine CinematicFlight::Fly(engine::Ref<engine::Camera> cam, Vector3 startPos, Vector3 lookStart,
                                     Vector3 endPos, Vector3 lookEnd, float seconds, float startFov, float endFov,
                                     float arcHeight, float lookLead) {
    const Vector3 arc = ArcControl(startPos, endPos, arcHeight);
    const double duration = std::max(seconds, 0.01f);
    const double t0 = engine::Time::TimeAsDouble();
    const float lead = std::max(lookLead, 0.01f);
    while (true) {
        const float u = static_cast<float>((engine::Time::TimeAsDouble() - t0) / duration);
        // Looked up again each frame, because the camera may be destroyed while the routine waits.
        if (engine::Camera* camera = cam.Get()) {
            const float h = Smooth(u);
            const Vector3 position = Bezier(startPos, arc, endPos, h);
            const float k = engine::Mathf::Clamp01(Smooth(u / lead));
            const Vector3 look = Vector3::Lerp(lookStart, lookEnd, k);
            camera->GetObject().SetPositionAndRotation(
                position, engine::Quaternion::LookRotation(look - position, Vector3::Up()));
            camera->SetFieldOfView(startFov + engine::Mathf::Clamp01(h) * (endFov - startFov));
        }
        // Tested after the pose is written, so the last frame lands exactly on endPos: a late u of
        // 1.07 is clamped to 1 by Smooth.
        if (u >= 1.0f) co_return;
        co_await engine::NextFrame{};
    }
}

}  // namespace QELT::Maps
