#pragma once
// The glowing pad under a station or gate: an outer ring, a turning dial and a
// centre disc (sprites, each optional) that fade between an idle and a lit
// alpha, and a flat disc collider that is the prop's click target.
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class MeshCollider;
class Mesh;
class SpriteRenderer;
}  // namespace engine

namespace QELT::Interaction {

class HavenPadView : public engine::Component {
public:
    // The outer ring's radius in the pad and dial sprites' own units.
    static constexpr float OuterRingFraction = 0.9375f;
    // The core sprite's scale relative to the pad sprite's.
    static constexpr float CoreExtentFraction = 0.3125f;
    static constexpr int HitboxSegments = 64;

    std::string_view TypeName() const override { return "HavenPadView"; }

    engine::Ref<engine::SpriteRenderer> pad;
    engine::Ref<engine::SpriteRenderer> dial;
    engine::Ref<engine::SpriteRenderer> core;
    engine::Ref<engine::MeshCollider> hitbox;
    engine::Color tint{0.35f, 0.75f, 1.0f, 1.0f};
    float idleAlpha = 0.15f;
    float litAlpha = 0.55f;
    float fadeSeconds = 0.25f;
    float idleDialSpeed = 4.0f;
    float litDialSpeed = 8.0f;

    void Awake() override;
    // Applies the level again once the scene data has set the sprites.
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The wanted state; the glow follows by itself.
    void SetLit(bool lit) { _lit = lit; }
    bool Lit() const { return _lit; }
    float Level() const { return _level; }
    // Sprites and hit box for radius r.
    void SetRadius(float r);
    void ApplyRadius(float r);
    void BuildHitbox(float r);

private:
    void ApplyLevel();

    float _level = 0.0f;
    bool _lit = false;
    std::shared_ptr<engine::Mesh> _hitboxMesh;
};

}  // namespace QELT::Interaction
