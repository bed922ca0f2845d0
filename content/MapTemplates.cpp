/*
 * Generates the map props' meshes in code and registers one template per prop path. A table pairs
 * each path with a size and a mesh function; natural shapes are stacked rings, built ones are
 * boxes plus roof triangles. Registration makes the mesh at once, and the template's builder then
 * attaches that shared mesh, the vertex-colour material and the station parts for the path.
 * Heights count up from the waterline at y = 0, and negative ones reach under water.
 */
#include "content/MapTemplates.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "content/ShipModels.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "content/StationTemplates.h"
#include "maps/MapData.h"

namespace QELT::Content {

namespace {

using engine::Color;
using engine::Vector3;

Color Shade(Color c, float k) {
    // Alpha is kept and nothing is clamped; factors above 1 brighten, as 1.1 turns Stone's red
    // from 0.50 into 0.55.
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// A repeatable jitter in [-1, 1] for the n-th vertex of a ring.
float Jitter(std::uint32_t seed, int n) {
    // Unsigned arithmetic wraps on overflow by definition, so the same seed and n give the same
    // outline on every run.
    std::uint32_t h = seed * 747796405u + static_cast<std::uint32_t>(n) * 2891336453u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    // The remainder runs from 0 to 2000: 0 gives -1, 1000 gives 0 and 2000 gives 1.
    return static_cast<float>(h % 2001u) / 1000.0f - 1.0f;
}

// A triangle wound so that its face points away from the inside point.
void Facing(MeshBuilder& b, Vector3 a, Vector3 p, Vector3 q, Vector3 inside, Color color) {
    const Vector3 centre = (a + p + q) * (1.0f / 3.0f);
    // A negative dot product means that the normal points towards the inside, and swapping two
    // corners turns it round. Callers may therefore list corners in either direction, but the
    // inside point must lie behind the face.
    if (Vector3::Dot(Vector3::Cross(p - a, q - a), centre - inside) >= 0.0f)
        b.Triangle(a, p, q, color);
    else
        b.Triangle(a, q, p, color);
}

// Rings stacked from the waterline up, joined face by face, closed by a fan at
// the top. Each ring: radius share, height share, colour. The outline wobbles
// by the seed, so that no two kinds look cut from one mould.
struct Ring {
    // Share of half the size, so 1.00 reaches the full width and depth before the wobble.
    float radius;
    float height;
    Color color;
};

// Needs at least one ring and three sides, with the rings listed from the bottom up. The underside
// stays open. The wobble moves vertices in and out, so the outline can pass the given size.
std::shared_ptr<engine::Mesh> Mound(Vector3 size, std::span<const Ring> rings, int sides, float wobble,
                                    std::uint32_t seed, std::string name) {
    MeshBuilder b;
    std::vector<std::vector<Vector3>> points;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        std::vector<Vector3> ring;
        for (int i = 0; i < sides; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
            // Adding the ring number to the seed gives every ring its own outline. A wobble of
            // 0.18 scales the radius by 0.82 to 1.18.
            const float k = rings[r].radius * (1.0f + wobble * Jitter(seed + static_cast<std::uint32_t>(r), i));
            ring.push_back({std::cos(angle) * k * size.x * 0.5f, rings[r].height * size.y,
                            std::sin(angle) * k * size.z * 0.5f});
        }
        points.push_back(std::move(ring));
    }
    for (std::size_t r = 0; r + 1 < points.size(); ++r) {
        // A point on the axis at the band's middle height, behind every side face of the band.
        const Vector3 inside{0.0f, (rings[r].height + rings[r + 1].height) * 0.5f * size.y, 0.0f};
        for (int i = 0; i < sides; ++i) {
            // Wraps round so that the last side joins the first vertex: with 14 sides, i = 13
            // gives j = 0.
            const int j = (i + 1) % sides;
            // A band takes its upper ring's colour, and every second side is 8 percent darker so
            // that the facets stand out.
            const Color c = Shade(rings[r + 1].color, (i % 2) == 0 ? 1.0f : 0.92f);
            Facing(b, points[r][static_cast<std::size_t>(i)], points[r][static_cast<std::size_t>(j)],
                   points[r + 1][static_cast<std::size_t>(j)], inside, c);
            Facing(b, points[r][static_cast<std::size_t>(i)], points[r + 1][static_cast<std::size_t>(j)],
                   points[r + 1][static_cast<std::size_t>(i)], inside, c);
        }
    }
    const std::vector<Vector3>& top = points.back();
    // The peak is level with the last ring, so the cap is flat; the point one unit below makes its
    // faces look up.
    const Vector3 peak{0.0f, rings.back().height * size.y, 0.0f};
    const Vector3 below{0.0f, peak.y - 1.0f, 0.0f};
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        Facing(b, peak, top[static_cast<std::size_t>(i)], top[static_cast<std::size_t>(j)], below,
               rings.back().color);
    }
    return b.Build(std::move(name));
}

const Color Sand{0.86f, 0.79f, 0.58f, 1.0f};
const Color Grass{0.42f, 0.60f, 0.30f, 1.0f};
const Color Forest{0.26f, 0.44f, 0.22f, 1.0f};
const Color Stone{0.50f, 0.49f, 0.47f, 1.0f};
const Color Timber{0.52f, 0.38f, 0.24f, 1.0f};
const Color Coral{0.36f, 0.66f, 0.62f, 1.0f};

std::shared_ptr<engine::Mesh> IslandMesh(Vector3 size, const std::string& name) {
    const Ring rings[] = {{1.00f, -0.15f, Sand}, {0.92f, 0.10f, Sand}, {0.78f, 0.25f, Grass},
                          {0.55f, 0.60f, Grass}, {0.30f, 0.90f, Forest}, {0.12f, 1.00f, Forest}};
    return Mound(size, rings, 14, 0.18f, 11u, name);
}

std::shared_ptr<engine::Mesh> RockMesh(Vector3 size, const std::string& name) {
    const Ring rings[] = {{1.00f, -0.20f, Shade(Stone, 0.8f)}, {0.85f, 0.45f, Stone}, {0.40f, 1.00f, Shade(Stone, 1.1f)}};
    return Mound(size, rings, 7, 0.30f, 23u, name);
}

std::shared_ptr<engine::Mesh> ReefMesh(Vector3 size, const std::string& name) {
    const Ring rings[] = {{1.00f, -0.50f, Shade(Coral, 0.8f)}, {0.80f, 1.00f, Coral}};
    return Mound(size, rings, 10, 0.25f, 37u, name);
}

std::shared_ptr<engine::Mesh> BuoyMesh(Vector3 size, const std::string& name) {
    // With a wobble of 0 the seed has no effect and the buoy stays regular.
    const Color red{0.86f, 0.30f, 0.22f, 1.0f};
    const Color white{0.92f, 0.92f, 0.90f, 1.0f};
    const Ring rings[] = {{1.00f, -0.10f, red}, {1.00f, 0.35f, red}, {0.75f, 0.40f, white},
                          {0.60f, 0.80f, white}, {0.25f, 1.00f, red}};
    return Mound(size, rings, 8, 0.0f, 0u, name);
}

// A deck of planks on posts, the long side along z.
std::shared_ptr<engine::Mesh> PierMesh(Vector3 size, const std::string& name) {
    MeshBuilder b;
    b.Box({0.0f, size.y * 0.8f, 0.0f}, {size.x, size.y * 0.4f, size.z}, Timber);
    for (float z : {-0.42f, -0.14f, 0.14f, 0.42f}) {
        for (float x : {-0.4f, 0.4f}) {
            // The posts run from -0.4 to 0.8 of the height, so they start under water and end
            // inside the deck, whose underside is at 0.6.
            b.Box({x * size.x, size.y * 0.2f, z * size.z}, {0.3f, size.y * 1.2f, 0.3f}, Shade(Timber, 0.7f));
        }
    }
    return b.Build(name);
}

// Two stone pillars and a lintel, the opening along z.
std::shared_ptr<engine::Mesh> GateMesh(Vector3 size, const std::string& name) {
    MeshBuilder b;
    const Color gold{0.78f, 0.66f, 0.36f, 1.0f};
    // At a width of 10 each pillar is 1.6 wide with its centre at 4.2 from the middle, which
    // leaves an opening of 6.8. The pillars end at 0.84 of the height, where the lintel begins.
    const float pillar = size.x * 0.16f;
    for (float side : {-1.0f, 1.0f}) {
        b.Box({side * (size.x - pillar) * 0.5f, size.y * 0.42f, 0.0f}, {pillar, size.y * 0.84f, size.z}, Stone);
    }
    b.Box({0.0f, size.y * 0.92f, 0.0f}, {size.x, size.y * 0.16f, size.z * 1.2f}, gold);
    return b.Build(name);
}

// A hall on a stone quay with a pitched roof.
std::shared_ptr<engine::Mesh> StationMesh(Vector3 size, const std::string& name) {
    MeshBuilder b;
    const Color wall{0.90f, 0.84f, 0.70f, 1.0f};
    const Color roof{0.66f, 0.24f, 0.18f, 1.0f};
    b.Box({0.0f, size.y * 0.08f, 0.0f}, {size.x * 1.25f, size.y * 0.16f, size.z * 1.25f}, Stone);
    // The hall starts at 0.15 of the height, just below the quay's top at 0.16, so no gap shows;
    // it ends at 0.65, where the roof begins.
    b.Box({0.0f, size.y * 0.40f, 0.0f}, {size.x, size.y * 0.50f, size.z}, wall);
    // The eaves reach 0.55 of the size from the middle while the walls stand at 0.5, so the roof
    // overhangs on all sides.
    const float e = size.y * 0.65f, r = size.y, hx = size.x * 0.55f, hz = size.z * 0.55f;
    const Vector3 inside{0.0f, e, 0.0f};
    Facing(b, {-hx, e, -hz}, {hx, e, -hz}, {hx, r, 0.0f}, inside, roof);
    Facing(b, {-hx, e, -hz}, {hx, r, 0.0f}, {-hx, r, 0.0f}, inside, roof);
    Facing(b, {-hx, e, hz}, {hx, r, 0.0f}, {hx, e, hz}, inside, Shade(roof, 0.85f));
    Facing(b, {-hx, e, hz}, {-hx, r, 0.0f}, {hx, r, 0.0f}, inside, Shade(roof, 0.85f));
    Facing(b, {-hx, e, -hz}, {-hx, r, 0.0f}, {-hx, e, hz}, inside, wall);
    Facing(b, {hx, e, -hz}, {hx, e, hz}, {hx, r, 0.0f}, inside, wall);
    return b.Build(name);
}

struct PropShape {
    // Serves as the template's key, the mesh's name and the kind passed on to AddStationParts.
    std::string_view path;
    engine::Vector3 size;
    std::shared_ptr<engine::Mesh> (*make)(engine::Vector3, const std::string&);
};

// Sizes in world units at scale 1; the tiles scale them.
constexpr PropShape Shapes[] = {
    {"Maps/Props/Island", {18.0f, 3.0f, 14.0f}, IslandMesh},
    {"Maps/Props/Rock", {4.0f, 2.5f, 3.5f}, RockMesh},
    {"Maps/Props/Reef", {9.0f, 0.4f, 5.0f}, ReefMesh},
    {"Maps/Props/Buoy", {0.8f, 1.6f, 0.8f}, BuoyMesh},
    {"Maps/Props/Pier", {3.0f, 0.6f, 12.0f}, PierMesh},
    {"Maps/Props/Gate", {10.0f, 8.0f, 1.5f}, GateMesh},
    {BankStationPropPath, {6.0f, 5.0f, 6.0f}, StationMesh},
    {UpgradePlatformPropPath, {5.0f, 3.0f, 5.0f}, StationMesh},
    {WorkshopPropPath, {5.0f, 4.0f, 5.0f}, StationMesh},
    {RuneShrinePropPath, {3.0f, 4.0f, 3.0f}, StationMesh},
    {SkillTreeStationPropPath, {4.0f, 4.5f, 4.0f}, StationMesh},
    {TimedEventPortalPropPath, {4.0f, 6.0f, 2.0f}, GateMesh},
};

}  // namespace

void RegisterMapTemplates() {
    for (const PropShape& shape : Shapes) {
        // Checked before the mesh is made, so a repeated call builds nothing again.
        if (engine::Resources::LoadTemplate(shape.path)) continue;
        // One mesh per kind, shared by every instance.
        std::shared_ptr<engine::Mesh> mesh = shape.make(shape.size, std::string(shape.path));
        std::shared_ptr<engine::Material> material = MeshBuilder::VertexColourMaterial();
        const std::string path(shape.path);
        // The builder captures shared pointers and its own copy of the path, so they live as long
        // as the template does.
        engine::Resources::RegisterTemplate(path, [mesh, material, path](engine::Object& root) {
            root.AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
            root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
            AddStationParts(root, path);
        });
    }
}

}  // namespace QELT::Content
