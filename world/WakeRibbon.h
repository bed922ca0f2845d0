#pragma once
// One bow arm of a ship's wake: a ring buffer of points laid down at the bow
// that drift sideways, age and are drawn as a ribbon mesh on the arm's object.
// Fixed arrays and one dynamic mesh: nothing is allocated per frame.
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

    std::array<Point, Capacity> _pts{};
    int _oldest = 0;
    int _count = 0;
    std::array<engine::Vector3, MaxVerts> _verts{};
    std::array<engine::Vector4, MaxVerts> _uvs{};
    std::array<engine::Color32, MaxVerts> _colors{};
    std::array<int, Capacity * 6> _tris{};
    std::array<engine::Vector2, Capacity + 1> _line{};
    std::array<float, Capacity + 1> _age{};
    std::array<float, Capacity + 1> _rand{};
    std::array<std::uint8_t, Capacity + 1> _alpha{};
    engine::Ref<engine::Object> _transform;
    std::shared_ptr<engine::Mesh> _mesh;
    engine::Vector2 _lastEmit;
    bool _hasLastEmit = false;
    bool _meshEmpty = true;
};

}  // namespace QELT::World
