/*
 * Checks the bounds that mesh renderers report in world space, and how a Mesh stores, validates
 * and versions its data. The renderer tests start a TestEngine and build objects whose transforms
 * feed WorldBounds; the Mesh tests work on meshes alone. Where a call should be refused, a
 * LogCapture counts the errors, and the test often also confirms that the data held before is
 * unchanged. Expected values are small enough to work out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/tests/ExpectVector.h"
#include "engine/render/Renderer.h"

using namespace engine;
using enginetest::ExpectVec;

namespace {

constexpr float kTol = 1e-4f;

}  // namespace

TEST(MeshRendererBounds, TransformedMeshBoundsFollowTheWholeChain) {
    TestEngine eng;
    auto cube = MakeBoxMesh();
    Object* parent = Object::Create("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale({2, 1, 1});
    Object* child = Object::Create("hull", parent);
    child->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    child->SetLocalScale({1, 1, 3});
    child->AddComponent<MeshFilter>()->SetSharedMesh(cube);
    auto* r = child->AddComponent<MeshRenderer>();

    // (0.5, 0.5, 1.5) turned a quarter about y is (1.5, 0.5, 0.5); the parent doubles x.
    Bounds b = r->WorldBounds();
    ExpectVec({10, 0, 0}, b.center);
    ExpectVec({3, 0.5f, 0.5f}, b.extents);

    // A 45-degree turn: the box is tight around every transformed corner.
    child->SetLocalRotation(Quaternion::Euler(0, 45, 0));
    child->SetLocalScale({1, 1, 1});
    b = r->WorldBounds();
    // Half the box's width along x after the turn is 0.5 x cos 45 + 0.5 x sin 45 = sqrt(0.5),
    // about 0.707. The parent's scale doubles it to about 1.414 on x and leaves z alone.
    float hx = 2.0f * std::sqrt(0.5f), hz = std::sqrt(0.5f);
    ExpectVec({hx, 0.5f, hz}, b.extents);
    // The running corners start swapped, lo at the maximum and hi at the minimum, so they reach
    // the ends of the box only if some transformed vertex lies there. Contains alone would also
    // accept a box that is too large.
    Vector3 lo = b.Max(), hi = b.Min();
    for (const auto& v : cube->Vertices()) {
        Vector3 w = child->TransformPoint(v);
        EXPECT_TRUE(b.Contains(w));
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
    }
    ExpectVec(b.Min(), lo);
    ExpectVec(b.Max(), hi);

    // No mesh: a zero box at the object.
    child->GetComponent<MeshFilter>()->SetSharedMesh(nullptr);
    // The child has no local position of its own, so the empty box sits at the parent's x of 10.
    ExpectVec({10, 0, 0}, r->WorldBounds().center);
    ExpectVec({0, 0, 0}, r->WorldBounds().extents);
}

TEST(MeshRendererBounds, SkinnedMeshUsesItsRootBoneAndHandSetBounds) {
    TestEngine eng;
    Object* o = Object::Create("skinned");
    Object* bone = Object::Create("root bone");
    bone->SetPosition({0, 5, 0});
    auto* r = o->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMesh(MakeBoxMesh());
    // Without a root bone the box follows the renderer's own object, which is at the origin.
    ExpectVec({0, 0, 0}, r->WorldBounds().center);
    r->SetRootBone(bone);
    ExpectVec({0, 5, 0}, r->WorldBounds().center);
    // The second argument of Bounds is the full size, so 4 gives extents of 2. The centre is
    // relative to the root bone: 5 + 1 = 6 on y.
    r->SetLocalBounds(Bounds({0, 1, 0}, {4, 4, 4}));
    ExpectVec({0, 6, 0}, r->WorldBounds().center);
    ExpectVec({2, 2, 2}, r->WorldBounds().extents);
}

TEST(Mesh, StreamsAreKeptAsSet) {
    auto mesh = MakeQuadMesh("quad");
    EXPECT_EQ("quad", mesh->Name());
    EXPECT_EQ(4, mesh->VertexCount());
    EXPECT_EQ(2, mesh->UvDimension(0));
    EXPECT_EQ(0, mesh->UvDimension(1));
    EXPECT_FLOAT_EQ(1.0f, mesh->Uvs2(0)[3].y);

    // Four-component coordinates in channel 1, replacing nothing in channel 0.
    std::vector<Vector4> uv1 = {{0, 0, 0.25f, 0.9f}, {1, 0, 0.5f, 0.1f}, {0, 1, 0.75f, 0.2f}, {1, 1, 1, 0.3f}};
    EXPECT_TRUE(mesh->SetUVs(1, uv1));
    EXPECT_EQ(4, mesh->UvDimension(1));
    EXPECT_FLOAT_EQ(0.75f, mesh->Uvs(1)[2].z);
    EXPECT_EQ(2, mesh->UvDimension(0));
    // A channel number of 8 is refused even with an empty list. The typed span selects the
    // two-component overload.
    EXPECT_FALSE(mesh->SetUVs(8, std::span<const Vector2>{}));

    // Byte colours read back as the same bytes, and as floats over 255.
    std::vector<Color32> c32 = {{255, 0, 0, 255}, {0, 128, 0, 64}, {1, 2, 3, 4}, {250, 251, 252, 253}};
    mesh->SetColors(c32);
    EXPECT_EQ(c32, mesh->Colors32());
    EXPECT_NEAR(128.0f / 255.0f, mesh->Colors()[1].g, 1e-6f);

    // Quad of the tower: normals recomputed from the winding face -z.
    mesh->SetNormals(std::span<const Vector3>{});
    mesh->RecalculateNormals();
    ASSERT_EQ(4u, mesh->Normals().size());
    for (const auto& n : mesh->Normals()) ExpectVec({0, 0, -1}, n);
}

TEST(Mesh, StreamsWrittenInPlaceResizeRaiseTheVersionAndKeepTheirStorage) {
    LogCapture log;
    Mesh mesh("ribbon");
    // The version is a counter that rises with each change to the mesh. The test compares it only
    // by order, since one edit may raise it by more than one.
    std::uint64_t version = mesh.Version();
    auto v = mesh.EditVertices(6);
    ASSERT_EQ(6u, v.size());
    for (size_t i = 0; i < v.size(); ++i) v[i] = {static_cast<float>(i), 1, 2};
    EXPECT_GT(mesh.Version(), version);
    version = mesh.Version();
    auto c = mesh.EditColors(6);
    c[5] = {1, 1, 1, 0.5f};
    auto uv = mesh.EditUVs(0, 6);
    uv[5] = {1, 1, 0.25f, 0.75f};
    // One rise at least for the colours and one for the coordinates, counted from the version read
    // after the vertices were sized.
    EXPECT_GE(mesh.Version(), version + 2);
    EXPECT_EQ(6, mesh.VertexCount());
    ExpectVec({5, 1, 2}, mesh.Vertices()[5]);
    EXPECT_EQ((Color{1, 1, 1, 0.5f}), mesh.Colors()[5]);
    // Coordinates edited in place are four-component, which is why z and w can be written and read
    // back.
    EXPECT_EQ(4, mesh.UvDimension(0));
    EXPECT_FLOAT_EQ(0.75f, mesh.Uvs(0)[5].w);
    // Triangles are checked against the count written.
    EXPECT_TRUE(mesh.SetTriangles(std::vector<int>{0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5}, 0, false));

    // Fewer: the same storage, the first entries kept; more: the added ones zero.
    const Vector3* storage = mesh.Vertices().data();
    EXPECT_EQ(2u, mesh.EditVertices(2).size());
    EXPECT_EQ(storage, mesh.Vertices().data());
    ExpectVec({1, 1, 2}, mesh.Vertices()[1]);
    auto grown = mesh.EditVertices(4);
    EXPECT_EQ(storage, grown.data());
    // Entry 3 held {3, 1, 2} before the cut to two, in this same storage. Growing must clear it,
    // or the stale position would show up again.
    ExpectVec({0, 0, 0}, grown[3]);
    // A count of zero drops the stream, and the coordinate channel goes back to having no
    // dimension.
    EXPECT_EQ(0u, mesh.EditColors(0).size());
    EXPECT_TRUE(mesh.Colors().empty());
    EXPECT_TRUE(mesh.EditUVs(0, 0).empty());
    EXPECT_EQ(0, mesh.UvDimension(0));

    EXPECT_TRUE(mesh.EditUVs(8, 4).empty());
    EXPECT_TRUE(mesh.EditUVs(-1, 4).empty());
    // One error for each channel out of range, 8 and -1. The edits before them, those to zero
    // entries included, logged none.
    EXPECT_EQ(2u, log.Count(LogLevel::Error));
}

TEST(Mesh, IndicesAreCheckedAgainstVerticesAndFormat) {
    LogCapture log;
    Mesh mesh("big");
    std::vector<Vector3> v(70000);
    // Lays the points out in rows of 300, so the last one, 69999, is at (99, 233, 0).
    for (size_t i = 0; i < v.size(); ++i) v[i] = {static_cast<float>(i % 300), static_cast<float>(i / 300), 0};
    mesh.SetVertices(v);
    std::vector<int> high = {0, 1, 69999};
    std::vector<int> outside = {0, 1, 70000};
    std::vector<int> negative = {0, -1, 2};
    std::vector<int> ragged = {0, 1};

    EXPECT_EQ(IndexFormat::UInt16, mesh.GetIndexFormat());
    EXPECT_FALSE(mesh.SetTriangles(high));  // above 65535 in 16 bits
    EXPECT_TRUE(mesh.GetIndices(0).empty());
    EXPECT_TRUE(mesh.SetIndexFormat(IndexFormat::UInt32));
    EXPECT_TRUE(mesh.SetTriangles(high));
    // The held list still contains 69999, above the 65535 that 16 bits can carry, so the format
    // has to stay as it is.
    EXPECT_FALSE(mesh.SetIndexFormat(IndexFormat::UInt16));  // would truncate
    EXPECT_EQ(IndexFormat::UInt32, mesh.GetIndexFormat());
    EXPECT_FALSE(mesh.SetTriangles(outside));
    EXPECT_FALSE(mesh.SetTriangles(negative));
    // Two indices do not make a whole triangle.
    EXPECT_FALSE(mesh.SetTriangles(ragged));
    EXPECT_FALSE(mesh.SetTriangles(high, 1));                          // one sub-mesh only
    EXPECT_EQ(std::vector<int>({0, 1, 69999}), mesh.GetTriangles(0));  // failed sets left it alone
    // One error for each refused call: the high index in 16 bits, the format change, and the
    // outside, negative, ragged and wrong sub-mesh lists.
    EXPECT_EQ(6u, log.Count(LogLevel::Error));
}

// A list that repeats the held one and adds or drops a few indices (a ribbon
// whose point count moves) is checked as a whole against the vertices of now.
TEST(Mesh, ListsThatExtendOrCutTheHeldOneAreCheckedAgainstTheVerticesOfNow) {
    struct Case {
        const char* name;
        int verticesThen;
        std::vector<int> held;
        int verticesNow;
        // An empty optional skips this step, which is different from setting an empty list. With
        // it, a cut to one quad fits four vertices, and growing back must be refused: index 5 was
        // valid when there were six vertices but is not any more.
        std::optional<std::vector<int>> between;  // set after the vertices changed, accepted
        std::vector<int> set;
        bool accepted;
    };
    const std::vector<int> quads = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    const std::vector<int> oneQuad(quads.begin(), quads.begin() + 6);
    // Matches the valid list up to its last index, so the fault lies only in the part added to the
    // held quad.
    const std::vector<int> grownBad = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 9};
    // As long as one quad but with 7 in place of 2, so taking it for a plain cut of the held list
    // by its length would let a bad index through.
    const std::vector<int> changedInside = {0, 2, 1, 1, 7, 3};
    const Case cases[] = {
        {"grown by a quad", 6, oneQuad, 6, {}, quads, true},
        {"cut by a quad", 6, quads, 6, {}, oneQuad, true},
        {"the same again", 6, quads, 6, {}, quads, true},
        {"grown past the vertices", 6, oneQuad, 6, {}, grownBad, false},
        {"the held part past vertices that shrank", 6, quads, 4, {}, quads, false},
        {"cut to fit vertices that shrank", 6, quads, 4, {}, oneQuad, true},
        {"cut, then grown past vertices that shrank", 6, quads, 4, oneQuad, quads, false},
        {"an index changed inside the held part", 6, quads, 6, {}, changedInside, false},
        {"emptied", 6, quads, 6, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Mesh mesh("ribbon");
        mesh.SetVertices(std::vector<Vector3>(static_cast<std::size_t>(c.verticesThen)));
        ASSERT_TRUE(mesh.SetTriangles(c.held, 0, false));
        mesh.SetVertices(std::vector<Vector3>(static_cast<std::size_t>(c.verticesNow)));
        if (c.between) ASSERT_TRUE(mesh.SetTriangles(*c.between, 0, false));
        // Read after the in-between list, so a refusal is compared with what the mesh held just
        // before the call.
        const std::vector<int> before = mesh.GetTriangles(0);
        EXPECT_EQ(c.accepted, mesh.SetTriangles(c.set, 0, false));
        EXPECT_EQ(c.accepted ? c.set : before, mesh.GetTriangles(0));  // a refused list leaves the held one
        EXPECT_EQ(c.accepted ? 0u : 1u, log.Count(LogLevel::Error));
    }
}

// A strip of quads set by its count gives what the same list set as
// triangles gives (indices, answer, error log, bounds), step after step on
// one mesh: grown, cut, the same again, past the vertices, after another
// list, after a clear, in the second sub-mesh and out of range.
TEST(Mesh, AQuadStripByItsCountIsItsListOfTriangles) {
    // Quad k uses vertices 2k to 2k + 3 and shares two with the next one, so n quads need 2n + 2
    // vertices. Three quads fit 8 vertices exactly; four need 10 and are refused with 8. Quad 1
    // gives 2, 4, 3, 3, 4, 5.
    auto strip = [](int quads) {
        std::vector<int> t;
        for (int k = 0; k < quads; ++k) {
            const int b = 2 * k;
            t.insert(t.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
        }
        return t;
    };
    struct Step {
        const char* name;
        int vertices;
        int quads;
        int subMesh;
        // A reference to one of the lists named below, which must outlive the table of steps.
        const std::vector<int>& other;  // another list set first (when not empty)
        bool clear;
    };
    const std::vector<int> none;
    const std::vector<int> triangle = {0, 1, 2};
    const std::vector<int> twoQuads = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    const Step steps[] = {
        {"first", 8, 3, 0, none, false},
        {"grown", 12, 5, 0, none, false},
        {"the same again", 12, 5, 0, none, false},
        {"cut", 12, 2, 0, none, false},
        {"emptied", 12, 0, 0, none, false},
        {"grown from nothing", 12, 4, 0, none, false},
        {"past the vertices", 8, 4, 0, none, false},
        {"fits the fewer vertices", 8, 3, 0, none, false},
        {"after another list", 10, 4, 0, triangle, false},
        {"after a list that starts like a strip", 10, 3, 0, twoQuads, false},
        {"after a clear", 6, 2, 0, none, true},
        {"the second sub-mesh", 6, 1, 1, none, false},
        {"a sub-mesh out of range", 6, 1, 2, none, false},
    };
    // Both meshes live through all the steps, so each step starts from what the last one left.
    // Reordering the steps changes what they test.
    Mesh byCount("strip"), byList("list");
    byCount.SetSubMeshCount(2);
    byList.SetSubMeshCount(2);
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        std::vector<Vector3> vertices(static_cast<std::size_t>(st.vertices));
        for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i] = {static_cast<float>(i), 0.5f, -1.0f};
        for (Mesh* m : {&byCount, &byList}) {
            if (st.clear) {
                m->Clear();
                // Clear leaves a single sub-mesh, so the second has to be made again before later
                // steps use it.
                m->SetSubMeshCount(2);
            }
            m->SetVertices(vertices);
            if (!st.other.empty()) ASSERT_TRUE(m->SetTriangles(st.other, 0, false));
        }
        // Taken after the vertices and the other list are set, so a rise can only come from the
        // strip call.
        const std::uint64_t before = byCount.Version();
        bool countAnswer = false, listAnswer = false;
        std::size_t countErrors = 0, listErrors = 0;
        {
            // Each call has a capture in its own scope, which keeps the errors of the two apart.
            LogCapture log;
            countAnswer = byCount.SetQuadStrip(st.quads, st.subMesh);
            countErrors = log.Count(LogLevel::Error);
        }
        {
            LogCapture log;
            listAnswer = byList.SetTriangles(strip(st.quads), st.subMesh);
            listErrors = log.Count(LogLevel::Error);
        }
        // The table states no expected answer; the list set as triangles is the reference, for
        // refusals as well.
        EXPECT_EQ(countAnswer, listAnswer);
        EXPECT_EQ(countErrors, listErrors);
        if (countAnswer) EXPECT_GT(byCount.Version(), before);
        // Both sub-meshes are compared, so a strip written to the wrong one is noticed too.
        for (int sub = 0; sub < 2; ++sub) EXPECT_EQ(byCount.GetIndices(sub), byList.GetIndices(sub)) << sub;
        EXPECT_EQ(byCount.GetBounds().center, byList.GetBounds().center);
        EXPECT_EQ(byCount.GetBounds().extents, byList.GetBounds().extents);
    }
}

TEST(Mesh, SubMeshesBoundsAndClear) {
    auto mesh = MakeBoxMesh();
    ExpectVec({0, 0, 0}, mesh->GetBounds().center);
    ExpectVec({0.5f, 0.5f, 0.5f}, mesh->GetBounds().extents);

    mesh->SetSubMeshCount(2);
    // Two triangles over the corners 2, 3, 6 and 7, all at y = 0.5, so the sub-mesh has a flat box
    // centred at (0, 0.5, 0). That box is worked out even when the whole mesh's bounds are left
    // alone.
    std::vector<int> top = {2, 6, 3, 3, 6, 7};
    // Bounds set by hand survive triangles set without recomputing.
    mesh->SetBounds(Bounds({0, 0, 0}, {10, 10, 10}));
    EXPECT_TRUE(mesh->SetTriangles(top, 1, false));
    ExpectVec({5, 5, 5}, mesh->GetBounds().extents);
    ExpectVec({0, 0.5f, 0}, mesh->SubMeshBounds(1).center);
    EXPECT_EQ(14u, mesh->Triangles().size() / 3);  // the cube's 12 and the top's 2
    mesh->RecalculateBounds();
    ExpectVec({0.5f, 0.5f, 0.5f}, mesh->GetBounds().extents);

    std::uint64_t before = mesh->Version();
    mesh->Clear();
    // Clearing counts as a change: the version goes on rising and does not start again, so a
    // holder of the old number can tell that the data is different.
    EXPECT_GT(mesh->Version(), before);
    EXPECT_EQ(0, mesh->VertexCount());
    EXPECT_EQ(1, mesh->SubMeshCount());
    EXPECT_TRUE(mesh->GetIndices(0).empty());
    EXPECT_EQ(0, mesh->UvDimension(0));
    ExpectVec({0, 0, 0}, mesh->GetBounds().extents);
}

TEST(Mesh, RecalculatedNormalsAverageTheFacesOfSharedVertices) {
    // A tent: two faces meeting along the ridge vertices 1 and 2.
    Mesh mesh;
    std::vector<Vector3> v = {{-1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}};
    mesh.SetVertices(v);
    // The winding makes both faces point up and outwards: (-1, 1, 0) for the first and (1, 1, 0)
    // for the second before normalizing. On the ridge they add up to (0, 2, 0), which normalizes
    // to straight up. Swapping two indices of a face would flip its normal.
    std::vector<int> tris = {0, 2, 1, 3, 1, 2};
    mesh.SetTriangles(tris);
    mesh.RecalculateNormals();
    float s = std::sqrt(0.5f);
    ExpectVec({-s, s, 0}, mesh.Normals()[0]);
    ExpectVec({s, s, 0}, mesh.Normals()[3]);
    ExpectVec({0, 1, 0}, mesh.Normals()[1]);  // ridge: the two faces' normals averaged
}
