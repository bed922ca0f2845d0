#pragma once
// World matrices of scene objects and boxes carried through them.
#include <vector>

#include "engine/Math.h"

namespace engine {

class Object;

// The product of the local translation-rotation-scale matrices down the parent
// chain, taken from the root: the parent's world matrix times the object's
// local one (the same mapping as Object::TransformPoint).
Matrix4x4 LocalToWorldMatrix(const Object& object);
Matrix4x4 WorldToLocalMatrix(const Object& object);

// The world matrices of many objects asked one after another while no transform
// changes (one frame's drawing): each ancestor's matrix is taken once while its
// descendants are asked in a row, as a walk of the tree asks them. The matrices
// are the very products LocalToWorldMatrix gives. The chain is checked on every
// call, so a different object or parent only costs the levels that differ;
// Reset before transforms may have changed (the next frame).
class WorldMatrixCache {
public:
    Matrix4x4 LocalToWorld(const Object& object);
    void Reset() { _chain.clear(); }

private:
    struct Level {
        const Object* object;
        Matrix4x4 toWorld;
    };
    std::vector<Level> _chain;         // the last object's ancestors, root first, and itself
    std::vector<const Object*> _path;  // scratch: the asked object up to its root
};

// The axis-aligned box that holds the transformed box (exact for the box's
// eight corners under an affine matrix).
Bounds TransformBounds(const Matrix4x4& matrix, const Bounds& local);

}  // namespace engine
