// The bastion prototypes' shared meshes, the lift towards the camera, the tint
// operations, and the vortex prototype's tiers and health on the fake clock.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/labs/BastionConceptMeshes.h"
#include "effects/labs/BastionVortexVisual.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "world/FlatMeshBuilder.h"

namespace {

using engine::Color;
using engine::Vector3;
using QELT::Effects::BastionConceptMeshes;
using QELT::Effects::BastionConceptVisual;
using QELT::Effects::BastionVortexVisual;

// Default tolerance for values that went through sines, rotations or summed frame times. Values
// expected to match almost bit for bit use EXPECT_FLOAT_EQ instead, which allows only 4 units in
// the last place.
constexpr float Eps = 1e-4f;

// Compares component by component. The type of the first argument picks the overload, which is
// what lets callers write the expected value as a bare brace list, with {} meaning the origin.
void ExpectNear(Vector3 actual, Vector3 expected, float eps = Eps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}
// Alpha is compared as well, so a check that cares only about the hue has to bring alpha to a
// known value first, as the sparks test does with WithAlpha(1).
void ExpectNear(Color actual, Color expected, float eps = Eps) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
    EXPECT_NEAR(actual.a, expected.a, eps);
}

// The arm is a strip with one pair of vertices per step, so 48 segments give 49 pairs = 98
// vertices and 48 x 6 = 288 indices. The cache key leaves the segment count out, so these counts
// rest on the first request for the five figures having asked for 48.
TEST(BastionConceptMeshesTest, SpiralArmLayoutAndKeyWithoutSegments) {
    auto arm = BastionConceptMeshes::SpiralArm(3.88f, 0.4f, 0.62f, 1.25f, 0.12f, 48);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->Name(), "arm3.88_0.40_0.62_1.25_0.12");
    EXPECT_EQ(arm->VertexCount(), 98);
    EXPECT_EQ(arm->GetIndices(0).size(), 288u);
    EXPECT_EQ(arm->Colors().size(), 98u);
    EXPECT_EQ(arm->Uvs2(0).size(), 98u);
    // The same five figures with another segment count: the mesh already made.
    EXPECT_EQ(BastionConceptMeshes::SpiralArm(3.88f, 0.4f, 0.62f, 1.25f, 0.12f, 7).get(), arm.get());
    // The key rounds to two decimals: 3.881 becomes 3.88 and hits the cached mesh, while 3.9
    // becomes 3.90 and makes a new one. Radii closer than that share geometry.
    EXPECT_EQ(BastionConceptMeshes::SpiralArm(3.881f, 0.4f, 0.62f, 1.25f, 0.12f, 48).get(), arm.get());
    EXPECT_NE(BastionConceptMeshes::SpiralArm(3.9f, 0.4f, 0.62f, 1.25f, 0.12f, 48).get(), arm.get());

    // Step i owns vertices 2i (inner edge) and 2i + 1 (outer edge) at t = i / 48. Index 48 is
    // therefore step 24 at t = 0.5, and index 96 is the last step at t = 1.
    const auto& v = arm->Vertices();
    const auto& c = arm->Colors();
    // Outer end at angle 0: radius 3.88, half width 0.625.
    ExpectNear(v[0], {3.88f - 0.625f, 0.0f, 0.0f});
    ExpectNear(v[1], {3.88f + 0.625f, 0.0f, 0.0f});
    // Inner end at 0.62 turns: radius 0.4, half width 0.06.
    const float a = 2.0f * 3.14159265f * 0.62f;
    ExpectNear(v[96], {0.34f * std::cos(a), 0.0f, 0.34f * std::sin(a)});
    ExpectNear(v[97], {0.46f * std::cos(a), 0.0f, 0.46f * std::sin(a)});
    // Faded at both ends, opaque in the middle (t = 0.5: min(1, 4.17) x min(1, 2)).
    EXPECT_FLOAT_EQ(c[0].a, 0.0f);
    EXPECT_FLOAT_EQ(c[1].a, 0.0f);
    EXPECT_FLOAT_EQ(c[96].a, 0.0f);
    EXPECT_FLOAT_EQ(c[97].a, 0.0f);
    EXPECT_FLOAT_EQ(c[48].a, 1.0f);
    // t = 3/48 = 0.0625 is half way into the fade-in: 0.0625 / 0.12.
    EXPECT_NEAR(c[6].a, 0.0625f / 0.12f, Eps);
    ExpectNear(arm->Normals()[50], Vector3::Up());
    // The first quad: (0, 1, 3) and (0, 3, 2).
    const auto idx = arm->GetTriangles(0);
    EXPECT_EQ((std::vector<int>(idx.begin(), idx.begin() + 6)), (std::vector<int>{0, 1, 3, 0, 3, 2}));
    // The last quad starts at vertex 94 and ends with the triangle (94, 97, 96), so 96 closes the
    // list. A wrong final index would mean a missing segment or another winding.
    EXPECT_EQ(idx.back(), 96);
}

// A sphere of 32 columns and 16 rows stores 17 x 33 vertices, addressed as row x 33 + column. The
// pole rows keep their zero-area triangles, which is why the index count is the plain 32 x 16 x 6
// = 3072.
TEST(BastionConceptMeshesTest, SphereRowsSeamAndNormals) {
    auto sphere = BastionConceptMeshes::Sphere(32, 16);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->Name(), "sphere32_16");
    EXPECT_EQ(sphere->VertexCount(), 17 * 33);
    EXPECT_EQ(sphere->GetIndices(0).size(), 3072u);
    EXPECT_EQ(BastionConceptMeshes::Sphere(32, 16).get(), sphere.get());
    EXPECT_NE(BastionConceptMeshes::Sphere(16, 8).get(), sphere.get());
    const auto& v = sphere->Vertices();
    const auto uv = sphere->Uvs2(0);
    // The poles collapse; the seam column is doubled with UVs 0 and 1.
    for (int j = 0; j <= 32; ++j) {
        ExpectNear(v[j], {0.0f, 1.0f, 0.0f});
        ExpectNear(v[16 * 33 + j], {0.0f, -1.0f, 0.0f});
    }
    // Columns 0 and 32 share a position but not a UV. Merging them would make the texture run
    // backwards from 1 to 0 across the last column.
    ExpectNear(v[8 * 33], v[8 * 33 + 32]);
    EXPECT_FLOAT_EQ(uv[8 * 33].x, 0.0f);
    EXPECT_FLOAT_EQ(uv[8 * 33 + 32].x, 1.0f);
    EXPECT_FLOAT_EQ(uv[0].y, 1.0f);
    EXPECT_FLOAT_EQ(uv[16 * 33].y, 0.0f);
    // The equator at phi = 90 degrees lies on +z; every vertex is on the unit sphere, its own normal.
    ExpectNear(v[8 * 33 + 8], {0.0f, 0.0f, 1.0f});
    for (int i = 0; i < sphere->VertexCount(); ++i) {
        EXPECT_NEAR(v[i].Magnitude(), 1.0f, Eps);
        ExpectNear(sphere->Normals()[i], v[i]);
    }
    // The full size of 2 on x and z is reached because 32 columns divide by four, which puts
    // equator vertices exactly on both axes.
    ExpectNear(sphere->GetBounds().Size(), {2.0f, 2.0f, 2.0f});
}

// A vortex made as a template would: fields set before it wakes.
class VortexTest : public ::testing::Test {
protected:
    // A step of zero length runs a frame without moving the fake clock, so tests start from time
    // 0. The teardown destroys all objects, so a camera tagged in one test can't be picked up by
    // the next.
    void SetUp() override { eng.Step(0.0); }
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    // With main set to false the camera stays untagged, so a vortex reaches it only through
    // SetCam. The lift tests depend on the rotation alone; the position is the same for each
    // camera.
    engine::Camera* MakeCamera(Vector3 euler, bool main = true) {
        engine::Object* o = engine::Object::Create("Camera");
        if (main) o->SetTag("MainCamera");
        o->SetPosition({0.0f, 30.0f, -30.0f});
        o->SetRotation(engine::Quaternion::Euler(euler));
        auto* cam = o->AddComponent<engine::Camera>();
        cam->SetOrthographic(true);
        return cam;
    }
    // The object is inactive while the component is added, so the caption and position are in
    // place when activation wakes it. Adding the component to an active object would wake it
    // before the fields are set.
    BastionVortexVisual* MakeVortex(Vector3 at = {}) {
        engine::Object* o = engine::Object::Create("Vortex");
        o->SetActive(false);
        o->SetPosition(at);
        auto* v = o->AddComponent<BastionVortexVisual>();
        v->caption = "wir";
        o->SetActive(true);
        return v;
    }
    // A renderer without a property block reads as clear, with alpha 0. Since Tint writes alpha 1,
    // a part that was never tinted can't pass for a tinted one.
    static Color TintOf(engine::Renderer* r) {
        return r->PropertyBlock() ? r->PropertyBlock()->GetColor(BastionConceptVisual::TintId()) : Color::Clear();
    }

    // GoogleTest builds a new fixture for each test, so the engine is new each time, and as a
    // member it is still alive when TearDown destroys the objects.
    engine::TestEngine eng;
};

// With s as the downward part of the view direction, the root moves 14 x s against that direction.
// At 45 degrees s is 0.707, so the move is 9.9 units long, which splits into 7 up and 7 back; a
// horizontal view gives s = 0 and no lift.
TEST_F(VortexTest, LiftTowardsTheCameraByHowSteeplyItLooksDown) {
    struct Case {
        const char* name;
        Vector3 euler;
        Vector3 lift;
    };
    const Case cases[] = {
        {"straight down", {90.0f, 0.0f, 0.0f}, {0.0f, 14.0f, 0.0f}},
        {"horizontal", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        // f = (0, -s, s): lift = -f x (s x 14).
        {"lab view at 45", {45.0f, 0.0f, 0.0f}, {0.0f, 7.0f, -7.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Camera* cam = MakeCamera(c.euler);
        BastionVortexVisual* v = MakeVortex({10.0f, 0.0f, 2.0f});
        eng.Step();
        EXPECT_EQ(v->Cam(), cam);
        ExpectNear(v->visualRoot->Position(), Vector3{10.0f, 0.0f, 2.0f} + c.lift);
        // The whirlpool stays on the sea under the lifted root.
        const Vector3 root = v->visualRoot->Position();
        // Only the height is taken back, not the sideways shift: in the 45 degree case the root is
        // at z = 2 - 7 = -5 and the sea lies at (10, 0, -5), not under the object's own position.
        ExpectNear(v->Sea()->Position(), {root.x, 0.0f, root.z});
        ExpectNear(v->SeaPointBelowVisual(), {root.x, 0.0f, root.z});
        // Each case tags its own main camera, so the previous one has to be gone before the next
        // vortex looks for it.
        engine::Engine::DestroyAllObjects();
        eng.Step();
    }
}

// The two cameras differ in pitch so that the lift shows which one is in use: 0 for the horizontal
// camera set by hand, 14 for the main camera looking straight down. The switch happens within one
// step after disabling.
TEST_F(VortexTest, ADisabledCameraGivesWayToTheMainCamera) {
    engine::Camera* main = MakeCamera({90.0f, 0.0f, 0.0f});
    engine::Camera* other = MakeCamera({0.0f, 0.0f, 0.0f}, false);
    BastionVortexVisual* v = MakeVortex();
    v->SetCam(other);
    eng.Step();
    EXPECT_EQ(v->Cam(), other);
    ExpectNear(v->visualRoot->Position(), {});
    other->SetEnabled(false);
    eng.Step();
    EXPECT_EQ(v->Cam(), main);
    ExpectNear(v->visualRoot->Position(), {0.0f, 14.0f, 0.0f});
}

// Three separate writes go to one renderer and have to merge in its property block. If one
// replaced the block, the colours set by Lit would be lost. Only the tint has its alpha forced,
// from 0.3 to 1; the base and emission colours keep 0.5 and 0.25.
TEST_F(VortexTest, TintForcesAlphaOneAndKeepsOtherProperties) {
    BastionVortexVisual* v = MakeVortex();
    engine::MeshRenderer* r = v->IrisRenderer();
    v->Lit(r, {0.1f, 0.2f, 0.3f, 0.5f}, {2.0f, 1.0f, 0.5f, 0.25f});
    v->Tint(r, {1.5f, 0.5f, 0.25f, 0.3f});
    v->SetFloat(r, BastionConceptVisual::ClockWipeId(), 0.4f);
    const engine::MaterialPropertyBlock* b = r->PropertyBlock();
    ASSERT_NE(b, nullptr);
    ExpectNear(b->GetColor(BastionConceptVisual::TintId()), {1.5f, 0.5f, 0.25f, 1.0f});
    ExpectNear(b->GetColor(engine::Shader::PropertyToID("_BaseColor")), {0.1f, 0.2f, 0.3f, 0.5f});
    ExpectNear(b->GetColor(engine::Shader::PropertyToID("_EmissionColor")), {2.0f, 1.0f, 0.5f, 0.25f});
    // Reading back by the literal property name also pins which shader property ClockWipeId stands
    // for.
    EXPECT_FLOAT_EQ(b->GetFloat(engine::Shader::PropertyToID("_ClockWipe")), 0.4f);
}

// Radius and eye scale grow linearly: 3.2 + 0.25 x (tier - 1) and 1.15 + 0.0625 x (tier - 1), so
// tier 3 gives 3.7 and 1.275. Requests outside 1 to 5 clamp, sparks start at tier 4 and the three
// guardians belong to tier 5.
TEST_F(VortexTest, TiersClampAndSetSizeArmsFrameSparksAndGuardians) {
    struct Case {
        int asked, tier;
        float radius, eyeScale;
        bool sparks;
        int guardians;
    };
    const Case cases[] = {
        {0, 1, 3.2f, 1.15f, false, 0},  {1, 1, 3.2f, 1.15f, false, 0},     {2, 2, 3.45f, 1.2125f, false, 0},
        {3, 3, 3.7f, 1.275f, false, 0}, {4, 4, 3.95f, 1.3375f, true, 0}, {5, 5, 4.2f, 1.4f, true, 3},
        {9, 5, 4.2f, 1.4f, true, 3},
    };
    MakeCamera({45.0f, 0.0f, 0.0f});
    // One vortex goes through all the cases, so each SetTier also has to clear away what the
    // previous tier built.
    BastionVortexVisual* v = MakeVortex();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        v->SetTier(c.asked);
        EXPECT_EQ(v->Tier(), c.tier);
        EXPECT_FLOAT_EQ(v->Radius(), c.radius);
        EXPECT_FLOAT_EQ(v->EyeScale(), c.eyeScale);
        EXPECT_EQ(v->Arms().size(), static_cast<std::size_t>(c.tier));
        EXPECT_EQ(v->Debris().size(), 9u);
        EXPECT_EQ(v->SparksRenderer() != nullptr, c.sparks);
        EXPECT_EQ(v->Guardians().size(), static_cast<std::size_t>(c.guardians));
        EXPECT_EQ(v->Frame()->GetComponent<engine::MeshFilter>()->SharedMesh()->Name(),
                  "BastionVortexFrameT" + std::to_string(c.tier));
        // Only the sea and the eye under the root: the old parts are gone.
        ASSERT_EQ(v->visualRoot->ChildCount(), 2u);
        // The children are looked up before the next step, so the old parts must have left the
        // child list by the time SetTier returns.
        engine::Object* sea = v->visualRoot->FindChild("Sea");
        ASSERT_NE(sea, nullptr);
        EXPECT_NEAR(sea->FindChild("Dark")->LocalScale().x, c.radius * 2.4f, Eps);
        EXPECT_NEAR(sea->FindChild("HpGauge")->LocalScale().x, c.radius * 2.55f, Eps);
        EXPECT_EQ(sea->FindChild("HpGauge")->GetComponent<engine::MeshRenderer>()->SortingOrder(), 1);
        // Arms are numbered from 1. Finding the last number and not the one after it catches both
        // a missing arm and one left over from another tier.
        EXPECT_NE(sea->FindInDescendants("Arm" + std::to_string(c.tier)), nullptr);
        EXPECT_EQ(sea->FindInDescendants("Arm" + std::to_string(c.tier + 1)), nullptr);
        ExpectNear(v->Eye()->LocalScale(), {c.eyeScale, c.eyeScale, c.eyeScale});
        eng.Step();
    }
    // The same tier again still rebuilds.
    engine::Object* before = v->Iris();
    // Asking for the current tier is no shortcut, so pointers to parts such as the iris have to be
    // fetched again after any SetTier call.
    v->SetTier(5);
    EXPECT_NE(v->Iris(), before);
}

TEST_F(VortexTest, FramesGrowWithTheTierAndMeshesAreShared) {
    int previous = 0;
    for (int tier = 1; tier <= 5; ++tier) {
        auto frame = BastionVortexVisual::FrameMesh(tier);
        const int triangles = static_cast<int>(frame->GetIndices(0).size()) / 3;
        EXPECT_EQ(frame->VertexCount(), triangles * 3) << "flat shaded: no vertex is shared";
        // Starting from previous = 0 makes tier 1 prove that it has at least one triangle. Tier 4
        // still carries its own mesh name although its triangle count equals tier 3's.
        if (tier != 4) EXPECT_GT(triangles, previous) << tier;  // tier 4 draws tier 3's frame
        else EXPECT_EQ(triangles, previous);
        previous = triangles;
    }
    MakeCamera({45.0f, 0.0f, 0.0f});
    BastionVortexVisual* a = MakeVortex();
    BastionVortexVisual* b = MakeVortex({14.0f, 0.0f, 0.0f});
    a->SetTier(3);
    b->SetTier(3);
    auto meshOf = [](engine::Object* o) { return o->GetComponent<engine::MeshFilter>()->SharedMesh().get(); };
    EXPECT_EQ(meshOf(a->Frame()), meshOf(b->Frame()));
    EXPECT_EQ(meshOf(a->Debris()[0].Get()), meshOf(b->Debris()[8].Get()));
    EXPECT_EQ(meshOf(a->Debris()[0].Get()), BastionVortexVisual::RockMesh().get());
    EXPECT_EQ(meshOf(a->Iris()), BastionConceptMeshes::Sphere(32, 16).get());
    // Different arms of different vortexes share one mesh, so arms may differ only through their
    // objects and property blocks; editing the mesh would change them all.
    EXPECT_EQ(a->Arms()[0]->GetComponent<engine::MeshFilter>()->SharedMesh().get(),
              b->Arms()[2]->GetComponent<engine::MeshFilter>()->SharedMesh().get());
}

TEST_F(VortexTest, HealthDrivesSpeedGlowGaugeIrisAndPupil) {
    struct Case {
        float hp;
        float speed, glow, wipe, irisGain;
        Vector3 pupil;
    };
    const Case cases[] = {
        {0.0f, 0.25f, 0.35f, 1.0f, 0.02f, {0.55f, 0.55f, 0.2f}},
        {0.1f, 0.325f, 0.415f, 0.9f, 0.5f * (0.04f + 0.096f), {0.22f + 0.165f, 0.62f - 0.035f, 0.2f}},
        {0.2f, 0.4f, 0.48f, 0.8f, 0.5f * (0.04f + 0.192f), {0.22f, 0.62f, 0.2f}},
        {1.0f, 1.0f, 1.0f, 0.0f, 0.5f, {0.22f, 0.62f, 0.2f}},
        {-3.0f, 0.25f, 0.35f, 1.0f, 0.02f, {0.55f, 0.55f, 0.2f}},
    };
    MakeCamera({45.0f, 0.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        BastionVortexVisual* v = MakeVortex();
        // Tier 5 is needed here because the sparks renderer, checked below, doesn't exist under
        // tier 4.
        v->SetTier(5);
        v->SetHealth(c.hp);
        const float t0 = v->SeaTime(), a0 = v->ArmsAngle();
        eng.Step(0.25);
        // Health scales the rate at which the whirlpool's own time runs, without easing. At 0.2
        // health a step of 0.25 s adds 0.25 x 0.4 = 0.1 s and turns the arms by -5.5 degrees.
        EXPECT_NEAR(v->SeaTime() - t0, 0.25f * c.speed, Eps);
        EXPECT_NEAR(v->ArmsAngle() - a0, -55.0f * 0.25f * c.speed, Eps);
        ExpectNear(TintOf(v->Arms()[0].Get()), (v->armColor * c.glow).WithAlpha(1.0f));
        const auto* gauge = v->GaugeRenderer()->PropertyBlock();
        EXPECT_NEAR(gauge->GetFloat(BastionConceptVisual::ClockWipeId()), c.wipe, Eps);
        // The gauge shows health through the wipe alone; its colour must not dim with the glow.
        ExpectNear(gauge->GetColor(BastionConceptVisual::TintId()), v->gaugeColor);
        // The emission is compared with alpha scaled by the gain too, unlike the tints, whose
        // alpha is forced to 1.
        ExpectNear(v->IrisRenderer()->PropertyBlock()->GetColor(BastionConceptVisual::EmissionId()),
                   v->irisColor * c.irisGain);
        ExpectNear(v->Pupil()->LocalScale(), c.pupil);
        ExpectNear(TintOf(v->SparksRenderer()), (v->irisColor * (c.glow * 0.8f)).WithAlpha(1.0f));
        engine::Destroy(&v->GetObject());
    }
}

// The sparks are born invisible, reach full strength at a fifth of their
// 0.35 s and fade out by their end; the stored start colour stays white.
TEST_F(VortexTest, SparksFadeInAndOutOverTheirLifetime) {
    MakeCamera({45.0f, 0.0f, 0.0f});
    BastionVortexVisual* v = MakeVortex();
    v->SetTier(4);
    auto* sparks = v->SparksRenderer()->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_TRUE(sparks->ColorOverLifetime().enabled);
    EXPECT_FLOAT_EQ(sparks->Main().startLifetime.Constant(), 0.35f);
    // Expected alpha over the normalised age u: 0.1 gives 0.1 / 0.2 = 0.5 on the way up, and 0.6
    // gives 0.4 / 0.8 = 0.5 on the way down.
    const auto fade = [](float u) { return u < 0.2f ? u / 0.2f : (1.0f - u) / 0.8f; };
    // Without these flags the loop would also pass if no particle were ever emitted or only one
    // side of the curve were sampled.
    bool risingSeen = false, fallingSeen = false;
    // 120 steps of 1/64 s cover 1.875 s, more than five lifetimes. One step is about 0.045 of a
    // life, so several samples fall into the short rise.
    for (int frame = 0; frame < 120; ++frame) {
        eng.Step(1.0 / 64.0);
        for (const engine::Particle& p : sparks->Particles()) {
            const float u = p.Age() / p.startLifetime;
            const Color c = sparks->CurrentColor(p);
            EXPECT_NEAR(c.a, fade(u), 1e-4f) << u;
            ExpectNear(c.WithAlpha(1.0f), Color::White());
            EXPECT_EQ(p.startColor, (engine::Color32{255, 255, 255, 255}));
            risingSeen = risingSeen || (u > 0.0f && u < 0.2f);
            fallingSeen = fallingSeen || (u > 0.5f && u < 1.0f);
        }
    }
    EXPECT_TRUE(risingSeen);
    EXPECT_TRUE(fallingSeen);
}

TEST_F(VortexTest, EyeLooksAtTheViewerOrTheTargetUnlessTheTargetIsTooClose) {
    engine::Camera* cam = MakeCamera({45.0f, 0.0f, 0.0f});
    const Vector3 towardsViewer = cam->GetObject().Forward() * -1.0f;
    BastionVortexVisual* v = MakeVortex();
    // The aim eases towards its goal, so 15 s pass before it is compared, and still with the wider
    // tolerance.
    eng.StepFrames(300, 0.05);
    ExpectNear(v->AimDir(), towardsViewer, 1e-3f);
    // The frame faces along the aim: its local up is the axis of the ring, built flat.
    ExpectNear(v->Frame()->Rotation() * Vector3::Up(), v->AimDir(), 1e-3f);

    // A target within 0.1 of the eye is ignored for that frame.
    v->SetAimTarget(v->Eye()->Position() + Vector3{0.05f, 0.0f, 0.0f});
    // A target this close gives no dependable direction, so the aim has to stay on the viewer
    // instead of swinging to the right.
    eng.Step(0.05);
    ExpectNear(v->AimDir(), towardsViewer, 1e-3f);

    // A target far off to the right: the wanted direction is 40 % of the way from the viewer to it.
    v->SetAimTarget(v->Eye()->Position() + Vector3{100.0f, 0.0f, 0.0f});
    eng.StepFrames(400, 0.05);
    const Vector3 aim = v->AimDir();
    EXPECT_GT(aim.x, 0.3f);
    EXPECT_LT(aim.x, 0.9f);
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
    // the clamp prevents that.
    const float angleToViewer = std::acos(std::clamp(Vector3::Dot(aim, towardsViewer), -1.0f, 1.0f));
    const float angleToTarget = std::acos(std::clamp(Vector3::Dot(aim, Vector3::Right()), -1.0f, 1.0f));
    // The blend is by angle. Viewer and target directions are 90 degrees apart, so 40 % is 36
    // degrees and aim.x is about 0.59. A normalised straight-line blend would give about 33.7
    // degrees, a share of 0.374, and fail.
    EXPECT_NEAR(angleToViewer / (angleToViewer + angleToTarget), 0.4f, 0.02f);
    // The pupil sits in front of the iris along the aim.
    ExpectNear(v->Pupil()->Position(), v->Iris()->Position() + aim * (v->EyeScale() * 0.7f), 1e-3f);
}

TEST_F(VortexTest, DebrisFallsFromTheRimToTheCentreAndSinks) {
    MakeCamera({90.0f, 0.0f, 0.0f});
    BastionVortexVisual* v = MakeVortex();
    v->SetTier(3);
    // The zero step places the rocks for the new tier without moving whirlpool time away from 0.
    eng.Step(0.0);
    // At whirlpool time 0 rock 0 stands on the rim (u = 0), at 0.92 radius, just above the water.
    engine::Object* rock = v->Debris()[0].Get();
    const Vector3 p = rock->LocalPosition();
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), v->Radius() * 0.92f, Eps);
    EXPECT_NEAR(p.y, 0.02f, Eps);
    EXPECT_NEAR(rock->LocalScale().x, 0.8f, Eps);
    // Half a fall later (u = 0.5 after 0.5 / 0.11 s of whirlpool time at full health).
    eng.StepFrames(100, 0.5 / 0.11 / 100.0);
    const Vector3 q = rock->LocalPosition();
    // At tier 3 the rim lies at 3.7 x 0.92 = 3.404 and the fall ends at 0.35, so half way is
    // 1.877. The height drops to -0.036 and the scale to 0.65.
    EXPECT_NEAR(std::sqrt(q.x * q.x + q.z * q.z), v->Radius() * 0.92f + (0.35f - v->Radius() * 0.92f) * 0.5f, 1e-3f);
    EXPECT_NEAR(q.y, 0.02f - 0.45f * 0.125f, 1e-3f);
    EXPECT_NEAR(rock->LocalScale().x, (1.0f - 0.75f * 0.25f) * 0.8f, 1e-3f);
}

}  // namespace
