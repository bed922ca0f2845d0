#pragma once
// Flat sector (fan) meshes for pick volumes and zone markers. A fan lies in
// the local XY plane; callers scale it to the radius and turn it -90 degrees
// about X to lay it on the sea with its front side up.
#include <memory>

namespace engine {
class Mesh;
}

namespace QELT::World {

struct GroundMeshUtil {
    // segments below 3 become 3; a new mesh on every call.
    static std::shared_ptr<engine::Mesh> CreateArcMesh(int segments, float startDeg, float sweepDeg);
};

}  // namespace QELT::World
