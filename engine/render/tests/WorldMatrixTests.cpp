// World matrices of a chain of placed, turned and unevenly scaled objects:
// the world-to-local matrix undoes the local-to-world one and maps points as
// the object's own inverse transform does.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/render/WorldMatrix.h"
#include "engine/tests/ExpectVector.h"

using namespace engine;
using enginetest::ExpectVec;

TEST(WorldMatrix, WorldToLocalUndoesTheWholeChain) {
    TestEngine eng;
    Object* root = Object::Create("ship");
    root->SetLocalPosition({120, 0, -35});
    root->SetLocalRotation(Quaternion::Euler(0, 137, 0));
    Object* mid = Object::Create("wake", root);
    mid->SetLocalPosition({0.3f, 0, -0.6f});
    mid->SetLocalScale({1.7f, 1.7f, 1.7f});
    Object* leaf = Object::Create("arm", mid);
    leaf->SetLocalPosition({0.4f, 0.2f, -1});
    leaf->SetLocalRotation(Quaternion::Euler(12, 25, -7));
    leaf->SetLocalScale({1.5f, 0.5f, 0.8f});

    for (const Object* o : {root, mid, leaf}) {
        SCOPED_TRACE(o->Name());
        const Matrix4x4 toWorld = LocalToWorldMatrix(*o);
        const Matrix4x4 toLocal = WorldToLocalMatrix(*o);
        const Matrix4x4 both = toLocal * toWorld;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(both(i, j), i == j ? 1.0f : 0.0f, 1e-5f) << i << j;
        }
        for (Vector3 world : {Vector3{0, 0, 0}, Vector3{130, 0, -40}, Vector3{-7, 3, 250}}) {
            ExpectVec(o->InverseTransformPoint(world), toLocal.MultiplyPoint3x4(world), 1e-3f);
        }
    }

    // A level scaled to nothing has no inverse: the zero matrix, as the general inverse gives.
    mid->SetLocalScale({1, 0, 1});
    EXPECT_TRUE(WorldToLocalMatrix(*leaf) == Matrix4x4::Zero());
}
