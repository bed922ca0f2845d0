// The gameplay camera on the fake clock: the zoom table, locked and free mode
// with their changes, the pan law, the map clamp, focusing on a point, and a
// cut-scene entered and left while the ground decals keep the gameplay view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/GameplayCamera.h"
#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraPipelineData.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "hud/ChatController.h"
#include "input/CameraController.h"
#include "input/FlatWorldDecal.h"
#include "input/GameplayView.h"
#include "input/KeybindManager.h"
#include "input/settings/SettingsData.h"
#include "maps/MapTileLoader.h"
#include "world/GroundSpriteDecal.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipController.h"

namespace {

using engine::Key;
using engine::Vector2;
using engine::Vector3;
using QELT::Input::CameraController;
using QELT::Input::GameplayView;
using QELT::Settings::SettingsData;

// At a tenth of a second a speed per second shows up as a tenth in the focus: a pan of 32 units
// per second moves it 3.2 in one step.
constexpr float Frame = 0.1f;  // seconds per stepped frame

// Compares axis by axis, not by distance, and does not stop the test, so one bad position reports
// every axis that is off. A tolerance of 0 demands equal values.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The controller and camera pointers stay null until MakeCamera runs, so a test can first lay out
// maps, key bindings or ships for the first frame to find. The engine owns the objects; the
// pointers held here go stale once DestroyAllObjects has run.
class CameraControllerTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    CameraController* controller = nullptr;
    engine::Camera* camera = nullptr;
    QELT::World::NetworkEntityManager* entities = nullptr;

    // Settings and the frozen view are static and outlive a test, so they are reset here as well
    // as in TearDown.
    void SetUp() override {
        SettingsData::ResetForTests();
        GameplayView::ResetOnPlay();
        MakeEntities();
    }
    // As in the gameplay scene, the entity manager is there before the camera's first frame.
    void MakeEntities() {
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        // The spawns build their ships from this template, so it is set before a test asks for
        // one.
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
    }
    // Objects go first, because destroying a camera can itself change the static view; the resets
    // after it then have the last word.
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        SettingsData::ResetForTests();
        GameplayView::ResetOnPlay();
    }

    // The program's camera object, through its first frame.
    void MakeCamera() {
        // The step is part of the setup: the search for an existing ship and the first reading of
        // the zoom preference happen in it. A ship spawned before this call is found but not
        // locked to, while one spawned after it locks the camera.
        controller = QELT::Content::BuildGameplayCamera();
        camera = controller->GetComponent<engine::Camera>();
        eng.Step(Frame);
    }
    // The own ship as the server's spawn makes it, through the entity manager.
    QELT::World::NetworkShipController* SpawnOwnShip(Vector3 at) {
        entities->SpawnLocalPlayer(42, at);
        return entities->LocalPlayer();
    }
    // Without this component the scripted pan keys have no effect on the camera.
    void Keys() { engine::Object::Create("KeyBindings")->AddComponent<QELT::Input::KeybindManager>(); }
    // The ground point in the centre of the view, not the point below the camera. At 45 degrees
    // the camera stands as far south of it as it is high: a focus at z = 60 from height 36.6 puts
    // the camera at z = 23.4.
    Vector3 Focus() const { return controller->GetGroundFocus(); }
};

// --- zoom ---------------------------------------------------------------------------------------

TEST_F(CameraControllerTest, ZoomLevelsFollowTheGeometricTable) {
    // Levels are stored from 1 and steps count from 0, so level 10 is step 9. The last two
    // multipliers differ just for a level below 1, which the camera reads as unset and the static
    // function clamps to level 1.
    struct Row {
        int storedLevel;
        float cameraMultiplier;  // what the camera applies from the preference
        float halfHeight;        // its orthographic size
        float atLevel;           // ZoomMultiplierAtLevel of the same number
    };
    // Neighbouring levels differ by a constant factor of about 0.959: 3.05 becomes 2.9248 at level
    // 2, 2.0913 after nine steps and 1.375 after nineteen. The half height is the multiplier times
    // 7.82, so level 1 gives 3.05 * 7.82 = 23.851. Level 25 clamps to level 20.
    const std::vector<Row> rows = {
        {0, 2.0913f, 16.354f, 3.05f},  // unset: the level-10 default in the camera, level 1 for the nameplates
        {-4, 2.0913f, 16.354f, 3.05f},
        {1, 3.05f, 23.851f, 3.05f},  // the farthest view
        {2, 2.9248f, 22.872f, 2.9248f},
        {10, 2.0913f, 16.354f, 2.0913f},
        {20, 1.375f, 10.7525f, 1.375f},  // the closest
        {25, 1.375f, 10.7525f, 1.375f},
    };
    MakeCamera();
    // One camera goes through the rows in turn, so a value left over from the previous level would
    // fail the next row.
    for (const Row& row : rows) {
        const std::string what = "stored level " + std::to_string(row.storedLevel);
        SettingsData::SetCameraZoomLevel(row.storedLevel);
        eng.Step(Frame);  // read again every frame
        EXPECT_NEAR(controller->ZoomMultiplier(), row.cameraMultiplier, 5e-4f) << what;
        // The tolerance is ten times wider than for the multiplier, since the factor 7.82 enlarges
        // its rounding too.
        EXPECT_NEAR(camera->OrthographicSize(), row.halfHeight, 5e-3f) << what;
        EXPECT_NEAR(CameraController::ZoomMultiplierAtLevel(row.storedLevel), row.atLevel, 5e-4f) << what;
    }
    // Steps outside the range clamp to the extremes.
    EXPECT_FLOAT_EQ(CameraController::ZoomMultiplierFromStep(-3), CameraController::maxZoom);
    // Step 40 clamps to step 19, the one that level 20 stands for.
    EXPECT_NEAR(CameraController::ZoomMultiplierFromStep(40), CameraController::minZoom, 1e-6f);
}

// Checks the state after the first frame with no preference stored and no ship in the scene:
// default zoom, free mode.
TEST_F(CameraControllerTest, TheSceneCameraWakesOrthographicWithTheSquashOfItsAngle) {
    MakeCamera();
    EXPECT_EQ(engine::Camera::Main(), camera);
    EXPECT_TRUE(camera->GetObject().CompareTag("MainCamera"));
    EXPECT_NE(controller->GetComponent<engine::CameraPipelineData>(), nullptr);
    EXPECT_TRUE(camera->Orthographic());
    // An orthographic view may begin behind the camera's own position, hence the negative
    // distance. A perspective view cannot, so a cut-scene has to change this value and restore it.
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), -25.0f);
    // This is sin 45, the share of its north-south length that a flat shape on the sea keeps on
    // the screen. Ground decals stretch by the inverse, 1.41421, to make up for it.
    EXPECT_NEAR(engine::Shader::GetGlobalFloat("_GroundViewSquash"), 0.70711f, 1e-4f);
    EXPECT_EQ(controller->currentZoomStep, 9);
    EXPECT_FALSE(controller->IsLockedToShip());
    // 45 degrees of depression, looking north.
    ExpectNear(camera->Forward(), {0.0f, -0.70711f, 0.70711f}, 1e-4f, "forward");
}

// Height alone would shift the view. Going from 12 * 2.0913 = 25.1 to 12 * 3.05 = 36.6 raises the
// camera by 11.5, and at 45 degrees its focus would slide 11.5 north, from 60 to 71.5 and off the
// map. The clamp has to run after the height change in the same frame to bring it back to 60.
TEST_F(CameraControllerTest, AZoomChangeInFreeModeMovesTheHeightAndReclampsInTheSameFrame) {
    engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>()->LoadMapTile(8);  // 240 x 120
    MakeCamera();
    controller->FocusOnWorldPoint(0.0f, 60.0f);  // on the northern edge
    SettingsData::SetCameraZoomLevel(1);
    eng.Step(Frame);
    EXPECT_NEAR(camera->GetObject().Position().y, 12.0f * 3.05f, 1e-3f);
    ExpectNear(Focus(), {0.0f, 0.0f, 60.0f}, 1e-3f, "the view stays on the edge at the new height");
}

// --- locked and free ----------------------------------------------------------------------------

TEST_F(CameraControllerTest, TheOwnShipsSpawnLocksTheCameraAndFollowingIsRigid) {
    // The camera has to exist before the spawn, because here the spawn itself sets the lock; the
    // checks below pass before another frame runs.
    MakeCamera();
    QELT::World::NetworkShipController* own = SpawnOwnShip({30.0f, 0.0f, -8.0f});
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(controller->IsLockedToShip());
    EXPECT_EQ(controller->ShipTransform(), &own->GetObject());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "🔒 Kamera zablokowana na statku gracza")) << log.AllText();
    eng.Step(Frame);
    ExpectNear(Focus(), {30.0f, 0.0f, -8.0f}, 1e-4f, "centred on the ship");
    // The ship is moved by hand, so the next frame must show the whole offset. A smoothed camera
    // would still lag behind at this tight tolerance.
    own->GetObject().SetPosition({31.5f, 0.0f, -5.0f});
    eng.Step(Frame);
    ExpectNear(Focus(), {31.5f, 0.0f, -5.0f}, 1e-4f, "no smoothing");
    ExpectNear(camera->Forward(), Vector3{0.0f, -1.0f, 1.0f}.Normalized(), 1e-4f, "looking at the ship");
}

TEST_F(CameraControllerTest, LockKeyPanKeysAndALostShipSwitchTheMode) {
    // The bindings are in place before the first scripted key, as the lock and pan keys are read
    // through them.
    Keys();
    MakeCamera();
    QELT::World::NetworkShipController* own = SpawnOwnShip({10.0f, 0.0f, 10.0f});
    eng.Step(Frame);
    ASSERT_TRUE(controller->IsLockedToShip());

    // The lock key frees the camera where it stands, and locks it again with a snap.
    engine::InputScript::Next().KeyDown(Key::Space);
    eng.Step(Frame);
    EXPECT_FALSE(controller->IsLockedToShip());
    EXPECT_TRUE(log.Contains("🔓 Kamera odblokowana - tryb swobodny"));
    // The key comes up for a frame so that the next key down counts as a new press.
    engine::InputScript::Next().KeyUp(Key::Space);
    eng.Step(Frame);
    // The ship moves 4 units while the camera is free, so a lock without a snap would be seen as a
    // focus still at x = 10.
    own->GetObject().SetPosition({14.0f, 0.0f, 10.0f});
    engine::InputScript::Next().KeyDown(Key::Space);
    eng.Step(Frame);
    EXPECT_TRUE(controller->IsLockedToShip());
    ExpectNear(Focus(), {14.0f, 0.0f, 10.0f}, 1e-4f, "snapped when locked");
    engine::InputScript::Next().KeyUp(Key::Space);
    eng.Step(Frame);

    // A pan key unlocks and moves in the same frame.
    engine::InputScript::Next().KeyDown(Key::D);
    // With no pan speed stored the default of 32 applies, so this frame carries the focus from 14
    // to 17.2. Unlocking without moving would leave it at 14.
    eng.Step(Frame);
    EXPECT_FALSE(controller->IsLockedToShip());
    ExpectNear(Focus(), {14.0f + 32.0f * Frame, 0.0f, 10.0f}, 1e-3f, "moved by one frame of pan");
    engine::InputScript::Next().KeyUp(Key::D);
    eng.Step(Frame);

    // Locked again, then the ship goes: the first frame without it frees the camera.
    controller->SetLockedToShip(true);
    // The lock is taken while the ship still exists, so its loss is noticed by the frame routine
    // and not by SetLockedToShip.
    engine::Destroy(&own->GetObject());
    eng.Step(Frame);
    EXPECT_FALSE(controller->IsLockedToShip());
    // The ship reference reads as null afterwards, so callers must expect null once the ship is
    // gone.
    EXPECT_EQ(controller->ShipTransform(), nullptr);
}

// A lock request with no ship is refused: the mode stays free and a warning is logged, so a caller
// has to read IsLockedToShip to know the result.
TEST_F(CameraControllerTest, LockingWithoutAnyShipWarnsAndStaysFree) {
    MakeCamera();
    controller->SetLockedToShip(true);
    EXPECT_FALSE(controller->IsLockedToShip());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "⚠️ CameraController: Nie można zablokować kamery - nie znaleziono statku gracza!"));
    const Vector3 before = camera->GetObject().Position();
    // Snapping without a ship is allowed and leaves the position exactly as it was.
    controller->SnapToShip();  // nothing to snap to
    ExpectNear(camera->GetObject().Position(), before, 0.0f, "unmoved");
}

// The ship is created before the camera in both cases, so the first-frame search has to find it.
// An own ship known to the entity manager is announced with one line, a plain ShipController with
// the offline line.
TEST_F(CameraControllerTest, TheFirstFrameFindsTheOwnShipOrOfflineAPlainOne) {
    struct Case {
        const char* name;
        bool networked;  // a networked own ship, else a plain ship only
        const char* line;
    };
    for (const Case c : {Case{"networked", true, "✅ CameraController: Znaleziono statek lokalnego gracza - "},
                         Case{"offline", false, "✅ CameraController: Tryb offline - używam ShipController: "}}) {
        engine::Object* ship = nullptr;
        if (c.networked) {
            entities->SpawnLocalPlayer(7, {3.0f, 0.0f, 4.0f});
            ship = &entities->LocalPlayer()->GetObject();
        } else {
            // The entity manager exists in this case too but has no local player, which is what
            // leads to the plain ship.
            ship = engine::Object::Create("Sloop");
            ship->AddComponent<QELT::World::ShipController>();
            ship->SetPosition({3.0f, 0.0f, 4.0f});
        }
        MakeCamera();
        EXPECT_EQ(controller->ShipTransform(), ship) << c.name;
        EXPECT_TRUE(log.Contains(std::string(c.line) + ship->Name())) << c.name << "\n" << log.AllText();
        EXPECT_FALSE(controller->IsLockedToShip()) << c.name << ": found, not locked";
        // Finding a ship leaves the mode alone, so the lock is requested here to show that the
        // found ship can be followed.
        controller->SetLockedToShip(true);
        eng.Step(Frame);
        ExpectNear(Focus(), {3.0f, 0.0f, 4.0f}, 1e-4f, c.name);
        // Both cases share one fixture. The first ship and camera must go, and the log be emptied,
        // or the second case could pass on what the first left behind. The entity manager is
        // destroyed along with them and is made again below.
        engine::Engine::DestroyAllObjects();
        eng.Step(Frame);
        log.Clear();
        MakeEntities();
    }
}

// --- pan ----------------------------------------------------------------------------------------

TEST_F(CameraControllerTest, PanMovesByTheHeldKeysAndTheAxisWithoutNormalising) {
    // Held keys and the external axis are added, clamped per component to -1 to 1, and multiplied
    // by the pan speed. The result is written per second here and scaled by the frame length in
    // the check.
    struct Case {
        const char* name;
        std::vector<Key> held;
        Vector2 axis;
        float panSpeed;  // the preference
        Vector2 move;    // ground (x, z) per second
    };
    // An unset speed of 0 gives 32; others clamp to 6 to 60, so 3 pans at 6 and 100 at 60. Two
    // keys give (32, 32), faster than one. An axis longer than 1 is shortened first: (3, 4)
    // becomes (0.6, 0.8), at speed 10 (6, 8). D with (0.6, 0.8) sums to (1.6, 0.8), clamps to (1,
    // 0.8) and gives (10, 8); A gives -0.4 and so -4.
    const std::vector<Case> cases = {
        {"right and up: full speed on both axes", {Key::D, Key::W}, {0, 0}, 0.0f, {32, 32}},
        {"left below the slowest", {Key::A}, {0, 0}, 3.0f, {-6, 0}},
        {"down above the fastest", {Key::S}, {0, 0}, 100.0f, {0, -60}},
        {"opposite keys cancel", {Key::A, Key::D}, {0, 0}, 10.0f, {0, 0}},
        {"a long axis is normalised", {}, {3, 4}, 10.0f, {6, 8}},
        {"a short axis stays", {}, {0.25f, 0}, 10.0f, {2.5f, 0}},
        {"key and axis clamp per component", {Key::D}, {0.6f, 0.8f}, 10.0f, {10, 8}},
        {"key against the axis", {Key::A}, {0.6f, 0.8f}, 10.0f, {-4, 8}},
    };
    Keys();
    MakeCamera();
    for (const Case& c : cases) {
        SettingsData::SetCameraPanSpeed(c.panSpeed);
        controller->SetExternalPanAxis(c.axis);
        // Starting from the origin, the focus after one frame is the movement itself. No map is
        // loaded, so no edge can cut it short.
        controller->FocusOnWorldPoint(0.0f, 0.0f);
        for (Key key : c.held) engine::InputScript::Next().KeyDown(key);
        eng.Step(Frame);
        ExpectNear(Focus(), {c.move.x * Frame, 0.0f, c.move.y * Frame}, 1e-3f, c.name);
        // Keys go up and the axis returns to zero, with a frame to take that in, so one row's
        // input does not add to the next.
        for (Key key : c.held) engine::InputScript::Next().KeyUp(key);
        controller->SetExternalPanAxis({0, 0});
        eng.Step(Frame);
    }
}

// The external axis does not pass through the key bindings, so it pans without them, while the
// held D key adds nothing to x.
TEST_F(CameraControllerTest, NoPanWhileTypingAndOnlyTheAxisWithoutKeyBindings) {
    MakeCamera();  // no key-binding manager
    controller->SetExternalPanAxis({0.0f, 1.0f});
    engine::InputScript::Next().KeyDown(Key::D);
    eng.Step(Frame);
    ExpectNear(Focus(), {0.0f, 0.0f, 32.0f * Frame}, 1e-3f, "the axis alone");

    // A focused text field: the player is typing.
    engine::Object* canvas = engine::Object::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    auto* field = engine::ui::CreateUiObject("Field", canvas)->AddComponent<engine::ui::InputField>();
    field->ActivateInputField();
    // Stops the test if the field did not take the focus; the stillness checked below would then
    // say nothing about typing.
    ASSERT_TRUE(QELT::Hud::ChatController::IsTyping());
    const Vector3 before = Focus();
    // The axis has not been set back to zero, so typing is what holds the camera in this frame.
    eng.Step(Frame);
    ExpectNear(Focus(), before, 1e-5f, "typing holds the camera");
}

// --- map bounds ---------------------------------------------------------------------------------

TEST_F(CameraControllerTest, FocusAndPanStayInsideTheCurrentMapsRoom) {
    // Points are ground coordinates, with the second component standing for z.
    struct Case {
        Vector2 point;
        Vector2 focus;  // the ground point the view ends on
    };
    // Each axis clamps on its own: (500, -10) keeps its z and ends at (120, -10), while (-130,
    // 1000) is outside on both and ends in the corner (-120, 60).
    const std::vector<Case> cases = {
        {{30, 20}, {30, 20}},       // inside
        {{500, -10}, {120, -10}},   // east of the room
        {{-130, 1000}, {-120, 60}}, // beyond a corner
        {{0, -61}, {0, -60}},
    };
    // The room is centred on the origin, so the focus may lie from -120 to 120 in x and from -60
    // to 60 in z.
    engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>()->LoadMapTile(8);  // 240 x 120
    Keys();
    MakeCamera();
    for (const Case& c : cases) {
        // Takes effect at once, so the checks need no frame in between.
        controller->FocusOnWorldPoint(c.point.x, c.point.y);
        const std::string what = "focus on " + std::to_string(c.point.x) + ", " + std::to_string(c.point.y);
        ExpectNear(Focus(), {c.focus.x, 0.0f, c.focus.y}, 1e-3f, what);
        // Focusing slides the camera at the height its zoom gives it; a clamp must not change that
        // height.
        EXPECT_NEAR(camera->GetObject().Position().y, 12.0f * controller->ZoomMultiplier(), 1e-4f) << what;
    }
    // Panning into the edge holds at it.
    controller->FocusOnWorldPoint(118.0f, 0.0f);
    // One frame of pan would reach 118 + 3.2 = 121.2, so the clamp has to cut it back to 120.
    engine::InputScript::Next().KeyDown(Key::D);
    eng.Step(Frame);
    ExpectNear(Focus(), {120.0f, 0.0f, 0.0f}, 1e-3f, "panned into the eastern edge");
}

TEST_F(CameraControllerTest, FocusingLeavesLockedModeAndWithoutAMapNothingClamps) {
    MakeCamera();
    SpawnOwnShip({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(controller->IsLockedToShip());
    // Emptied after the spawn, so the unlock message found below comes from the focus call.
    log.Clear();
    controller->FocusOnWorldPoint(900.0f, -700.0f);
    EXPECT_FALSE(controller->IsLockedToShip());
    EXPECT_TRUE(log.Contains("🔓 Kamera odblokowana - tryb swobodny"));
    // A further frame shows that the camera is really free: still locked, it would go back to the
    // ship at the origin.
    eng.Step(Frame);
    ExpectNear(Focus(), {900.0f, 0.0f, -700.0f}, 1e-3f, "no loader: no room to clamp to");
}

// --- cut-scenes ---------------------------------------------------------------------------------

TEST_F(CameraControllerTest, ACutSceneTurnsTheCameraButNotTheGroundDecalsAndEndsOnTheShip) {
    MakeCamera();
    QELT::World::NetworkShipController* own = SpawnOwnShip({5.0f, 0.0f, 5.0f});
    // A ground sprite under a child of the ship, a flat marker beside it.
    engine::Object* holder = engine::Object::Create("Holder", &own->GetObject());
    engine::Object* sprite = engine::Object::Create("Sprite", holder);
    sprite->AddComponent<QELT::World::GroundSpriteDecal>();
    engine::Object* marker = engine::Object::Create("Marker");
    marker->SetLocalScale({2.0f, 3.0f, 1.0f});
    marker->SetPosition({8.0f, 1.0f, 2.0f});
    marker->AddComponent<QELT::Input::FlatWorldDecal>();
    // Gives the two decals a first frame to take their gameplay look before it is checked.
    eng.Step(Frame);
    const float stretch = std::sqrt(2.0f);  // 1 / sin 45
    // The same expectations run before, during and after the cut-scene, so any decal that follows
    // the turned camera instead of the gameplay view fails the middle call.
    auto expectGameplayLook = [&](const char* when) {
        // The remainder folds an angle such as 359.9999 to about -0.0001, so a yaw just below a
        // full turn still counts as zero.
        EXPECT_NEAR(std::remainder(sprite->EulerAngles().y, 360.0f), 0.0f, 1e-3f) << when;
        EXPECT_NEAR(sprite->LocalScale().y, stretch, 1e-4f) << when;
        // The stretch goes on the marker's own y scale, 3 to about 4.243, and must not build up
        // from frame to frame.
        ExpectNear(marker->LocalScale(), {2.0f, 3.0f * stretch, 1.0f}, 1e-4f, when);
        // The marker was placed at height 1; the decal brings it to just under sea level and
        // leaves x and z alone.
        ExpectNear(marker->Position(), {8.0f, -0.03f, 2.0f}, 1e-5f, when);
        // A lifted explosion rises along the gameplay view: one up, one back towards the viewer.
        ExpectNear(QELT::World::ShipController::LiftAboveSea({1, 0, 1}, 1.0f), {1, 1, 0}, 1e-4f, when);
    };
    expectGameplayLook("in play");
    const engine::Quaternion gameplay = camera->GetObject().Rotation();

    // Free mode is chosen on purpose: the return must centre on the ship and still leave the
    // camera unlocked.
    controller->SetLockedToShip(false);  // free before the cut-scene
    controller->BeginCinematic(40.0f);
    EXPECT_TRUE(controller->IsCinematic());
    EXPECT_TRUE(GameplayView::IsFrozen());
    EXPECT_FALSE(camera->Orthographic());
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 40.0f);
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), 0.1f);
    // The shader value goes to 1 for the cut-scene, while the decals keep the stretch of the
    // frozen view.
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_GroundViewSquash"), 1.0f);
    // The cut-scene owner flies the camera low and turned; the frame routine leaves it there.
    const Vector3 flown{-20.0f, 6.0f, 40.0f};
    camera->GetObject().SetPositionAndRotation(flown, engine::Quaternion::Euler(12.0f, 75.0f, 0.0f));
    // Stored while the cut-scene runs, so that a zoom step still at 9 afterwards proves the
    // preference was not read.
    SettingsData::SetCameraZoomLevel(20);
    controller->BeginCinematic(70.0f);  // a second begin changes nothing
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 40.0f);
    eng.Step(Frame);
    ExpectNear(camera->GetObject().Position(), flown, 0.0f, "the owner's pose stays");
    EXPECT_EQ(controller->currentZoomStep, 9) << "no zoom while the cut-scene runs";
    // The camera itself is turned by 75 degrees, yet the reported yaw stays at the gameplay value
    // of 0.
    EXPECT_NEAR(std::remainder(GameplayView::Yaw(camera), 360.0f), 0.0f, 1e-3f);
    expectGameplayLook("during the cut-scene");

    controller->EndCinematic();
    EXPECT_FALSE(controller->IsCinematic());
    EXPECT_FALSE(GameplayView::IsFrozen());
    EXPECT_TRUE(camera->Orthographic());
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), -25.0f);
    // Still the size of step 9, 2.0913 * 7.82 = 16.354: ending restores the old zoom, and level 20
    // is picked up by the next frame.
    EXPECT_NEAR(camera->OrthographicSize(), 2.0913f * 7.82f, 5e-3f);
    EXPECT_NEAR(engine::Shader::GetGlobalFloat("_GroundViewSquash"), 0.70711f, 1e-4f);
    // The angle between the two rotations is compared, not their components, since a quaternion
    // and its negative are the same rotation.
    EXPECT_NEAR(engine::Quaternion::Angle(camera->GetObject().Rotation(), gameplay), 0.0f, 0.05f);
    ExpectNear(Focus(), {5.0f, 0.0f, 5.0f}, 1e-4f, "snapped to the ship though free before");
    EXPECT_FALSE(controller->IsLockedToShip()) << "the lock state survives the cut-scene";
    controller->EndCinematic();  // a second end changes nothing
    EXPECT_TRUE(camera->Orthographic());
    eng.Step(Frame);
    EXPECT_EQ(controller->currentZoomStep, 19) << "the zoom preference reads again";
    expectGameplayLook("after the cut-scene");
}

// Freezing needs no camera: while the view is frozen, yaw and forward come from the stored
// rotation, so null is accepted for the camera.
TEST_F(CameraControllerTest, TheFrozenViewEndsWithTheCameraAndAtStart) {
    const engine::Quaternion turned = engine::Quaternion::Euler(30.0f, 120.0f, 0.0f);
    GameplayView::Freeze(turned);
    EXPECT_NEAR(GameplayView::Yaw(nullptr), 120.0f, 1e-3f);
    ExpectNear(GameplayView::Forward(nullptr), turned * Vector3::Forward(), 1e-5f, "frozen forward");
    GameplayView::ResetOnPlay();
    EXPECT_FALSE(GameplayView::IsFrozen());

    MakeCamera();
    controller->BeginCinematic(50.0f);
    // The cut-scene is still running here, with no EndCinematic. Destroying the camera must
    // release the static freeze at once, or later decals would go on using a view whose camera is
    // gone.
    engine::Destroy(&controller->GetObject());
    EXPECT_FALSE(GameplayView::IsFrozen()) << "a destroyed camera leaves no frozen view behind";
    EXPECT_EQ(CameraController::Instance(), nullptr);
}

}  // namespace
