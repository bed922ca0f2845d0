#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/tests/ExpectVector.h"

using namespace engine;

namespace {

constexpr float kTol = 1e-3f;  // pixels

void ExpectVec(Vector3 expected, Vector3 actual, float tol = kTol) {
    enginetest::ExpectVec(expected, actual, tol);
}

Camera* MakeCamera(Vector3 position, Vector3 lookAt, bool ortho) {
    Object* o = Object::Create("Camera");
    o->SetPosition(position);
    o->LookAt(lookAt);
    auto* cam = o->AddComponent<Camera>();
    cam->SetOrthographic(ortho);
    return cam;
}

// Distance from a point to the line of a ray.
float DistanceToRay(const Ray& r, Vector3 p) {
    Vector3 v = p - r.origin;
    return (v - r.direction * Vector3::Dot(v, r.direction)).Magnitude();
}

}  // namespace

TEST(Camera, OrthographicProjectionMatchesHandWorkedPixels) {
    TestEngine eng;
    Camera::SetScreenSize(1000, 500);
    // The gameplay framing: 45 degrees down from (0, 12, -12), half height 5 units.
    Camera* cam = MakeCamera({0, 12, -12}, {0, 0, 0}, true);
    cam->SetOrthographicSize(5.0f);
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);

    // The looked-at point is the centre of the screen, at the eye's distance.
    ExpectVec({500, 250, std::sqrt(288.0f)}, cam->WorldToScreenPoint({0, 0, 0}));
    // 3 units to the right: half width is 10 units over 500 pixels, so 150 pixels.
    ExpectVec({650, 250, std::sqrt(288.0f)}, cam->WorldToScreenPoint({3, 0, 0}));
    // Up the screen is the camera's up: 2.5 units along it is a quarter of the height up.
    Vector3 up = cam->Up();
    ExpectVec({500, 375, std::sqrt(288.0f)}, cam->WorldToScreenPoint(up * 2.5f));
    // Depth does not move an orthographic point on the screen.
    Vector3 deeper = cam->WorldToScreenPoint(cam->Forward() * 7.0f + Vector3{3, 0, 0});
    EXPECT_NEAR(650.0f, deeper.x, kTol);
    EXPECT_NEAR(250.0f, deeper.y, kTol);
    ExpectVec({0.65f, 0.5f, std::sqrt(288.0f)}, cam->WorldToViewportPoint({3, 0, 0}));
}

TEST(Camera, PerspectiveProjectionMatchesHandWorkedPixels) {
    TestEngine eng;
    Camera::SetScreenSize(800, 800);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1}, false);
    cam->SetFieldOfView(90.0f);  // half height = depth
    struct Case {
        Vector3 world;
        Vector3 screen;
    } cases[] = {
        {{0, 0, 1}, {400, 400, 1}},        {{1, 0, 1}, {800, 400, 1}},
        {{0.5f, 0.25f, 1}, {600, 500, 1}}, {{-2, -2, 4}, {200, 200, 4}},  // half as far out at twice the depth
        {{3, 0, 10}, {520, 400, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.world));
        ExpectVec(c.screen, cam->WorldToScreenPoint(c.world));
        ExpectVec(c.world, cam->ScreenToWorldPoint(c.screen));
    }
    // An explicit aspect widens the view: at aspect 2, x = 1 at depth 1 is a quarter in.
    cam->SetAspect(2.0f);
    EXPECT_NEAR(600.0f, cam->WorldToScreenPoint({1, 0, 1}).x, kTol);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
}

TEST(Camera, ScreenToWorldAndBackRoundTripsInBothProjections) {
    TestEngine eng;
    Camera::SetScreenSize(1280, 720);
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = MakeCamera({4, 20, -9}, {1, 0, 3}, ortho);
        cam->SetOrthographicSize(16.35f);
        cam->SetFieldOfView(40.0f);
        for (Vector3 p : {Vector3{1, 0, 3}, Vector3{-7, 0, 12}, Vector3{15, 2, -4}, Vector3{0, -3, 30}}) {
            Vector3 s = cam->WorldToScreenPoint(p);
            ExpectVec(p, cam->ScreenToWorldPoint(s), 2e-3f);
            // The ray through the point's pixel passes through the point.
            Ray r = cam->ScreenPointToRay(Vector2{s.x, s.y});
            EXPECT_LT(DistanceToRay(r, p), 2e-3f);
            EXPECT_NEAR(1.0f, r.direction.Magnitude(), 1e-5f);
        }
        Destroy(&cam->GetObject());
    }
}

TEST(Camera, RaysStartOnTheNearPlane) {
    TestEngine eng;
    Camera::SetScreenSize(1000, 1000);
    Camera* ortho = MakeCamera({0, 12, -12}, {0, 0, 0}, true);
    ortho->SetNearClipPlane(-25.0f);  // the gameplay camera draws what lies behind its plane
    Ray r = ortho->ScreenPointToRay(Vector2{500, 500});
    ExpectVec(ortho->Forward(), r.direction);
    ExpectVec(ortho->GetObject().Position() - ortho->Forward() * 25.0f, r.origin);

    Camera* persp = MakeCamera({0, 0, 0}, {0, 0, 1}, false);
    persp->SetNearClipPlane(0.5f);
    persp->SetFieldOfView(90.0f);
    Ray corner = persp->ScreenPointToRay(Vector2{1000, 1000});
    ExpectVec({0.5f, 0.5f, 0.5f}, corner.origin);
    ExpectVec(Vector3{1, 1, 1}.Normalized(), corner.direction);
}

TEST(Camera, MatricesForTheDrawingSideAgreeWithThePointConversions) {
    TestEngine eng;
    Camera::SetScreenSize(1600, 900);
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = MakeCamera({-3, 14, -11}, {2, 0, 1}, ortho);
        cam->SetOrthographicSize(9.0f);
        cam->SetFieldOfView(55.0f);
        Matrix4x4 vp = cam->ProjectionMatrix() * cam->WorldToCameraMatrix();
        for (Vector3 p : {Vector3{2, 0, 1}, Vector3{6, 1, -2}, Vector3{-4, 0, 9}}) {
            Vector4 clip = vp * Vector4(p, 1.0f);
            Vector3 ndc = clip.XYZ() / clip.w;
            Vector3 direct = cam->WorldToScreenPoint(p);
            EXPECT_NEAR((ndc.x + 1.0f) * 0.5f * 1600.0f, direct.x, 1e-2f);
            EXPECT_NEAR((ndc.y + 1.0f) * 0.5f * 900.0f, direct.y, 1e-2f);
            EXPECT_GT(ndc.z, -1.0f);
            EXPECT_LT(ndc.z, 1.0f);
        }
        Destroy(&cam->GetObject());
    }
}

TEST(Camera, ViewportRectAndTargetSizeShapeThePixelRect) {
    TestEngine eng;
    Camera::SetScreenSize(1000, 800);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1}, true);
    cam->SetOrthographicSize(1.0f);
    cam->SetViewportRect({0.5f, 0.0f, 0.5f, 0.5f});
    EXPECT_EQ(500, cam->PixelWidth());
    EXPECT_EQ(400, cam->PixelHeight());
    // The view's centre is the centre of the right-bottom quarter.
    ExpectVec({750, 200, 1}, cam->WorldToScreenPoint({0, 0, 1}));
    cam->SetTargetSize(256, 128);
    EXPECT_EQ(128, cam->PixelWidth());
    EXPECT_FLOAT_EQ(2.0f, cam->Aspect());
}

TEST(Camera, MainCameraIsFoundByTagAndCachedUntilItGoes) {
    TestEngine eng;
    EXPECT_EQ(nullptr, Camera::Main());
    Camera* other = MakeCamera({0, 0, 0}, {0, 0, 1}, false);
    EXPECT_EQ(nullptr, Camera::Main());  // untagged

    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 1}, true);
    first->GetObject().SetTag("MainCamera");
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 1}, true);
    second->GetObject().SetTag("MainCamera");
    EXPECT_EQ(first, Camera::Main());
    EXPECT_EQ(first, Camera::Main());

    first->SetEnabled(false);
    EXPECT_EQ(second, Camera::Main());
    first->SetEnabled(true);
    EXPECT_EQ(second, Camera::Main());  // the cached one is still fine

    Destroy(&second->GetObject());
    EXPECT_EQ(first, Camera::Main());  // at once, not only after the frame ends
    eng.Step();
    first->GetObject().SetActive(false);
    EXPECT_EQ(nullptr, Camera::Main());
    other->GetObject().SetTag("MainCamera");
    EXPECT_EQ(other, Camera::Main());
}

TEST(Camera, AxesFollowTheObject) {
    TestEngine eng;
    Camera* cam = MakeCamera({0, 0, 0}, {1, 0, 0}, false);  // looking along +x
    ExpectVec({1, 0, 0}, cam->Forward());
    ExpectVec({0, 1, 0}, cam->Up());
    ExpectVec({0, 0, -1}, cam->Right());  // left-handed: right of +x facing is -z
}
