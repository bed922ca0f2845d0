/*
 * Fades a pad's sprites towards the wanted state and sizes them and the click disc for a radius.
 * SetLit only stores the wish; Update moves the level between 0 and 1, and that level drives both
 * the sprites' alpha and the dial's speed.
 */
#include "input/interaction/HavenPadView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRenderer.h"
#include "world/GroundMeshUtil.h"

namespace QELT::Interaction {

namespace {

bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8.0f);
}

}  // namespace

void HavenPadView::Awake() { ApplyLevel(); }

void HavenPadView::Start() { ApplyLevel(); }

// The tint's own alpha is ignored. With the default values, level 0.5 gives 0.15 + 0.4 * 0.5 =
// 0.35.
void HavenPadView::ApplyLevel() {
    const float alpha = std::clamp(idleAlpha + (litAlpha - idleAlpha) * _level, 0.0f, 1.0f);
    const engine::Color colour{tint.r, tint.g, tint.b, alpha};
    for (engine::SpriteRenderer* sprite : {pad.Get(), dial.Get(), core.Get()})
        if (sprite) sprite->SetColor(colour);
}

void HavenPadView::Update() {
    const float dt = engine::Time::DeltaTime();
    const float target = _lit ? 1.0f : 0.0f;
    if (!Approximately(_level, target)) {
        // A frame of 0.05 s with a fade of 0.25 s moves the level by 0.2. The lower bound avoids a
        // division by zero, and the min and max below stop exactly at the target.
        const float step = dt / std::max(fadeSeconds, 0.01f);
        _level = _level < target ? std::min(target, _level + step) : std::max(target, _level - step);
        ApplyLevel();
    }
    if (engine::SpriteRenderer* d = dial.Get()) {
        engine::Object& o = d->GetObject();
        const float degrees = dt * (idleDialSpeed + (litDialSpeed - idleDialSpeed) * _level);
        o.SetLocalRotation(o.LocalRotation() * engine::Quaternion::AngleAxis(degrees, engine::Vector3::Forward()));
    }
}

// A disabled pad drops to idle at once, so it does not come back half lit.
void HavenPadView::OnDisable() {
    _lit = false;
    _level = 0.0f;
    ApplyLevel();
}

void HavenPadView::OnDestroy() { _hitboxMesh.reset(); }

void HavenPadView::SetRadius(float r) {
    ApplyRadius(r);
    BuildHitbox(r);
}

void HavenPadView::ApplyRadius(float r) {
    // Radius 6 gives a scale of 6 / 0.9375 = 6.4, which puts the drawn ring at 6 units; the core
    // gets 2.0.
    const float s = r / OuterRingFraction;
    if (engine::SpriteRenderer* p = pad.Get()) p->GetObject().SetLocalScale({s, s, 1.0f});
    if (engine::SpriteRenderer* d = dial.Get()) d->GetObject().SetLocalScale({s, s, 1.0f});
    if (engine::SpriteRenderer* c = core.Get())
        c->GetObject().SetLocalScale({CoreExtentFraction * s, CoreExtentFraction * s, 1.0f});
}

void HavenPadView::BuildHitbox(float r) {
    engine::MeshCollider* box = hitbox.Get();
    if (!box) return;
    engine::Object& o = box->GetObject();
    o.SetLocalRotation(engine::Quaternion::AngleAxis(-90.0f, engine::Vector3::Right()));
    // The arc mesh is built without the radius, which enters only through this scale.
    o.SetLocalScale({r, r, 1.0f});
    _hitboxMesh = World::GroundMeshUtil::CreateArcMesh(HitboxSegments, 0.0f, 360.0f);
    box->SetSharedMesh(_hitboxMesh);
}

}  // namespace QELT::Interaction
