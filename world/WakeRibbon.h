#pragma once
// One bow arm of a ship's wake: a ring of points laid down at the bow that
// drift sideways, age and are drawn as a ribbon mesh on the arm's object.
// The points are kept oldest first in a row per quantity, contiguous within
// fixed storage (moved back to its start when the newest reach its end), so
// the drift and the build read and write them four at a time in place. One
// dynamic mesh whose streams are rewritten in place every frame (their
// storage is kept); the index table and the per-point normals are shared by
// all ribbons: nothing is allocated per frame.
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
    // The i-th living point, oldest first.
    Point At(int i) const;
    const std::shared_ptr<engine::Mesh>& GetMesh() const { return _mesh; }
    // The object whose mesh this is (nullptr once it is gone).
    engine::Object* Arm() const { return _transform.Get(); }

private:
    // Slots of the point rows: the living (at most Capacity) from _oldest on,
    // then room for the point laid and the head of one frame; when the rows
    // reach the end they move back to slot 0 (once every Slots - Capacity
    // drops at the most).
    static constexpr int Slots = Capacity + 64;
    struct Rows {
        alignas(16) std::array<float, Slots> x, z, vx, vz, born, life, rand;
        std::array<std::uint8_t, Slots> alpha;
    };

    void DropOldest();
    // Moves the living points to slot 0 when fewer than `room` slots follow them.
    void MakeRoom(int room);
    void Build(bool withHead, engine::Vector2 head, float now, float widthHead, float widthTail, std::uint8_t headAlpha,
               const engine::Matrix4x4* toLocal);

    // The normals of one Build, shared by every ribbon (filled and used
    // within one Build on the main thread).
    struct Scratch {
        std::array<float, Slots> nx{}, nz{};
    };
    static Scratch& Shared();

    int _oldest = 0;
    int _count = 0;
    engine::Ref<engine::Object> _transform;
    std::shared_ptr<engine::Mesh> _mesh;
    engine::Vector2 _lastEmit;
    bool _hasLastEmit = false;
    bool _meshEmpty = true;
    int _indexCount = 0;     // indices now set on the mesh
    int _uniformAlpha = -1;  // the alpha byte of every colour on the mesh, -1 when mixed
    Rows _rows{};
};

}  // namespace QELT::World
