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

    // One frame: the dead dropped, the living drifted, a point laid at the
    // bow when it has moved far enough, and the mesh rebuilt. toLocal is the
    // arm's world-to-local matrix when the caller has it (else it is made here).
    void Tick(bool emit, float dt, engine::Vector3 emitWorld, engine::Vector3 lateral, float spacing, float life,
              float drag, float widthHead, float widthTail, float alpha, const engine::Matrix4x4* toLocal = nullptr);
    void Clear();
    void Destroy();
    bool Alive() const { return _count > 0; }
    int Count() const { return _count; }
    const Point& At(int i) const { return _pts[static_cast<size_t>((_oldest + i) % Capacity)]; }
    const std::shared_ptr<engine::Mesh>& GetMesh() const { return _mesh; }
    // The object whose mesh this is (nullptr once it is gone).
    engine::Object* Arm() const { return _transform.Get(); }

private:
    struct Scratch;
    // The live points, oldest first, as the build's per-point rows.
    struct Rows {
        Scratch& sc;
        int k = 0;
        bool sameAlpha = true;
        std::uint8_t firstAlpha = 0;
        void Add(const Point& p, float now, const std::array<float, 256>& alphaOf);
    };

    void DropOldest();
    // Drifts the living by dt and gathers them.
    Rows Gather(float now, float dt, float damp);
    void Build(Rows& rows, bool withHead, engine::Vector2 head, float widthHead, float widthTail,
               std::uint8_t headAlpha, const engine::Matrix4x4* toLocal);

    // Per-point rows of one Build, shared by every ribbon (filled and used
    // within one Build on the main thread).
    struct Scratch {
        std::array<float, Capacity + 1> x{}, z{}, age{}, life{}, rand{}, alpha{}, nx{}, nz{};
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
