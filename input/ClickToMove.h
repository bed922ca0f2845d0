#pragma once
// ClickToMove: a click or tap on the sea sends the own ship there. It turns
// the world pointer's Move press into a destination, hands clicks on wrecks
// and chests to their approaches, leaves clicks on targets, props and live
// bastions to the parts that own them, and lets at most one move through per
// 0.1 s of game time: a click that comes sooner only shows the red marker
// (for 3 s). The green marker stands at the destination while the ship sails.
//
// On the ship template; a remote ship switches its copy off, so only the own
// ship's acts. Target selection runs earlier in the frame, so a plain left
// click on a ship selects it and does not move; with MoveToPosition held
// every click is a move. Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace engine {
class Camera;
struct Ray;
}  // namespace engine

namespace QELT::World {
class MoveTargetMarkerView;
class NetworkShipController;
class ShipController;
}  // namespace QELT::World

namespace QELT::Interaction {
class TreasureOpenController;
class WreckLootController;
}  // namespace QELT::Interaction

namespace QELT::Input {

class ClickToMove : public engine::Component {
public:
    static constexpr float MoveClickCooldown = 0.1f;
    static constexpr float RedMarkerSeconds = 3.0f;
    static constexpr engine::Color DefaultMarkerColor{0.55f, 1.0f, 0.45f, 1.0f};
    static constexpr engine::Color DefaultRedMarkerColor{1.0f, 0.25f, 0.2f, 1.0f};

    std::string_view TypeName() const override { return "ClickToMove"; }

    // Scene-settable.
    engine::Ref<World::ShipController> shipController;
    int groundLayer = 0;
    std::shared_ptr<const engine::Template> markerPrefab;
    engine::Color markerColor = DefaultMarkerColor;
    engine::Color redMarkerColor = DefaultRedMarkerColor;

    void SetShipController(World::ShipController* ship);
    void SetGroundLayer(int mask) { groundLayer = mask; }
    // A move to the point with the cooldown, the markers and the approach
    // cancels of a ground click, without the click sound.
    void MoveToPoint(engine::Vector3 point);

    World::MoveTargetMarkerView* GreenMarker() const { return runtimeMarker.Get(); }
    World::MoveTargetMarkerView* RedMarker() const { return runtimeRedMarker.Get(); }

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void HandleClick();
    void GroundMove(const engine::Ray& ray);
    // Steps of a move once its point is known; false when the cooldown refused it.
    bool Move(engine::Vector3 point, bool withSound);
    void ShowRedMarker(engine::Vector3 point);
    World::MoveTargetMarkerView* EnsureMarker(engine::Ref<World::MoveTargetMarkerView>& slot, const char* name,
                                              engine::Color colour);
    void FindShipController();

    engine::Ref<World::NetworkShipController> networkShipController;
    float _lastMoveTime = -1.0f;
    engine::Ref<World::MoveTargetMarkerView> runtimeRedMarker;
    float _redMarkerHideTime = -1.0f;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<World::MoveTargetMarkerView> runtimeMarker;
    bool _markerPrefabMissingReported = false;
    engine::Ref<Interaction::WreckLootController> wreckLoot;
    engine::Ref<Interaction::TreasureOpenController> treasureOpen;
};

}  // namespace QELT::Input
