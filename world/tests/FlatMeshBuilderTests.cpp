// The flat-shaded builder: winding against the outward hint, one draw per
// triangle, triangle counts of the operations, and the shared bastion meshes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Mesh.h"
#include "world/FlatMeshBuilder.h"

namespace {

using QELT::World::BastionColors;
using QELT::World::BastionMeshPrimitives;
using QELT::World::BastionTowerMeshes;
using QELT::World::FlatMeshBuilder;
using V = engine::Vector3;

TEST(FlatMeshBuilderTest, WrongWindingIsSwappedAndDegenerateTrianglesStillDraw) {
    FlatMeshBuilder b(7);
    b.Tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, BastionColors::Stone, 0.0f);  // cross is -y: swapped
    b.Tri({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, BastionColors::Stone, 0.0f);  // degenerate
    const auto mesh = b.ToMesh("t");
    const auto& v = mesh->Vertices();
    ASSERT_EQ(v.size(), 6u);
    // The swap exchanges the second and third corners and leaves the first in place, which turns
    // the normal towards the hint.
    EXPECT_TRUE(v[1] == V(0, 0, 1));
    EXPECT_TRUE(v[2] == V(1, 0, 0));
    const V n = V::Cross(v[1] - v[0], v[2] - v[0]);
    EXPECT_GT(n.y, 0.0f);
    EXPECT_TRUE(mesh->Normals()[0] == V(0, 1, 0));
    // A triangle without area has no direction, so its normal is stored as zero; a plain division
    // by its length would give NaN.
    EXPECT_TRUE(mesh->Normals()[3] == V(0, 0, 0));
    // The indices simply count up because no two triangles share a vertex. Flat shading needs
    // this, since each corner carries the normal and colour of its own triangle.
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // The degenerate triangle took its draw: the next draw is the third of the sequence.
    FlatMeshBuilder ref(7);
    // Two draws are spent here to match the two triangles built below. A triangle takes its draw
    // even with a jitter of 0, so skipping degenerate ones would shift the random sequence and
    // change the look of everything built after them.
    ref.Rand(1.0f);
    ref.Rand(1.0f);
    const float third = ref.Rand(1.0f);
    FlatMeshBuilder again(7);
    again.Tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, BastionColors::Stone, 0.0f);
    again.Tri({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, BastionColors::Stone, 0.0f);
    EXPECT_FLOAT_EQ(again.Rand(1.0f), third);
}

TEST(FlatMeshBuilderTest, ColoursCarryTheShadeAndAlphaOne) {
    FlatMeshBuilder b(3);
    // With a jitter of 0.1 the shade factor lies between 0.9 and 1.1, so a channel of 0.5 ends up
    // between 0.45 and 0.55. The alpha of 0.2 passed in is dropped and written as 1.
    b.Tri({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 0.5f, 0.2f}, 0.1f);
    const auto mesh = b.ToMesh("c");
    const engine::Color c = mesh->Colors()[0];
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_GE(c.r, 0.45f - 1e-6f);
    EXPECT_LE(c.r, 0.55f);
    // One shade is drawn per triangle, so its corners have equal colours; a draw per corner would
    // produce a gradient.
    EXPECT_TRUE(mesh->Colors()[1] == c);
}

TEST(FlatMeshBuilderTest, OperationTriangleCounts) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because none of the lambdas in the table captures
        // anything.
        void (*build)(FlatMeshBuilder&);
        int triangles;
    };
    const V o{0, 0, 0};
    (void)o;
    // The counts follow from the shapes. A band has two triangles per segment, 12 * 2 = 24, a
    // bipyramid two per side, and an annular prism eight per segment: inner, outer, top and bottom
    // faces of two each. The box gives 10, which is five faces and not a closed six. Shapes asked
    // for with 0 sides add nothing.
    const Row rows[] = {
        {"band of 12",
         [](FlatMeshBuilder& b) {
             const auto up = b.JaggedRing(12, 1, 1, 0, 0, {});
             const auto lo = b.JaggedRing(12, 1, 0, 0, 0, {});
             b.Band(up, lo, BastionColors::Rock, 0.1f, {});
         },
         24},
        {"fan of 10",
         [](FlatMeshBuilder& b) {
             b.Fan(b.JaggedRing(10, 1, 0, 0, 0, {}), {0, 1, 0}, BastionColors::Rock, false, {});
         },
         10},
        {"floating rock", [](FlatMeshBuilder& b) { b.FloatingRock(2, 1, {}, {}); }, 60},
        {"rock of 7", [](FlatMeshBuilder& b) { b.Rock({}, 1, 2, BastionColors::RockGrey, 0.5f, 7); }, 42},
        {"bipyramid 6", [](FlatMeshBuilder& b) { b.Bipyramid({}, 1, 1, BastionColors::Brass, 6); }, 12},
        {"bipyramid 0", [](FlatMeshBuilder& b) { b.Bipyramid({}, 1, 1, BastionColors::Brass, 0); }, 0},
        {"spike 5",
         [](FlatMeshBuilder& b) {
             b.Spike({}, {0, 2, 0}, 0.3f, BastionColors::Stone, 5);
         },
         10},
        {"spike 0",
         [](FlatMeshBuilder& b) {
             b.Spike({}, {0, 2, 0}, 0.3f, BastionColors::Stone, 0);
         },
         0},
        {"prism 8", [](FlatMeshBuilder& b) { b.AnnularPrism(8, 1, 2, 0, 1, BastionColors::Stone, 0); }, 64},
        {"prism 0", [](FlatMeshBuilder& b) { b.AnnularPrism(0, 1, 2, 0, 1, BastionColors::Stone, 0); }, 0},
        {"box",
         [](FlatMeshBuilder& b) {
             b.Box({}, {0, 0, 1}, {1, 0, 0}, 1, BastionColors::StoneDark);
         },
         10},
    };
    for (const Row& row : rows) {
        // Each row gets a fresh builder, since TriangleCount adds up over everything built so far.
        FlatMeshBuilder b(11);
        row.build(b);
        EXPECT_EQ(b.TriangleCount(), row.triangles) << row.name;
    }
}

TEST(FlatMeshBuilderTest, BandClosesTheRingAndFacesOutward) {
    FlatMeshBuilder b(1);
    const auto up = b.JaggedRing(12, 1, 1, 0, 0, {});
    const auto lo = b.JaggedRing(12, 1, 0, 0, 0, {});
    b.Band(up, lo, BastionColors::Rock, 0.0f, {});
    const auto mesh = b.ToMesh("band");
    const auto& v = mesh->Vertices();
    // The last segment joins point 11 to point 0.
    EXPECT_TRUE(v[66] == up[11]);
    // Either slot is accepted because the winding fix may have exchanged the second and third
    // corners.
    EXPECT_TRUE(v[67] == up[0] || v[68] == up[0]);
    for (size_t t = 0; t < v.size(); t += 3) {
        const V n = V::Cross(v[t + 1] - v[t], v[t + 2] - v[t]);
        const V mid = (v[t] + v[t + 1] + v[t + 2]) / 3.0f;
        // The band stands around the y axis, so a triangle's own centre, seen from that axis,
        // points outward. A positive horizontal dot product with the normal means the face can be
        // seen from outside.
        EXPECT_GT(n.x * mid.x + n.z * mid.z, 0.0f) << t;
    }
}

TEST(FlatMeshBuilderTest, SameSeedSameMeshOtherSeedOnlyOtherJitter) {
    auto build = [](std::uint32_t seed) {
        FlatMeshBuilder b(seed);
        b.Rock({0, 0, 0}, 1.0f, 2.0f, BastionColors::RockGrey, 0.6f, 8);
        return b.ToMesh("rock");
    };
    const auto a = build(5), b = build(5), c = build(6);
    EXPECT_EQ(a->Vertices(), b->Vertices());
    // The seed moves the points but never changes how many there are, so vertex counts match
    // across seeds.
    EXPECT_EQ(a->VertexCount(), c->VertexCount());
    EXPECT_NE(a->Vertices(), c->Vertices());
}

TEST(FlatMeshBuilderTest, FloatingRockTopColour) {
    auto topColour = [](engine::Color top) {
        FlatMeshBuilder b(2);
        b.FloatingRock(2, 1, top, {});
        const auto mesh = b.ToMesh("r");
        return mesh->Colors().back();  // the last fan is the top
    };
    // A top colour of all zeros, alpha included, stands for none given and falls back to grass.
    // The shade scales the channels alike, so it cancels out in the ratio of green to red, and the
    // test need not know the random draw.
    const engine::Color grass = topColour({0, 0, 0, 0});
    EXPECT_NEAR(grass.g / grass.r, BastionColors::Grass.g / BastionColors::Grass.r, 1e-4f);
    // Black with alpha 1 is a real colour and must not trigger the fallback. It stays exactly
    // black because any shade factor times 0 is 0.
    const engine::Color black = topColour({0, 0, 0, 1});
    EXPECT_EQ(black.r + black.g + black.b, 0.0f);
}

TEST(FlatMeshBuilderTest, SharedPrimitivesAndTheVolcano) {
    const auto ring = BastionMeshPrimitives::Annulus(1.0f, 0.35f, 96);
    // The ring has 97 pairs of vertices for 96 segments, the last pair repeating the first to
    // close the seam: 97 * 2 = 194.
    EXPECT_EQ(ring->VertexCount(), 194);
    EXPECT_EQ(ring->Name(), "ring1.000_0.350_96");
    // The width is centred on the radius: half of 0.35 is 0.175, which gives 0.825 inside and
    // 1.175 outside, with the inner vertex first in each pair.
    EXPECT_NEAR(ring->Vertices()[0].Magnitude(), 0.825f, 1e-5f);
    EXPECT_NEAR(ring->Vertices()[1].Magnitude(), 1.175f, 1e-5f);
    // The same arguments return the same mesh object, so changing a mesh obtained here changes it
    // for everyone who uses it.
    EXPECT_EQ(BastionMeshPrimitives::Annulus(1.0f, 0.35f, 96), ring);

    const auto bip = BastionMeshPrimitives::Bipyramid(6);
    // Six sides of two triangles with three vertices of their own: 6 * 2 * 3 = 36.
    EXPECT_EQ(bip->VertexCount(), 36);
    EXPECT_EQ(bip->Name(), "bipyr6");
    EXPECT_GT(bip->Normals()[0].y, 0.0f);
    EXPECT_EQ(BastionMeshPrimitives::Bipyramid(6), bip);

    const auto quad = BastionMeshPrimitives::Quad();
    EXPECT_EQ(quad->GetTriangles(0), (std::vector<int>{0, 2, 1, 2, 3, 1}));
    const auto& qv = quad->Vertices();
    EXPECT_LT(V::Cross(qv[2] - qv[0], qv[1] - qv[0]).z, 0.0f);  // faces -z

    const auto volcano = BastionTowerMeshes::Volcano();
    EXPECT_EQ(volcano->Name(), "BastionVolcano");
    // As many vertices as indices means 200 triangles that share no corners, as flat shading
    // requires.
    EXPECT_EQ(volcano->VertexCount(), 600);
    EXPECT_EQ(volcano->GetTriangles(0).size(), 600u);
    EXPECT_EQ(BastionTowerMeshes::Volcano(), volcano);
}

}  // namespace
