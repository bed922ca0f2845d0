#pragma once
// Flat-shaded procedural meshes: triangles with one normal and one colour each
// (vertices are never shared), with a seeded jitter of shape and brightness.
// Every higher operation ends in Tri, and the order and number of random draws
// is part of each operation, so a seed and a recipe give one mesh.
//
// BastionColors is the palette of the bastion recipes; BastionMeshPrimitives
// and BastionTowerMeshes are the shared meshes built once per process.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"

namespace engine {
class Mesh;
}

namespace QELT::World {

struct BastionColors {
    static constexpr engine::Color Stone{0.40f, 0.38f, 0.35f, 1.0f};
    static constexpr engine::Color StoneDark{0.28f, 0.27f, 0.26f, 1.0f};
    static constexpr engine::Color Rock{0.30f, 0.22f, 0.17f, 1.0f};
    static constexpr engine::Color RockGrey{0.26f, 0.25f, 0.27f, 1.0f};
    static constexpr engine::Color Grass{0.20f, 0.30f, 0.14f, 1.0f};
    static constexpr engine::Color Brass{0.60f, 0.42f, 0.16f, 1.0f};
};

class FlatMeshBuilder {
public:
    using Vec = engine::Vector3;
    using Ring = std::vector<engine::Vector3>;

    explicit FlatMeshBuilder(std::uint32_t seed) : _rng(seed) {}

    // One uniform draw in [-amp, amp); every call draws, also with amp 0.
    float Rand(float amp);

    void Tri(Vec a, Vec b, Vec c, Vec outward, engine::Color col, float shade);
    void Quad(Vec a, Vec b, Vec c, Vec d, Vec outward, engine::Color col);
    Ring JaggedRing(int sides, float r, float y, float rJitter, float yJitter, Vec c);
    void Band(const Ring& upper, const Ring& lower, engine::Color col, float shade, Vec c);
    void Fan(const Ring& ring, Vec apex, engine::Color col, bool down, Vec c);
    void FloatingRock(float r, float depth, engine::Color top, Vec c);
    void Rock(Vec basePos, float r, float h, engine::Color col, float topTaper, int sides);
    void Bipyramid(Vec center, float r, float halfH, engine::Color col, int sides);
    void Spike(Vec baseCenter, Vec apex, float r, engine::Color col, int sides);
    void AnnularPrism(int sides, float rIn, float rOut, float y0, float y1, engine::Color col, float rotDeg);
    void Box(Vec basePos, Vec fwd, Vec side, float h, engine::Color col);

    std::shared_ptr<engine::Mesh> ToMesh(std::string name) const;

    static Vec OnCircle(Vec c, float r, float y, float deg);
    static Vec OnRim(float r, float deg);

    int TriangleCount() const { return static_cast<int>(_t.size() / 3); }

private:
    std::vector<Vec> _v;
    std::vector<Vec> _n;
    std::vector<engine::Color> _c;
    std::vector<int> _t;
    engine::Random _rng;
};

class BastionMeshPrimitives {
public:
    // Flat ring on y = 0 from radius - width / 2 to radius + width / 2.
    static std::shared_ptr<engine::Mesh> Annulus(float radius, float width, int segments);
    // Double pyramid of unit radius and unit half height.
    static std::shared_ptr<engine::Mesh> Bipyramid(int sides);
    // Unit quad facing -z.
    static std::shared_ptr<engine::Mesh> Quad();
};

class BastionTowerMeshes {
public:
    // The procedural volcano tower (seed 2001), built once.
    static std::shared_ptr<engine::Mesh> Volcano();
};

}  // namespace QELT::World
