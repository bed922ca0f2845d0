// The haven stations on the fake clock: the pad's fade and dial, its radius and
// click disc, the flat label under the ring, the portal following the timed
// event with its hum, and the bank's coin flight to its deposit target. The
// stations are the program's map props where a prop is at hand.
#include <gtest/gtest.h>

#include <cmath>

#include "content/MapTemplates.h"
#include "content/StationTemplates.h"
#include "content/TemplateList.h"
#include "effects/BankDepositView.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/SpriteRenderer.h"
#include "guidance/TutorialAnchor.h"
#include "input/EntityPickService.h"
#include "input/audio/Sfx.h"
#include "input/interaction/HavenPadView.h"
#include "input/interaction/HavenStation.h"
#include "input/settings/SettingsData.h"
#include "state/TimedEventCatalog.h"
#include "state/TimedEventClientState.h"

namespace {

using engine::Vector3;
using QELT::Interaction::HavenPadView;

// Builds stations in a test engine, steps the clock and reads back colours, scales, colliders,
// loop handles and flying coins. Pad wires up a bare pad by hand for the fade, dial and size
// tests, while Station instantiates a map prop at (10, 0, 20), so expected world positions carry
// that offset. Settings, registered resources and the timed-event status are static, so the
// fixture puts them back around each test.
class StationTest : public ::testing::Test {
protected:
    engine::TestEngine eng;

    void SetUp() override {
        QELT::Settings::SettingsData::ResetForTests();
        QELT::Network::TimedEventClientState::ApplyStatus(false, "");
    }
    void TearDown() override {
        // Objects go first, so that no live portal is left to react when the status is reset
        // below.
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::Network::TimedEventClientState::ApplyStatus(false, "");
        QELT::Settings::SettingsData::ResetForTests();
    }
    HavenPadView* Pad(float fadeSeconds) {
        engine::Object* o = engine::Object::Create("Pad");
        auto* pad = o->AddComponent<HavenPadView>();
        pad->pad = engine::Object::Create("Ring", o)->AddComponent<engine::SpriteRenderer>();
        pad->dial = engine::Object::Create("Dial", o)->AddComponent<engine::SpriteRenderer>();
        pad->core = engine::Object::Create("Core", o)->AddComponent<engine::SpriteRenderer>();
        pad->hitbox = engine::Object::Create("Hit", o)->AddComponent<engine::MeshCollider>();
        pad->fadeSeconds = fadeSeconds;
        return pad;
    }
    engine::Object* Station(std::string_view path) {
        // Runs on every call because TearDown clears the resources. Tests that place several
        // stations register repeatedly, so registration has to bear that.
        QELT::Content::RegisterAllTemplates();
        return engine::Instantiate(*engine::Resources::LoadTemplate(path), Vector3{10.0f, 0.0f, 20.0f},
                                   engine::Quaternion::Identity());
    }
};

TEST_F(StationTest, ThePadFadesAtItsRateAndResetsWhenDisabled) {
    struct Case {
        float fadeSeconds;
        double after;
        float level;
    };
    // The level rises by elapsed time over fadeSeconds and stops at 1: 0.125 / 0.25 = 0.5. The
    // last case shows that a fade time of 0 is treated as 0.01 s, since 0.005 / 0.01 = 0.5, which
    // avoids a division by zero.
    const Case cases[] = {{0.25f, 0.125, 0.5f}, {0.25f, 0.25, 1.0f}, {0.25f, 0.5, 1.0f}, {0.0f, 0.005, 0.5f}};
    for (const Case& c : cases) {
        HavenPadView* pad = Pad(c.fadeSeconds);
        // A first frame of no length applies the idle colours without advancing the fade.
        eng.Step(0.0);
        EXPECT_NEAR(pad->pad->GetColor().a, 0.15f, 1e-6f);
        pad->SetLit(true);
        eng.Step(c.after);
        EXPECT_NEAR(pad->Level(), c.level, 1e-4f) << c.fadeSeconds << " after " << c.after;
        // Alpha runs from 0.15 idle to 0.55 fully lit; at level 0.5 it is 0.35.
        EXPECT_NEAR(pad->core->GetColor().a, 0.15f + 0.4f * c.level, 1e-4f);
        EXPECT_NEAR(pad->dial->GetColor().b, 1.0f, 1e-6f);
        // Disabling skips the fade: level, lit flag and idle alpha are back at once, with no step
        // in between.
        pad->SetEnabled(false);
        EXPECT_EQ(pad->Level(), 0.0f);
        EXPECT_FALSE(pad->Lit());
        EXPECT_NEAR(pad->pad->GetColor().a, 0.15f, 1e-6f);
        engine::Destroy(pad->GetObject());
    }
}

TEST_F(StationTest, TheDialTurnsFasterWhenLit) {
    HavenPadView* pad = Pad(0.25f);
    eng.Step(0.0);
    eng.Step(1.0);
    const float idle = pad->dial->GetObject().LocalEulerAngles().z;
    EXPECT_NEAR(idle, 4.0f, 0.01f);
    pad->SetLit(true);
    // The level is brought up to date before the dial turns, so this whole frame already runs at
    // the lit rate of 8 degrees a second, against 4 when idle. It adds 2 degrees and the next
    // second adds 8.
    eng.Step(0.25);  // the fade ends within this frame
    eng.Step(1.0);
    EXPECT_NEAR(pad->dial->GetObject().LocalEulerAngles().z - idle, 0.25f * 8.0f + 8.0f, 0.05f);
}

TEST_F(StationTest, RadiusScalesTheSpritesAndMakesAFullClickDisc) {
    struct Case {
        float radius;
        float ring;
        float core;
    };
    // Sizes grow in proportion to the radius: the ring is radius * 6.4 / 6 and the core a third of
    // the radius, so 12 gives 12.8 and 4.
    for (const Case& c : {Case{6.0f, 6.4f, 2.0f}, Case{12.0f, 12.8f, 4.0f}}) {
        HavenPadView* pad = Pad(0.25f);
        pad->SetRadius(c.radius);
        EXPECT_NEAR(pad->pad->GetObject().LocalScale().x, c.ring, 1e-4f);
        EXPECT_NEAR(pad->dial->GetObject().LocalScale().y, c.ring, 1e-4f);
        EXPECT_NEAR(pad->core->GetObject().LocalScale().x, c.core, 1e-4f);
        const auto& mesh = pad->hitbox->SharedMesh();
        ASSERT_NE(mesh, nullptr);
        // Sixty-four triangles from 66 vertices fit a fan of one centre and 65 rim points, the
        // last closing the circle.
        EXPECT_EQ(mesh->VertexCount(), 66);
        EXPECT_EQ(mesh->Triangles().size(), 64u * 3u);
        // Straight down anywhere inside the radius, the centre included, hits the disc; beyond it nothing.
        for (float x : {0.0f, c.radius * 0.5f, c.radius * 0.95f}) {
            // Rays stop at 0.95 of the radius because the rim is made of straight edges that run
            // slightly inside the true circle.
            engine::RaycastHit hit;
            EXPECT_TRUE(pad->hitbox->Raycast(engine::Ray({x, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), hit, 100.0f)) << x;
        }
        engine::RaycastHit hit;
        EXPECT_FALSE(pad->hitbox->Raycast(engine::Ray({c.radius * 1.05f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), hit,
                                          100.0f));
        engine::Destroy(pad->GetObject());
    }
}

TEST_F(StationTest, StationPropsCarryTheirPadMarkerAndTutorialTarget) {
    struct Case {
        std::string_view path;
        const char* anchor;
    };
    // A null anchor means that the prop must carry no tutorial target at all, not that the check
    // is skipped.
    const Case cases[] = {{QELT::Content::BankStationPropPath, "world.bank"},
                          {QELT::Content::UpgradePlatformPropPath, "world.upgrade_platform"},
                          {QELT::Content::WorkshopPropPath, "world.workshop"},
                          {QELT::Content::RuneShrinePropPath, nullptr},
                          {QELT::Content::SkillTreeStationPropPath, nullptr}};
    for (const Case& c : cases) {
        engine::Object* station = Station(c.path);
        ASSERT_NE(station->GetComponent<QELT::Interaction::HavenStation>(), nullptr) << c.path;
        auto* pad = station->GetComponentInChildren<HavenPadView>(true);
        ASSERT_NE(pad, nullptr) << c.path;
        // 6.4 is the ring size for a radius of 6, the same radius the tutorial anchor reports
        // below.
        EXPECT_NEAR(pad->pad->GetObject().LocalScale().x, 6.4f, 1e-4f) << c.path;
        auto* anchor = station->GetComponent<QELT::Guidance::TutorialWorldAnchor>();
        if (c.anchor) {
            ASSERT_NE(anchor, nullptr) << c.path;
            EXPECT_EQ(anchor->id, c.anchor);
            EXPECT_TRUE(anchor->pulse);
            EXPECT_EQ(anchor->Radius(), 6.0f);
        } else {
            EXPECT_EQ(anchor, nullptr) << c.path;
        }
        engine::Destroy(station);
        eng.Step();
    }
}

TEST_F(StationTest, AClickOnThePadPicksTheStation) {
    engine::Object* cam = engine::Object::Create("Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    cam->SetPosition({10.0f, 40.0f, -20.0f});
    cam->LookAt({10.0f, 0.0f, 20.0f});
    engine::Object* station = Station(QELT::Content::WorkshopPropPath);
    eng.Step();
    // Clears whatever an earlier pick has cached, now that this test's station is in place.
    QELT::Input::EntityPickService::ResetCache();
    // The point lies 4 to the side of the centre and 2 nearer the camera, about 4.5 units out and
    // so within the pad's radius of 6. Projecting it to the screen lets Pick find its own way back
    // to it.
    const Vector3 p = camera->WorldToScreenPoint({14.0f, 0.0f, 18.0f});
    const auto pick = QELT::Input::EntityPickService::Pick(*camera, {p.x, p.y});
    EXPECT_TRUE(pick.Is(QELT::Input::PickKind::Usable));
    // The result must be the station's root, not the child object that holds the collider.
    EXPECT_EQ(pick.UsableRoot, station);
}

TEST_F(StationTest, TheLabelLiesBeyondTheRingAndReadsUprightInTheTiltedCamera) {
    engine::Object* cam = engine::Object::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->SetRotation(engine::Quaternion::Euler(60.0f, 0.0f, 0.0f));
    engine::Object* station = Station(QELT::Content::RuneShrinePropPath);
    eng.Step();
    auto* label = station->GetComponentInChildren<QELT::Interaction::HavenStationLabel>(true);
    ASSERT_NE(label, nullptr);
    const Vector3 at = label->GetObject().Position();
    EXPECT_NEAR(at.x, 10.0f, 1e-4f);
    EXPECT_NEAR(at.y, 0.1f, 1e-4f);
    // The label sits 7.4 units from the centre on the camera's side, just outside the ring.
    EXPECT_NEAR(at.z, 20.0f - 7.4f, 1e-4f);
    // Text lying flat looks squashed by the sine of the camera's tilt. Stretching it by 1 /
    // sin(60°), about 1.155, evens that out.
    EXPECT_NEAR(label->GetObject().LocalScale().y, 1.0f / std::sin(60.0f * engine::Mathf::Deg2Rad), 1e-3f);
}

TEST_F(StationTest, ThePortalFollowsTheTimedEventWithOneHum) {
    engine::Object* portal = Station(QELT::Content::TimedEventPortalPropPath);
    auto* station = portal->GetComponent<QELT::Interaction::TimedEventPortalStation>();
    ASSERT_NE(station, nullptr);
    eng.Step();
    // The station hides its children and not the root it sits on, so the check looks at the direct
    // children.
    const auto childrenShown = [&] {
        for (size_t i = 0; i < portal->ChildCount(); ++i)
            if (portal->GetChild(i)->ActiveSelf()) return true;
        return false;
    };
    EXPECT_FALSE(childrenShown());
    EXPECT_EQ(station->HumLoop(), 0);
    // The pad is hidden at this point, so the search has to include inactive children.
    auto* pad = portal->GetComponentInChildren<HavenPadView>(true);
    EXPECT_NEAR(pad->GetObject().Position().y, -0.03f, 1e-5f);

    QELT::Network::TimedEventClientState::ApplyStatus(true, std::string(QELT::Network::TimedEventCatalog::QuellVolcano));
    // No step is needed after ApplyStatus: the station shows its children and starts the hum
    // within the call.
    EXPECT_TRUE(childrenShown());
    const int hum = station->HumLoop();
    EXPECT_NE(hum, 0);
    EXPECT_TRUE(QELT::Audio::Sfx::IsLoopPlaying(hum));
    QELT::Network::TimedEventClientState::OnStatusChanged.Raise();  // another status while open
    // A repeated status must keep the running loop; starting another would give a new handle and
    // leave two hums sounding.
    EXPECT_EQ(station->HumLoop(), hum);

    QELT::Network::TimedEventClientState::ApplyStatus(false, "");
    EXPECT_FALSE(childrenShown());
    // The station lets go of its handle at once, while the loop itself goes on fading, which is
    // why the old handle was kept for the check below.
    EXPECT_EQ(station->HumLoop(), 0);
    eng.Step(0.5);  // past the loop's fade-out
    EXPECT_FALSE(QELT::Audio::Sfx::IsLoopPlaying(hum));
}

TEST_F(StationTest, TheCoinsFlyToTheDepositTargetAndLightTheDial) {
    // The flight is one of the extra effects, so it must be switched on here whatever the default
    // is.
    QELT::Settings::SettingsData::SetExtraVfxEnabled(true);
    engine::Object* bankObject = Station(QELT::Content::BankStationPropPath);
    auto* bank = bankObject->GetComponent<QELT::Interaction::BankStation>();
    // The bank's own vault dial lights up with the coins.
    auto* dial = bankObject->GetComponentInChildren<QELT::Effects::BankDialSpin>(false);
    ASSERT_NE(dial, nullptr);
    engine::Object* vault = engine::Object::Create("Vault", bankObject);
    vault->SetPosition({12.0f, 1.0f, 25.0f});
    bank->depositTarget = vault;
    engine::Object* ship = engine::Object::Create("Ship");
    ship->SetPosition({0.0f, 0.0f, 0.0f});
    eng.Step();
    bank->PlayDeposit(ship);
    // The station itself stands at z = 20, so 25 shows that the coins head for the deposit target.
    EXPECT_EQ(bank->LastTo().z, 25.0f);
    auto* flight = engine::FindFirstObjectOfType<QELT::Effects::BankDepositView>();
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->Coins().size(), 15u);
    eng.StepFrames(132, 1.0 / 60.0);  // 2.2 s: every coin has landed
    EXPECT_GT(dial->AppliedGlow(), 0.5f);
    // 192 frames make 3.2 s in all. The view removes itself when the flight ends, so the later
    // null check can only mean that no new one was made.
    eng.StepFrames(60, 1.0 / 60.0);  // past the flight's 2.91 s
    EXPECT_EQ(engine::FindFirstObjectOfType<QELT::Effects::BankDepositView>(), nullptr);

    // Without the extra effects nothing flies.
    QELT::Settings::SettingsData::SetExtraVfxEnabled(false);
    bank->PlayDeposit(ship);
    EXPECT_EQ(engine::FindFirstObjectOfType<QELT::Effects::BankDepositView>(), nullptr);
}

}  // namespace
