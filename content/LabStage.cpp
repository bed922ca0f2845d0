/*
 * Puts together a lab scene's common objects and hands back pointers to the parts a lab works
 * with. The sea is built first, since the sun that carries the day-night cycle is looked up among
 * its objects. Only the sea hangs under the returned root: the camera and the label's canvas are
 * created without a parent.
 */
#include "content/LabStage.h"

#include <string>

#include "content/GameplayCamera.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPipelineData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UiTheme.h"
#include "world/DayNightCycle.h"
#include "world/SeaSurface.h"

namespace QELT::Content {

LabStage BuildLabStage(std::string_view rootName) {
    LabStage stage;
    stage.root = engine::Object::Create(std::string(rootName));
    World::SeaSurface::Build(*stage.root);
    // Without a child named "Sun", dayNight stays null, so a lab has to check it before use.
    if (engine::Object* sun = stage.root->FindChild("Sun")) stage.dayNight = sun->AddComponent<World::DayNightCycle>();

    engine::Object* cameraObject = engine::Object::Create(MainCameraObjectName);
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.05f, 0.13f, 0.24f, 1.0f});
    camera->SetFarClipPlane(1000.0f);
    camera->SetOrthographic(true);
    cameraObject->AddComponent<engine::CameraPipelineData>();
    cameraObject->SetPosition({0.0f, 30.0f, -30.0f});
    cameraObject->SetRotation(engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
    stage.camera = camera;

    engine::Object* canvasObject = engine::ui::CreateUiObject("LabCanvas", nullptr);
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::ScreenSpaceOverlay);
    canvasObject->AddComponent<engine::ui::CanvasScaler>();
    engine::Object* labelObject = engine::ui::CreateUiObject("Label", canvasObject);
    auto* rect = labelObject->GetComponent<engine::ui::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect->SetPivot({0.5f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 12.0f});
    // The anchors span the bottom edge, so the width is relative: the canvas width less 24, which
    // leaves 12 on each side. The height is 64, from 12 to 76 above the edge.
    rect->SetSizeDelta({-24.0f, 64.0f});
    auto* label = labelObject->AddComponent<engine::ui::Text>();
    UI::UiTheme::Text(*label, UI::UiTextRole::Body);
    label->SetFontSize(20.0f);
    label->SetRichText(true);
    label->SetAlignment(engine::ui::TextAnchor::LowerLeft);
    stage.label = label;
    return stage;
}

}  // namespace QELT::Content
