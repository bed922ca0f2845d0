// The status widgets: the ping and loss line with its loss colours, the frame
// rate and its 10-second average, the diagnostics overlay made once and kept
// across scene loads, the administrator toggles that follow only the server's
// state, and the camera-lock compass's arrow.
#include <string>

#include "content/GameplayCamera.h"
#include "content/GameplayHudTemplate.h"
#include "engine/render/Camera.h"
#include "hud/CameraLockIndicator.h"
#include "hud/DiagnosticsOverlay.h"
#include "hud/StatusWidgets.h"
#include "hud/tests/HudTestSupport.h"
#include "input/CameraController.h"

namespace {

using namespace hudtest;
using QELT::Hud::AdminCheatToggleButton;
using QELT::Hud::CameraLockIndicator;
using QELT::Hud::DiagnosticsOverlay;
using QELT::Hud::FPSDisplay;
using QELT::Hud::NetworkInfoUI;
using QELT::State::AdminCheatClientState;

// Compose is static and needs no HUD. A ping or loss of -1 reads as two dashes, each independently
// of the other. Loss is plain at 0, takes the first colour at 1 to 4 and the second from 5 up; the
// rows with 4 and 5 pin that border.
TEST(NetworkInfoText, PingAndLossAsThePlayerReadsThem) {
    struct Case {
        std::int32_t ping, loss;
        const char* text;
    };
    const Case cases[] = {
        {-1, -1, "Ping: --  Loss: --"},
        {42, 0, "Ping: 42ms  Loss: 0%"},
        {42, 1, "Ping: 42ms  Loss: <color=#EBC773>1%</color>"},
        {250, 4, "Ping: 250ms  Loss: <color=#EBC773>4%</color>"},
        {0, 5, "Ping: 0ms  Loss: <color=#E27A5E>5%</color>"},
        {-1, 60, "Ping: --  Loss: <color=#E27A5E>60%</color>"},
    };
    for (const Case& c : cases) EXPECT_EQ(NetworkInfoUI::Compose("Ping", "Loss", c.ping, c.loss), c.text);
}

TEST(FrameRate, TheRateOfAFrameIsTheNearestWholeNumberWithHalvesToEven) {
    struct Case {
        float dt;
        std::int32_t rate;
    };
    // Zero and negative frame times give 0 instead of a division. 0.016 s is 62.5 frames per
    // second and rounds down to the even 62, while 61.5 rounds up to the same 62, so neither
    // truncation nor rounding halves up would pass. 0.4 s is 2.5 and gives 2.
    for (const Case& c : {Case{0.0f, 0}, Case{-0.01f, 0}, Case{1.0f / 60.0f, 60}, Case{0.016f, 62},
                          Case{1.0f / 61.5f, 62}, Case{0.4f, 2}}) {
        EXPECT_EQ(FPSDisplay::RateOf(c.dt), c.rate) << c.dt;
    }
}

// Runs on a bare engine without the HUD, with two empty scenes to load between.
class OverlayTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Localisation& loc = engine::Localisation::Instance();

    void SetUp() override {
        loc.Clear();
        engine::SceneManager::RegisterScene("A", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("B", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("A");
        // A step of zero seconds lets the scene load take effect without moving the clock.
        eng.Step(0.0);
    }
    // Objects and registered templates outlive a single test, so both are cleared; otherwise the
    // missing-template check below could find a template left by an earlier test.
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
};

TEST_F(OverlayTest, OneOverlayIsMadeAndOutlivesASceneLoad) {
    // This call has to come before the templates are registered. It must log the missing resource
    // and leave no instance, and the failure must not stick, since the next Bootstrap succeeds.
    DiagnosticsOverlay::Bootstrap();
    EXPECT_EQ(DiagnosticsOverlay::Instance(), nullptr);
    EXPECT_NE(log.AllText().find("[DiagnosticsOverlay] Missing resource 'UI/DiagnosticsOverlay'"), std::string::npos);

    QELT::Content::RegisterGameplayHudTemplates();
    DiagnosticsOverlay::Bootstrap();
    DiagnosticsOverlay* overlay = DiagnosticsOverlay::Instance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetObject().Name(), "DiagnosticsOverlay");
    EXPECT_EQ(overlay->GetObject().Parent()->Name(), "DiagnosticsCanvas");
    EXPECT_EQ(overlay->GetObject().Parent()->GetComponent<engine::ui::Canvas>()->SortingOrder(), 600);
    DiagnosticsOverlay::Bootstrap();
    // Inactive overlays are counted too, so a hidden duplicate would fail here.
    EXPECT_EQ(engine::FindObjectsOfType<DiagnosticsOverlay>(true).size(), 1u);

    engine::SceneManager::LoadScene("B");
    eng.Step();
    // Comparing pointers shows that the same overlay survived the load, not that a new one was
    // made in its place.
    EXPECT_EQ(DiagnosticsOverlay::Instance(), overlay);
    // A second overlay that wakes removes itself.
    engine::Instantiate(*engine::Resources::LoadTemplate(DiagnosticsOverlay::ResourcePath));
    // The step gives the second copy time to wake and be removed; the first must stay the
    // instance.
    eng.Step();
    EXPECT_EQ(engine::FindObjectsOfType<DiagnosticsOverlay>(true).size(), 1u);
    EXPECT_EQ(DiagnosticsOverlay::Instance(), overlay);

    // Its frame-rate read-out: the text every half second, the average over the window.
    FPSDisplay* fps = overlay->GetComponent<FPSDisplay>();
    ASSERT_NE(fps, nullptr);
    // Half a second at 60 frames per second is followed by about one second at 30. The last text
    // refresh falls in the slow stretch and reads 30, while the average still holds both: 61
    // frames in about 1.53 s is near 40, hence the loose bounds of 30 and 60.
    eng.StepFrames(30, 1.0 / 60.0);
    eng.StepFrames(31, 1.0 / 30.0);
    EXPECT_EQ(fps->fpsText->GetText(), engine::Format("FPS: 30 ({0} avg)", fps->AverageFps()));
    EXPECT_GT(fps->AverageFps(), 30);
    EXPECT_LT(fps->AverageFps(), 60);
}

class AdminToggleTest : public HudTest {};

TEST_F(AdminToggleTest, TheTogglesShowForAdministratorsAndChangeOnlyOnTheServersState) {
    std::vector<AdminCheatToggleButton*> toggles;
    // The toggles start inactive, so the search must include inactive objects to find them.
    for (auto* t : hud->GetObject().GetComponentsInChildren<AdminCheatToggleButton>(true)) toggles.push_back(t);
    ASSERT_EQ(toggles.size(), 5u);
    for (auto* t : toggles) EXPECT_FALSE(t->GetObject().ActiveSelf());

    // A mask of 0 still makes the toggles appear: having received a state is what shows them, and
    // the bits only say which cheats are on.
    AdminCheatClientState::Apply(0);
    ui.Frame();
    AdminCheatToggleButton* damage = toggles[1];
    // The index relies on the order of the toggles in the HUD; this check stops the test if that
    // order changes.
    ASSERT_EQ(damage->cheat, QELT::Network::AdminCheat::Damage);
    ASSERT_TRUE(damage->GetObject().ActiveSelf());
    ASSERT_NE(damage->Icon(), nullptr);
    EXPECT_EQ(damage->Icon()->GetColor(), damage->offColor);

    ui.Click(damage->GetObject());
    ASSERT_EQ(Sent(PacketType::AdminCheatToggle), 1u);
    EXPECT_EQ(recorder.Last<Packets::AdminCheatToggle>(), (Packets::AdminCheatToggle{QELT::Network::AdminCheat::Damage, 1}));
    EXPECT_EQ(damage->Icon()->GetColor(), damage->offColor) << "not before the server's answer";

    // Bit 1 stands for the damage cheat. The colour is read without running a frame, so the toggle
    // has to react within Apply itself.
    AdminCheatClientState::Apply(1u << 1);
    EXPECT_EQ(damage->Icon()->GetColor(), damage->onColor);
    ui.Click(damage->GetObject());
    // The click asks for the opposite of the state the server last confirmed, so the toggle now
    // sends 0 where it sent 1 before.
    EXPECT_EQ(recorder.Last<Packets::AdminCheatToggle>().Enable, 0);

    AdminCheatClientState::Reset();
    for (auto* t : toggles) EXPECT_FALSE(t->GetObject().ActiveSelf());
}

// Adds the gameplay camera and an own ship to the HUD, with the camera locked to that ship before
// each test begins.
class CompassTest : public HudTest {
protected:
    QELT::Input::CameraController* camera = nullptr;
    CameraLockIndicator* compass = nullptr;
    engine::Object* ship = nullptr;

    void SetUp() override {
        HudTest::SetUp();
        if (HasFatalFailure()) return;
        camera = QELT::Content::BuildGameplayCamera();  // the program's camera
        NetworkShipController* own = Spawn();
        ASSERT_NE(own, nullptr);
        ship = &own->GetObject();
        // The frame between spawning and locking gives the camera a chance to pick up the ship;
        // the assertion on ShipTransform confirms it did before anything depends on it.
        ui.Frame();
        camera->SetLockedToShip(true);
        ASSERT_EQ(camera->ShipTransform(), ship);
        compass = hud->GetObject().GetComponentInChildren<CameraLockIndicator>(true);
        ASSERT_NE(compass, nullptr);
        ui.Frame();
    }
    engine::Vector2 Arrow() const { return compass->arrow->AnchoredPosition(); }
    float ArrowAngle() const { return compass->arrow->GetObject().LocalEulerAngles().z; }
};

TEST_F(CompassTest, LockedTheArrowSitsAtTheCentreFreeItPointsAtAShipOffScreen) {
    // The reach of the arrow is half the width of the ring, read from the layout so that the test
    // survives a change of size.
    const float radius = compass->viewRing->GetRect().width * 0.5f;
    ASSERT_GT(radius, 0.0f);
    ASSERT_TRUE(camera->IsLockedToShip());
    // Frames are run before the arrow is read so that it has time to settle; the tolerance allows
    // a small remainder.
    eng.StepFrames(60);
    EXPECT_NEAR(Arrow().x, 0.0f, 0.06f);
    EXPECT_NEAR(Arrow().y, 0.0f, 0.06f);
    EXPECT_TRUE(compass->LastLocked());

    // Free the camera and put the ship far to the right of the view.
    ui.Click(compass->GetObject());
    EXPECT_FALSE(camera->IsLockedToShip());
    // The camera is already free at this point, so it does not follow the ship and the ship ends
    // up off screen.
    ship->SetPosition({500.0f, 0.0f, 0.0f});
    eng.StepFrames(90);
    EXPECT_FALSE(compass->LastLocked());
    EXPECT_NEAR(Arrow().x, radius, 0.1f);
    EXPECT_NEAR(Arrow().y, 0.0f, 0.1f);
    // An arrow to the right is a turn of -90 degrees. DeltaAngle compares around the circle, so an
    // angle stored as 270 passes as well.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(ArrowAngle(), -90.0f), 0.0f, 0.2f);

    struct Case {
        engine::Vector3 viewport;
        float x, y;
        bool clamped;
    };
    // Viewport coordinates run from 0 to 1, and the offset is the distance from the middle times
    // two: 0.75 gives 0.5. 2.0 would give 3 and is cut to 1 with clamped set, and -1.0 in y is cut
    // to -1 in the same way.
    for (const Case& c : {Case{{0.5f, 0.5f, 1}, 0, 0, false}, Case{{0.75f, 0.5f, 1}, 0.5f, 0, false},
                          Case{{2.0f, 0.5f, 1}, 1, 0, true}, Case{{0.5f, -1.0f, 1}, 0, -1, true}}) {
        bool clamped = false;
        const engine::Vector2 o = CameraLockIndicator::TargetOffset(c.viewport, clamped);
        EXPECT_NEAR(o.x, c.x, 1e-5f);
        EXPECT_NEAR(o.y, c.y, 1e-5f);
        EXPECT_EQ(clamped, c.clamped);
    }
}

}  // namespace
