#pragma once
// The orientation of the gameplay view, kept while a cut-scene moves the camera:
// ground decals, lifted shots and towers turned toward the view read it, so a
// cut-scene's camera does not turn them. Frozen exactly while the gameplay
// camera is in its cut-scene mode.
#include "engine/Math.h"

namespace engine {
class Camera;
}

namespace QELT::Input {

class GameplayView {
public:
    GameplayView() = delete;

    static void Freeze(engine::Quaternion rotation);
    static void Unfreeze();
    static bool IsFrozen();
    // The frozen rotation applied to the world forward axis while frozen, else
    // the camera's forward direction (the world forward axis without a camera).
    static engine::Vector3 Forward(const engine::Camera* camera);
    // The yaw in degrees (0 to 360) of the frozen rotation while frozen, else of
    // the camera (0 without one).
    static float Yaw(const engine::Camera* camera);
    // Clears the frozen rotation; the program runs it before its first scene.
    static void ResetOnPlay();
};

}  // namespace QELT::Input
