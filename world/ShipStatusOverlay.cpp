/*
 * Draws the current model's meshes again, with frost and gold passed as shader properties. Tick
 * leaves early when both are negligible, lets EnsureEntries collect the renderers once per model,
 * and then submits every submesh of those that are visible and not under a transient material.
 */
#include "world/ShipStatusOverlay.h"

#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::World {

namespace {
int FrostAmountId() {
    static const int id = engine::Shader::PropertyToID("_FrostAmount");
    return id;
}
int GoldAmountId() {
    static const int id = engine::Shader::PropertyToID("_GoldAmount");
    return id;
}
}  // namespace

void ShipStatusOverlay::Awake() {
    _appearance = GetComponent<ShipAppearanceManager>();
}

bool ShipStatusOverlay::IsTransient(const std::shared_ptr<engine::Material>& material) {
    if (!material || !material->GetShader()) return true;
    for (std::string_view name : TransientShaders) {
        if (material->GetShader()->Name() == name) return true;
    }
    return false;
}

bool ShipStatusOverlay::EnsureEntries() {
    const ShipAppearanceManager* appearance = _appearance.Get();
    engine::Object* model = appearance ? appearance->CurrentModel() : nullptr;
    if (!model) return false;
    if (model != _collectedModel.Get()) {
        _entries.clear();
        _collectedModel = model;
        for (engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>()) {
            // A renderer disabled at this moment stays out until the model changes; one disabled
            // later is merely passed over in Tick.
            if (!r->Enabled()) continue;
            const engine::MeshFilter* filter = r->GetObject().GetComponent<engine::MeshFilter>();
            if (!filter || !filter->SharedMesh()) continue;
            _entries.push_back({r, filter->SharedMesh(), nullptr, false});
        }
    }
    return !_entries.empty();
}

void ShipStatusOverlay::Tick() {
    if (Frost <= 0.001f && Gold <= 0.001f) return;
    if (!overlayMaterial || !EnsureEntries()) return;
    _block.SetFloat(FrostAmountId(), Frost);
    _block.SetFloat(GoldAmountId(), Gold);
    engine::RenderParams rp(overlayMaterial);
    rp.matProps = &_block;
    rp.shadowCastingMode = engine::ShadowCastingMode::Off;
    rp.receiveShadows = false;
    rp.layer = GetObject().Layer();
    for (Entry& entry : _entries) {
        engine::MeshRenderer* r = entry.Renderer.Get();
        if (!r) {
            // A renderer is gone, so the list is stale. Forgetting the model makes the next Tick
            // collect again; the rest of this frame's overlay is dropped.
            _collectedModel.Reset();
            return;
        }
        if (!r->Enabled() || !r->GetObject().ActiveInHierarchy()) continue;
        // Shader names are compared only when the material changes. Holding the seen material
        // keeps it alive, so a new one cannot appear at the same address and pass for it.
        if (r->SharedMaterial() != entry.SeenMaterial) {
            entry.SeenMaterial = r->SharedMaterial();
            entry.Suppressed = IsTransient(entry.SeenMaterial);
        }
        if (entry.Suppressed) continue;
        rp.worldBounds = r->WorldBounds();
        const engine::Matrix4x4 matrix = r->LocalToWorldMatrix();
        for (int sub = 0; sub < entry.Mesh->SubMeshCount(); ++sub)
            engine::Graphics::RenderMesh(rp, entry.Mesh, sub, matrix);
    }
}

}  // namespace QELT::World
