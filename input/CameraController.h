#pragma once
// The gameplay camera: an orthographic view from above at a fixed 45-degree
// depression. It follows the own ship (locked mode) or pans over the current
// map (free mode, clamped to the map's room), zooms in twenty levels taken from
// the zoom preference, and turns perspective while a cut-scene drives it.
//
// The ground focus (the point on the sea under the view's centre) is the
// camera's position minus cameraOffset x zoomMultiplier; positioned sounds and
// the cloud backdrop read it.
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"

namespace QELT::World {
class NetworkEntityManager;
class NetworkShipController;
class ShipController;
}  // namespace QELT::World

namespace QELT::Input {

class CameraController : public engine::Component {
public:
    std::string_view TypeName() const override { return "CameraController"; }

    static constexpr float OrthoNearClip = -25.0f;
    static constexpr float PerspectiveNearClip = 0.1f;
    static constexpr int LevelCount = 20;
    static constexpr int DefaultStep = 9;  // level 10
    static constexpr float MinPanSpeed = 6.0f;
    static constexpr float MaxPanSpeed = 60.0f;

    // The scene's camera controller, or nullptr.
    static CameraController* Instance();

    // Scene-settable.
    float moveSpeed = 32.0f;  // pan speed when the preference's is not positive
    bool isLockedToShip = false;
    engine::Vector3 cameraOffset{0.0f, 12.0f, -12.0f};  // its direction fixes the view's angle
    float orthoSizeAtZoom1 = 7.82f;                     // orthographic half-height at multiplier 1
    float zoomMultiplier = 2.0913f;                     // smaller is closer

    static constexpr float minZoom = 1.375f;  // level 20
    static constexpr float maxZoom = 3.05f;   // level 1
    static constexpr int zoomSteps = LevelCount - 1;
    int currentZoomStep = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- mode ---
    void SetLockedToShip(bool locked);
    bool IsLockedToShip() const { return isLockedToShip; }

    // --- the followed ship ---
    // Sets the followed ship; each clears the other kind.
    void SetLocalPlayerShip(World::NetworkShipController* ship);
    void SetLocalPlayerShip(World::ShipController* ship);
    // The networked ship when set, else the fallback; nullptr when neither.
    World::ShipController* FollowedShip() const;
    // The followed ship's object, or nullptr.
    engine::Object* ShipTransform() const;
    // Places the camera on the followed ship at once (as following does);
    // looks for the ship first when none is set; nothing without one.
    void SnapToShip();

    // --- zoom ---
    float ZoomMultiplier() const { return zoomMultiplier; }
    // A settings level's multiplier: capped at 20, levels below 2 give step 0.
    static float ZoomMultiplierAtLevel(int level);
    // The multiplier of a step, the step ratio clamped to 0..1.
    static float ZoomMultiplierFromStep(int step);
    // The step of a stored zoom level: below 1 the level-10 default, else min(level, 20) - 1.
    static int StepFromPreference(int level);
    // Clamps the step to 0..zoomSteps, stores it and sets the multiplier and the
    // camera's orthographic size.
    void SetZoomStep(int step);

    // --- view ---
    engine::Vector3 GetGroundFocus() const;
    // Leaves locked mode and centres the view on the world point, clamped to the map.
    void FocusOnWorldPoint(float worldX, float worldZ);
    // The pan axis fed from outside (joystick); longer than 1 is normalised.
    void SetExternalPanAxis(engine::Vector2 axis);
    engine::Vector2 ExternalPanAxis() const { return _externalPan; }
    float EffectivePanSpeed() const;
    // A camera position with its ground point clamped to the current map's room
    // (the height kept); unchanged without a map loader or a room.
    engine::Vector3 ClampToMapBounds(engine::Vector3 position) const;

    // --- cut-scenes ---
    void BeginCinematic(float fieldOfView);
    void EndCinematic();
    bool IsCinematic() const { return _cinematic; }

    // The value of "_GroundViewSquash" for this offset: y / |offset| (0 for a
    // vanishing offset).
    float GroundViewSquash() const;

private:
    void ApplyGroundViewSquash() const;
    void ApplyOrthographic();
    void FindPlayerShip();
    void OnLocalPlayerSpawned(World::NetworkShipController* ship);
    void PlaceOnShip(const engine::Object& ship);
    void FollowShip();
    void MoveFree(engine::Vector2 pan);
    void SetFreeRotation();
    engine::Vector2 ReadPanInput() const;

    engine::Ref<engine::Camera> _cam;
    engine::Ref<World::NetworkShipController> _localPlayerShip;
    engine::Ref<World::ShipController> _fallbackPlayerShip;
    engine::Ref<World::NetworkEntityManager> _entityManager;
    engine::EventToken _spawnToken = 0;
    engine::Vector2 _externalPan{0.0f, 0.0f};
    bool _cinematic = false;
};

}  // namespace QELT::Input
