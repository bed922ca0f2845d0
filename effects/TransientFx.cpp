/*
 * These helpers keep no state: the camera reference and the property block belong to the caller,
 * who passes the same ones in again on later calls.
 */
#include "effects/TransientFx.h"

#include <cmath>

#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"

namespace QELT::Effects {

engine::Camera* FacingCamera(engine::Ref<engine::Camera>& cam) {
    engine::Camera* c = cam.Get();
    if (!c || !c->IsActiveAndEnabled()) {
        c = engine::Camera::Main();
        cam = c;
    }
    return c;
}

engine::Quaternion FacingRotation(engine::Ref<engine::Camera>& cam) {
    const engine::Camera* c = FacingCamera(cam);
    return c ? c->GetObject().Rotation() : engine::Quaternion::Identity();
}

float IndexHash(int i, float k, float m) {
    const float v = std::sin(static_cast<float>(i) * k) * m;
    // trunc cuts towards zero: v = -2.75 leaves -0.75 and gives 0.75, where floor would lead to
    // 0.25. Index 0 gives 0 for finite k and m.
    return std::fabs(v - std::trunc(v));
}

engine::SpriteRenderer* CopySprite(const engine::SpriteRenderer& source, engine::Object& parent, std::string name) {
    engine::Object* o = engine::Object::Create(std::move(name), &parent);
    const engine::Object& from = source.GetObject();
    o->SetLocalRotation(from.LocalRotation());
    o->SetLocalScale(from.LocalScale());
    o->SetLayer(from.Layer());
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(source.GetSprite());
    sr->SetColor(source.GetColor());
    sr->SetSharedMaterials(source.SharedMaterials());
    sr->SetSortingLayerId(source.SortingLayerId());
    sr->SetSortingLayerName(source.SortingLayerName());
    sr->SetSortingOrder(source.SortingOrder());
    sr->SetFlipX(source.FlipX());
    sr->SetFlipY(source.FlipY());
    // The local position is not copied, so the caller places the copy before showing it.
    o->SetActive(false);
    return sr;
}

void ScaleVectorProperty(engine::Renderer& renderer, int materialIndex, engine::MaterialPropertyBlock& block, int id,
                         engine::Vector4 base, float k) {
    // Reading first keeps the other values, since the write below hands over the whole block. base
    // has to be the unscaled value, or repeated calls would compound.
    renderer.GetPropertyBlock(block, materialIndex);
    block.SetVector(id, {base.x * k, base.y * k, base.z * k, base.w * k});
    renderer.SetPropertyBlock(block, materialIndex);
}

}  // namespace QELT::Effects
