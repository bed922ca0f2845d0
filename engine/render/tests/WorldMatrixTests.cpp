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

// The cache hands out the very products of LocalToWorldMatrix, whatever order
// the objects are asked in: a walk of the tree, jumps between branches, an
// ancestor after its descendant, and a branch moved to another parent.
TEST(WorldMatrix, TheCacheGivesTheSameMatricesInAnyOrderOfAsking) {
    TestEngine eng;
    auto place = [](Object* o, Vector3 p, Vector3 euler, Vector3 scale) {
        o->SetLocalPosition(p);
        o->SetLocalRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
        o->SetLocalScale(scale);
        return o;
    };
    Object* root = place(Object::Create("canvas"), {640.3f, 360.7f, 0}, {0, 0, 3}, {1.25f, 1.25f, 1});
    Object* panel = place(Object::Create("panel", root), {-120.1f, 33.3f, 0}, {0, 0, -11}, {0.9f, 1.1f, 1});
    Object* row = place(Object::Create("row", panel), {7.77f, -18.05f, 0}, {5, 0, 0}, {1, 1, 1});
    Object* icon = place(Object::Create("icon", row), {0.125f, 3.1f, -0.2f}, {0, 17, 0}, {0.5f, 0.5f, 0.5f});
    Object* label = place(Object::Create("label", row), {24.6f, 0.01f, 0}, {0, 0, 0}, {1, 1, 1});
    Object* other = place(Object::Create("other", root), {300, -200.9f, 0}, {0, 0, 45}, {2, 2, 2});
    Object* lone = place(Object::Create("lone"), {1, 2, 3}, {10, 20, 30}, {3, 1, 0.5f});

    WorldMatrixCache cache;
    auto expectSame = [&](std::initializer_list<Object*> order) {
        for (Object* o : order) {
            SCOPED_TRACE(o->Name());
            EXPECT_TRUE(cache.LocalToWorld(*o) == LocalToWorldMatrix(*o));
        }
    };
    expectSame({root, panel, row, icon, label, other, lone});
    expectSame({label, icon, other, row, lone, panel, icon, root, label});
    // The row moves to another parent: its chain and its children's follow at once.
    row->SetParent(other, false);
    expectSame({icon, label, row, panel});
    // Transforms change between frames: after a reset the new ones count.
    root->SetLocalPosition({10, 20, 0});
    cache.Reset();
    expectSame({icon, panel, root});
}
