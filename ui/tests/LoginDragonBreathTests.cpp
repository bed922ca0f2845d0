// The login backdrop's breath on the fake clock: the pauses between breaths,
// the spot of the 3D scene behind an interface element that it aims at, and
// the references whose lack switches it off or only skips a breath.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "ui/LoginDragonBreath.h"
#include "ui/tests/UiFixture.h"
#include "world/Projectile.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using QELT::UI::LoginDragonBreath;
using QELT::World::Projectile;

constexpr double Frame = 0.05;
const float Tan30 = std::tan(30.0f * 3.14159265f / 180.0f);

class LoginDragonBreathTest : public QELT::UI::Testing::UiFixture {
protected:
    engine::Object* canvas = nullptr;
    engine::Camera* camera = nullptr;
    engine::Object* muzzle = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        engine::GlobalRandom::InitState(2001);
        engine::Resources::RegisterTemplate("Test/Breath", [](engine::Object& root) {
            Projectile* shot = root.AddComponent<Projectile>();
            shot->speed = 10.0f;
        });
        engine::Resources::RegisterTemplate("Test/NotAShot", [](engine::Object&) {});
        canvas = MakeCanvas("LoginCanvas");
        // The stage camera 10 units above the sea, looking straight down; its up is +z.
        engine::Object* eye = engine::Object::Create("StageCamera");
        eye->SetPosition({0, 10, 0});
        eye->SetEulerAngles({90, 0, 0});
        camera = eye->AddComponent<engine::Camera>();
        muzzle = engine::Object::Create("Jaw");
        muzzle->SetPosition({-20, 6, 3});
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        Projectile::ResetForTests();
        engine::Resources::ResetForTests();
        engine::Time::SetTimeScale(1.0f);
        UiFixture::TearDown();
    }

    // An element of the login canvas whose pivot sits at the anchor point (0..1 of the screen).
    engine::Object* Element(Vector2 anchor) {
        engine::Object* o = engine::ui::CreateUiObject("Logo", canvas);
        auto* rect = engine::ui::RectTransform::Of(*o);
        rect->SetPlacement(anchor, anchor, {0, 0}, {120, 40});
        return o;
    }

    // The component built as a scene builds it: references set before it is enabled.
    LoginDragonBreath* Make(engine::Object* element, const char* templ = "Test/Breath", bool withMuzzle = true,
                            bool withCamera = true, const std::function<void(LoginDragonBreath&)>& setup = {}) {
        engine::Object* o = engine::Object::Create("Dragon");
        o->SetActive(false);
        auto* breath = o->AddComponent<LoginDragonBreath>();
        if (templ) breath->projectilePrefab = engine::Resources::LoadTemplate(templ);
        if (withMuzzle) breath->muzzle = muzzle;
        breath->breathTargetUi = element;
        if (withCamera) breath->stageCamera = camera;
        if (setup) setup(*breath);
        o->SetActive(true);
        return breath;
    }

    // Runs the frames until the given game time has passed; the game time of every breath.
    std::vector<float> Run(LoginDragonBreath* breath, float gameSeconds) {
        std::vector<float> at;
        const float end = engine::Time::ScaledTime() + gameSeconds;
        int seen = breath->BreathCount();
        while (engine::Time::ScaledTime() < end) {
            eng.Step(Frame);
            if (breath->BreathCount() != seen) {
                seen = breath->BreathCount();
                at.push_back(engine::Time::ScaledTime());
            }
        }
        return at;
    }

    static std::vector<Projectile*> Shots() { return engine::FindObjectsOfType<Projectile>(); }
};

void ExpectNear(Vector3 expected, Vector3 actual, float tolerance = 1e-3f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST_F(LoginDragonBreathTest, BreathsComeAtRandomPausesWithinTheRangeOfGameTime) {
    eng.Step(Frame);
    const float enabledAt = engine::Time::ScaledTime();
    LoginDragonBreath* breath = Make(Element({0.5f, 0.5f}));
    std::vector<float> at = Run(breath, 200.0f);
    ASSERT_GE(at.size(), 20u);
    std::vector<float> pauses{at[0] - enabledAt};
    for (size_t i = 1; i < at.size(); ++i) pauses.push_back(at[i] - at[i - 1]);
    float shortest = 100.0f, longest = 0.0f;
    for (float p : pauses) {
        EXPECT_GE(p, 4.0f - 1e-3f);
        EXPECT_LE(p, 9.0f + Frame + 1e-3f);
        shortest = std::fmin(shortest, p);
        longest = std::fmax(longest, p);
    }
    // Drawn over the whole range, not one fixed pause.
    EXPECT_LT(shortest, 5.5f);
    EXPECT_GT(longest, 7.5f);
    EXPECT_EQ(static_cast<int>(at.size()), breath->BreathCount());
}

// The pauses are game time: at half speed they take twice as long on the clock;
// a scene's own range is used as given.
TEST_F(LoginDragonBreathTest, PausesFollowTheGameClockAndTheScenesRange) {
    engine::Time::SetTimeScale(0.5f);
    LoginDragonBreath* breath = Make(Element({0.5f, 0.5f}), "Test/Breath", true, true, [](LoginDragonBreath& b) {
        b.minDelay = 1.0f;
        b.maxDelay = 1.5f;
    });
    const float realStart = engine::Time::UnscaledTime();
    std::vector<float> at = Run(breath, 30.0f);
    ASSERT_GE(at.size(), 19u);
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 1.0f - 1e-3f);
        EXPECT_LE(at[i] - at[i - 1], 1.5f + Frame + 1e-3f);
    }
    EXPECT_NEAR(engine::Time::UnscaledTime() - realStart, 60.0f, 0.2f);
}

// Where the line of sight through the element meets the plane, worked out from
// the camera's pose: 10 units up, looking down, a 60 degree vertical field on
// a 16:9 screen.
TEST_F(LoginDragonBreathTest, AimsAtTheSpotBehindTheElement) {
    const struct {
        Vector2 anchor;
        Vector3 eyeAngles;
        float planeY;
        Vector3 aim;
    } rows[] = {
        {{0.5f, 0.5f}, {90, 0, 0}, 0.0f, {0, 0, 0}},
        {{0.5f, 1.0f}, {90, 0, 0}, 0.0f, {0, 0, 10 * Tan30}},
        {{1.0f, 0.5f}, {90, 0, 0}, 0.0f, {10 * Tan30 * 16 / 9, 0, 0}},
        {{0.5f, 1.0f}, {90, 0, 0}, 2.0f, {0, 2, 8 * Tan30}},
        // Looking level, the bottom edge of the screen sees the sea 30 degrees down.
        {{0.5f, 0.0f}, {0, 0, 0}, 0.0f, {0, 0, 10 / Tan30}},
    };
    for (const auto& row : rows) {
        camera->GetObject().SetEulerAngles(row.eyeAngles);
        LoginDragonBreath* breath = Make(Element(row.anchor));
        breath->aimJitter = 0.0f;
        breath->targetPlaneY = row.planeY;
        eng.Step(Frame);  // the canvas lays the element out
        ASSERT_TRUE(breath->Breathe());
        std::vector<Projectile*> shots = Shots();
        ASSERT_EQ(shots.size(), 1u);
        ExpectNear(row.aim, shots[0]->AimPosition());
        ExpectNear(muzzle->Position(), shots[0]->GetObject().Position());
        ExpectNear((row.aim - muzzle->Position()).Normalized(), shots[0]->GetObject().Forward());
        EXPECT_TRUE(shots[0]->IsInitialized());
        EXPECT_EQ(shots[0]->Target(), nullptr);
        engine::Destroy(&breath->GetObject());
        engine::Destroy(&shots[0]->GetObject());
        eng.Step(Frame);
        Projectile::ResetForTests();
    }
}

// The scatter keeps the aim within aimJitter of the spot, and moves it.
TEST_F(LoginDragonBreathTest, ScatterStaysWithinTheJitterRadius) {
    LoginDragonBreath* breath = Make(Element({0.5f, 0.5f}));
    breath->aimJitter = 0.6f;
    eng.Step(Frame);
    std::vector<Vector3> aims;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(breath->Breathe());
        Projectile* newest = nullptr;
        for (Projectile* shot : Shots())
            if (shot->IsInitialized()) newest = shot;
        ASSERT_NE(newest, nullptr);
        aims.push_back(newest->AimPosition());
        newest->ReturnToPool();
    }
    float farthest = 0.0f;
    for (Vector3 a : aims) farthest = std::fmax(farthest, a.Magnitude());
    EXPECT_LE(farthest, 0.6f + 1e-4f);
    EXPECT_GT(farthest, 0.2f);
    // One pooled shot served every breath.
    EXPECT_EQ(engine::FindObjectsOfType<Projectile>(true).size(), 1u);
}

// Missing references: the component says so and switches itself off at once.
TEST_F(LoginDragonBreathTest, WithoutTemplateMuzzleOrElementItSwitchesItselfOff) {
    const struct {
        const char* templ;
        bool muzzle;
        bool element;
    } rows[] = {{nullptr, true, true}, {"Test/Breath", false, true}, {"Test/Breath", true, false}};
    for (const auto& row : rows) {
        log.Clear();
        LoginDragonBreath* breath = Make(row.element ? Element({0.5f, 0.5f}) : nullptr, row.templ, row.muzzle);
        EXPECT_FALSE(breath->Enabled());
        EXPECT_TRUE(log.Contains("[LoginDragonBreath] ")) << log.AllText();
        Run(breath, 20.0f);
        EXPECT_EQ(breath->BreathCount(), 0);
        EXPECT_TRUE(Shots().empty());
    }
}

// A template without a projectile is found out at the first breath, which switches the component off.
TEST_F(LoginDragonBreathTest, ATemplateWithoutAProjectileSwitchesItOffAtTheFirstBreath) {
    LoginDragonBreath* breath = Make(Element({0.5f, 0.5f}), "Test/NotAShot");
    EXPECT_TRUE(breath->Enabled());
    Run(breath, 10.0f);
    EXPECT_FALSE(breath->Enabled());
    EXPECT_TRUE(log.Contains("[LoginDragonBreath] ")) << log.AllText();
    EXPECT_EQ(breath->BreathCount(), 0);
    EXPECT_EQ(engine::FindFirstObjectOfType<LoginDragonBreath>(), breath);
    // The object made from the template is not left behind.
    eng.Step(Frame);
    EXPECT_EQ(engine::FindObject("NotAShot"), nullptr);
}

// No camera, a line of sight that misses the plane, or a spot on the muzzle skip
// the breath; the pauses go on and the next breath comes once the scene allows it.
TEST_F(LoginDragonBreathTest, ABreathThatCannotAimIsSkippedAndTheLoopGoesOn) {
    enum class Fault { NoCamera, LookingUp, PlaneBehind, SpotOnMuzzle };
    for (Fault fault : {Fault::NoCamera, Fault::LookingUp, Fault::PlaneBehind, Fault::SpotOnMuzzle}) {
        SCOPED_TRACE(static_cast<int>(fault));
        camera->GetObject().SetEulerAngles({90, 0, 0});
        camera->GetObject().SetTag("Untagged");
        muzzle->SetPosition({-20, 6, 3});
        LoginDragonBreath* breath = Make(Element({0.5f, 0.5f}), "Test/Breath", true, fault != Fault::NoCamera);
        breath->aimJitter = 0.0f;
        if (fault == Fault::LookingUp) camera->GetObject().SetEulerAngles({-30, 0, 0});
        if (fault == Fault::PlaneBehind) breath->targetPlaneY = 20.0f;
        if (fault == Fault::SpotOnMuzzle) muzzle->SetPosition({0, 0, 0});
        Run(breath, 20.0f);
        EXPECT_EQ(breath->BreathCount(), 0);
        EXPECT_TRUE(breath->Enabled());
        EXPECT_TRUE(Shots().empty());

        // Put right: the camera is the main one, looks down, the plane is the sea, the muzzle apart.
        camera->GetObject().SetTag("MainCamera");
        camera->GetObject().SetEulerAngles({90, 0, 0});
        breath->targetPlaneY = 0.0f;
        muzzle->SetPosition({-20, 6, 3});
        EXPECT_FALSE(Run(breath, 9.5f).empty());
        engine::Destroy(&breath->GetObject());
        for (Projectile* shot : Shots()) engine::Destroy(&shot->GetObject());
        eng.Step(Frame);
        Projectile::ResetForTests();
    }
}

// Switched off and on again, it keeps one schedule: never two breaths for one pause.
TEST_F(LoginDragonBreathTest, EnablingAgainStartsOneNewPause) {
    LoginDragonBreath* breath = Make(Element({0.5f, 0.5f}));
    Run(breath, 3.0f);
    breath->SetEnabled(false);
    Run(breath, 20.0f);
    EXPECT_EQ(breath->BreathCount(), 0);
    breath->SetEnabled(true);
    breath->SetEnabled(false);
    breath->SetEnabled(true);
    const float on = engine::Time::ScaledTime();
    std::vector<float> at = Run(breath, 40.0f);
    ASSERT_FALSE(at.empty());
    EXPECT_GE(at[0] - on, 4.0f - 1e-3f);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 4.0f - 1e-3f);
}

}  // namespace
