/*
 * Creates the main camera object with its components and places it by the controller's own offset
 * and zoom, before returning that controller.
 */
#include "content/GameplayCamera.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraPipelineData.h"
#include "input/CameraController.h"

namespace QELT::Content {

Input::CameraController* BuildGameplayCamera() {
    engine::Object* object = engine::Object::Create(MainCameraObjectName);
    object->SetTag("MainCamera");
    auto* camera = object->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.05f, 0.13f, 0.24f, 1.0f});  // deep water, where no sea is drawn
    camera->SetFarClipPlane(1000.0f);
    object->AddComponent<engine::CameraPipelineData>();
    auto* controller = object->AddComponent<Input::CameraController>();
    // Used both as the position and, negated, as the view direction, so the camera faces the
    // origin. An offset of (0, 10, -10) at zoom 2 would give (0, 20, -20).
    const engine::Vector3 lift = controller->cameraOffset * controller->zoomMultiplier;
    object->SetPosition(lift);
    object->SetRotation(engine::Quaternion::LookRotation(lift * -1.0f, engine::Vector3::Up()));
    return controller;
}

}  // namespace QELT::Content
