/*
 * Drives the gameplay view by placing the camera at a ground or ship point plus cameraOffset times
 * zoomMultiplier. Each Update reads the lock key, the zoom preference and the pan input, then
 * either follows the ship or pans freely; any pan input ends the lock. Zoom changes both the
 * offset's length and the orthographic size, so SetZoomStep must run before positions are computed
 * from the multiplier. A cut-scene suspends Update between BeginCinematic and EndCinematic, which
 * also switch the projection, the frozen gameplay view and the global squash value.
 */
#include "input/CameraController.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Shader.h"
#include "hud/ChatController.h"
#include "input/GameplayView.h"
#include "input/KeybindManager.h"
#include "input/settings/SettingsData.h"
#include "maps/MapLayoutDef.h"
#include "maps/MapTileLoader.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipController.h"

namespace QELT::Input {

using engine::Vector2;
using engine::Vector3;

namespace {

// Set by the latest Awake and cleared in OnDestroy only by the controller it still points to.
CameraController* g_instance = nullptr;

// The property id is looked up on the first call and then reused.
int GroundViewSquashId() {
    static const int id = engine::Shader::PropertyToID("_GroundViewSquash");
    return id;
}

// The default offset's look direction, for an offset too short to give one.
constexpr Vector3 DefaultLook{0.0f, -0.70710678f, 0.70710678f};

// v on the ground plane, normalised; zero when the projection vanishes.
Vector3 OnGround(Vector3 v) {
    // Normalising matters for panning: at a 45-degree pitch the flattened forward vector is only
    // about 0.71 long, which would make vertical panning slower than horizontal.
    const Vector3 flat{v.x, 0.0f, v.z};
    return flat.Magnitude() > 1e-5f ? flat.Normalized() : Vector3::Zero();
}

}  // namespace

CameraController* CameraController::Instance() {
    return g_instance;
}

void CameraController::Awake() {
    g_instance = this;
    _cam = GetComponent<engine::Camera>();
    if (engine::Camera* cam = _cam.Get()) {
        cam->SetOrthographic(true);
        cam->SetNearClipPlane(OrthoNearClip);
    }
    // The squash depends only on the direction of cameraOffset, so following, panning and zooming
    // need not set it again.
    ApplyGroundViewSquash();
}

void CameraController::Start() {
    // This replaces the scene's zoomMultiplier with the one for the stored level. It needs _cam
    // from Awake to set the orthographic size too.
    SetZoomStep(StepFromPreference(Settings::SettingsData::CameraZoomLevel()));
    FindPlayerShip();
    if (auto* manager = engine::FindFirstObjectOfType<World::NetworkEntityManager>()) {
        _entityManager = manager;
        // The handler captures this, so the token is kept for OnDestroy to unsubscribe before the
        // controller goes away.
        _spawnToken = manager->OnLocalPlayerSpawned.Subscribe(
            [this](World::NetworkShipController* ship) { OnLocalPlayerSpawned(ship); });
    }
}

void CameraController::OnDestroy() {
    if (World::NetworkEntityManager* manager = _entityManager.Get()) {
        manager->OnLocalPlayerSpawned.Unsubscribe(_spawnToken);
    }
    _entityManager.Reset();
    // The frozen view belongs to a running cut-scene: it ends with the camera.
    if (_cinematic) GameplayView::Unfreeze();
    _cinematic = false;
    if (g_instance == this) g_instance = nullptr;
}

void CameraController::OnLocalPlayerSpawned(World::NetworkShipController* ship) {
    if (!ship) return;
    SetLocalPlayerShip(ship);
    SetLockedToShip(true);
}

// --- frame ----------------------------------------------------------------------------

void CameraController::Update() {
    // The cut-scene owns the camera here. A zoom preference changed meanwhile is picked up by the
    // first Update after it ends.
    if (_cinematic) return;
    const KeybindManager* bindings = KeybindManager::Instance();
    if (bindings && !Hud::ChatController::IsTyping() && bindings->IsKeyDown(GameAction::CameraLock)) {
        SetLockedToShip(!isLockedToShip);
        // Checked again because SetLockedToShip turns the flag back off when it finds no ship.
        if (isLockedToShip) SnapToShip();
    }
    // The preference is polled every frame, so a step set elsewhere through SetZoomStep lasts only
    // until the next Update unless it matches the preference.
    const int step = StepFromPreference(Settings::SettingsData::CameraZoomLevel());
    if (step != currentZoomStep) SetZoomStep(step);

    const Vector2 pan = ReadPanInput();
    if (isLockedToShip) {
        if (pan.x == 0.0f && pan.y == 0.0f) {
            FollowShip();
            return;
        }
        // Panning releases the lock and falls through, so the same frame already moves the camera.
        SetLockedToShip(false);
    }
    MoveFree(pan);
}

// Typing in chat silences the external axis as well as the keys. Otherwise both are added and each
// axis is clamped: a held right key with an external 0.5 gives 1, and opposite keys cancel out.
Vector2 CameraController::ReadPanInput() const {
    if (Hud::ChatController::IsTyping()) return {0.0f, 0.0f};
    const KeybindManager* bindings = KeybindManager::Instance();
    if (!bindings) return _externalPan;
    auto held = [bindings](GameAction action) { return bindings->IsKeyPressed(action) ? 1.0f : 0.0f; };
    const float h = held(GameAction::CameraPanRight) - held(GameAction::CameraPanLeft);
    const float v = held(GameAction::CameraPanUp) - held(GameAction::CameraPanDown);
    return {engine::Mathf::Clamp(h + _externalPan.x, -1.0f, 1.0f), engine::Mathf::Clamp(v + _externalPan.y, -1.0f, 1.0f)};
}

// --- mode and ship --------------------------------------------------------------------

void CameraController::SetLockedToShip(bool locked) {
    // The flag is set first and taken back below if no ship can be found, so callers must read
    // isLockedToShip to learn the outcome.
    isLockedToShip = locked;
    if (!locked) {
        engine::Log::Info("🔓 Kamera odblokowana - tryb swobodny");
        return;
    }
    if (!FollowedShip()) FindPlayerShip();
    if (FollowedShip()) {
        engine::Log::Info("🔒 Kamera zablokowana na statku gracza");
    } else {
        engine::Log::Warning("⚠️ CameraController: Nie można zablokować kamery - nie znaleziono statku gracza!");
        isLockedToShip = false;
    }
}

void CameraController::SetLocalPlayerShip(World::NetworkShipController* ship) {
    _localPlayerShip = ship;
    // FollowedShip prefers the networked ship, so a leftover reference of the other kind could
    // decide which ship is followed.
    _fallbackPlayerShip.Reset();
}

void CameraController::SetLocalPlayerShip(World::ShipController* ship) {
    _fallbackPlayerShip = ship;
    _localPlayerShip.Reset();
}

World::ShipController* CameraController::FollowedShip() const {
    if (World::NetworkShipController* own = _localPlayerShip.Get()) return own;
    return _fallbackPlayerShip.Get();
}

engine::Object* CameraController::ShipTransform() const {
    World::ShipController* ship = FollowedShip();
    return ship ? &ship->GetObject() : nullptr;
}

void CameraController::FindPlayerShip() {
    // A ship that still resolves is kept; the scene search runs only when both references are
    // empty.
    if (_localPlayerShip.Get() || _fallbackPlayerShip.Get()) return;
    const std::vector<World::NetworkShipController*> ships =
        engine::FindObjectsOfType<World::NetworkShipController>();
    for (World::NetworkShipController* ship : ships) {
        if (!ship->isLocalPlayer) continue;
        SetLocalPlayerShip(ship);
        engine::Log::Info("✅ CameraController: Znaleziono statek lokalnego gracza - " + ship->GetObject().Name());
        return;
    }
    // When networked ships exist but none is local yet, the offline fallback must not be taken:
    // the own ship may still spawn.
    if (!ships.empty()) return;
    if (auto* plain = engine::FindFirstObjectOfType<World::ShipController>()) {
        SetLocalPlayerShip(plain);
        engine::Log::Info("✅ CameraController: Tryb offline - używam ShipController: " + plain->GetObject().Name());
    }
}

// The camera looks back along the offset, which is the same direction SetFreeRotation uses, so
// changing modes does not turn the view.
void CameraController::PlaceOnShip(const engine::Object& ship) {
    const Vector3 target = ship.Position();
    engine::Object& self = GetObject();
    self.SetPosition(target + cameraOffset * zoomMultiplier);
    self.LookAt(target, Vector3::Up());
}

void CameraController::FollowShip() {
    if (!FollowedShip()) FindPlayerShip();
    const engine::Object* ship = ShipTransform();
    if (!ship) {
        // Losing the ship drops to free mode instead of searching the scene every frame.
        SetLockedToShip(false);
        return;
    }
    PlaceOnShip(*ship);
}

void CameraController::SnapToShip() {
    if (!FollowedShip()) FindPlayerShip();
    if (const engine::Object* ship = ShipTransform()) PlaceOnShip(*ship);
}

// --- zoom -----------------------------------------------------------------------------

float CameraController::ZoomMultiplierFromStep(int step) {
    // Interpolates between the logarithms, so each step scales the view by the same factor, about
    // 0.96. Step 9 gives t = 9/19 and a multiplier of about 2.0913; step 0 gives 3.05 and step 19
    // gives 1.375.
    const float t = engine::Mathf::Clamp01(static_cast<float>(step) / static_cast<float>(zoomSteps));
    return std::exp(std::log(maxZoom) + (std::log(minZoom) - std::log(maxZoom)) * t);
}

float CameraController::ZoomMultiplierAtLevel(int level) {
    const int capped = level > LevelCount ? LevelCount : level;
    // Unlike StepFromPreference, level 0 here means the widest view, not the default level.
    return ZoomMultiplierFromStep(capped < 2 ? 0 : capped - 1);
}

int CameraController::StepFromPreference(int level) {
    // A level of 0 gives step 9, 1 gives step 0, and 25 is capped to give step 19.
    if (level < 1) return DefaultStep;
    return (level > LevelCount ? LevelCount : level) - 1;
}

void CameraController::SetZoomStep(int step) {
    currentZoomStep = engine::Mathf::Clamp(step, 0, zoomSteps);
    zoomMultiplier = ZoomMultiplierFromStep(currentZoomStep);
    // The multiplier is stored even without a camera, since positions depend on it as well.
    if (engine::Camera* cam = _cam.Get()) cam->SetOrthographicSize(zoomMultiplier * orthoSizeAtZoom1);
}

// --- view -----------------------------------------------------------------------------

Vector3 CameraController::GetGroundFocus() const {
    // Reverses the placement in PlaceOnShip and MoveFree. After a free move its height is 0,
    // because MoveFree sets y to exactly the offset's share.
    return GetObject().Position() - cameraOffset * zoomMultiplier;
}

float CameraController::GroundViewSquash() const {
    // This is the sine of the camera's elevation: the default offset (0, 12, -12) is about 16.97
    // long, giving 12 / 16.97 = 0.707.
    const float length = cameraOffset.Magnitude();
    return length > 1e-5f ? cameraOffset.y / length : 0.0f;
}

void CameraController::ApplyGroundViewSquash() const {
    engine::Shader::SetGlobalFloat(GroundViewSquashId(), GroundViewSquash());
}

void CameraController::SetFreeRotation() {
    const Vector3 look = cameraOffset.Magnitude() >= 1e-5f ? (cameraOffset * -1.0f).Normalized() : DefaultLook;
    GetObject().SetRotation(engine::Quaternion::LookRotation(look, Vector3::Up()));
}

void CameraController::MoveFree(Vector2 pan) {
    // The rotation comes first because the pan axes below are read from it.
    SetFreeRotation();
    engine::Object& self = GetObject();
    const Vector3 forward = OnGround(self.Forward());
    const Vector3 right = OnGround(self.Right());
    // Scaling by frame time keeps the speed independent of frame rate: 32 units per second over a
    // 0.02 s frame moves 0.64 units.
    const float step = EffectivePanSpeed() * engine::Time::DeltaTime();
    Vector3 p = self.Position();
    p.x += (forward.x * pan.y + right.x * pan.x) * step;
    p.z += (forward.z * pan.y + right.z * pan.x) * step;
    // The height is derived anew each time, so a changed zoom step takes effect even without pan
    // input.
    p.y = cameraOffset.y * zoomMultiplier;
    self.SetPosition(ClampToMapBounds(p));
}

Vector3 CameraController::ClampToMapBounds(Vector3 position) const {
    const Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    if (!loader) return position;
    Maps::RoomDef room;
    // Written as negated comparisons so that a NaN size counts as no room, like zero or negative
    // sizes.
    if (!Maps::MapLayoutDef::TryGetRoom(loader->GetCurrentMapId(), room) || !(room.W > 0.0f) || !(room.H > 0.0f))
        return position;
    // The room limits the ground point, not the camera, which stands off to the side. With W = 200
    // and a lift of (0, 24, -24), a camera at (130, 24, -24) has its ground point at x = 130, is
    // clamped to 100 and returns as (100, 24, -24).
    const Vector3 lift = cameraOffset * zoomMultiplier;
    const Vector3 ground = position - lift;
    const float x = engine::Mathf::Clamp(ground.x, -room.W / 2.0f, room.W / 2.0f);
    const float z = engine::Mathf::Clamp(ground.z, -room.H / 2.0f, room.H / 2.0f);
    return {x + lift.x, position.y, z + lift.z};
}

void CameraController::FocusOnWorldPoint(float worldX, float worldZ) {
    // While locked, the next Update would pull the camera straight back to the ship.
    if (isLockedToShip) SetLockedToShip(false);
    SetFreeRotation();
    const float m = zoomMultiplier;
    const Vector3 p{worldX + cameraOffset.x * m, cameraOffset.y * m, worldZ + cameraOffset.z * m};
    GetObject().SetPosition(ClampToMapBounds(p));
}

void CameraController::SetExternalPanAxis(Vector2 axis) {
    // The axis stays in force until the next call, so the feeder must send zero to stop the pan.
    // Shorter axes keep their length for slow panning.
    _externalPan = axis.Magnitude() > 1.0f ? axis.Normalized() : axis;
}

float CameraController::EffectivePanSpeed() const {
    const float preference = Settings::SettingsData::CameraPanSpeed();
    // A preference of 3 becomes 6 and 100 becomes 60, while 0 selects moveSpeed, which is not
    // clamped.
    return preference > 0.0f ? engine::Mathf::Clamp(preference, MinPanSpeed, MaxPanSpeed) : moveSpeed;
}

// --- cut-scenes -----------------------------------------------------------------------

void CameraController::BeginCinematic(float fieldOfView) {
    // A repeated call keeps the running cut-scene, including its field of view.
    if (_cinematic) return;
    _cinematic = true;
    // The rotation is captured before the cut-scene starts turning the camera.
    GameplayView::Freeze(GetObject().Rotation());
    if (engine::Camera* cam = _cam.Get()) {
        cam->SetOrthographic(false);
        cam->SetFieldOfView(fieldOfView);
        // A perspective projection needs a positive near plane; the orthographic one is negative.
        cam->SetNearClipPlane(PerspectiveNearClip);
    }
    engine::Shader::SetGlobalFloat(GroundViewSquashId(), 1.0f);
}

void CameraController::EndCinematic() {
    if (!_cinematic) return;
    _cinematic = false;
    GameplayView::Unfreeze();
    ApplyOrthographic();
    ApplyGroundViewSquash();
    SetFreeRotation();
    // Jumps to the ship even in free mode. Without a ship the camera keeps its position, and the
    // next free move restores its height and map limits.
    SnapToShip();
}

void CameraController::ApplyOrthographic() {
    engine::Camera* cam = _cam.Get();
    if (!cam) return;
    cam->SetOrthographic(true);
    cam->SetNearClipPlane(OrthoNearClip);
    // The size is taken from the current multiplier, since SetZoomStep runs only when the step
    // changes.
    cam->SetOrthographicSize(zoomMultiplier * orthoSizeAtZoom1);
}

}  // namespace QELT::Input
