#pragma once
// The mesh of an object, drawn by the MeshRenderer on the same object.
#include <memory>

#include "engine/SceneGraph.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        _mesh = std::move(mesh);
        _ownCopy = false;
    }
    // This filter's own copy of the shared mesh, made on first use (it then
    // becomes the shared mesh); an empty mesh when there was none.
    std::shared_ptr<Mesh> MeshInstance() {
        if (!_ownCopy) {
            _mesh = _mesh ? std::make_shared<Mesh>(*_mesh) : std::make_shared<Mesh>();
            _ownCopy = true;
        }
        return _mesh;
    }

private:
    std::shared_ptr<Mesh> _mesh;
    bool _ownCopy = false;
};

}  // namespace engine
