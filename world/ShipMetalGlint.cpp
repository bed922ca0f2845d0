/*
 * Caches the renderer, its mesh and its shared material in Awake, then submits one extra
 * unshadowed draw from LateUpdate once those references pass its checks.
 */
#include "world/ShipMetalGlint.h"

#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace QELT::World {

void ShipMetalGlint::Awake() {
    _renderer = GetComponent<engine::MeshRenderer>();
    if (const engine::MeshFilter* filter = GetComponent<engine::MeshFilter>()) _mesh = filter->SharedMesh();
    if (engine::MeshRenderer* r = _renderer.Get()) _hullMaterial = r->SharedMaterial();
}

void ShipMetalGlint::LateUpdate() {
    engine::MeshRenderer* r = _renderer.Get();
    if (!glintMaterial || !_mesh || !r || !r->Enabled() || r->SharedMaterial() != _hullMaterial) return;
    engine::RenderParams rp(glintMaterial);
    rp.shadowCastingMode = engine::ShadowCastingMode::Off;
    rp.receiveShadows = false;
    rp.layer = GetObject().Layer();
    // Bounds and matrix are read afresh for this draw, so the extra pass follows the hull as it
    // moves.
    rp.worldBounds = r->WorldBounds();
    engine::Graphics::RenderMesh(rp, _mesh, 0, r->LocalToWorldMatrix());
}

}  // namespace QELT::World
