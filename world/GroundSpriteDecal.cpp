/*
 * Every late update places the decal below its anchor, lays it flat, turns it by the view's yaw
 * and stretches it by the view's tilt.
 */
#include "world/GroundSpriteDecal.h"

#include "input/GameplayView.h"
#include "world/GameConstants.h"

namespace QELT::World {

void GroundSpriteDecal::LateUpdate() {
    if (!_cam || !_cam->IsActiveAndEnabled()) _cam = engine::Camera::Main();
    engine::Camera* cam = _cam.Get();
    if (!cam) return;
    engine::Object& self = GetObject();
    // The grandparent is the anchor when there is one, otherwise the object itself.
    const engine::Object* anchor = self.Parent() && self.Parent()->Parent() ? self.Parent()->Parent() : &self;
    const engine::Vector3 a = anchor->Position();
    self.SetPosition({a.x, GameConstants::GroundDecalLayers::FlatSprite, a.z});
    // The gameplay view's orientation: a cut-scene's camera does not turn the decal.
    const float yaw = Input::GameplayView::Yaw(cam);
    self.SetRotation(engine::Quaternion::AngleAxis(yaw, engine::Vector3::Up()) *
                     engine::Quaternion::AngleAxis(90.0f, engine::Vector3::Right()));
    const engine::Vector3 f = Input::GameplayView::Forward(cam);
    // A forward y of -0.5 doubles the length; a level or upward view keeps 1, which avoids
    // dividing by zero.
    const float s = f.y < -0.01f ? -1.0f / f.y : 1.0f;
    self.SetLocalScale({1.0f, s, 1.0f});
}

}  // namespace QELT::World
