/*
 * Feeds the stick's value each frame to the camera's pan axis or to the own ship, by joystick
 * mode. For the ship, DriveShip turns the value into a direction, decides whether an order is due
 * and passes a clamped destination to Send. Send records the direction, target and time that the
 * next frames compare against. _steering and _cameraPanning tell which output is live, so that
 * release, a mode change or disabling ends it once.
 */
#include "input/mobile/JoystickDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "input/CameraController.h"
#include "input/interaction/TreasureOpenController.h"
#include "input/interaction/WreckLootController.h"
#include "input/mobile/VirtualJoystick.h"
#include "input/settings/SettingsData.h"
#include "maps/GateInteractionManager.h"
#include "maps/MapLayoutDef.h"
#include "maps/MapTileLoader.h"
#include "maps/battle/IslandBattleZone.h"
#include "maps/stations/HavenStationInteraction.h"
#include "session/GameplaySceneContext.h"
#include "state/LocalMovementLock.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Mobile {

namespace {

using engine::Vector2;
using engine::Vector3;
using Settings::SettingsData;

float PlanarDistance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Drops the height and scales to length one. A vector that is almost vertical gives zero instead
// of a division by a tiny length.
Vector3 Flat(Vector3 v) {
    const Vector3 flat{v.x, 0.0f, v.z};
    const float len = flat.Magnitude();
    return len > 0.00001f ? flat / len : Vector3{};
}

}  // namespace

Vector3 JoystickDriver::WorldDirection(Vector2 value, const engine::Camera* camera) {
    if (!camera) return {};
    const engine::Object& view = camera->GetObject();
    // Only the direction survives the scaling below, so a half-pushed stick steers like a fully
    // pushed one. With the camera looking straight down, forward flattens to zero and only the
    // sideways part counts.
    const Vector3 d = Flat(view.Forward()) * value.y + Flat(view.Right()) * value.x;
    if (d.SqrMagnitude() > 0.000001f) {
        const float len = d.Magnitude();
        if (len > 0.00001f) return Vector3{d.x / len, 0.0f, d.z / len};
    }
    return {};
}

Vector3 JoystickDriver::ClampToMap(Vector3 point) {
    Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    if (!loader) return point;
    Maps::RoomDef room;
    if (!Maps::MapLayoutDef::TryGetRoom(loader->GetCurrentMapId(), room)) return point;
    // Written as negated comparisons so that a NaN size also leaves the point unchanged.
    if (!(room.W > 0.0f) || !(room.H > 0.0f)) return point;
    const float hx = room.W / 2.0f - MapEdgeMargin;
    const float hz = room.H / 2.0f - MapEdgeMargin;
    // A room 200 wide gives hx = 99, so x = 120 becomes 99 and x = -50 stays.
    point.x = std::clamp(point.x, -hx, hx);
    point.z = std::clamp(point.z, -hz, hz);
    return point;
}

engine::Camera* JoystickDriver::MainCamera() {
    if (!_cam) _cam = engine::Camera::Main();
    return _cam.Get();
}

World::NetworkShipController* JoystickDriver::OwnShip() {
    if (!_entityManager) _entityManager = Network::GameplaySceneContext::ResolveEntityManager(sceneContext);
    World::NetworkEntityManager* entities = _entityManager.Get();
    if (!entities) return nullptr;
    World::NetworkShipController* ship = entities->LocalPlayer();
    return ship && ship->isLocalPlayer ? ship : nullptr;
}

void JoystickDriver::Update() {
    if (!_subscribed) {
        // Update drives only the current mode's output, so a mode change must end the other one
        // here. Without it the camera would keep its last pan axis.
        _modeToken = SettingsData::JoystickModeChanged().Subscribe([this] { EndAll(); });
        _subscribed = true;
    }
    VirtualJoystick* stick = joystick.Get();
    if (!stick) return;
    // A stick that is not held reads as zero, which both drive methods take as letting go.
    const Vector2 value = stick->IsHeld() ? stick->Value() : Vector2{};
    if (SettingsData::JoystickMode() == SettingsData::JoystickTarget::Camera) {
        DriveCamera(value);
    } else {
        DriveShip(value);
    }
}

void JoystickDriver::DriveCamera(Vector2 value) {
    Input::CameraController* camera = cameraController.Get();
    if (!camera) {
        if (engine::Camera* main = MainCamera()) camera = main->GetObject().GetComponent<Input::CameraController>();
    }
    if (!camera) return;
    if (value.SqrMagnitude() < 1e-10f) {
        // The axis is zeroed once on release, not on every idle frame.
        if (_cameraPanning) {
            _cameraPanning = false;
            camera->SetExternalPanAxis({});
        }
        return;
    }
    camera->SetExternalPanAxis(value);
    _cameraPanning = true;
}

void JoystickDriver::DriveShip(Vector2 value) {
    World::NetworkShipController* ship = OwnShip();
    if (!ship) {
        // Without a ship the stretch is over, so the first order to the next ship counts as a
        // first order again.
        _steering = false;
        return;
    }
    if (value.SqrMagnitude() < 1e-10f) {
        if (_steering) StopShip();
        return;
    }
    if (ship->IsDead()) return;
    const Vector3 d = WorldDirection(value, MainCamera());
    // The exact comparison works because WorldDirection returns either a unit vector or exactly
    // zero.
    if (d.SqrMagnitude() == 0.0f) return;

    const float now = engine::Time::UnscaledTime();
    const float elapsed = now - _lastSendTime;
    bool turned = false;
    const float lengths = d.Magnitude() * _lastDir.Magnitude();
    // _lastDir is zero until the first order, and an angle to it would divide by zero.
    if (lengths >= 1e-15f) {
        // Rounding can push the cosine just past 1, where acos returns NaN.
        const float cosine = std::clamp(Vector3::Dot(d, _lastDir) / lengths, -1.0f, 1.0f);
        turned = std::acos(cosine) * engine::Mathf::Rad2Deg > ResendAngleDeg;
    }
    const Vector3 position = ship->GetObject().Position();
    const bool moving = ship->IsMoving();
    // A first order goes out without waiting. Later, a turn of 10 degrees made 0.05 s after the
    // last order waits until 0.12 s have passed.
    const bool due = !_steering || (elapsed >= MinResendSeconds && turned);
    const bool near = _steering && elapsed >= MinResendSeconds && PlanarDistance(position, _lastTarget) < RefreshDistance;
    const bool stalled = _steering && !moving && elapsed >= StalledRetrySeconds;
    if (!due && !near && !stalled) return;

    Vector3 destination = ClampToMap(position + d * Reach);
    destination = Maps::IslandBattleZone::ClampDestination(position, destination);
    // At the map edge the clamped destination stays put while the ship closes in, so near holds
    // frame after frame. This drops those repeats; an order for a turn still passes.
    if (!due && moving && PlanarDistance(destination, _lastTarget) < SameTargetEpsilon) return;
    // A standing ship pushed against the edge gets its own position as destination, and stalled
    // would otherwise resend it every 0.3 s.
    if (_steering && !moving && PlanarDistance(destination, position) < SameTargetEpsilon) return;
    Send(*ship, destination, d);
}

void JoystickDriver::Send(World::NetworkShipController& ship, Vector3 destination, Vector3 direction) {
    // Returns before _steering is set, so the first order after the lock still aborts the
    // approaches.
    if (State::LocalMovementLock::IsLocked()) return;
    if (!_steering) {
        if (auto* wreck = ship.GetObject().GetComponent<Interaction::WreckLootController>()) wreck->Abort();
        if (auto* chest = ship.GetObject().GetComponent<Interaction::TreasureOpenController>()) chest->Abort();
        if (Maps::GateInteractionManager* gates = Maps::GateInteractionManager::Instance()) gates->AbortApproach();
        Maps::HavenStationInteraction::AbortAllApproaches();
    }
    ship.SetDestination(destination);
    _lastDir = direction;
    _lastTarget = destination;
    _steering = true;
    _lastSendTime = engine::Time::UnscaledTime();
}

void JoystickDriver::StopShip() {
    // Cleared before the checks, so the stretch ends even when the ship is gone, dead or already
    // standing.
    _steering = false;
    World::NetworkShipController* ship = OwnShip();
    if (!ship || !ship->IsMoving() || ship->IsDead()) return;
    // The ship is stopped by ordering it to where it already is.
    ship->SetDestination(ship->GetObject().Position());
    _lastSendTime = engine::Time::UnscaledTime();
}

void JoystickDriver::EndPan() {
    if (!_cameraPanning) return;
    _cameraPanning = false;
    Input::CameraController* camera = cameraController.Get();
    if (!camera) {
        if (engine::Camera* main = MainCamera()) camera = main->GetObject().GetComponent<Input::CameraController>();
    }
    if (camera) camera->SetExternalPanAxis({});
}

void JoystickDriver::EndAll() {
    EndPan();
    if (_steering) StopShip();
}

void JoystickDriver::OnDisable() {
    // Update no longer runs on a disabled driver, so a live pan or course has to be ended here.
    EndAll();
}

void JoystickDriver::OnDestroy() {
    if (_subscribed) {
        SettingsData::JoystickModeChanged().Unsubscribe(_modeToken);
        _subscribed = false;
    }
}

}  // namespace QELT::Mobile
