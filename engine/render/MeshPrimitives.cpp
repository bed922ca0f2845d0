/*
 * Fills a new named Mesh with a box or a quad from fixed corner and index lists. Both set the
 * vertices before the triangles, because SetTriangles checks its indices against the vertex count
 * held at that moment, and it then computes the bounds.
 */
#include "engine/render/MeshPrimitives.h"

#include <vector>

namespace engine {

std::shared_ptr<Mesh> MakeBoxMesh(Vector3 size, std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    Vector3 h = size * 0.5f;
    std::vector<Vector3> v;
    // Size (2, 4, 6) puts corner 5, binary 101, at (1, -2, 3).
    for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
    mesh->SetVertices(v);
    // Corner i has x from bit 0, y from bit 1, z from bit 2; two triangles per face.
    std::vector<int> t = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                          2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    mesh->SetTriangles(t);
    return mesh;
}

std::shared_ptr<Mesh> MakeQuadMesh(std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    std::vector<Vector3> v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    mesh->SetVertices(v);
    std::vector<Vector2> uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    mesh->SetUVs(0, uv);
    std::vector<Vector3> n(4, Vector3{0, 0, -1});
    mesh->SetNormals(n);
    // Up crossed with right gives -z, so this winding agrees with the normals above.
    std::vector<int> t = {0, 2, 1, 2, 3, 1};
    mesh->SetTriangles(t);
    return mesh;
}

}  // namespace engine
