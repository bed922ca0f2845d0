#pragma once
// One bow arm of a ship's wake: a ring buffer of points laid down at the bow
// that drift sideways, age and are drawn as a ribbon mesh on the arm's object.
// A fixed ring and one dynamic mesh whose streams are rewritten in place
// (their storage is kept; its strip of quads only grows or shrinks at the
// end); the per-point scratch rows are shared by all ribbons: nothing is
// allocated per frame. The points move every
// frame; the mesh is built from them when it is next used (a frame in which
// nothing reads it builds nothing), as it would have been built at the Tick.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Mesh.h"

namespace engine {
class MeshFilter;
class Object;
}  // namespace engine

namespace QELT::World {

class WakeRibbon final : private engine::MeshBuilder {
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

    // A point as the frame's drift reads and writes it (the rest of it only
    // the drop and the build read).
    struct Motion {
        engine::Vector2 Pos;
        engine::Vector2 Vel;
    };

    explicit WakeRibbon(engine::MeshFilter& filter);
    WakeRibbon(const WakeRibbon&) = delete;
    WakeRibbon& operator=(const WakeRibbon&) = delete;
    // A build still put off is run first: the mesh keeps what the last Tick gave.
    ~WakeRibbon();

    // One frame: the dead dropped, the living drifted, a point laid at the
    // bow when it has moved far enough, and the mesh's build put off until it
    // is used (with this frame's widths, head and arm matrix). toLocal is the
    // arm's world-to-local matrix when the caller has it (else it is made here).
    void Tick(bool emit, float dt, engine::Vector3 emitWorld, engine::Vector3 lateral, float spacing, float life,
              float drag, float widthHead, float widthTail, float alpha, const engine::Matrix4x4* toLocal = nullptr);
    void Clear();
    void Destroy();
    bool Alive() const { return _count > 0; }
    int Count() const { return _count; }
    // Point i, oldest first, as the drift of every Tick so far has left it.
    Point At(int i) const;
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
    };
    // What only the drop and the build read of a point.
    struct Mark {
        float Born = 0.0f;
        float Life = 0.0f;
        float Rand = 0.0f;
        std::uint8_t Alpha = 0;
    };
    // What the build put off at the last Tick takes from it.
    struct BuildInputs {
        float now = 0.0f;
        bool withHead = false;
        std::uint8_t headAlpha = 0;
        engine::Vector2 head;
        float widthHead = 0.0f;
        float widthTail = 0.0f;
        // The arm's world-to-local matrix as far as points on the sea (y 0) need it.
        float m00 = 1.0f, m02 = 0.0f, m03 = 0.0f;
        float m10 = 0.0f, m12 = 0.0f, m13 = 0.0f;
        float m20 = 0.0f, m22 = 1.0f, m23 = 0.0f;
    };

    void DropOldest();
    // The drift of the Ticks since the last ApplyDrift, applied in their order
    // to the points each found living (as if each Tick had drifted them).
    void ApplyDrift();
    // The living gathered into the build's rows (the held drift applied first).
    Rows Gather(float now);
    void BuildMesh(engine::Mesh& mesh) override;
    // The texture coordinates of the last build (along, side, age, random).
    void BuildUVs(std::span<engine::Vector4> uvs) override;
    void Build(Rows& rows, const BuildInputs& in);
    // Runs a build still put off by this ribbon, or calls it off.
    void SettleMesh();
    void CancelBuild();

    // Per-point rows of one Build, shared by every ribbon (filled and used
    // within one Build on the main thread).
    struct Scratch {
        std::array<float, Capacity + 1> x{}, z{}, age{}, life{}, rand{}, alpha{}, nx{}, nz{};
    };
    static Scratch& Shared();

    // One Tick's drift not applied yet: to the points laid before it.
    struct DriftStep {
        float dt = 0.0f;
        float damp = 0.0f;
        std::uint64_t laidBefore = 0;
    };
    static constexpr int HeldDrifts = 8;

    // What every Tick reads and writes comes first, then the held drift, then
    // what only a build reads, then the ring.
    int _oldest = 0;
    int _count = 0;
    std::uint64_t _laid = 0;  // points laid so far
    int _drifts = 0;
    bool _hasLastEmit = false;
    bool _buildWaiting = false;  // the mesh holds this ribbon's build, not run yet
    bool _meshEmpty = true;
    engine::Vector2 _lastEmit;
    std::shared_ptr<engine::Mesh> _mesh;
    engine::Ref<engine::Object> _transform;
    BuildInputs _build;
    std::array<DriftStep, HeldDrifts> _drift{};
    int _indexCount = 0;     // indices now set on the mesh
    int _uniformAlpha = -1;  // the alpha byte of every colour on the mesh, -1 when mixed
    std::array<Motion, Capacity> _motion{};
    std::array<Mark, Capacity> _marks{};
};

}  // namespace QELT::World
