/*
 * Builds two kinds of procedural mesh on demand and hands out shared pointers to them from one
 * process-wide map. A request makes its key from the raw arguments, looks it up, and only on a
 * miss raises the segment counts to at least 1, fills the vertex arrays and stores the result.
 * Callers with the same key share one mesh object, so changing a returned mesh changes it for all
 * of them.
 */
#include "effects/labs/BastionConceptMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Mesh.h"

namespace QELT::Effects {

namespace {

// The map is a static local, so it exists from the first call on, whatever the order in which
// static objects are set up.
std::unordered_map<std::string, std::shared_ptr<engine::Mesh>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<engine::Mesh>> cache;
    return cache;
}

std::shared_ptr<engine::Mesh> Cached(const std::string& key) {
    auto it = Cache().find(key);
    return it == Cache().end() ? nullptr : it->second;
}

}  // namespace

std::string BastionConceptMeshes::SpiralArmKey(float rOuter, float rInner, float turns, float widthOuter,
                                               float widthInner) {
    // Two decimals make near-equal figures share a mesh: 1.001 and 1.004 both print as 1.00. A
    // radius pair 5 and 1, 1.5 turns and widths 0.8 and 0.2 give arm5.00_1.00_1.50_0.80_0.20.
    char buf[160];
    std::snprintf(buf, sizeof buf, "arm%.2f_%.2f_%.2f_%.2f_%.2f", static_cast<double>(rOuter),
                  static_cast<double>(rInner), static_cast<double>(turns), static_cast<double>(widthOuter),
                  static_cast<double>(widthInner));
    return buf;
}

std::string BastionConceptMeshes::SphereKey(int lon, int lat) {
    return "sphere" + std::to_string(lon) + "_" + std::to_string(lat);
}

std::size_t BastionConceptMeshes::CacheSize() {
    return Cache().size();
}

std::shared_ptr<engine::Mesh> BastionConceptMeshes::SpiralArm(float rOuter, float rInner, float turns,
                                                              float widthOuter, float widthInner, int segments) {
    const std::string key = SpiralArmKey(rOuter, rInner, turns, widthOuter, widthInner);
    if (auto mesh = Cached(key)) return mesh;
    // Also guards the division by segments below. With 4 segments there are 10 vertices, two per
    // cross-section, and 24 indices.
    segments = std::max(1, segments);
    const int vertexCount = 2 * segments + 2;
    std::vector<engine::Vector3> vertices(vertexCount);
    std::vector<engine::Vector2> uvs(vertexCount);
    std::vector<engine::Color> colors(vertexCount);
    std::vector<engine::Vector3> normals(vertexCount, engine::Vector3::Up());
    std::vector<int> triangles(6 * segments);
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        // The power 0.8 pulls the arm inwards faster near its start: from radius 10 to 2, the
        // middle (t = 0.5) lies at about 5.4 instead of 6.
        const float r = rOuter + (rInner - rOuter) * engine::Mathf::Clamp01(std::pow(t, 0.8f));
        const float a = 2.0f * engine::Mathf::PI * turns * t;
        const float h = (widthOuter + (widthInner - widthOuter) * engine::Mathf::Clamp01(t)) * 0.5f;
        const float c = std::cos(a), s = std::sin(a);
        vertices[2 * i] = {(r - h) * c, 0.0f, (r - h) * s};
        vertices[2 * i + 1] = {(r + h) * c, 0.0f, (r + h) * s};
        uvs[2 * i] = {t, 0.0f};
        uvs[2 * i + 1] = {t, 1.0f};
        // Two ramps multiplied: at t = 0.06 the first gives 0.5, at t = 0.9 the second gives 0.4,
        // and between 0.12 and 0.75 both are 1.
        const float alpha = engine::Mathf::Clamp01(t / 0.12f) * engine::Mathf::Clamp01((1.0f - t) * 4.0f);
        colors[2 * i] = colors[2 * i + 1] = engine::Color{1.0f, 1.0f, 1.0f, alpha};
    }
    // Quad k joins cross-section k to k + 1, so the last quad of 4 starts at vertex 6 and ends at
    // vertex 9, the last one.
    for (int k = 0; k < segments; ++k) {
        const int b = 2 * k;
        const int tri[6] = {b, b + 1, b + 3, b, b + 3, b + 2};
        std::copy(std::begin(tri), std::end(tri), triangles.begin() + 6 * k);
    }
    auto mesh = std::make_shared<engine::Mesh>(key);
    mesh->SetVertices(vertices);
    mesh->SetUVs(0, std::span<const engine::Vector2>(uvs));
    mesh->SetColors(std::span<const engine::Color>(colors));
    mesh->SetNormals(normals);
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    Cache().emplace(key, mesh);
    return mesh;
}

std::shared_ptr<engine::Mesh> BastionConceptMeshes::Sphere(int lon, int lat) {
    const std::string key = SphereKey(lon, lat);
    if (auto mesh = Cached(key)) return mesh;
    lon = std::max(1, lon);
    lat = std::max(1, lat);
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> uvs;
    vertices.reserve(static_cast<std::size_t>((lat + 1) * (lon + 1)));
    uvs.reserve(vertices.capacity());
    // Rows run from the pole at y = 1 (v = 1) down to y = -1 (v = 0). With 8 by 4 segments this
    // makes 5 rows of 9 vertices, 45 in all.
    for (int i = 0; i <= lat; ++i) {
        const float theta = engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(lat);
        for (int j = 0; j <= lon; ++j) {
            const float phi = 2.0f * engine::Mathf::PI * static_cast<float>(j) / static_cast<float>(lon);
            vertices.push_back({std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)});
            uvs.push_back({static_cast<float>(j) / static_cast<float>(lon),
                           1.0f - static_cast<float>(i) / static_cast<float>(lat)});
        }
    }
    std::vector<int> triangles;
    triangles.reserve(static_cast<std::size_t>(lat * lon * 6));
    for (int i = 0; i < lat; ++i) {
        for (int j = 0; j < lon; ++j) {
            // A row holds lon + 1 vertices, so a + lon + 1 is the vertex straight below a. At the
            // poles a whole row falls on one point, and one triangle of each quad there has
            // practically no area.
            const int a = i * (lon + 1) + j;
            triangles.insert(triangles.end(), {a, a + 1, a + lon + 1, a + 1, a + lon + 2, a + lon + 1});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>(key);
    mesh->SetVertices(vertices);
    mesh->SetUVs(0, std::span<const engine::Vector2>(uvs));
    mesh->SetTriangles(triangles);
    // On a unit sphere around the origin each position is its own outward normal.
    mesh->SetNormals(vertices);
    mesh->RecalculateBounds();
    Cache().emplace(key, mesh);
    return mesh;
}

}  // namespace QELT::Effects
