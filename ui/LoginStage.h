#pragma once
// LoginStage: tells the login scene's ground shaders how steeply the camera
// looks down, through the global float "_GroundViewSquash" (-forward.y clamped
// to 0.05..1: 1 straight down, 0.05 level or upward).
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"

namespace QELT::UI {

class LoginStage : public engine::Component {
public:
    std::string_view TypeName() const override { return "LoginStage"; }

    // The scene's camera; the main camera when missing.
    engine::Ref<engine::Camera> stageCamera;

    static float SquashFor(engine::Vector3 cameraForward);
    void Apply();
    void Awake() override { Apply(); }
};

}  // namespace QELT::UI
