/*
 * Answers ray casts against single box, sphere and mesh colliders and caches their world-space
 * data. Raycast calls Refresh, which rebuilds the matrices and world box when the transform epoch
 * or shape version has moved, then tests that box, then hands over to the virtual WorldRaycast.
 * Boxes and meshes use the base version, which takes the ray into local space for LocalRaycast;
 * spheres override it and solve in world space. Both versions read the cached matrices without
 * refreshing them, so Raycast must have done so first.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/WorldMatrix.h"

namespace engine {

namespace {

// Entry and exit of a ray (origin o, direction d, any length) through a box.
bool SlabRange(Vector3 o, Vector3 d, Vector3 lo, Vector3 hi, float& tEnter, float& tExit, int& enterAxis) {
    tEnter = -Mathf::Infinity;
    tExit = Mathf::Infinity;
    enterAxis = -1;
    // Each axis narrows one shared range. For a box of -1..1 on every axis, origin (-5, 0, 0) and
    // direction (1, 0.1, 0): x gives 4..6, y gives -10..10, z is parallel and inside, so the
    // result is 4..6 with enterAxis 0.
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        float inv = 1.0f / d[a];
        float t0 = (lo[a] - o[a]) * inv, t1 = (hi[a] - o[a]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = a;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    return true;
}

}  // namespace

Object* RaycastHit::GetObject() const {
    return collider ? &collider->GetObject() : nullptr;
}

Collider::Collider() {
    // The derived part is not built yet, so Register may only store the pointer; a call to
    // LocalBounds from here would reach a pure virtual.
    Physics::Register(this);
}
Collider::~Collider() {
    Physics::Unregister(this);
}

void Collider::ShapeChanged() {
    // Returns the cache to its not-yet-built value. Boxes and spheres depend on this call, because
    // their ShapeVersion is constantly 0.
    _cacheEpoch = 0;
    Physics::MarkStale();
}

MeshCollider::MeshCollider() {
    Physics::RegisterMesh(this);
}
MeshCollider::~MeshCollider() {
    Physics::UnregisterMesh(this);
}

void Collider::Refresh() const {
    std::uint64_t shape = ShapeVersion();
    if (_cacheEpoch == detail::transformEpoch && shape == _shapeVersion) return;
    _toWorld = LocalToWorldMatrix(GetObject());
    _toLocal = _toWorld.Inverse();
    _worldBounds = TransformBounds(_toWorld, LocalBounds());
    _cacheEpoch = detail::transformEpoch;
    _shapeVersion = shape;
}

Bounds Collider::WorldBounds() const {
    Refresh();
    return _worldBounds;
}

Vector3 Collider::InverseDirection(Vector3 d) {
    // A near-zero component of either sign becomes +Infinity, the exact value the box tests
    // compare with to spot a parallel axis. Those tests then check the position only, since
    // infinity times a zero distance would be NaN.
    auto inv = [](float v) { return std::fabs(v) < 1e-12f ? Mathf::Infinity : 1.0f / v; };
    return {inv(d.x), inv(d.y), inv(d.z)};
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    return Raycast(ray, InverseDirection(ray.direction), hit, maxDistance);
}

bool Collider::Raycast(const Ray& ray, Vector3 inv, RaycastHit& hit, float maxDistance) const {
    Refresh();
    // Quick test against the world box: the ray's stretch inside it must meet [0, maxDistance].
    Vector3 lo = _worldBounds.Min(), hi = _worldBounds.Max();
    float tEnter = 0.0f, tExit = maxDistance;
    for (int a = 0; a < 3; ++a) {
        float o = ray.origin[a];
        if (inv[a] == Mathf::Infinity) {
            if (o < lo[a] || o > hi[a]) return false;
            continue;
        }
        float t0 = (lo[a] - o) * inv[a], t1 = (hi[a] - o) * inv[a];
        if (t0 > t1) std::swap(t0, t1);
        tEnter = std::max(tEnter, t0);
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    return WorldRaycast(ray, maxDistance, hit);
}

bool Collider::WorldRaycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 o = _toLocal.MultiplyPoint3x4(ray.origin);
    Vector3 d = _toLocal.MultiplyVector(ray.direction);
    float t;
    Vector3 n;
    int tri = -1;
    // The local direction is deliberately not normalised, so t is also the world distance. With a
    // scale of 3, a box half size of 1 and its centre 10 ahead, the local origin is -10/3 and the
    // direction 1/3, giving t = (-1 + 10/3) * 3 = 7.
    if (!LocalRaycast(o, d, t, n, tri) || t < 0.0f || t > maxDistance) return false;
    // Normals go to world space by the inverse transpose.
    Vector3 wn{_toLocal(0, 0) * n.x + _toLocal(1, 0) * n.y + _toLocal(2, 0) * n.z,
               _toLocal(0, 1) * n.x + _toLocal(1, 1) * n.y + _toLocal(2, 1) * n.z,
               _toLocal(0, 2) * n.x + _toLocal(1, 2) * n.y + _toLocal(2, 2) * n.z};
    // Written only once the hit is certain, so a miss leaves the caller's hit untouched.
    hit.collider = const_cast<Collider*>(this);
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = wn.Normalized();
    hit.triangleIndex = tri;
    return true;
}

bool BoxCollider::LocalRaycast(Vector3 o, Vector3 d, float& t, Vector3& normal, int& triangle) const {
    Bounds b(_center, _size);
    float t0, t1;
    int axis;
    // A ray that starts inside the box does not hit it.
    if (!SlabRange(o, d, b.Min(), b.Max(), t0, t1, axis) || t0 < 0.0f || axis < 0) return false;
    t = t0;
    normal = Vector3::Zero();
    // The face entered looks against the ray along the entry axis.
    normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    triangle = -1;
    return true;
}

Vector3 SphereCollider::WorldCenter() const {
    Refresh();
    return _toWorld.MultiplyPoint3x4(_center);
}

float SphereCollider::WorldRadius() const {
    // The absolute value keeps the radius positive under a mirrored (negative) scale.
    Vector3 s = GetObject().LossyScale();
    return _radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

bool SphereCollider::WorldRaycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 c = _toWorld.MultiplyPoint3x4(_center);
    float r = WorldRadius();
    Vector3 m = ray.origin - c;
    // Solves t*t + 2*b*t + cc = 0, which needs a unit direction. From (10, 0, 0) along +x to a
    // sphere of radius 2 at (20, 0, 0): b = -10, cc = 100 - 4 = 96, disc = 4, t = 10 - 2 = 8. A
    // positive b means the centre lies behind the origin.
    float b = Vector3::Dot(m, ray.direction);
    float cc = Vector3::Dot(m, m) - r * r;
    if (cc <= 0.0f) return false;  // starts inside
    float disc = b * b - cc;
    if (b > 0.0f || disc < 0.0f) return false;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    hit.collider = const_cast<SphereCollider*>(this);
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = (hit.point - c).Normalized();
    hit.triangleIndex = -1;
    return true;
}

Bounds MeshCollider::LocalBounds() const {
    return _mesh ? _mesh->GetBounds() : Bounds();
}

std::uint64_t MeshCollider::ShapeVersion() const {
    // Mixing in the address makes a different mesh with the same version number count as a change
    // too.
    return _mesh ? _mesh->Version() ^ (reinterpret_cast<std::uintptr_t>(_mesh.get()) << 1) : 0;
}

bool MeshCollider::LocalRaycast(Vector3 o, Vector3 d, float& t, Vector3& normal, int& triangle) const {
    if (!_mesh) return false;
    const auto& v = _mesh->Vertices();
    bool found = false;
    float best = Mathf::Infinity;
    int base = 0;
    for (int s = 0; s < _mesh->SubMeshCount(); ++s) {
        const auto& idx = _mesh->GetIndices(s);
        if (_mesh->GetTopology(s) != MeshTopology::Triangles) continue;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // Moller-Trumbore, both faces.
            Vector3 a = v[idx[i]], e1 = v[idx[i + 1]] - a, e2 = v[idx[i + 2]] - a;
            Vector3 p = Vector3::Cross(d, e2);
            float det = Vector3::Dot(e1, p);
            // The ray runs parallel to the triangle, or the triangle has no area; dividing by det
            // would be meaningless.
            if (std::fabs(det) < 1e-12f) continue;
            float inv = 1.0f / det;
            Vector3 s0 = o - a;
            float u = Vector3::Dot(s0, p) * inv;
            if (u < 0.0f || u > 1.0f) continue;
            Vector3 q = Vector3::Cross(s0, e1);
            float w = Vector3::Dot(d, q) * inv;
            if (w < 0.0f || u + w > 1.0f) continue;
            float tt = Vector3::Dot(e2, q) * inv;
            if (tt >= 0.0f && tt < best) {
                best = tt;
                Vector3 n = Vector3::Cross(e1, e2).Normalized();
                normal = Vector3::Dot(n, d) > 0.0f ? -n : n;  // facing the ray
                // Numbering runs on across submeshes: after a first one of 4 triangles, the third
                // triangle of the next is 4 + 2 = 6.
                triangle = base + static_cast<int>(i / 3);
                found = true;
            }
        }
        base += static_cast<int>(idx.size() / 3);
    }
    if (found) t = best;
    return found;
}

}  // namespace engine
