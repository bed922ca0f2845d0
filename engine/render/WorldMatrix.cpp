#include "engine/render/WorldMatrix.h"

#include <cmath>

#include "engine/SceneGraph.h"

namespace engine {

namespace {
Matrix4x4 LocalMatrix(const Object& o) {
    return Matrix4x4::TRS(o.LocalPosition(), o.LocalRotation(), o.LocalScale());
}
}  // namespace

Matrix4x4 LocalToWorldMatrix(const Object& object) {
    // Parent first: a cache filled from the root down takes the same products.
    const Object* parent = object.Parent();
    return parent ? LocalToWorldMatrix(*parent) * LocalMatrix(object) : LocalMatrix(object);
}

Matrix4x4 WorldMatrixCache::LocalToWorld(const Object& object) {
    _path.clear();
    for (const Object* o = &object; o; o = o->Parent()) _path.push_back(o);
    // The levels shared with the last chain, from the root.
    std::size_t kept = 0;
    const std::size_t depth = _path.size();
    while (kept < _chain.size() && kept < depth && _chain[kept].object == _path[depth - 1 - kept]) ++kept;
    _chain.resize(kept);
    for (std::size_t level = kept; level < depth; ++level) {
        const Object* o = _path[depth - 1 - level];
        _chain.push_back({o, level == 0 ? LocalMatrix(*o) : _chain[level - 1].toWorld * LocalMatrix(*o)});
    }
    return _chain.back().toWorld;
}

Matrix4x4 WorldToLocalMatrix(const Object& object) {
    // The levels' own inverses (1 / scale, the rotation transposed, the offset
    // taken back) composed from this object up to the root: the inverse of the
    // chain without a general 4x4 inverse. A level scaled to zero has none;
    // the general inverse answers for it (a zero matrix).
    Matrix4x4 inv = Matrix4x4::Identity();
    for (const Object* o = &object; o; o = o->Parent()) {
        const Vector3 s = o->LocalScale();
        if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return LocalToWorldMatrix(object).Inverse();
        const Matrix4x4 r = Matrix4x4::Rotate(o->LocalRotation());
        const Vector3 t = o->LocalPosition();
        float level[3][4];
        for (int i = 0; i < 3; ++i) {
            // (A quotient by a scale of exactly 1 is the dividend itself.)
            if (s[i] == 1.0f) {
                for (int j = 0; j < 3; ++j) level[i][j] = r(j, i);
            } else {
                for (int j = 0; j < 3; ++j) level[i][j] = r(j, i) / s[i];
            }
            level[i][3] = -(level[i][0] * t.x + level[i][1] * t.y + level[i][2] * t.z);
        }
        // inv = inv x level, both affine (last row 0 0 0 1).
        Matrix4x4 next = Matrix4x4::Identity();
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                float v = inv(i, 0) * level[0][j] + inv(i, 1) * level[1][j] + inv(i, 2) * level[2][j];
                if (j == 3) v += inv(i, 3);
                next(i, j) = v;
            }
        }
        inv = next;
    }
    return inv;
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    // Centre moves as a point; each half size spreads by the absolute matrix.
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    Vector3 ext{std::fabs(m(0, 0)) * e.x + std::fabs(m(0, 1)) * e.y + std::fabs(m(0, 2)) * e.z,
                std::fabs(m(1, 0)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(1, 2)) * e.z,
                std::fabs(m(2, 0)) * e.x + std::fabs(m(2, 1)) * e.y + std::fabs(m(2, 2)) * e.z};
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

}  // namespace engine
