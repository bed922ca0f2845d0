// The wake, the speed trail and the sink foam: speed thresholds, jumps, the
// ribbon's ring buffer, hull-length scaling, mobile half density and the
// foam's burst and life, on the fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/device/Device.h"
#include "input/settings/SettingsData.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipSinkFoam.h"
#include "world/ShipSpeedTrail.h"
#include "world/ShipWake.h"

namespace {

using QELT::World::ShipSinkFoam;
using QELT::World::ShipSpeedTrail;
using QELT::World::ShipWake;
using QELT::World::WakeRibbon;
using V = engine::Vector3;

// One frame of the fixed course the ribbon mesh tests sail (curving, turning,
// the ribbon dying out and starting again): the hull moved, the frame stepped,
// and what the ribbon is given in that frame.
struct CourseFrame {
    bool emit;
    float life, spacing, alpha, widthTail;
    V head, lateral;
    void TickOn(WakeRibbon& ribbon, float dt) const {
        ribbon.Tick(emit, dt, head, lateral, spacing, life, 0.7f, 0.35f, widthTail, alpha);
    }
};
CourseFrame SailFixedCourse(engine::TestEngine& eng, engine::Object& hull, int frame, float dt) {
    const float t = static_cast<float>(frame) * dt;
    hull.SetPositionAndRotation({30.0f * std::sin(0.3f * t), 0.0f, 6.0f * t},
                                engine::Quaternion::Euler(0.0f, 25.0f * std::sin(0.5f * t), 0.0f));
    eng.Step(dt);
    CourseFrame c{};
    c.emit = frame < 520 || frame >= 640;
    c.life = frame < 640 ? 6.0f : 1.1f;
    c.spacing = frame < 640 ? 0.05f : 0.3f;
    // The alpha ramps at first (mixed colours), then holds (one colour).
    c.alpha = frame < 300 ? 0.3f + 0.002f * static_cast<float>(frame) : 0.8f;
    c.widthTail = 2.4f + 0.5f * std::sin(0.7f * t);
    const V bow = hull.TransformPoint({0.0f, 0.0f, 2.0f});
    c.head = {bow.x, 0.0f, bow.z};
    c.lateral = hull.TransformDirection(V{1.0f, 0.0f, 0.0f}) * 1.3f;
    return c;
}

void WakeTemplate(engine::Object& root) {
    auto* main = engine::AddParticleSystem(root);
    main->Main().maxParticles = 40;
    main->Emission().enabled = false;
    auto* stern = engine::AddParticleSystem(*engine::Object::Create("SternFoam", &root));
    stern->Main().maxParticles = 101;
    stern->Emission().enabled = false;  // plates come only from the wake
    for (const char* arm : {"BowRibbonL", "BowRibbonR"}) {
        auto* o = engine::Object::Create(arm, &root);
        o->AddComponent<engine::MeshFilter>();
        o->AddComponent<engine::MeshRenderer>();
    }
}

class ShipWakeTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Object* ship = nullptr;
    ShipWake* wake = nullptr;

    void SetUp() override {
        QELT::Settings::SettingsData::ResetForTests();
        engine::Device::SetMobile(false);
        engine::SceneManager::RegisterScene("WakeTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("WakeTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Fx/Wake", WakeTemplate);
        engine::Resources::RegisterTemplate("Fx/SinkFoam", [](engine::Object& root) {
            auto* ps = engine::AddParticleSystem(root);
            ps->Emission().enabled = false;  // plates come only from the emitter
            ps->Main().loop = false;
            ps->Main().duration = 0.1f;
            root.AddComponent<ShipSinkFoam>();
        });
    }
    void TearDown() override {
        ShipSinkFoam::ClearAll();
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::Settings::SettingsData::ResetForTests();
        engine::Device::SetMobile(false);
    }

    void MakeShip(V hull = {3, 3, 5.4f}, V hullCentre = {0, 0, 0}, const char* wakeTemplate = "Fx/Wake") {
        ship = engine::Object::Create("Ship");
        auto* box = ship->AddComponent<engine::BoxCollider>();
        box->SetSize(hull);
        box->SetCenter(hullCentre);
        ship->AddComponent<QELT::World::ShipAppearanceManager>();
        wake = ship->AddComponent<ShipWake>();
        wake->effectPrefab = engine::Resources::LoadTemplate(wakeTemplate);
        wake->sinkFoamPrefab = engine::Resources::LoadTemplate("Fx/SinkFoam");
        wake->Play();
    }
    // One frame: the ship moves `step` forward (+z), then the wake ticks.
    void Sail(int frames, float step, float speed, bool emitting = true) {
        for (int i = 0; i < frames; ++i) {
            ship->SetPosition(ship->Position() + V{0, 0, step});
            eng.Step(1.0 / 60.0);
            wake->Tick(1.0f / 60.0f, speed, emitting);
        }
    }
    int SternParticles() const { return wake->Stern()->ParticleCount(); }
};

TEST_F(ShipWakeTest, NoPointsAtCrawlingSpeedAndArmAngleBySpeed) {
    MakeShip();
    Sail(60, 0.3f, 0.69f);
    EXPECT_EQ(wake->PortArm()->Count(), 0);
    EXPECT_EQ(SternParticles(), 0);

    struct Row {
        float speed, angleDeg;
    };
    for (Row row : {Row{1.5f, 16.0f}, Row{1.84f, 16.0f}, Row{8.28f, 11.0f}, Row{12.0f, 11.0f}}) {
        wake->StopAndClear();
        Sail(3, 0.3f, row.speed);
        ASSERT_GT(wake->StarboardArm()->Count(), 0) << row.speed;
        const WakeRibbon::Point& p = wake->StarboardArm()->At(wake->StarboardArm()->Count() - 1);
        // Fresh points move sideways at tan(angle) x speed (a frame of drag at most).
        const float expected = std::tan(row.angleDeg * engine::Mathf::Deg2Rad) * row.speed;
        EXPECT_NEAR(p.Vel.Magnitude(), expected, expected * 0.02f) << row.speed;
        EXPECT_GT(p.Vel.x, 0.0f);  // starboard: to the ship's right
        EXPECT_LT(wake->PortArm()->At(0).Vel.x, 0.0f);
    }
}

TEST_F(ShipWakeTest, PresenceScalesTheOpacityAndTheFirstFrameLaysNothing) {
    MakeShip();
    wake->Tick(1.0f / 60.0f, 4.0f, true);  // first emitting frame: only the continuity test
    EXPECT_EQ(wake->PortArm()->Count(), 0);
    Sail(2, 0.3f, 1.38f);  // presence (1.38 - 0.69) / 1.38 = 0.5
    ASSERT_GT(wake->PortArm()->Count(), 0);
    EXPECT_EQ(wake->PortArm()->At(0).Alpha, static_cast<std::uint8_t>(0.7f * 0.5f * 255.0f));
    Sail(2, 0.3f, 2.07f);
    const float s = (2.07f - 1.84f) / 6.44f;
    EXPECT_EQ(wake->PortArm()->At(wake->PortArm()->Count() - 1).Alpha,
              static_cast<std::uint8_t>((0.7f + s * 0.25f) * 255.0f));
}

TEST_F(ShipWakeTest, AJumpClearsBothArmsAndLaysNoPointAcrossIt) {
    MakeShip();
    Sail(20, 0.3f, 4.0f);
    ASSERT_GT(wake->PortArm()->Count(), 5);
    ship->SetPosition(ship->Position() + V{10, 0, 0});
    eng.Step(1.0 / 60.0);
    wake->Tick(1.0f / 60.0f, 4.0f, true);
    EXPECT_EQ(wake->PortArm()->Count(), 0);
    EXPECT_EQ(wake->StarboardArm()->Count(), 0);
    EXPECT_EQ(wake->PortArm()->GetMesh()->VertexCount(), 0);

    // A frame without an emitting tick restarts the continuity test.
    Sail(5, 0.3f, 4.0f);
    const int before = wake->PortArm()->Count();
    eng.Step(1.0 / 60.0);
    ship->SetPosition(ship->Position() + V{0, 0, 0.3f});
    eng.Step(1.0 / 60.0);
    wake->Tick(1.0f / 60.0f, 4.0f, true);
    EXPECT_EQ(wake->PortArm()->Count(), before);
}

TEST_F(ShipWakeTest, FullRingReplacesTheOldestPoint) {
    MakeShip();
    wake->bowLifetime = {100.0f, 100.0f};
    Sail(300, 0.3f, 4.0f);
    EXPECT_EQ(wake->PortArm()->Count(), WakeRibbon::Capacity);
    // With the head, 257 points: 514 vertices and 256 quads.
    EXPECT_EQ(wake->PortArm()->GetMesh()->VertexCount(), WakeRibbon::MaxVerts);
    EXPECT_EQ(wake->PortArm()->GetMesh()->GetTriangles(0).size(), 256u * 6u);
    const auto uv = wake->PortArm()->GetMesh()->Uvs(0);
    EXPECT_FLOAT_EQ(uv.back().x, 1.0f);  // the bow end
    EXPECT_FLOAT_EQ(uv.back().z, 0.0f);  // age 0 at the head
    EXPECT_FLOAT_EQ(uv.front().x, 0.0f);
}

TEST_F(ShipWakeTest, PointsAgeOutAfterTheyStopBeingLaid) {
    MakeShip();
    Sail(30, 0.3f, 4.0f);
    ASSERT_GT(wake->PortArm()->Count(), 0);
    Sail(130, 0.3f, 4.0f, false);  // 2.2 s; life at speed 4 is 2.4 - 0.33 x 0.4 = 2.27 s
    EXPECT_GT(wake->PortArm()->Count(), 0);
    Sail(60, 0.3f, 4.0f, false);
    EXPECT_EQ(wake->PortArm()->Count(), 0);
    EXPECT_EQ(wake->PortArm()->GetMesh()->VertexCount(), 0);
}

TEST_F(ShipWakeTest, LongerHullWidensAndSpacesTheRibbon) {
    auto headWidth = [](const WakeRibbon& arm) {
        const auto& v = arm.GetMesh()->Vertices();
        return (v[v.size() - 1] - v[v.size() - 2]).Magnitude();
    };
    MakeShip({3, 3, 5.4f});
    Sail(31, 0.1f, 4.0f);
    const int base = wake->PortArm()->Count();
    const float baseWidth = headWidth(*wake->PortArm());
    EXPECT_NEAR(baseWidth, 0.35f, 1e-4f);
    engine::Destroy(ship);
    MakeShip({3, 3, 10.8f});
    Sail(31, 0.1f, 4.0f);
    EXPECT_NEAR(headWidth(*wake->PortArm()), 0.7f, 1e-4f);
    EXPECT_NEAR(static_cast<float>(wake->PortArm()->Count()), base / 2.0f, 1.0f);
}

// The arm's mesh, rebuilt from its points every frame: two vertices per point
// (oldest first, then the head at the bow while laying) spread across the
// ribbon's direction, in the arm object's space; (along, side, age, random)
// coordinates, the point's alpha, the quads' indices and the padded box.
void ExpectMeshFollowsPoints(const WakeRibbon& arm, const engine::Object& armObject, const engine::Vector2* head,
                             std::uint8_t headAlpha, float widthHead, float widthTail, const char* what) {
    SCOPED_TRACE(what);
    const float now = engine::Time::ScaledTime();
    struct P {
        engine::Vector2 pos;
        float age, rand;
        std::uint8_t alpha;
    };
    std::vector<P> pts;
    for (int i = 0; i < arm.Count(); ++i) {
        const WakeRibbon::Point& p = arm.At(i);
        pts.push_back({p.Pos, engine::Mathf::Clamp01((now - p.Born) / p.Life), p.Rand, p.Alpha});
    }
    if (head) pts.push_back({*head, 0.0f, pts.empty() ? 0.5f : pts.back().rand, headAlpha});
    const int n = static_cast<int>(pts.size());
    ASSERT_GE(n, 2);
    const engine::Mesh& mesh = *arm.GetMesh();
    ASSERT_EQ(mesh.VertexCount(), 2 * n);
    ASSERT_EQ(mesh.Uvs(0).size(), static_cast<size_t>(2 * n));
    ASSERT_EQ(mesh.UvDimension(0), 4);
    ASSERT_EQ(mesh.Colors().size(), static_cast<size_t>(2 * n));
    V lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (int i = 0; i < n; ++i) {
        const engine::Vector2 d =
            pts[static_cast<size_t>(std::min(i + 1, n - 1))].pos - pts[static_cast<size_t>(std::max(i - 1, 0))].pos;
        const engine::Vector2 normal =
            d.Magnitude() > 0.00001f ? engine::Vector2{-d.y, d.x} / d.Magnitude() : engine::Vector2{1.0f, 0.0f};
        const P& p = pts[static_cast<size_t>(i)];
        const float half = (widthHead + (widthTail - widthHead) * p.age) / 2.0f;
        for (int side = 0; side < 2; ++side) {
            const engine::Vector2 w = p.pos + normal * (side == 0 ? -half : half);
            const V expected = armObject.InverseTransformPoint({w.x, 0.0f, w.y});
            const size_t v = static_cast<size_t>(2 * i + side);
            const V got = mesh.Vertices()[v];
            EXPECT_NEAR(got.x, expected.x, 2e-3f) << i;
            EXPECT_NEAR(got.y, expected.y, 2e-3f) << i;
            EXPECT_NEAR(got.z, expected.z, 2e-3f) << i;
            lo = V::Min(lo, got);
            hi = V::Max(hi, got);
            const engine::Vector4 uv = mesh.Uvs(0)[v];
            EXPECT_FLOAT_EQ(uv.x, static_cast<float>(i) / static_cast<float>(n - 1)) << i;
            EXPECT_EQ(uv.y, static_cast<float>(side)) << i;
            EXPECT_NEAR(uv.z, p.age, 1e-5f) << i;
            EXPECT_EQ(uv.w, p.rand) << i;
            EXPECT_EQ(mesh.Colors()[v], (engine::Color{1, 1, 1, static_cast<float>(p.alpha) / 255.0f})) << i;
        }
    }
    std::vector<int> quads;
    for (int k = 0; k + 1 < n; ++k) {
        for (int j : {2 * k, 2 * k + 2, 2 * k + 1, 2 * k + 1, 2 * k + 2, 2 * k + 3}) quads.push_back(j);
    }
    EXPECT_EQ(mesh.GetTriangles(0), quads);
    const engine::Bounds box = mesh.GetBounds();
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(box.Min()[a], lo[a] - 0.05f, 1e-4f) << a;
        EXPECT_NEAR(box.Max()[a], hi[a] + 0.05f, 1e-4f) << a;
    }
}

TEST_F(ShipWakeTest, TheRibbonMeshFollowsItsPointsInTheArmsSpace) {
    // A turned hull with an off-centre box, and an arm placed, turned and
    // scaled on the template: the mesh is in the arm's own space.
    engine::Resources::RegisterTemplate("Fx/PlacedWake", [](engine::Object& root) {
        WakeTemplate(root);
        engine::Object* arm = root.FindChild("BowRibbonL");
        arm->SetLocalPosition({0.4f, 0.2f, -1.0f});
        arm->SetLocalRotation(engine::Quaternion::Euler(0.0f, 25.0f, 0.0f));
        arm->SetLocalScale({1.5f, 1.0f, 0.8f});
    });
    MakeShip({2.5f, 3, 8.1f}, {0.3f, 1.0f, -0.6f}, "Fx/PlacedWake");
    ship->SetRotation(engine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
    ship->SetPosition({40, 0, -20});
    const engine::Object& port = *wake->Instance()->FindChild("BowRibbonL");
    const engine::Object& starboard = *wake->Instance()->FindChild("BowRibbonR");
    const float sizeK = 8.1f / 5.4f, speed = 4.0f;
    const float s = (speed - 1.84f) / 6.44f;
    const auto headAlpha = static_cast<std::uint8_t>((0.7f + s * 0.25f) * 255.0f);
    const V right = ship->Right(), forward = ship->Forward();
    auto bow = [&](float side) {
        const V at = ship->Position() + right * (0.3f + side) + forward * (-0.6f + 8.1f * 0.26f);
        return engine::Vector2{at.x, at.z};
    };

    Sail(40, 0.2f, speed);
    ASSERT_GT(wake->PortArm()->Count(), 10);
    const engine::Vector2 portHead = bow(0.0f), starHead = bow(0.0f);
    ExpectMeshFollowsPoints(*wake->PortArm(), port, &portHead, headAlpha, 0.35f * sizeK, 2.4f * sizeK, "port, laying");
    ExpectMeshFollowsPoints(*wake->StarboardArm(), starboard, &starHead, headAlpha, 0.35f * sizeK, 2.4f * sizeK,
                            "starboard, laying");

    // Faster: fresh points are more opaque than the older ones; then only the
    // faster ones are left.
    const float s6 = (6.0f - 1.84f) / 6.44f;
    const auto headAlpha6 = static_cast<std::uint8_t>((0.7f + s6 * 0.25f) * 255.0f);
    ASSERT_NE(headAlpha6, headAlpha);
    Sail(10, 0.2f, 6.0f);
    const engine::Vector2 mixedHead = bow(0.0f);
    ExpectMeshFollowsPoints(*wake->PortArm(), port, &mixedHead, headAlpha6, 0.35f * sizeK, 2.4f * sizeK,
                            "port, two speeds");
    Sail(150, 0.2f, 6.0f);
    const engine::Vector2 fastHead = bow(0.0f);
    ExpectMeshFollowsPoints(*wake->PortArm(), port, &fastHead, headAlpha6, 0.35f * sizeK, 2.4f * sizeK, "port, faster");

    // Laying stopped: the points drift and age, the oldest go, and no head.
    Sail(60, 0.2f, speed, false);
    ASSERT_GT(wake->PortArm()->Count(), 2);
    ExpectMeshFollowsPoints(*wake->PortArm(), port, nullptr, 0, 0.35f * sizeK, 2.4f * sizeK, "port, drifting");

    // A long life fills the ring and wraps it; then it shrinks again.
    wake->bowLifetime = {4.5f, 4.5f};
    Sail(300, 0.5f, speed);  // a point a frame, each living 270 frames
    ASSERT_EQ(wake->PortArm()->Count(), WakeRibbon::Capacity);
    const engine::Vector2 fullHead = bow(0.0f);
    ExpectMeshFollowsPoints(*wake->PortArm(), port, &fullHead, headAlpha, 0.35f * sizeK, 2.4f * sizeK, "full ring");
    Sail(300, 0.5f, 0.5f);  // too slow to lay: the ring empties from its old end
    Sail(2, 0.5f, speed);
    Sail(5, 0.5f, speed);
    ASSERT_GT(wake->PortArm()->Count(), 2);
    ASSERT_LT(wake->PortArm()->Count(), 20);
    const engine::Vector2 againHead = bow(0.0f);
    ExpectMeshFollowsPoints(*wake->PortArm(), port, &againHead, headAlpha, 0.35f * sizeK, 2.4f * sizeK, "short again");
}

TEST_F(ShipWakeTest, SternPlatesFollowTheRateAndMobileHalvesTheDensity) {
    MakeShip();
    Sail(61, 0.1f, 9.2f);  // 60 emitting frames: 2 x 5 plates a second
    EXPECT_NEAR(SternParticles(), 10, 1);
    const engine::Particle& plate = wake->Stern()->Particles().front();
    EXPECT_NEAR(plate.startSize3D.y, 5.4f * 1.1f, 5.4f * 1.1f * 0.11f);
    EXPECT_EQ(plate.startColor.a, static_cast<std::uint8_t>(0.9f * 255.0f));
    EXPECT_EQ(wake->Stern()->Main().maxParticles, 101);
    const int desktopPoints = wake->PortArm()->Count();

    engine::Destroy(ship);
    engine::Device::SetMobile(true);
    MakeShip();
    EXPECT_EQ(wake->Stern()->Main().maxParticles, 50);      // 50.5 goes to the even 50
    EXPECT_EQ(wake->Particles()->Main().maxParticles, 40);  // the root system keeps its budget
    Sail(61, 0.1f, 9.2f);
    EXPECT_NEAR(SternParticles(), 6, 1);  // density 0.5 counts as 0.6
    EXPECT_NEAR(static_cast<float>(wake->PortArm()->Count()), desktopPoints / 2.0f, 1.0f);
}

TEST_F(ShipWakeTest, MissingLayersAreLoggedAndLeftOut) {
    engine::Resources::RegisterTemplate("Fx/BareWake", [](engine::Object& root) { engine::AddParticleSystem(root); });
    ship = engine::Object::Create("Ship");
    wake = ship->AddComponent<ShipWake>();
    wake->effectPrefab = engine::Resources::LoadTemplate("Fx/BareWake");
    wake->Play();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ShipWake] Prefab kilwatera bez podsystemu „SternFoam”"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ShipWake] Prefab kilwatera bez wstęgi „BowRibbonL”"));
    Sail(10, 0.3f, 4.0f);
    EXPECT_EQ(wake->PortArm(), nullptr);
}

TEST_F(ShipWakeTest, TeleportAndPoolClearTheRibbons) {
    MakeShip();
    Sail(20, 0.3f, 4.0f);
    wake->OnTeleported();
    EXPECT_EQ(wake->PortArm()->Count(), 0);
    Sail(20, 0.3f, 4.0f);
    wake->StopAndClear();
    EXPECT_EQ(wake->StarboardArm()->Count(), 0);
    EXPECT_EQ(SternParticles(), 0);
}

TEST_F(ShipWakeTest, HullPointAndHeading) {
    const V p = ShipWake::HullPoint({10, 5, 20}, {0.5f, 1, 1}, {1, 0, 0}, {0, 0, 1}, 0.5f, 2.0f);
    EXPECT_TRUE(p == V(11, 0, 23));
    EXPECT_NEAR(ShipWake::AlongDeg({1, 0, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(ShipWake::AlongDeg({0, 0, -1}), 180.0f, 1e-4f);
}

TEST_F(ShipWakeTest, SinkFoamBurstDurationAndPreference) {
    MakeShip();
    QELT::Settings::SettingsData::SetExtraVfxEnabled(false);
    EXPECT_EQ(ShipSinkFoam::Spawn(wake, 3.5f, 1.0f), nullptr);
    QELT::Settings::SettingsData::SetExtraVfxEnabled(true);
    EXPECT_EQ(ShipSinkFoam::Spawn(nullptr, 3.5f, 1.0f), nullptr);

    ShipSinkFoam* foam = ShipSinkFoam::Spawn(wake, 0.05f, 1.0f);
    ASSERT_NE(foam, nullptr);
    EXPECT_FLOAT_EQ(foam->Duration(), 0.1f);
    EXPECT_EQ(foam->GetComponent<engine::ParticleSystem>()->ParticleCount(), 5);
    EXPECT_EQ(foam->GetObject().Parent(), nullptr);  // stays when the ship moves on
    EXPECT_EQ(ShipSinkFoam::Live().size(), 1u);

    engine::Device::SetMobile(true);
    ShipSinkFoam* mobile = ShipSinkFoam::Spawn(wake, 3.5f, 1.0f);
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->GetComponent<engine::ParticleSystem>()->ParticleCount(), 2);  // 2.5 goes to 2
    // 0.5 x (7 .. 2) plates a second over 3.5 s.
    const int start = mobile->GetComponent<engine::ParticleSystem>()->ParticleCount();
    eng.StepFrames(60);
    const int added = mobile->GetComponent<engine::ParticleSystem>()->ParticleCount() - start;
    EXPECT_GE(added, 2);
    EXPECT_LE(added, 4);

    ShipSinkFoam::ClearAll();
    EXPECT_TRUE(ShipSinkFoam::Live().empty());
}

// The ribbon's mesh, frame by frame, over a fixed course of the arm's hull
// (curving, turning, the arm offset, turned and scaled on it): the ring
// filling past its capacity and wrapping, the head laid and dropped, mixed and
// uniform alphas, widths and lives changing, the ribbon dying out and
// starting again. Every stream, the indices and the bounds of every frame go
// into one digest, which must stay what this course has always drawn.
TEST_F(ShipWakeTest, RibbonMeshOfAFixedCourseStaysTheSame) {
    engine::Object* hull = engine::Object::Create("Hull");
    engine::Object* arm = engine::Object::Create("Arm", hull);
    arm->SetLocalPosition({0.4f, 0.25f, -1.5f});
    arm->SetLocalRotation(engine::Quaternion::Euler(0.0f, 12.0f, 0.0f));
    arm->SetLocalScale({1.0f, 1.0f, 1.25f});
    auto* filter = arm->AddComponent<engine::MeshFilter>();
    arm->AddComponent<engine::MeshRenderer>();
    WakeRibbon ribbon(*filter);

    std::uint64_t digest = 14695981039346656037ull;
    auto fold = [&digest](const void* data, std::size_t bytes) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) digest = (digest ^ b[i]) * 1099511628211ull;
    };
    auto foldMesh = [&](const engine::Mesh& mesh) {
        const int count = ribbon.Count();
        fold(&count, sizeof count);
        fold(mesh.Vertices().data(), mesh.Vertices().size() * sizeof(V));
        fold(mesh.Uvs(0).data(), mesh.Uvs(0).size() * sizeof(engine::Vector4));
        fold(mesh.Colors().data(), mesh.Colors().size() * sizeof(engine::Color));
        fold(mesh.GetIndices(0).data(), mesh.GetIndices(0).size() * sizeof(std::uint32_t));
        const engine::Bounds& b = mesh.GetBounds();
        fold(&b.center, sizeof b.center);
        fold(&b.extents, sizeof b.extents);
    };
    constexpr float Dt = 1.0f / 60.0f;
    int peak = 0;
    for (int frame = 0; frame < 960; ++frame) {
        const CourseFrame course = SailFixedCourse(eng, *hull, frame, Dt);
        course.TickOn(ribbon, Dt);
        peak = std::max(peak, ribbon.Count());
        foldMesh(*ribbon.GetMesh());
    }
    EXPECT_EQ(peak, WakeRibbon::Capacity);  // the ring filled and wrapped
    EXPECT_GT(ribbon.Count(), 10);
    EXPECT_EQ(digest, 0xae1a4799927380d8ull) << std::hex << digest;
}

// Two ribbons on arms placed alike, ticked alike (the same random draws): one
// read every frame, the other only now and then (its build waits for the
// read). Whenever the second is read it holds what the first holds, streams,
// indices and bounds to the bit, through the ring wrapping, the head laid and
// dropped, the ribbon dying out, a clear between reads, and the ribbon's end.
// A third, drawn every frame as a window draws it (without its texture
// coordinates), gives those coordinates too whenever they are read.
TEST_F(ShipWakeTest, RibbonMeshReadNowAndThenIsTheOneReadEveryFrame) {
    engine::Object* hull = engine::Object::Create("Hull");
    auto makeArm = [hull](const char* name) {
        engine::Object* arm = engine::Object::Create(name, hull);
        arm->SetLocalPosition({0.4f, 0.25f, -1.5f});
        arm->SetLocalRotation(engine::Quaternion::Euler(0.0f, 12.0f, 0.0f));
        arm->SetLocalScale({1.0f, 1.0f, 1.25f});
        arm->AddComponent<engine::MeshRenderer>();
        return arm->AddComponent<engine::MeshFilter>();
    };
    engine::MeshFilter* everyFilter = makeArm("Every");
    engine::MeshFilter* seldomFilter = makeArm("Seldom");
    engine::MeshFilter* drawnFilter = makeArm("Drawn");
    WakeRibbon every(*everyFilter);
    WakeRibbon drawn(*drawnFilter);
    auto seldom = std::make_unique<WakeRibbon>(*seldomFilter);
    const std::shared_ptr<engine::Mesh> seldomMesh = seldom->GetMesh();

    using Bytes = std::vector<unsigned char>;
    auto snapshot = [](const engine::Mesh& mesh) {
        Bytes out;
        auto add = [&out](const void* data, std::size_t bytes) {
            const auto* b = static_cast<const unsigned char*>(data);
            out.insert(out.end(), b, b + bytes);
        };
        const int vertices = mesh.VertexCount();
        add(&vertices, sizeof vertices);
        add(mesh.Vertices().data(), mesh.Vertices().size() * sizeof(V));
        add(mesh.Uvs(0).data(), mesh.Uvs(0).size() * sizeof(engine::Vector4));
        add(mesh.Colors().data(), mesh.Colors().size() * sizeof(engine::Color));
        add(mesh.GetIndices(0).data(), mesh.GetIndices(0).size() * sizeof(std::uint32_t));
        const engine::Bounds& b = mesh.GetBounds();
        add(&b.center, sizeof b.center);
        add(&b.extents, sizeof b.extents);
        return out;
    };
    constexpr float Dt = 1.0f / 60.0f;
    int reads = 0;
    std::uint64_t lastVersion = 0;
    Bytes lastRead;
    for (int frame = 0; frame < 900; ++frame) {
        const CourseFrame course = SailFixedCourse(eng, *hull, frame, Dt);
        const engine::Random before = engine::GlobalRandom::Instance();
        course.TickOn(every, Dt);
        engine::GlobalRandom::Instance() = before;
        course.TickOn(*seldom, Dt);
        engine::GlobalRandom::Instance() = before;
        course.TickOn(drawn, Dt);
        if (frame == 450) {
            // Cleared with a build waiting: all start again from nothing.
            every.Clear();
            seldom->Clear();
            drawn.Clear();
        }
        const Bytes everyNow = snapshot(*every.GetMesh());
        {
            const engine::Mesh& m = *drawn.GetMesh();
            float sum = m.GetBounds().center.x;
            for (std::uint32_t i : m.GetIndices(0)) sum += m.Vertices()[i].y + m.Colors()[i].a;
            EXPECT_FALSE(std::isnan(sum)) << frame;
        }
        if (frame % 7 != 3 && frame != 450 && frame != 899) continue;
        ASSERT_EQ(seldom->Count(), every.Count()) << frame;
        const std::uint64_t version = seldomMesh->Version();
        const Bytes seldomNow = snapshot(*seldomMesh);
        // A read after a change sees a new version.
        EXPECT_TRUE(version > lastVersion || seldomNow == lastRead) << frame;
        lastVersion = version;
        lastRead = seldomNow;
        EXPECT_TRUE(seldomNow == everyNow) << frame;
        if (frame % 3 == 0) EXPECT_TRUE(snapshot(*drawn.GetMesh()) == everyNow) << frame;
        ++reads;
    }
    EXPECT_GT(reads, 100);
    auto tickBoth = [&](float x) {
        const engine::Random before = engine::GlobalRandom::Instance();
        every.Tick(true, Dt, {x, 0.0f, 2.0f}, V{1.0f, 0.0f, 0.0f}, 0.05f, 6.0f, 0.7f, 0.35f, 2.4f, 0.8f);
        engine::GlobalRandom::Instance() = before;
        seldom->Tick(true, Dt, {x, 0.0f, 2.0f}, V{1.0f, 0.0f, 0.0f}, 0.05f, 6.0f, 0.7f, 0.35f, 2.4f, 0.8f);
    };
    // A copy of the mesh with a build waiting (a filter's own copy) is the built mesh.
    tickBoth(1.0f);
    ASSERT_TRUE(seldomMesh->BuildDeferred());
    const engine::Mesh copy = *seldomMesh;
    EXPECT_FALSE(copy.BuildDeferred());
    EXPECT_TRUE(snapshot(copy) == snapshot(*every.GetMesh()));
    // The ribbon gone with a build waiting: its mesh keeps what the last Tick gave.
    tickBoth(1.5f);
    seldom.reset();
    EXPECT_FALSE(seldomMesh->BuildDeferred());
    EXPECT_TRUE(snapshot(*seldomMesh) == snapshot(*every.GetMesh()));
}

TEST_F(ShipWakeTest, SinkFoamEndsWhenItsLastPlateIsGone) {
    MakeShip();
    ShipSinkFoam* foam = ShipSinkFoam::Spawn(wake, 0.2f, 1.0f);
    ASSERT_NE(foam, nullptr);
    engine::Ref<ShipSinkFoam> ref = foam;
    eng.StepFrames(60);
    EXPECT_TRUE(ref);  // plates live up to 3.4 s
    eng.StepFrames(4 * 60);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ShipSinkFoam::Live().empty());
}

TEST_F(ShipWakeTest, SpeedTrailDesigns) {
    engine::Resources::RegisterTemplate("Fx/Trail1", [](engine::Object& root) { engine::AddParticleSystem(root); });
    engine::Resources::RegisterTemplate("Fx/Trail4", [](engine::Object& root) { engine::AddParticleSystem(root); });
    ship = engine::Object::Create("Ship");
    auto* trail = ship->AddComponent<ShipSpeedTrail>();
    trail->ApplyDesign(4);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ShipSpeedTrail] Brak SpeedDesignDatabase na Ship"));
    auto speeds = std::make_shared<QELT::World::SpeedDesignDatabase>();
    speeds->designs = {{1, "Trail", engine::Resources::LoadTemplate("Fx/Trail1"), nullptr},
                       {4, "Trail IV", engine::Resources::LoadTemplate("Fx/Trail4"), nullptr}};
    trail->speedDesignDatabase = speeds;
    trail->ApplyDesign(4);
    trail->Play();
    ASSERT_NE(trail->Instance(), nullptr);
    EXPECT_EQ(trail->Instance()->Name(), "Trail4");
    EXPECT_TRUE(trail->Particles()->Main().prewarm);
    trail->ApplyDesign(9);  // no template of its own: design 1, and the trail goes on
    ASSERT_NE(trail->Instance(), nullptr);
    EXPECT_EQ(trail->Instance()->Name(), "Trail1");
    EXPECT_TRUE(trail->IsPlaying());
    trail->ApplyDesign(0);
    EXPECT_EQ(trail->Instance(), nullptr);
    trail->Play();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ShipSpeedTrail] Brak przypisanego effectPrefab na Ship"));
}

}  // namespace
