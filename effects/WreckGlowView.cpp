/*
 * Keeps a glow flat at water level under the entity's root and tints it by the time of day.
 * OnEnable moves the glow out of the model's container, so it no longer follows this object's
 * activity or lifetime; OnDisable and OnDestroy therefore switch it off and destroy it explicitly.
 */
#include "effects/WreckGlowView.h"

#include "engine/SceneGraph.h"
#include "world/DayNightCycle.h"

namespace QELT::VFX::Wreck {

void WreckGlowView::Awake() {
    _sprite = GetComponent<engine::SpriteRenderer>();
    if (!_sprite.Get() && glowRoot.Get()) _sprite = glowRoot.Get()->GetComponent<engine::SpriteRenderer>();
}

// True when the glow is outside this object's own hierarchy and so needs separate handling.
bool WreckGlowView::Lifted() const {
    const engine::Object* glow = glowRoot.Get();
    return glow && !glow->IsChildOf(GetObject()) && glow != &GetObject();
}

void WreckGlowView::OnEnable() {
    if (engine::Object* glow = glowRoot.Get()) {
        _modelContainer = GetObject().Parent();
        engine::Object* container = _modelContainer.Get();
        _entityRoot = container ? container->Parent() : nullptr;
        engine::Object* root = _entityRoot.Get();
        // The root is this object's grandparent; without one the glow stays where it is.
        if (root && glow->Parent() != root) glow->SetParent(root, false);
        if (Lifted()) glow->SetActive(true);
    }
    // Outside the range of 0 to 1, so the next LateUpdate writes the tint again.
    _lastNight = -1.0f;
}

void WreckGlowView::LateUpdate() {
    engine::Object* glow = glowRoot.Get();
    engine::Object* root = _entityRoot.Get();
    if (glow && root && glow->Parent() == root) {
        const engine::Vector3 at = root->Position();
        // Height and rotation are fixed in world space, so the entity's bobbing or tilting doesn't
        // move the glow, while its size follows the model container.
        glow->SetPositionAndRotation({at.x, 0.0f, at.z}, engine::Quaternion::Identity());
        const engine::Object* container = _modelContainer.Get();
        const float s = container ? container->LossyScale().x : 1.0f;
        glow->SetLocalScale({s, s, s});
    }
    const float night = World::DayNightCycle::NightFactor();
    // Skips the colour write while the night factor is unchanged.
    if (engine::Mathf::Approximately(night, _lastNight)) return;
    _lastNight = night;
    engine::SpriteRenderer* sprite = _sprite.Get();
    if (!sprite) return;
    const float n = engine::Mathf::Clamp01(night);
    const engine::Color w = engine::Color::White();
    // Blends from white by day to nightTint at full night; 0.5 gives the midpoint.
    sprite->SetColor({w.r + (nightTint.r - w.r) * n, w.g + (nightTint.g - w.g) * n, w.b + (nightTint.b - w.b) * n,
                      w.a + (nightTint.a - w.a) * n});
    ++_tintWrites;
}

void WreckGlowView::OnDisable() {
    if (Lifted()) glowRoot.Get()->SetActive(false);
}

void WreckGlowView::OnDestroy() {
    if (Lifted()) engine::Destroy(glowRoot.Get());
}

}  // namespace QELT::VFX::Wreck
