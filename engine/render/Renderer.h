#pragma once
// Renderers: what a scene object draws. The base keeps everything the drawing
// side needs (materials, property blocks, sorting, shadows, world bounds); the
// kinds add their geometry:
//   MeshRenderer (mesh of the MeshFilter on the same object), SkinnedMeshRenderer
//   (its own mesh and bones), SpriteRenderer, LineRenderer, TrailRenderer (in
//   their own headers) and ParticleSystemRenderer (ParticleSystem.h).
//
// Drawn when enabled on an object active in the hierarchy (IsActiveAndEnabled),
// on the object's layer, in ascending (sorting layer, sorting order).
//
// Property blocks: one for the whole renderer and one per material index, each
// stored as a copy; a per-index block applies on top of the renderer's block.
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneGraph.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

class Mesh;

enum class RendererKind { Mesh, SkinnedMesh, Sprite, Line, Trail, Particle };
enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Component {
public:
    virtual RendererKind Kind() const = 0;
    // A solid hull renderer: a mesh or a skinned mesh renderer.
    bool IsSolid() const { return Kind() == RendererKind::Mesh || Kind() == RendererKind::SkinnedMesh; }

    // --- materials ---
    // The first material (nullptr when there is none).
    std::shared_ptr<Material> SharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
    // Sets the first material (the array grows to one element when empty).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // nullptr for an index out of range.
    std::shared_ptr<Material> GetSharedMaterial(int index) const;
    bool SetSharedMaterial(int index, std::shared_ptr<Material> material);
    int MaterialCount() const { return static_cast<int>(_materials.size()); }
    // The renderer's own copy of its first material, made on first use (it then
    // replaces the shared one in the array); nullptr without a material.
    std::shared_ptr<Material> MaterialInstance();

    // --- property blocks ---
    // Copies the renderer's block into out (out is emptied when there is none).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const;
    // Stores a copy; nullptr removes. A negative material index is refused (false).
    void SetPropertyBlock(const MaterialPropertyBlock* block);
    void SetPropertyBlock(const MaterialPropertyBlock& block) { SetPropertyBlock(&block); }
    bool SetPropertyBlock(const MaterialPropertyBlock* block, int materialIndex);
    bool SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
        return SetPropertyBlock(&block, materialIndex);
    }
    bool HasPropertyBlock() const { return _hasBlock; }
    bool HasPropertyBlock(int materialIndex) const;
    // The stored blocks (nullptr when none), for the drawing side.
    const MaterialPropertyBlock* PropertyBlock() const { return _hasBlock ? &_block : nullptr; }
    const MaterialPropertyBlock* PropertyBlock(int materialIndex) const;

    // --- sorting and shadows ---
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    int SortingLayerId() const { return _sortingLayerId; }
    void SetSortingLayerId(int id) { _sortingLayerId = id; }
    const std::string& SortingLayerName() const { return _sortingLayerName; }
    void SetSortingLayerName(std::string name) { _sortingLayerName = std::move(name); }
    int RendererPriority() const { return _priority; }
    void SetRendererPriority(int priority) { _priority = priority; }
    ShadowCastingMode ShadowCasting() const { return _shadowCasting; }
    void SetShadowCasting(ShadowCastingMode mode) { _shadowCasting = mode; }
    bool ReceiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool receive) { _receiveShadows = receive; }
    std::uint32_t RenderingLayerMask() const { return _renderingLayerMask; }
    void SetRenderingLayerMask(std::uint32_t mask) { _renderingLayerMask = mask; }

    // --- geometry ---
    // The box of the geometry in the object's local space (zero box when there is none).
    virtual Bounds LocalBounds() const = 0;
    // The geometry's axis-aligned box in world space.
    virtual Bounds WorldBounds() const;
    Matrix4x4 LocalToWorldMatrix() const;
    // Drawn this frame: enabled on an active object, with at least one material.
    bool WillDraw() const { return IsActiveAndEnabled() && !_materials.empty(); }

private:
    std::vector<std::shared_ptr<Material>> _materials;
    std::shared_ptr<Material> _instance;  // made by MaterialInstance
    MaterialPropertyBlock _block;
    bool _hasBlock = false;
    std::vector<MaterialPropertyBlock> _indexBlocks;
    std::vector<bool> _indexHas;
    int _sortingOrder = 0;
    int _sortingLayerId = 0;
    std::string _sortingLayerName = "Default";
    int _priority = 0;
    ShadowCastingMode _shadowCasting = ShadowCastingMode::On;
    bool _receiveShadows = true;
    std::uint32_t _renderingLayerMask = 1;
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
public:
    RendererKind Kind() const override { return RendererKind::Mesh; }
    // The filter's mesh bounds.
    Bounds LocalBounds() const override;
    // The mesh drawn (the MeshFilter's shared mesh), or nullptr.
    std::shared_ptr<Mesh> DrawnMesh() const;
};

// A mesh deformed by bones. Without a skinning pass the bounds are the local
// bounds when set, else the mesh's bounds, in the root bone's space when there
// is one, else the renderer's object's.
class SkinnedMeshRenderer : public Renderer {
public:
    RendererKind Kind() const override { return RendererKind::SkinnedMesh; }
    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    Object* RootBone() const { return _rootBone.Get(); }
    void SetRootBone(Object* bone) { _rootBone = bone; }
    const std::vector<Ref<Object>>& Bones() const { return _bones; }
    void SetBones(std::vector<Ref<Object>> bones) { _bones = std::move(bones); }
    // Local bounds set by hand (overrides the mesh's).
    void SetLocalBounds(const Bounds& bounds) {
        _localBounds = bounds;
        _hasLocalBounds = true;
    }
    bool UpdateWhenOffscreen() const { return _updateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool on) { _updateWhenOffscreen = on; }
    Bounds LocalBounds() const override;
    Bounds WorldBounds() const override;

private:
    std::shared_ptr<Mesh> _mesh;
    Ref<Object> _rootBone;
    std::vector<Ref<Object>> _bones;
    Bounds _localBounds;
    bool _hasLocalBounds = false;
    bool _updateWhenOffscreen = false;
};

}  // namespace engine
