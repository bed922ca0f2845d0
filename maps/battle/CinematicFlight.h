#pragma once
// CinematicFlight: moves the gameplay camera once it is in its perspective
// cut-scene mode (CameraController::BeginCinematic). The field of view that
// matches the top-down view a cut-scene starts from, an end pose at a distance
// and height from a focus, a lifted arc control point, smoothstep easing, a
// quadratic Bezier curve, and a routine that flies the camera along such an arc.
//
// Time: Fly runs on the scaled frame clock (engine::Time), as every cut-scene
// timeline does. Switching the camera to and from perspective is the caller's.
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {
class Camera;
}

namespace QELT::Input {
class CameraController;
}

namespace QELT::Maps {

class CinematicFlight {
public:
    CinematicFlight() = delete;

    // The arc's lift is at least this share of the horizontal distance it spans.
    static constexpr float ArcLiftMin = 0.3f;

    // Degrees: 2 atan(orthographic size / max(distance to the ground focus, 1)),
    // clamped to 20..80. Read before the camera turns perspective.
    static float MatchingFov(const engine::Camera& cam, const Input::CameraController& controller);

    // The camera position `distance` away horizontally from focus, on the side of
    // lookStart (straight back, -z, when lookStart lies within 1 of focus), and
    // `height` above it; `from` receives the horizontal unit direction used.
    static engine::Vector3 EndPose(engine::Vector3 lookStart, engine::Vector3 focus, float distance, float height,
                                   engine::Vector3& from);

    // The midpoint of the two, lifted by max(ArcLiftMin x their horizontal distance, height).
    static engine::Vector3 ArcControl(engine::Vector3 startPos, engine::Vector3 endPos, float height);

    // Smoothstep of x clamped to 0..1.
    static float Smooth(float x);

    // The quadratic Bezier curve from a to c with control b; t is not clamped.
    static engine::Vector3 Bezier(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, float t);

    // Flies the camera from startPos to endPos on an arc lifted by arcHeight, in
    // `seconds` (at least 0.01), easing the look point from lookStart to lookEnd
    // over the first lookLead share of the flight and the field of view from
    // startFov to endFov. The first pose is set when the routine starts, the end
    // pose on the frame it ends. A camera destroyed meanwhile is left alone.
    static engine::Routine Fly(engine::Ref<engine::Camera> cam, engine::Vector3 startPos, engine::Vector3 lookStart,
                               engine::Vector3 endPos, engine::Vector3 lookEnd, float seconds, float startFov,
                               float endFov, float arcHeight, float lookLead);
};

}  // namespace QELT::Maps
