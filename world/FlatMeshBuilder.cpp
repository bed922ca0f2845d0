/*
 * Builds low-poly, flat-shaded meshes from code. The builder's shapes all come down to Tri, which
 * appends three unshared vertices with one normal and one slightly varied colour, and ToMesh turns
 * the collected lists into a mesh. Random jitter and shading come from one generator, so the order
 * of calls is part of a shape: adding or moving a call changes everything drawn after it. The
 * simpler primitives skip the builder and share their meshes through a cache by key, and the
 * volcano is built once and kept.
 */
#include "world/FlatMeshBuilder.h"

#include <cmath>
#include <map>

#include "engine/Format.h"
#include "engine/render/Mesh.h"

namespace QELT::World {

using engine::Color;
using engine::Vector3;
using Vec = FlatMeshBuilder::Vec;

namespace {
constexpr float TwoPi = 2.0f * engine::Mathf::PI;

Vec Horizontal(Vec v) {
    return {v.x, 0.0f, v.z};
}
// Vectors shorter than 0.00001 become zero, so degenerate triangles get a zero normal instead of a
// division by almost nothing.
Vec NormalisedOrZero(Vec v) {
    const float m = v.Magnitude();
    return m > 1e-5f ? v / m : Vector3::Zero();
}
// Holds shared ownership, so cached meshes live on after their users are gone. Each caller with
// the same key gets the same mesh, and a change made to it shows everywhere.
std::map<std::string, std::shared_ptr<engine::Mesh>>& Cache() {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    return cache;
}
}  // namespace

// Maps a draw from 0..1 to -amp..amp: 0.75 with amp 0.2 gives 0.1. A draw is used up even when amp
// is 0.
float FlatMeshBuilder::Rand(float amp) {
    const float u = _rng.Value();
    return (2.0f * u - 1.0f) * amp;
}

// Callers may pass the corners in either order. outward needs only a rough direction and no unit
// length: when the normal points against it, the normal is flipped and two corners are swapped, so
// that winding and normal still agree.
void FlatMeshBuilder::Tri(Vec a, Vec b, Vec c, Vec outward, Color col, float shade) {
    Vec n = Vector3::Cross(b - a, c - a);
    if (Vector3::Dot(n, outward) < 0.0f) {
        n = -n;
        std::swap(b, c);
    }
    n = NormalisedOrZero(n);
    // One factor for the whole face: a shade of 0.12 gives 0.88 to 1.12, so bright channels can go
    // above 1. Alpha is written as 1.
    const float g = 1.0f + Rand(shade);
    const Color shaded{col.r * g, col.g * g, col.b * g, 1.0f};
    const int k = static_cast<int>(_v.size());
    _v.insert(_v.end(), {a, b, c});
    _n.insert(_n.end(), {n, n, n});
    _c.insert(_c.end(), {shaded, shaded, shaded});
    _t.insert(_t.end(), {k, k + 1, k + 2});
}

// Corners must run around the edge, since the split is along a to c. The shade is drawn once here
// and passed on as 0, so both halves match and no diagonal shows.
void FlatMeshBuilder::Quad(Vec a, Vec b, Vec c, Vec d, Vec outward, Color col) {
    const float g = 1.0f + Rand(0.08f);
    const Color shaded{col.r * g, col.g * g, col.b * g, col.a};
    Tri(a, b, c, outward, shaded, 0.0f);
    Tri(a, c, d, outward, shaded, 0.0f);
}

// Returns points around c at height y above it, each moved in angle, radius and height. The angle
// moves by up to 0.12 radians, which is well inside the step of about 0.52 for 12 sides; beyond 26
// sides neighbours could change places.
FlatMeshBuilder::Ring FlatMeshBuilder::JaggedRing(int sides, float r, float y, float rJitter, float yJitter, Vec c) {
    Ring ring;
    ring.reserve(static_cast<size_t>(std::max(sides, 0)));
    for (int i = 0; i < sides; ++i) {
        const float aj = Rand(0.12f);
        const float rj = Rand(rJitter);
        const float yj = Rand(yJitter);
        const float angle = static_cast<float>(i) * TwoPi / static_cast<float>(sides) + aj;
        ring.push_back({c.x + std::cos(angle) * (r + rj), c.y + y + yj, c.z + std::sin(angle) * (r + rj)});
    }
    return ring;
}

// Joins point i of one ring to point i of the other, so lower needs at least as many points as
// upper. The modulo closes the loop.
void FlatMeshBuilder::Band(const Ring& upper, const Ring& lower, Color col, float shade, Vec c) {
    const size_t n = upper.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vec sum = upper[i] + upper[j] + lower[i] + lower[j];
        // Faces are turned away from the vertical axis through c, so c must lie inside both rings.
        const Vec outward{sum.x / 4.0f - c.x, 0.0f, sum.z / 4.0f - c.z};
        Tri(upper[i], upper[j], lower[j], outward, col, shade);
        Tri(upper[i], lower[j], lower[i], outward, col, shade);
    }
}

// Closes a ring with triangles to one apex. The direction is mostly vertical with a slight lean
// away from c, which suits both flat caps and shallow cones.
void FlatMeshBuilder::Fan(const Ring& ring, Vec apex, Color col, bool down, Vec c) {
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vec m = Horizontal((apex + ring[i] + ring[j]) / 3.0f - c);
        const Vec outward = down ? Vec{m.x, -1.0f, m.z} : Vec{0.2f * m.x, 1.0f, 0.2f * m.z};
        Tri(ring[i], ring[j], apex, outward, col, 0.08f);
    }
}

void FlatMeshBuilder::FloatingRock(float r, float depth, Color top, Vec c) {
    // A top colour with all four components near zero counts as not given.
    if (top.r * top.r + top.g * top.g + top.b * top.b + top.a * top.a < 1e-10f) top = BastionColors::Grass;
    // The rings narrow downwards to a tip slightly off centre. With r 4.4 and depth 3.6 they have
    // radii of about 4.4, 3.34 and 1.76 at heights 0, -1.44 and -2.88, and the tip is at -3.6.
    const Ring r0 = JaggedRing(10, r, 0.0f, 0.065f * r, 0.05f, c);
    const Ring r1 = JaggedRing(10, 0.76f * r, -0.4f * depth, 0.11f * r, 0.25f, c);
    const Ring r2 = JaggedRing(10, 0.4f * r, -0.8f * depth, 0.09f * r, 0.2f, c);
    Band(r0, r1, BastionColors::Rock, 0.12f, c);
    Band(r1, r2, BastionColors::Rock, 0.12f, c);
    Fan(r2, {c.x + 0.1f, c.y - depth, c.z - 0.05f}, BastionColors::Rock, true, c);
    Fan(r0, {c.x, c.y + 0.02f, c.z}, top, false, c);
}

// Stacks three rings at about 0, 0.55 and 0.9 of the height, with a peak at h. topTaper sets the
// radius of the top ring as a share of r.
void FlatMeshBuilder::Rock(Vec basePos, float r, float h, Color col, float topTaper, int sides) {
    const float rJ = 0.2f * r;
    const Ring r0 = JaggedRing(sides, r, 0.0f, rJ, 0.04f * h, basePos);
    const Ring r1 = JaggedRing(sides, 0.95f * r, 0.55f * h, 0.22f * r, 0.06f * h, basePos);
    const Ring r2 = JaggedRing(sides, topTaper * r, 0.9f * h, rJ, 0.05f * h, basePos);
    Band(r1, r0, col, 0.12f, basePos);
    Band(r2, r1, col, 0.12f, basePos);
    // Shifts the peak off the axis by up to a fifth of the radius.
    const float ax = Rand(rJ);
    const float az = Rand(rJ);
    Fan(r2, {basePos.x + ax, basePos.y + h, basePos.z + az}, col, false, basePos);
    // The underside tip sits slightly below the base, so the closing cap is a shallow cone.
    Fan(r0, {basePos.x, basePos.y - 0.05f * h, basePos.z}, col, true, basePos);
}

void FlatMeshBuilder::Bipyramid(Vec center, float r, float halfH, Color col, int sides) {
    if (sides <= 0) return;
    for (int i = 0; i < sides; ++i) {
        const float a0 = static_cast<float>(i) * 360.0f / static_cast<float>(sides) * engine::Mathf::Deg2Rad;
        const float a1 = static_cast<float>(i + 1) * 360.0f / static_cast<float>(sides) * engine::Mathf::Deg2Rad;
        const Vec p = center + Vec{std::cos(a0) * r, 0.0f, std::sin(a0) * r};
        const Vec q = center + Vec{std::cos(a1) * r, 0.0f, std::sin(a1) * r};
        const Vec m = Horizontal((p + q) / 2.0f - center);
        Tri(p, q, center + Vec{0, halfH, 0}, m + Vec{0, 0.3f, 0}, col, 0.15f);
        // The same rim edge serves the lower half, with the direction tilted down instead of up.
        Tri(p, q, center - Vec{0, halfH, 0}, m - Vec{0, 0.3f, 0}, col, 0.15f);
    }
}

void FlatMeshBuilder::Spike(Vec baseCenter, Vec apex, float r, Color col, int sides) {
    const Vec dir = NormalisedOrZero(apex - baseCenter);
    // A nearly vertical spike is crossed with the x axis instead, because its cross product with
    // the y axis would be close to zero and give no usable direction.
    const Vec reference = std::fabs(dir.y) > 0.9f ? Vec{1, 0, 0} : Vec{0, 1, 0};
    const Vec u = NormalisedOrZero(Vector3::Cross(dir, reference));
    // Needs no normalising, since dir and u are perpendicular unit vectors. If apex equals
    // baseCenter, all of them are zero and the spike collapses to a point.
    const Vec v = Vector3::Cross(dir, u);
    if (sides <= 0) return;
    for (int i = 0; i < sides; ++i) {
        const float a0 = static_cast<float>(i) * TwoPi / static_cast<float>(sides);
        const float a1 = static_cast<float>(i + 1) * TwoPi / static_cast<float>(sides);
        const Vec p0 = baseCenter + (u * std::cos(a0) + v * std::sin(a0)) * r;
        const Vec p1 = baseCenter + (u * std::cos(a1) + v * std::sin(a1)) * r;
        Tri(p0, p1, apex, 0.2f * dir + ((p0 + p1) / 2.0f - baseCenter), col, 0.08f);
        Tri(p0, p1, baseCenter, -dir, col, 0.08f);
    }
}

// A ring-shaped prism around the y axis at the origin. y1 must be above y0 and rOut larger than
// rIn, since the directions given for the faces assume it. Each side adds four quads, or 24
// vertices.
void FlatMeshBuilder::AnnularPrism(int sides, float rIn, float rOut, float y0, float y1, Color col, float rotDeg) {
    if (sides <= 0) return;
    const float step = 360.0f / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i) {
        const float a0 = static_cast<float>(i) * step + rotDeg;
        const float a1 = a0 + step;
        const Vec o0b = OnRim(rOut, a0) + Vec{0, y0, 0}, o0t = OnRim(rOut, a0) + Vec{0, y1, 0};
        const Vec o1b = OnRim(rOut, a1) + Vec{0, y0, 0}, o1t = OnRim(rOut, a1) + Vec{0, y1, 0};
        const Vec i0b = OnRim(rIn, a0) + Vec{0, y0, 0}, i0t = OnRim(rIn, a0) + Vec{0, y1, 0};
        const Vec i1b = OnRim(rIn, a1) + Vec{0, y0, 0}, i1t = OnRim(rIn, a1) + Vec{0, y1, 0};
        const Vec mo = Horizontal((o0b + o1b) / 2.0f);
        Quad(o0t, o1t, o1b, o0b, mo, col);
        Quad(i0t, i1t, i1b, i0b, -mo, col);
        Quad(o0t, o1t, i1t, i0t, {0, 1, 0}, col);
        Quad(o0b, o1b, i1b, i0b, {0, -1, 0}, col);
    }
}

// fwd and side are half extents: (2, 0, 0) and (0, 0, 1) give a footprint of 4 by 2 around
// basePos. The walls rise by h, and no bottom face is made.
void FlatMeshBuilder::Box(Vec basePos, Vec fwd, Vec side, float h, Color col) {
    const Vec p[4] = {basePos - fwd - side, basePos + fwd - side, basePos + fwd + side, basePos - fwd + side};
    const Vec lift{0, h, 0};
    for (int k = 1; k <= 4; ++k) {
        const Vec a = p[k - 1];
        const Vec b = p[k % 4];
        Quad(a + lift, b + lift, b, a, (a + b) / 2.0f - basePos, col);
    }
    Quad(p[0] + lift, p[1] + lift, p[2] + lift, p[3] + lift, {0, 1, 0}, col);
}

std::shared_ptr<engine::Mesh> FlatMeshBuilder::ToMesh(std::string name) const {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    // 16-bit indices reach their limit quickly, because vertices are not shared: 65535 of them
    // make 21845 triangles.
    if (_v.size() > 65535) mesh->SetIndexFormat(engine::IndexFormat::UInt32);
    mesh->SetVertices(_v);
    mesh->SetNormals(_n);
    mesh->SetColors(std::span<const Color>(_c));
    mesh->SetTriangles(_t);
    return mesh;
}

// Angle 0 lies on the positive x axis and 90 degrees on the positive z axis; y is added to the
// centre's height.
Vec FlatMeshBuilder::OnCircle(Vec c, float r, float y, float deg) {
    const float a = deg * engine::Mathf::Deg2Rad;
    return {c.x + std::cos(a) * r, c.y + y, c.z + std::sin(a) * r};
}

Vec FlatMeshBuilder::OnRim(float r, float deg) {
    const float a = deg * engine::Mathf::Deg2Rad;
    return {std::cos(a) * r, 0.0f, std::sin(a) * r};
}

// A flat ring whose width is centred on radius: radius 5 and width 1 run from 4.5 to 5.5. Sizes
// that agree to three decimals share one mesh.
std::shared_ptr<engine::Mesh> BastionMeshPrimitives::Annulus(float radius, float width, int segments) {
    const std::string key = engine::Format("ring{0:F3}_{1:F3}_{2}", radius, width, segments);
    // References into a std::map survive later insertions, so the slot can be filled at the end.
    auto& slot = Cache()[key];
    if (slot) return slot;
    // Keeps the angle below from dividing by zero.
    segments = std::max(segments, 1);
    const float ri = radius - width / 2.0f, ro = radius + width / 2.0f;
    std::vector<Vector3> v, n;
    std::vector<engine::Vector2> uv;
    std::vector<int> t;
    // Runs one step past the last segment, so the first pair is repeated at the full turn and the
    // final segment has vertices to end on: 2 segments give 6 vertices.
    for (int j = 0; j <= segments; ++j) {
        const float a = static_cast<float>(j) * TwoPi / static_cast<float>(segments);
        v.push_back({ri * std::cos(a), 0.0f, ri * std::sin(a)});
        v.push_back({ro * std::cos(a), 0.0f, ro * std::sin(a)});
        uv.push_back({0.5f, 0.0f});
        uv.push_back({0.5f, 1.0f});
        n.push_back(Vector3::Up());
        n.push_back(Vector3::Up());
    }
    for (int j = 0; j < segments; ++j) t.insert(t.end(), {2 * j, 2 * j + 1, 2 * j + 3, 2 * j, 2 * j + 3, 2 * j + 2});
    slot = std::make_shared<engine::Mesh>(key);
    slot->SetVertices(v);
    slot->SetNormals(n);
    slot->SetUVs(0, std::span<const engine::Vector2>(uv));
    slot->SetTriangles(t);
    return slot;
}

// Unit size, with radius 1 and tips at 1 and -1. Here the corner order itself sets the facing, so
// p0 and p1 are swapped between the upper and lower triangles.
std::shared_ptr<engine::Mesh> BastionMeshPrimitives::Bipyramid(int sides) {
    const std::string key = engine::Format("bipyr{0}", sides);
    auto& slot = Cache()[key];
    if (slot) return slot;
    std::vector<Vector3> v;
    std::vector<int> t;
    for (int i = 0; i < sides; ++i) {
        const float a0 = static_cast<float>(i) * TwoPi / static_cast<float>(sides);
        const float a1 = static_cast<float>(i + 1) * TwoPi / static_cast<float>(sides);
        const Vector3 p0{std::cos(a0), 0, std::sin(a0)}, p1{std::cos(a1), 0, std::sin(a1)};
        const int k = static_cast<int>(v.size());
        v.insert(v.end(), {Vector3{0, 1, 0}, p1, p0, Vector3{0, -1, 0}, p0, p1});
        t.insert(t.end(), {k, k + 1, k + 2, k + 3, k + 4, k + 5});
    }
    slot = std::make_shared<engine::Mesh>(key);
    slot->SetVertices(v);
    slot->SetTriangles(t);
    // No vertex is shared between triangles, so the computed normals stay flat for each face.
    slot->RecalculateNormals();
    return slot;
}

std::shared_ptr<engine::Mesh> BastionMeshPrimitives::Quad() {
    auto& slot = Cache()["quad"];
    if (slot) return slot;
    const Vector3 v[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    const engine::Vector2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const Vector3 n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    // Wound to agree with the normals, which point along negative z.
    const int t[6] = {0, 2, 1, 2, 3, 1};
    slot = std::make_shared<engine::Mesh>("quad");
    slot->SetVertices(v);
    slot->SetNormals(n);
    slot->SetUVs(0, std::span<const engine::Vector2>(uv));
    slot->SetTriangles(t);
    return slot;
}

std::shared_ptr<engine::Mesh> BastionTowerMeshes::Volcano() {
    static std::shared_ptr<engine::Mesh> volcano;
    if (volcano) return volcano;
    // The fixed seed gives the same volcano in each run.
    FlatMeshBuilder b(2001);
    const Vec o{0, 0, 0};
    const Color crust{0.17f, 0.14f, 0.13f, 1.0f};
    const Color ash{0.11f, 0.09f, 0.09f, 1.0f};
    const Color lava{1.0f, 0.36f, 0.06f, 1.0f};
    b.FloatingRock(4.4f, 3.6f, ash, o);
    // All rings have 12 points, as the bands between them need. The slope rises from about 0 to
    // the rim near 4.5.
    const auto r1 = b.JaggedRing(12, 4.1f, 0.02f, 0.3f, 0.05f, o);
    const auto r2 = b.JaggedRing(12, 3.0f, 1.9f, 0.32f, 0.2f, o);
    const auto r3 = b.JaggedRing(12, 2.0f, 3.7f, 0.22f, 0.18f, o);
    const auto r4 = b.JaggedRing(12, 1.55f, 4.5f, 0.12f, 0.12f, o);
    b.Band(r2, r1, crust, 0.14f, o);
    b.Band(r3, r2, crust, 0.14f, o);
    b.Band(r4, r3, ash, 0.14f, o);
    // The crater floor's edge lies inside the rim and about half a unit lower.
    const auto r5 = b.JaggedRing(12, 1.05f, 3.95f, 0.08f, 0.06f, o);
    b.Band(r4, r5, ash, 0.1f, o);
    b.Fan(r5, {0, 3.9f, 0}, lava, false, o);
    // Spans heights 3.97 to 4.33, so it sits just above the lava floor and below the rim.
    b.Bipyramid({0, 4.15f, 0}, 0.45f, 0.18f, {1.0f, 0.62f, 0.18f, 1.0f}, 8);
    // Lava streams are spikes with their wide end near the crater and their tip low on the slope.
    b.Spike({-0.5f, 4.1f, -1.3f}, {-1.4f, 1.0f, -3.5f}, 0.22f, lava, 4);
    b.Spike({0.6f, 4.0f, -1.2f}, {1.7f, 0.6f, -3.6f}, 0.18f, lava, 4);
    volcano = b.ToMesh("BastionVolcano");
    return volcano;
}

}  // namespace QELT::World
