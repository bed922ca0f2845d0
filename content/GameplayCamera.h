#pragma once
// The gameplay scene's main camera: the object "Main Camera" tagged
// "MainCamera" with its camera, the render pipeline's data for it and the
// gameplay camera controller, placed over the world origin at the default
// framing until the controller follows the own ship.
#include "engine/SceneGraph.h"

namespace QELT::Input {
class CameraController;
}

namespace QELT::Content {

inline constexpr const char* MainCameraObjectName = "Main Camera";

// Builds the camera as a root of the scene being built.
Input::CameraController* BuildGameplayCamera();

}  // namespace QELT::Content
