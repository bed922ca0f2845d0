#pragma once
// One bow arm of a ship's wake: a ring buffer of points laid down at the bow
// that drift sideways, age and are drawn as a ribbon mesh on the arm's object.
// A fixed ring and one dynamic mesh whose streams are rewritten in place
// every frame (their storage is kept); the index table and the per-point
// scratch rows are shared by all ribbons: nothing is allocated per frame.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Mesh.h"

namespace engine {
class MeshFilter;
class Object;
}  // namespace engine

namespace QELT::World {

class WakeRibbon {
public:
    static constexpr int Capacity = 256;
    static constexpr int MaxVerts = 2 * (Capacity + 1);

    struct Point {
        engine::Vector2 Pos;
        engine::Vector2 Vel;
        float Born = 0.0f;
        float Life = 0.0f;
        float Rand = 0.0f;
        std::uint8_t Alpha = 0;
    };

    explicit WakeRibbon(engine::MeshFilter& filter);

    void Tick(bool emit, float dt, engine::Vector3 emitWorld, engine::Vector3 lateral, float spacing, float life,
              float drag, float widthHead, float widthTail, float alpha);
    void Build(bool withHead, engine::Vector2 head, float widthHead, float widthTail, std::uint8_t headAlpha,
               float now);
    void Clear();
    void Destroy();
    bool Alive() const { return _count > 0; }
    int Count() const { return _count; }
    const Point& At(int i) const { return _pts[static_cast<size_t>((_oldest + i) % Capacity)]; }
    const std::shared_ptr<engine::Mesh>& GetMesh() const { return _mesh; }

private:
    void DropOldest();

    // Per-point rows of one Build, shared by every ribbon (filled and used
    // within one Build on the main thread).
    struct Scratch {
        std::array<float, Capacity + 1> x{}, z{}, age{}, life{}, rand{}, alpha{}, nx{}, nz{}, along{};
    };
    static Scratch& Shared();

    std::array<Point, Capacity> _pts{};
    int _oldest = 0;
    int _count = 0;
    engine::Ref<engine::Object> _transform;
    std::shared_ptr<engine::Mesh> _mesh;
    engine::Vector2 _lastEmit;
    bool _hasLastEmit = false;
    bool _meshEmpty = true;
    int _indexCount = 0;     // indices now set on the mesh
    int _uniformAlpha = -1;  // the alpha byte of every colour on the mesh, -1 when mixed
};

}  // namespace QELT::World
