/*
 * Resolves the line once in Awake and, each LateUpdate, turns Pixels into world units from the
 * camera's current view height.
 */
#include "world/LineScreenWidth.h"

namespace QELT::World {

void LineScreenWidth::Awake() {
    _line = GetComponent<engine::LineRenderer>();
}

void LineScreenWidth::LateUpdate() {
    engine::LineRenderer* line = _line.Get();
    if (!line) return;
    engine::Camera* camera = _camera.Get();
    // A cached camera that is gone or inactive gives way to the current main one.
    if (!camera || !camera->IsActiveAndEnabled()) {
        camera = engine::Camera::Main();
        _camera = camera;
    }
    if (!camera || !camera->Orthographic()) return;
    const int screenHeight = engine::Camera::ScreenHeight();
    if (screenHeight <= 0) return;
    line->SetWidthMultiplier(Pixels * 2.0f * camera->OrthographicSize() / static_cast<float>(screenHeight));
}

}  // namespace QELT::World
