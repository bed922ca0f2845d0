#pragma once
// World matrices of scene objects and boxes carried through them.
#include "engine/Math.h"

namespace engine {

class Object;

// The product of the local translation-rotation-scale matrices up the parent
// chain: the same mapping as Object::TransformPoint.
Matrix4x4 LocalToWorldMatrix(const Object& object);
Matrix4x4 WorldToLocalMatrix(const Object& object);

// The axis-aligned box that holds the transformed box (exact for the box's
// eight corners under an affine matrix).
Bounds TransformBounds(const Matrix4x4& matrix, const Bounds& local);

}  // namespace engine
