#include "world/WakeRibbon.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/Random.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/WorldMatrix.h"

namespace QELT::World {

using engine::Vector2;
using engine::Vector3;

WakeRibbon::Scratch& WakeRibbon::Shared() {
    static Scratch* scratch = [] {
        auto* s = new Scratch();
        for (int k = 0; k < Capacity; ++k) {
            const int b = 2 * k;
            const int quad[6] = {b, b + 2, b + 1, b + 1, b + 2, b + 3};
            for (int i = 0; i < 6; ++i) s->tris[static_cast<size_t>(k * 6 + i)] = quad[i];
        }
        return s;
    }();
    return *scratch;
}

WakeRibbon::WakeRibbon(engine::MeshFilter& filter) {
    _transform = &filter.GetObject();
    _mesh = std::make_shared<engine::Mesh>("WakeRibbon");
    _mesh->MarkDynamic();
    filter.SetSharedMesh(_mesh);
    Shared();
}

void WakeRibbon::DropOldest() {
    _oldest = (_oldest + 1) % Capacity;
    --_count;
}

void WakeRibbon::Tick(bool emit, float dt, Vector3 emitWorld, Vector3 lateral, float spacing, float life, float drag,
                      float widthHead, float widthTail, float alpha) {
    const float now = engine::Time::ScaledTime();
    if (_count > 0) {
        // The dead are dropped from the old end first (drift does not change
        // who is dead), then the living drift in one pass over contiguous runs.
        while (_count > 0) {
            const Point& oldest = _pts[static_cast<size_t>(_oldest)];
            if (now - oldest.Born < oldest.Life) break;
            DropOldest();
        }
        const float damp = std::exp(-drag * dt);
        const int firstRun = std::min(_count, Capacity - _oldest);
        for (int i = 0; i < firstRun; ++i) {
            Point& p = _pts[static_cast<size_t>(_oldest + i)];
            p.Pos += p.Vel * dt;
            p.Vel *= damp;
        }
        for (int i = 0; i < _count - firstRun; ++i) {
            Point& p = _pts[static_cast<size_t>(i)];
            p.Pos += p.Vel * dt;
            p.Vel *= damp;
        }
    }
    const bool full = _count == Capacity;
    const auto headAlpha = static_cast<std::uint8_t>(engine::Mathf::Clamp01(alpha) * 255.0f);
    const Vector2 at{emitWorld.x, emitWorld.z};
    if (emit) {
        if (!_hasLastEmit) {
            _lastEmit = at;
            _hasLastEmit = true;
        }
        if ((at - _lastEmit).SqrMagnitude() >= spacing * spacing) {
            if (full) DropOldest();
            Point& p = _pts[static_cast<size_t>((_oldest + _count) % Capacity)];
            p.Pos = at;
            p.Vel = {lateral.x, lateral.z};
            p.Born = now;
            p.Life = life;
            p.Rand = engine::GlobalRandom::Value();
            p.Alpha = headAlpha;
            ++_count;
            _lastEmit = at;
        }
    } else {
        _hasLastEmit = false;
    }
    Build(emit, at, widthHead, widthTail, headAlpha, now);
}

void WakeRibbon::Build(bool withHead, Vector2 head, float widthHead, float widthTail, std::uint8_t headAlpha,
                       float now) {
    if (!_mesh) return;
    Scratch& sc = Shared();
    auto& _line = sc.line;
    auto& _age = sc.age;
    auto& _rand = sc.rand;
    auto& _alpha = sc.alpha;
    auto& _verts = sc.verts;
    auto& _uvs = sc.uvs;
    auto& _colors = sc.colors;
    int n = 0;
    auto copy = [&](const Point& p) {
        _line[static_cast<size_t>(n)] = p.Pos;
        _age[static_cast<size_t>(n)] = engine::Mathf::Clamp01((now - p.Born) / p.Life);
        _rand[static_cast<size_t>(n)] = p.Rand;
        _alpha[static_cast<size_t>(n)] = p.Alpha;
        ++n;
    };
    const int firstRun = std::min(_count, Capacity - _oldest);
    for (int i = 0; i < firstRun; ++i) copy(_pts[static_cast<size_t>(_oldest + i)]);
    for (int i = 0; i < _count - firstRun; ++i) copy(_pts[static_cast<size_t>(i)]);
    if (withHead) {
        _line[static_cast<size_t>(n)] = head;
        _age[static_cast<size_t>(n)] = 0.0f;
        _rand[static_cast<size_t>(n)] = n > 0 ? _rand[static_cast<size_t>(n - 1)] : 0.5f;
        _alpha[static_cast<size_t>(n)] = headAlpha;
        ++n;
    }
    if (n < 2) {
        if (!_meshEmpty) _mesh->Clear();
        _meshEmpty = true;
        _indexCount = 0;
        return;
    }
    engine::Object* arm = _transform.Get();
    const engine::Matrix4x4 toLocal = arm ? engine::WorldToLocalMatrix(*arm) : engine::Matrix4x4::Identity();
    const float m00 = toLocal(0, 0), m02 = toLocal(0, 2), m03 = toLocal(0, 3);
    const float m10 = toLocal(1, 0), m12 = toLocal(1, 2), m13 = toLocal(1, 3);
    const float m20 = toLocal(2, 0), m22 = toLocal(2, 2), m23 = toLocal(2, 3);
    Vector3 lo{}, hi{};
    for (int i = 0; i < n; ++i) {
        const Vector2 d =
            _line[static_cast<size_t>(std::min(i + 1, n - 1))] - _line[static_cast<size_t>(std::max(i - 1, 0))];
        const float len = d.Magnitude();
        const Vector2 normal = len > 0.00001f ? Vector2{-d.y, d.x} / len : Vector2{1.0f, 0.0f};
        const float age = _age[static_cast<size_t>(i)];
        const float half = (widthHead + (widthTail - widthHead) * age) / 2.0f;
        const Vector2 p = _line[static_cast<size_t>(i)];
        const Vector2 a = p - normal * half, b = p + normal * half;
        // Points on the sea (y 0) into the arm's space.
        const Vector3 va{m00 * a.x + m02 * a.y + m03, m10 * a.x + m12 * a.y + m13, m20 * a.x + m22 * a.y + m23};
        const Vector3 vb{m00 * b.x + m02 * b.y + m03, m10 * b.x + m12 * b.y + m13, m20 * b.x + m22 * b.y + m23};
        _verts[static_cast<size_t>(2 * i)] = va;
        _verts[static_cast<size_t>(2 * i + 1)] = vb;
        const float along = static_cast<float>(i) / static_cast<float>(n - 1);
        const float rnd = _rand[static_cast<size_t>(i)];
        _uvs[static_cast<size_t>(2 * i)] = {along, 0.0f, age, rnd};
        _uvs[static_cast<size_t>(2 * i + 1)] = {along, 1.0f, age, rnd};
        const engine::Color c{1.0f, 1.0f, 1.0f, static_cast<float>(_alpha[static_cast<size_t>(i)]) / 255.0f};
        _colors[static_cast<size_t>(2 * i)] = c;
        _colors[static_cast<size_t>(2 * i + 1)] = c;
        if (i == 0) lo = hi = va;
        for (const Vector3& q : {va, vb}) {
            lo = {q.x < lo.x ? q.x : lo.x, q.y < lo.y ? q.y : lo.y, q.z < lo.z ? q.z : lo.z};
            hi = {q.x > hi.x ? q.x : hi.x, q.y > hi.y ? q.y : hi.y, q.z > hi.z ? q.z : hi.z};
        }
    }
    const size_t verts = static_cast<size_t>(2 * n);
    _mesh->SetVertices(std::span<const Vector3>(_verts.data(), verts));
    _mesh->SetUVs(0, std::span<const engine::Vector4>(_uvs.data(), verts));
    _mesh->SetColors(std::span<const engine::Color>(_colors.data(), verts));
    // The index list only changes with the point count (the prefilled quads never change).
    const int indexCount = 6 * (n - 1);
    if (indexCount != _indexCount) {
        _mesh->SetTriangles(std::span<const int>(sc.tris.data(), static_cast<size_t>(indexCount)), 0, false);
        _indexCount = indexCount;
    }
    engine::Bounds bounds;
    bounds.SetMinMax(lo, hi);
    bounds.Expand(0.1f);
    _mesh->SetBounds(bounds);
    _meshEmpty = false;
}

void WakeRibbon::Clear() {
    _count = 0;
    _oldest = 0;
    _hasLastEmit = false;
    if (!_meshEmpty && _mesh) _mesh->Clear();
    _meshEmpty = true;
    _indexCount = 0;
}

void WakeRibbon::Destroy() {
    _mesh.reset();
}

}  // namespace QELT::World
