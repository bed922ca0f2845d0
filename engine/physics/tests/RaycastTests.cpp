#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/tests/ExpectVector.h"

using namespace engine;
using enginetest::ExpectVec;

namespace {

constexpr float kTol = 1e-4f;

// One triangle in the XZ plane around the origin, spanning -1..1.
std::shared_ptr<Mesh> GroundTriangle() {
    auto mesh = std::make_shared<Mesh>("tri");
    std::vector<Vector3> v = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}};
    mesh->SetVertices(v);
    std::vector<int> t = {0, 1, 2};
    mesh->SetTriangles(t);
    return mesh;
}

template <typename T>
T* At(Vector3 position, int layer = 0) {
    Object* o = Object::Create("collider");
    o->SetPosition(position);
    o->SetLayer(layer);
    return o->AddComponent<T>();
}

}  // namespace

TEST(Raycast, EachShapeGivesPointNormalAndDistance) {
    TestEngine eng;
    // A box turned 90 degrees about y and stretched: its local x (size 2 x 3 = 6)
    // runs along world -z... so along world x it is 1 deep (local z, size 1).
    auto* box = At<BoxCollider>({0, 0, 10});
    box->GetObject().SetRotation(Quaternion::Euler(0, 90, 0));
    box->GetObject().SetLocalScale({3, 1, 1});
    box->SetSize({2, 2, 1});
    // A sphere of radius 0.5 scaled by 4 (the largest axis): radius 2.
    auto* sphere = At<SphereCollider>({20, 0, 0});
    sphere->GetObject().SetLocalScale({1, 4, 2});
    // A mesh lying flat at height -1.
    auto* mesh = At<MeshCollider>({0, -1, -20});
    mesh->SetSharedMesh(GroundTriangle());

    struct Case {
        const char* name;
        Ray ray;
        Collider* expected;
        Vector3 point;
        Vector3 normal;
        float distance;
    } cases[] = {
        // Along +z into the box's face at z = 10 - 3 (local x half size 1 x scale 3).
        {"box along z", Ray({0, 0, 0}, {0, 0, 1}), box, {0, 0, 7}, {0, 0, -1}, 7},
        // Along -x from the side: half depth 0.5.
        {"box along x", Ray({5, 0.5f, 9}, {-1, 0, 0}), box, {0.5f, 0.5f, 9}, {1, 0, 0}, 4.5f},
        {"sphere", Ray({10, 0, 0}, {1, 0, 0}), sphere, {18, 0, 0}, {-1, 0, 0}, 8},
        {"sphere from above", Ray({20, 10, 0}, {0, -1, 0}), sphere, {20, 2, 0}, {0, 1, 0}, 8},
        {"mesh from above", Ray({-0.5f, 5, -20.5f}, {0, -1, 0}), mesh, {-0.5f, -1, -20.5f}, {0, 1, 0}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.ray, hit));
        EXPECT_EQ(c.expected, hit.collider);
        ExpectVec(c.point, hit.point);
        ExpectVec(c.normal, hit.normal);
        EXPECT_NEAR(c.distance, hit.distance, kTol);
    }

    struct Miss {
        const char* name;
        Ray ray;
        float maxDistance;
    } misses[] = {
        {"beside the box", Ray({0, 1.5f, 0}, {0, 0, 1}), Mathf::Infinity},
        {"box too far", Ray({0, 0, 0}, {0, 0, 1}), 6.9f},
        {"pointing away", Ray({10, 0, 0}, {-1, 0, 0}), Mathf::Infinity},
        {"sphere grazed outside", Ray({10, 2.01f, 0}, {1, 0, 0}), Mathf::Infinity},
        {"mesh outside the triangle", Ray({0.5f, 5, -19.5f}, {0, -1, 0}), Mathf::Infinity},
        {"starts inside the box", Ray({0, 0, 10}, {0, 0, 1}), Mathf::Infinity},
    };
    for (const auto& m : misses) {
        SCOPED_TRACE(m.name);
        EXPECT_FALSE(Physics::Raycast(m.ray, m.maxDistance));
    }
    // The mesh is hit from below too, its normal facing the ray, with the triangle index.
    RaycastHit below;
    ASSERT_TRUE(Physics::Raycast(Ray({-0.5f, -5, -20.5f}, {0, 1, 0}), below));
    ExpectVec({0, -1, 0}, below.normal);
    EXPECT_EQ(0, below.triangleIndex);
}

TEST(Raycast, LayersMasksAndTriggers) {
    TestEngine eng;
    EXPECT_EQ(8, LayerMask::NameToLayer("Ground"));
    EXPECT_EQ(1 << 8, LayerMask::GetMask({"Ground"}));
    EXPECT_EQ((1 << 8) | 1, LayerMask::GetMask({"Ground", "Default", "NoSuchLayer"}));

    auto* ground = At<BoxCollider>({0, -1, 0}, 8);
    ground->SetSize({100, 1, 100});
    auto* ship = At<SphereCollider>({0, 5, 0});
    auto* trigger = At<SphereCollider>({0, 10, 0});
    trigger->SetIsTrigger(true);
    auto* ignored = At<SphereCollider>({0, 15, 0}, Physics::IgnoreRaycastLayer);

    Ray down({0, 50, 0}, {0, -1, 0});
    auto hitSet = [&](int mask, QueryTriggerInteraction q) {
        RaycastHit hits[32];
        int n = Physics::RaycastNonAlloc(down, hits, Mathf::Infinity, mask, q);
        std::vector<Collider*> out;
        for (int i = 0; i < n; ++i) out.push_back(hits[i].collider);
        std::sort(out.begin(), out.end());
        return out;
    };
    auto sorted = [](std::vector<Collider*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    int notGround = ~LayerMask::GetMask({"Ground"});
    EXPECT_EQ(sorted({ship, trigger, ignored}), hitSet(notGround, QueryTriggerInteraction::Collide));
    EXPECT_EQ(sorted({ship, ignored}), hitSet(notGround, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(sorted({ground, ship, trigger}),
              hitSet(Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal));
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(sorted({ground, ship}), hitSet(Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal));
    Physics::SetQueriesHitTriggers(true);
    EXPECT_EQ(sorted({ground}), hitSet(LayerMask::GetMask({"Ground"}), QueryTriggerInteraction::Collide));

    // Raycast gives the nearest: the ignored-layer sphere is left out by default.
    RaycastHit nearest;
    ASSERT_TRUE(Physics::Raycast(down, nearest));
    EXPECT_EQ(trigger, nearest.collider);
    ASSERT_TRUE(Physics::Raycast(down, nearest, Mathf::Infinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(ship, nearest.collider);
}

TEST(Raycast, AllHitsAreCappedByTheBuffer) {
    TestEngine eng;
    for (int i = 0; i < 40; ++i) At<SphereCollider>({0, 0, 2.0f + 2.0f * i});
    Ray along({0, 0, 0}, {0, 0, 1});
    RaycastHit hits[32];
    EXPECT_EQ(32, Physics::RaycastNonAlloc(along, hits));
    EXPECT_EQ(40u, Physics::RaycastAll(along).size());
    EXPECT_EQ(10u, Physics::RaycastAll(along, 20.0f).size());  // spheres at 2..20, faces at 1.5..19.5
    RaycastHit nearest;
    ASSERT_TRUE(Physics::Raycast(along, nearest));
    EXPECT_NEAR(1.5f, nearest.distance, kTol);
}

TEST(Raycast, OnlyLiveEnabledCollidersAtTheirCurrentPlace) {
    TestEngine eng;
    auto* sphere = At<SphereCollider>({0, 0, 10});
    Ray along({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(Physics::Raycast(along));

    sphere->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(along));
    sphere->SetEnabled(true);
    sphere->GetObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(along));
    sphere->GetObject().SetActive(true);

    // Moved in the same frame, after a cast: the next cast sees the new place.
    sphere->GetObject().SetPosition({5, 0, 10});
    EXPECT_FALSE(Physics::Raycast(along));
    Object* parent = Object::Create("parent");
    sphere->GetObject().SetParent(parent, false);  // local pose kept: (5, 0, 10) under the parent
    parent->SetPosition({-5, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(along, hit));
    EXPECT_NEAR(9.5f, hit.distance, kTol);
    sphere->SetRadius(2.0f);
    ASSERT_TRUE(Physics::Raycast(along, hit));
    EXPECT_NEAR(8.0f, hit.distance, kTol);

    // A mesh changed in place is seen at once.
    auto mesh = GroundTriangle();
    auto* mc = At<MeshCollider>({0, 0, 0});
    mc->SetSharedMesh(mesh);
    Ray down({-0.5f, 5, -0.5f}, {0, -1, 0});
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_NEAR(5.0f, hit.distance, kTol);
    std::vector<Vector3> lowered = {{-1, -2, -1}, {-1, -2, 1}, {1, -2, -1}};
    mesh->SetVertices(lowered);
    mesh->RecalculateBounds();
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_NEAR(7.0f, hit.distance, kTol);

    // Added after a query, or moved to another layer: seen by the next one.
    auto* late = At<SphereCollider>({0, 0, 3});
    ASSERT_TRUE(Physics::Raycast(along, hit));
    EXPECT_EQ(late, hit.collider);
    late->GetObject().SetLayer(8);
    ASSERT_TRUE(Physics::Raycast(along, hit, Mathf::Infinity, ~LayerMask::GetMask({"Ground"})));
    EXPECT_EQ(sphere, hit.collider);
    size_t before = Physics::ColliderCount();
    Destroy(&late->GetObject());

    // Destroyed: gone from queries at once, and from the registry at the frame's end.
    Destroy(&sphere->GetObject());
    EXPECT_FALSE(Physics::Raycast(along));
    eng.Step();
    EXPECT_EQ(before - 2, Physics::ColliderCount());
}

TEST(Raycast, ColliderBoundsAndPlanes) {
    TestEngine eng;
    auto* box = At<BoxCollider>({1, 2, 3});
    box->SetCenter({0, 1, 0});
    box->SetSize({2, 2, 2});
    box->GetObject().SetLocalScale({2, 1, 1});
    ExpectVec({1, 3, 3}, box->WorldBounds().center);
    ExpectVec({2, 1, 1}, box->WorldBounds().extents);

    // The sea plane at y = 0 under a ray from a 45-degree camera.
    Plane sea(Vector3::Up(), Vector3::Zero());
    float enter = 0.0f;
    Ray r({0, 12, -12}, {0, -1, 1});
    ASSERT_TRUE(sea.Raycast(r, enter));
    ExpectVec({0, 0, 0}, r.GetPoint(enter));
    EXPECT_FALSE(sea.Raycast(Ray({0, 1, 0}, {1, 0, 0}), enter));
    EXPECT_FALSE(sea.Raycast(Ray({0, 1, 0}, {0, 1, 0}), enter));
}
