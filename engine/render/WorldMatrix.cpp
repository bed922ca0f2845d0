#include "engine/render/WorldMatrix.h"

#include <cmath>

#include "engine/SceneGraph.h"

namespace engine {

Matrix4x4 LocalToWorldMatrix(const Object& object) {
    Matrix4x4 m = Matrix4x4::TRS(object.LocalPosition(), object.LocalRotation(), object.LocalScale());
    for (const Object* o = object.Parent(); o; o = o->Parent()) {
        m = Matrix4x4::TRS(o->LocalPosition(), o->LocalRotation(), o->LocalScale()) * m;
    }
    return m;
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
            for (int j = 0; j < 3; ++j) level[i][j] = r(j, i) / s[i];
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
