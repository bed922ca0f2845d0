/*
 * Works out the boxes of sprites, lines and trails, and keeps a trail's point list current. Line
 * points come from the caller through the setters, while trail points are recorded by
 * LateUpdate(), which drops aged points before it decides on a new one. Line and trail boxes are
 * computed from the stored points at each call, so moving a point needs no extra update step.
 */
#include "engine/render/LineRenderer.h"

#include "engine/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldMatrix.h"

namespace engine {

namespace {
Bounds BoxOf(std::span<const Vector3> points, float grow) {
    if (points.empty()) return {};
    Vector3 lo = points[0], hi = points[0];
    for (const auto& p : points) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    b.Expand(grow);
    return b;
}
}  // namespace

Bounds SpriteRenderer::LocalBounds() const {
    if (!_sprite) return {};
    Bounds b = _sprite->LocalBounds();
    // Outside Simple mode the extent comes from _size; only the centre is kept from the sprite.
    if (_drawMode != SpriteDrawMode::Simple) b = Bounds(b.center, {_size.x, _size.y, 0.0f});
    // A flip mirrors about the local origin: a centre at x = 0.5 moves to -0.5 and the size stays.
    if (_flipX) b.center.x = -b.center.x;
    if (_flipY) b.center.y = -b.center.y;
    return b;
}

void LineRenderer::SetPositionCount(int count) {
    _positions.resize(static_cast<size_t>(count < 0 ? 0 : count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < PositionCount()) _positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? _positions[static_cast<size_t>(index)] : Vector3::Zero();
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    _positions.assign(positions.begin(), positions.end());
}

Bounds LineRenderer::LocalBounds() const {
    return BoxOf(_positions, _style.MaxWidth());
}

Bounds LineRenderer::WorldBounds() const {
    return _useWorldSpace ? LocalBounds() : TransformBounds(LocalToWorldMatrix(), LocalBounds());
}

Vector3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? _points[static_cast<size_t>(index)].position : Vector3::Zero();
}

Bounds TrailRenderer::LocalBounds() const {
    if (_points.empty()) return {};
    Bounds b(_points[0].position, Vector3::Zero());
    for (const auto& p : _points) b.Encapsulate(p.position);
    // The newest point can lag behind the object, so its present position is taken in too.
    b.Encapsulate(GetObject().Position());
    b.Expand(_style.MaxWidth());
    return b;
}

Bounds TrailRenderer::WorldBounds() const {
    return LocalBounds();
}

void TrailRenderer::LateUpdate() {
    float now = Time::ScaledTime();
    size_t dead = 0;
    while (dead < _points.size() && now - _points[dead].bornAt >= _time) ++dead;
    // Points are stored oldest first, so expired ones form a prefix: with _time 5, a point born at
    // 2 goes once now reaches 7.
    if (dead > 0) _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(dead));
    if (_emitting) {
        Vector3 p = GetObject().Position();
        // An empty list takes a point even when the object stands still; otherwise squared lengths
        // are compared, 0.1 as 0.01.
        if (_points.empty() ||
            (p - _points.back().position).SqrMagnitude() >= _minVertexDistance * _minVertexDistance) {
            _points.push_back({p, now});
        }
    } else if (_autodestruct && _points.empty()) {
        Destroy(&GetObject());
    }
}

}  // namespace engine
