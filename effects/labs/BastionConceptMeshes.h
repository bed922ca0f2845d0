#pragma once
// BastionConceptMeshes: the procedural meshes the prototype bastions share, a
// flat spiral arm and a UV sphere. Each is built on its first request and kept
// by key for the whole process (entries are never removed), so every visual
// that asks with the same figures draws the same mesh.
#include <cstddef>
#include <memory>
#include <string>

namespace engine {
class Mesh;
}

namespace QELT::Effects {

class BastionConceptMeshes {
public:
    // A flat ribbon on y = 0 winding from rOuter in to rInner over `turns` full
    // turns, widthOuter wide at its outer end and widthInner at its inner end,
    // with `segments` quads along it (at least 1). It fades in over its first
    // 12 % and out over its last 25 % (vertex alpha). The key holds the five
    // figures with two decimals, not the segment count: a later request that
    // differs only in segments gets the mesh already made.
    static std::shared_ptr<engine::Mesh> SpiralArm(float rOuter, float rInner, float turns, float widthOuter,
                                                   float widthInner, int segments);
    // A unit sphere with lon segments around and lat rings from pole to pole
    // (each at least 1); the seam column is doubled so its UVs run 0 to 1.
    static std::shared_ptr<engine::Mesh> Sphere(int lon, int lat);

    static std::string SpiralArmKey(float rOuter, float rInner, float turns, float widthOuter, float widthInner);
    static std::string SphereKey(int lon, int lat);
    // Entries made so far.
    static std::size_t CacheSize();
};

}  // namespace QELT::Effects
