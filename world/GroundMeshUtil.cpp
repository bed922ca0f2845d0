/*
 * Builds a triangle fan of radius 1 whose vertex 0 is the centre, followed by the rim points from
 * startDeg through startDeg + sweepDeg.
 */
#include "world/GroundMeshUtil.h"

#include <cmath>
#include <vector>

#include "engine/render/Mesh.h"

namespace QELT::World {

std::shared_ptr<engine::Mesh> GroundMeshUtil::CreateArcMesh(int segments, float startDeg, float sweepDeg) {
    segments = segments < 3 ? 3 : segments;
    std::vector<engine::Vector3> v;
    std::vector<int> t;
    v.reserve(static_cast<size_t>(segments) + 2);
    v.push_back(engine::Vector3::Zero());
    for (int i = 0; i <= segments; ++i) {
        const float a =
            (startDeg + static_cast<float>(i) * sweepDeg / static_cast<float>(segments)) * engine::Mathf::Deg2Rad;
        v.push_back({std::cos(a), std::sin(a), 0.0f});
    }
    // The rim has segments + 1 points, so i + 2 stays in range: 3 segments give (0,1,2), (0,2,3)
    // and (0,3,4).
    for (int i = 0; i < segments; ++i) t.insert(t.end(), {0, i + 1, i + 2});
    auto mesh = std::make_shared<engine::Mesh>("GroundArc");
    mesh->SetVertices(v);
    mesh->SetTriangles(t);
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace QELT::World
