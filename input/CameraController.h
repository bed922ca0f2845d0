#pragma once
// The gameplay camera. Only what the teleport and the HUD need so far: snapping
// onto the own ship at once, the ship it follows and whether it is locked to it.
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace QELT::Input {

class CameraController : public engine::Component {
public:
    std::string_view TypeName() const override { return "CameraController"; }

    // The scene's camera controller, or nullptr.
    static CameraController* Instance();
    void Awake() override;
    void OnDestroy() override;

    // The camera's offset from the ship, scaled by the zoom.
    engine::Vector3 offset{0.0f, 20.0f, -15.0f};
    float zoom = 1.0f;

    // The point on the sea the camera looks at: its position minus offset x zoom.
    engine::Vector3 GetGroundFocus() const;

    // Places the camera at the ship plus offset x zoom; nothing without a ship.
    void SnapToShip(const engine::Object* ship);
    int SnapCount() const { return _snapCount; }

    // The ship the camera follows (the last one snapped to), or nullptr.
    engine::Object* ShipTransform() const { return _ship.Get(); }
    bool IsLockedToShip() const { return _lockedToShip; }
    // Locking needs a ship: without one the camera stays unlocked (a warning).
    void SetLockedToShip(bool locked);

private:
    int _snapCount = 0;
    engine::Ref<engine::Object> _ship;
    bool _lockedToShip = true;
};

}  // namespace QELT::Input
