/*
 * ShowAt places the marker, sets its starting scale and restarts the elapsed time; Update then
 * eases the scale to size until popDuration has passed and does nothing afterwards.
 */
#include "world/MoveTargetMarkerView.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "world/GameConstants.h"

namespace QELT::World {

void MoveTargetMarkerView::ShowAt(engine::Vector3 point) {
    constexpr float height = GameConstants::GroundDecalLayers::FlatSprite;
    engine::Vector3 placed{point.x, height, point.z};
    if (const engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vector3 f = camera->GetObject().Forward();
        // A nearly level view would divide by almost zero, so the point's own x and z are kept.
        if (std::fabs(f.y) > 0.01f) placed = point + f * ((height - point.y) / f.y);
    }
    engine::Object& self = GetObject();
    self.SetPosition(placed);
    _popElapsed = 0.0f;
    const float s = size * popScale;
    self.SetLocalScale({s, s, s});
    self.SetActive(true);
}

void MoveTargetMarkerView::SetColor(engine::Color colour) {
    if (engine::SpriteRenderer* s = sprite.Get()) s->SetColor(colour);
}

void MoveTargetMarkerView::Update() {
    if (_popElapsed >= popDuration) return;
    _popElapsed += engine::Time::DeltaTime();
    const float u = engine::Mathf::Clamp01(_popElapsed / popDuration);
    // Halfway, u = 0.5 gives e = 0.75, so a popScale of 1.8 is already down to 1.2 x size.
    const float e = engine::Mathf::Clamp01(1.0f - (1.0f - u) * (1.0f - u));
    const float s = size * (popScale + (1.0f - popScale) * e);
    GetObject().SetLocalScale({s, s, s});
}

}  // namespace QELT::World
