/*
 * Pins its object to the water and rebuilds the scale from the one captured in Awake, so the
 * stretch never accumulates.
 */
#include "input/FlatWorldDecal.h"

#include "engine/SceneGraph.h"
#include "input/GameplayView.h"

namespace QELT::Input {

void FlatWorldDecal::Awake() {
    _baseScale = GetObject().LocalScale();
}

void FlatWorldDecal::LateUpdate() {
    if (!_cam || !_cam->IsActiveAndEnabled()) _cam = engine::Camera::Main();
    const engine::Camera* cam = _cam.Get();
    if (!cam) return;
    engine::Object& self = GetObject();
    const engine::Vector3 p = self.Position();
    self.SetPosition({p.x, WaterHeight, p.z});
    self.SetRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    const float f = GameplayView::Forward(cam).y;
    // Looking down at 30 degrees gives f = -0.5 and k = 2. Near-level or upward views keep k at 1,
    // avoiding a huge or negative stretch.
    const float k = f < -0.01f ? -1.0f / f : 1.0f;
    self.SetLocalScale({_baseScale.x, _baseScale.y * k, _baseScale.z});
}

}  // namespace QELT::Input
