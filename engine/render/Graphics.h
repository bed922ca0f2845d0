#pragma once
// Immediate mesh draws: a mesh (or one of its sub-meshes) drawn for one frame
// outside the scene objects. Each draw is recorded with everything needed to
// draw it; the list holds the draws of the current frame (it empties itself at
// the first draw of a new frame, and reads as empty once a frame without draws
// has begun). Recording reuses the list's slots: no allocation in steady state.
//
//   RenderParams rp(overlayMaterial);
//   rp.matProps = &block;
//   rp.shadowCastingMode = ShadowCastingMode::Off;
//   rp.receiveShadows = false;
//   rp.layer = GetObject().layer();
//   rp.worldBounds = renderer->WorldBounds();
//   Graphics::RenderMesh(rp, mesh, subMesh, renderer->LocalToWorldMatrix());
#include <cstdint>
#include <memory>
#include <span>

#include "engine/Math.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class Material;
class Mesh;

struct RenderParams {
    RenderParams() = default;
    explicit RenderParams(std::shared_ptr<Material> mat) : material(std::move(mat)) {}

    std::shared_ptr<Material> material;
    const MaterialPropertyBlock* matProps = nullptr;  // copied when recorded
    int layer = 0;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    // World box used for culling; a zero box means "from the mesh bounds and the matrix".
    Bounds worldBounds;
    Camera* camera = nullptr;  // nullptr: every camera
    std::uint32_t renderingLayerMask = 1;
};

struct DrawCommand {
    std::shared_ptr<Mesh> mesh;
    int subMesh = 0;
    Matrix4x4 objectToWorld;
    std::shared_ptr<Material> material;
    MaterialPropertyBlock properties;
    bool hasProperties = false;
    int layer = 0;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    Bounds worldBounds;
    Camera* camera = nullptr;
    std::uint32_t renderingLayerMask = 1;
    std::int64_t frame = 0;
};

class Graphics {
public:
    // Records one draw for this frame. Refused (false, error log) without a
    // mesh or material, or for a sub-mesh out of range.
    static bool RenderMesh(const RenderParams& params, const std::shared_ptr<Mesh>& mesh, int subMesh,
                           const Matrix4x4& objectToWorld);
    // The classic form: material, layer, camera, sub-mesh, block, shadow flags.
    static bool DrawMesh(const std::shared_ptr<Mesh>& mesh, const Matrix4x4& matrix,
                         const std::shared_ptr<Material>& material, int layer, Camera* camera = nullptr,
                         int subMesh = 0, const MaterialPropertyBlock* properties = nullptr,
                         ShadowCastingMode castShadows = ShadowCastingMode::On, bool receiveShadows = true);
    // The draws recorded during the current frame, in recording order.
    static std::span<const DrawCommand> DrawsThisFrame();
    static void ResetForTests();
};

}  // namespace engine
