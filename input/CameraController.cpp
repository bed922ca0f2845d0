#include "input/CameraController.h"

#include "engine/Log.h"
#include "engine/SceneGraph.h"

namespace QELT::Input {

namespace {
CameraController* g_instance = nullptr;
}

CameraController* CameraController::Instance() {
    return g_instance;
}

void CameraController::Awake() {
    g_instance = this;
}

void CameraController::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

engine::Vector3 CameraController::GetGroundFocus() const {
    return GetObject().Position() - offset * zoom;
}

void CameraController::SnapToShip(const engine::Object* ship) {
    if (!ship) return;
    const engine::Vector3 p = ship->Position();
    GetObject().SetPosition({p.x + offset.x * zoom, p.y + offset.y * zoom, p.z + offset.z * zoom});
    ++_snapCount;
    _ship = const_cast<engine::Object*>(ship);
}

void CameraController::SetLockedToShip(bool locked) {
    if (locked && !ShipTransform()) {
        engine::Log::Warning(LogTag() + "No ship to lock the camera to; it stays unlocked");
        _lockedToShip = false;
        return;
    }
    _lockedToShip = locked;
}

}  // namespace QELT::Input
