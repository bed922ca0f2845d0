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
    return LocalToWorldMatrix(object).Inverse();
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
