#pragma once
// What the on-screen stick does, by the player's joystick mode. In Ship mode it
// steers the own ship: a destination Reach units ahead in the stick's direction
// as seen on screen (the main camera's forward and right laid flat on the
// water), kept MapEdgeMargin inside the current map's room and inside the
// island-battle start zone. Orders are throttled: a new one goes out when the
// direction turned by more than ResendAngleDeg (at most one per
// MinResendSeconds), when the ship came within RefreshDistance of the last
// destination (likewise), or when the ship stands although steered (after
// StalledRetrySeconds); destinations within SameTargetEpsilon of the last one
// (or of a standing ship) are not sent. The first order of a stretch aborts the
// wreck, chest, gate and station approaches; letting go stops the ship where it
// is. In Camera mode it feeds the gameplay camera's pan axis. A held movement
// lock swallows orders without changing the driver's state. Times are
// unscaled. Main thread only.
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
}
namespace QELT::World {
class NetworkEntityManager;
class NetworkShipController;
}  // namespace QELT::World
namespace QELT::Network {
class GameplaySceneContext;
}
namespace QELT::Input {
class CameraController;
}

namespace QELT::Mobile {

class VirtualJoystick;

class JoystickDriver : public engine::Component {
public:
    static constexpr float Reach = 30.0f;
    static constexpr float RefreshDistance = 10.0f;
    static constexpr float ResendAngleDeg = 8.0f;
    static constexpr float MinResendSeconds = 0.12f;
    static constexpr float StalledRetrySeconds = 0.3f;
    static constexpr float MapEdgeMargin = 1.0f;
    static constexpr float SameTargetEpsilon = 0.5f;

    std::string_view TypeName() const override { return "JoystickDriver"; }

    engine::Ref<VirtualJoystick> joystick;
    engine::Ref<Network::GameplaySceneContext> sceneContext;
    // The gameplay camera; found on the main camera when not set.
    engine::Ref<Input::CameraController> cameraController;

    bool Steering() const { return _steering; }
    bool CameraPanning() const { return _cameraPanning; }
    engine::Vector3 LastTarget() const { return _lastTarget; }

    // The stick's screen direction on the water; zero when it has none.
    static engine::Vector3 WorldDirection(engine::Vector2 value, const engine::Camera* camera);
    // Kept MapEdgeMargin inside the current map's room around the world origin;
    // unchanged without a map loader or a room.
    static engine::Vector3 ClampToMap(engine::Vector3 point);

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void DriveCamera(engine::Vector2 value);
    void DriveShip(engine::Vector2 value);
    void Send(World::NetworkShipController& ship, engine::Vector3 destination, engine::Vector3 direction);
    void StopShip();
    void EndAll();
    void EndPan();
    World::NetworkShipController* OwnShip();
    engine::Camera* MainCamera();

    engine::Ref<World::NetworkEntityManager> _entityManager;
    engine::Ref<engine::Camera> _cam;
    bool _steering = false;
    engine::Vector3 _lastDir{};
    engine::Vector3 _lastTarget{};
    float _lastSendTime = -1.0f;
    bool _cameraPanning = false;
    bool _subscribed = false;
    engine::EventToken _modeToken = 0;
};

}  // namespace QELT::Mobile
