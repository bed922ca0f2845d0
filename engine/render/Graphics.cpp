/*
 * Records mesh draws for the current frame in one shared list that the drawing side reads back.
 * DrawMesh() packs its arguments into RenderParams and forwards to RenderMesh(), which validates
 * and fills a slot. Time::FrameCount() decides whether the recorded draws are current, so nothing
 * has to clear the list between frames.
 */
#include "engine/render/Graphics.h"

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/WorldMatrix.h"

namespace engine {

namespace {
// Only the first count slots are live; those beyond keep old contents, including mesh and material
// references, until overwritten.
struct DrawList {
    std::vector<DrawCommand> slots;
    size_t count = 0;
    std::int64_t frame = -1;
};
DrawList& Draws() {
    static auto* d = new DrawList();
    return *d;
}
}  // namespace

bool Graphics::RenderMesh(const RenderParams& p, const std::shared_ptr<Mesh>& mesh, int subMesh,
                          const Matrix4x4& objectToWorld) {
    if (!mesh || !p.material) {
        Log::Error("[Graphics] RenderMesh without a mesh or a material; nothing drawn");
        return false;
    }
    if (subMesh < 0 || subMesh >= mesh->SubMeshCount()) {
        Log::Error("[Graphics] RenderMesh: sub-mesh " + std::to_string(subMesh) + " out of range for '" + mesh->Name() +
                   "'");
        return false;
    }
    DrawList& d = Draws();
    std::int64_t frame = Time::FrameCount();
    if (d.frame != frame) {
        d.frame = frame;
        d.count = 0;
    }
    if (d.count == d.slots.size()) d.slots.emplace_back();
    // The slot may hold an earlier draw, so every field has to be assigned below; a skipped one
    // would carry over its old value.
    DrawCommand& c = d.slots[d.count++];
    c.mesh = mesh;
    c.subMesh = subMesh;
    c.objectToWorld = objectToWorld;
    c.material = p.material;
    c.hasProperties = p.matProps != nullptr;
    if (p.matProps) {
        c.properties = *p.matProps;
    } else {
        c.properties.Clear();
    }
    c.layer = p.layer;
    c.shadowCastingMode = p.shadowCastingMode;
    c.receiveShadows = p.receiveShadows;
    // Only an exactly zero centre and extents count as unset. A zero-sized box away from the
    // origin is used as given.
    bool zeroBox = p.worldBounds.extents.x == 0.0f && p.worldBounds.extents.y == 0.0f &&
                   p.worldBounds.extents.z == 0.0f && p.worldBounds.center.x == 0.0f &&
                   p.worldBounds.center.y == 0.0f && p.worldBounds.center.z == 0.0f;
    c.worldBounds = zeroBox ? TransformBounds(objectToWorld, mesh->GetBounds()) : p.worldBounds;
    c.camera = p.camera;
    c.renderingLayerMask = p.renderingLayerMask;
    c.frame = frame;
    return true;
}

bool Graphics::DrawMesh(const std::shared_ptr<Mesh>& mesh, const Matrix4x4& matrix,
                        const std::shared_ptr<Material>& material, int layer, Camera* camera, int subMesh,
                        const MaterialPropertyBlock* properties, ShadowCastingMode castShadows, bool receiveShadows) {
    RenderParams p(material);
    p.layer = layer;
    p.camera = camera;
    p.matProps = properties;
    p.shadowCastingMode = castShadows;
    p.receiveShadows = receiveShadows;
    return RenderMesh(p, mesh, subMesh, matrix);
}

std::span<const DrawCommand> Graphics::DrawsThisFrame() {
    DrawList& d = Draws();
    // Without a draw this frame the list still holds an older frame's commands, so it must read as
    // empty. The returned span points into slots, and a later RenderMesh() can reallocate them.
    if (d.frame != Time::FrameCount()) return {};
    return std::span<const DrawCommand>(d.slots.data(), d.count);
}

void Graphics::ResetForTests() {
    DrawList& d = Draws();
    d.slots.clear();
    d.count = 0;
    d.frame = -1;
}

}  // namespace engine
