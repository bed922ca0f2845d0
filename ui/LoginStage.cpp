/*
 * Publishes the camera's downward tilt as a global shader value, when the component awakes and
 * whenever Apply is called.
 */
#include "ui/LoginStage.h"

#include "engine/render/Shader.h"

namespace QELT::UI {

float LoginStage::SquashFor(engine::Vector3 cameraForward) {
    // For example, a forward.y of -0.7 gives 0.7.
    return engine::Mathf::Clamp(-cameraForward.y, 0.05f, 1.0f);
}

void LoginStage::Apply() {
    engine::Camera* camera = stageCamera ? stageCamera.Get() : engine::Camera::Main();
    if (!camera) return;
    static const int squashId = engine::Shader::PropertyToID("_GroundViewSquash");
    engine::Shader::SetGlobalFloat(squashId, SquashFor(camera->GetObject().Forward()));
}

}  // namespace QELT::UI
