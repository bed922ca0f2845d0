/*
 * Keeps a ring's size and colour in step with its setters, which touch the sprites only on a real
 * change, and each late update places the content and animates the pulse from the stored radius,
 * colour and lift.
 */
#include "world/EntityRingView.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/render/Camera.h"

namespace QELT::World {

void EntityRingView::SetRadius(float radius) {
    // The stored radius starts at -1, so the first positive radius gets through.
    if (radius <= 0.0f || engine::Mathf::Approximately(radius, _radius)) return;
    _radius = radius;
    if (engine::SpriteRenderer* sprite = backing.Get()) {
        sprite->GetObject().SetLocalScale({layerScale * radius, layerScale * radius, 1.0f});
    }
}

void EntityRingView::SetPulseEnabled(bool enabled) {
    engine::SpriteRenderer* sprite = pulse.Get();
    if (sprite && sprite->GetObject().ActiveSelf() != enabled) sprite->GetObject().SetActive(enabled);
}

void EntityRingView::SetColor(engine::Color colour) {
    const float dr = colour.r - _color.r, dg = colour.g - _color.g, db = colour.b - _color.b, da = colour.a - _color.a;
    // Compares squared distance, so a difference below 0.00001 is dropped. The stored colour then
    // stays as it was, and small steps add up until one passes.
    if (dr * dr + dg * dg + db * db + da * da < 1e-10f) return;
    _color = colour;
    if (engine::SpriteRenderer* sprite = backing.Get()) sprite->SetColor(colour);
}

engine::Vector3 EntityRingView::ViewLiftShift(float height) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera || height <= 0.0f) return {};
    const engine::Vector3 f = camera->GetObject().Forward();
    if (f.y >= -0.05f) return {};
    // Follows the view direction until it has dropped by height. With height 2 and forward (0,
    // -0.8, 0.6), s is 2.5 and the shift is (0, 0, 1.5). The check above keeps s below 20 times
    // the height.
    const float s = height / -f.y;
    return {f.x * s, 0.0f, f.z * s};
}

void EntityRingView::LateUpdate() {
    // Set from the object's own position each time, so the shift never accumulates.
    if (engine::Object* moved = content.Get()) moved->SetPosition(GetObject().Position() + ViewLiftShift(_viewLift));
    engine::SpriteRenderer* sprite = pulse.Get();
    if (!sprite || !sprite->GetObject().ActiveInHierarchy() || _radius <= 0.0f || pulsePeriod <= 0.0f) return;
    // The phase is taken in double, because a float would lose its fraction as the running time
    // grows.
    const double cycles = engine::Time::TimeAsDouble() / pulsePeriod;
    const float t = engine::Mathf::Clamp01(static_cast<float>(cycles - std::floor(cycles)));
    // Halfway through a period, with growth 0.8, the pulse is 1.4 times the ring's size and has a
    // quarter of its alpha.
    const float r = _radius * layerScale * (1.0f + pulseGrowth * t);
    sprite->GetObject().SetLocalScale({r, r, 1.0f});
    sprite->SetColor(_color.WithAlpha(_color.a * (1.0f - t) * (1.0f - t)));
}

}  // namespace QELT::World
