/*
 * Holds what a renderer is drawn with and computes the box it fills. Materials sit in an array
 * whose slot 0 doubles as "the" material, and MaterialInstance swaps a private copy into that
 * slot. Property blocks are kept as copies, one for the whole renderer and a sparse set by
 * material index. World bounds come from the virtual LocalBounds moved through a world matrix, so
 * a mesh renderer supplies just its local box.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/WorldMatrix.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        // A null material takes a slot too, so MaterialCount becomes 1 even then.
        _materials.push_back(std::move(material));
    } else {
        _materials[0] = std::move(material);
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
}

std::shared_ptr<Material> Renderer::GetSharedMaterial(int index) const {
    return index >= 0 && index < MaterialCount() ? _materials[static_cast<size_t>(index)] : nullptr;
}

bool Renderer::SetSharedMaterial(int index, std::shared_ptr<Material> material) {
    // Unlike the overload without an index, this one does not grow the array; SetSharedMaterials
    // sets its length.
    if (index < 0 || index >= MaterialCount()) return false;
    _materials[static_cast<size_t>(index)] = std::move(material);
    return true;
}

std::shared_ptr<Material> Renderer::MaterialInstance() {
    if (_materials.empty() || !_materials[0]) return nullptr;
    // A copy made once: the instance is marked by being used only here.
    if (_instance != _materials[0]) {
        // Putting the copy in slot 0 makes the next call find it equal to _instance and return it
        // unchanged. If another material is set there later, the pointers differ and the next call
        // copies that one.
        _instance = std::make_shared<Material>(*_materials[0]);
        _materials[0] = _instance;
    }
    return _instance;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    if (_hasBlock) {
        out = _block;
    } else {
        out.Clear();
    }
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    // Reads the block of this index alone; the renderer-wide block is not merged in or used as a
    // fallback.
    if (const MaterialPropertyBlock* b = PropertyBlock(materialIndex)) {
        out = *b;
    } else {
        out.Clear();
    }
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock* block) {
    if (block) {
        _block = *block;
        _hasBlock = true;
    } else {
        _block.Clear();
        _hasBlock = false;
    }
}

bool Renderer::SetPropertyBlock(const MaterialPropertyBlock* block, int materialIndex) {
    if (materialIndex < 0) return false;
    size_t i = static_cast<size_t>(materialIndex);
    if (!block) {
        // The slot is emptied but not erased, so the blocks of higher indices keep their places.
        // Removing a block that was never set also returns true.
        if (i < _indexHas.size()) {
            _indexHas[i] = false;
            _indexBlocks[i].Clear();
        }
        return true;
    }
    // Both arrays grow together and stay equally long. With nothing stored, index 2 makes three
    // slots, of which 0 and 1 stay flagged as having no block.
    if (i >= _indexBlocks.size()) {
        _indexBlocks.resize(i + 1);
        _indexHas.resize(i + 1, false);
    }
    _indexBlocks[i] = *block;
    _indexHas[i] = true;
    return true;
}

bool Renderer::HasPropertyBlock(int materialIndex) const {
    return materialIndex >= 0 && static_cast<size_t>(materialIndex) < _indexHas.size() &&
           _indexHas[static_cast<size_t>(materialIndex)];
}

const MaterialPropertyBlock* Renderer::PropertyBlock(int materialIndex) const {
    return HasPropertyBlock(materialIndex) ? &_indexBlocks[static_cast<size_t>(materialIndex)] : nullptr;
}

Bounds Renderer::WorldBounds() const {
    return TransformBounds(LocalToWorldMatrix(), LocalBounds());
}

Matrix4x4 Renderer::LocalToWorldMatrix() const {
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function.
    return engine::LocalToWorldMatrix(GetObject());
}

Bounds MeshRenderer::LocalBounds() const {
    auto mesh = DrawnMesh();
    return mesh ? mesh->GetBounds() : Bounds();
}

std::shared_ptr<Mesh> MeshRenderer::DrawnMesh() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->SharedMesh() : nullptr;
}

Bounds SkinnedMeshRenderer::LocalBounds() const {
    // Bounds set by hand win even when there is no mesh.
    if (_hasLocalBounds) return _localBounds;
    return _mesh ? _mesh->GetBounds() : Bounds();
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    // The root bone is resolved on each call; the local box is then read as lying in that bone's
    // space.
    Object* root = _rootBone.Get();
    return TransformBounds(engine::LocalToWorldMatrix(root ? *root : GetObject()), LocalBounds());
}

}  // namespace engine
