#pragma once
// ShipTargetingSystem: the own ship's target, held by its network entity id
// (players and computer-controlled ships alike). The live ship is looked up
// again every frame through the connection's entity manager, so a target that
// leaves the area of interest stays selected (ring hidden) and comes back with
// its ship; its death, a cloak, the ClearTarget action or the enemies-only
// switch drop it. While auto attack is on and the target is in range the own
// ship attacks it each time its guns allow (the ship gates reload and the
// unanswered attack); nothing is fired in an island battle's freeze time.
//
// On the own ship (the entity manager adds it at the spawn); runs before
// click-to-move and the other world-input readers, so a left click on a ship
// is a selection before it can be a move. Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace engine {
class Camera;
}

namespace QELT::Hud {
class EntityNameplate;
}

namespace QELT::World {
class BastionFortressView;
class EntityRingView;
class ShipAppearanceManager;
class ShipController;
}  // namespace QELT::World

namespace QELT::Input {

class ShipTargetingSystem : public engine::Component {
public:
    static constexpr int ExecutionOrder = -100;
    // Ring radius per unit of model scale.
    static constexpr float MarkerRadius = 1.5f;
    // The ring lies just under the sea.
    static constexpr float RingHeight = -0.02f;

    std::string_view TypeName() const override { return "ShipTargetingSystem"; }

    // Scene-settable: the picking camera (the main camera when not set) and the own ship.
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<World::ShipController> playerShip;

    void SetPlayerShip(World::ShipController* ship) { playerShip = ship; }
    // Stores the template and, without a ring yet, makes it once as a hidden
    // object "Target Marker" (an error without its ring view).
    void SetRingPrefab(std::shared_ptr<const engine::Template> ringTemplate);

    // Targets the ship with this network id (0 and the own ship's id are
    // ignored); its ship is found on the following frames.
    void SetTargetById(std::int32_t networkId);
    void ClearTarget();
    // Clears the target when the id is not 0 and is the one targeted.
    void ClearTargetIfMatches(std::int32_t networkId);

    // A target id is held, even while its ship is out of view.
    bool HasTarget() const { return _targetedPlayerId != 0; }
    std::int32_t TargetId() const { return _targetedPlayerId; }
    // The target's ship while it is present in the world, else nullptr.
    World::ShipController* GetCurrentTarget() const { return currentTarget.Get(); }
    bool IsTargetInRange() const { return isTargetInRange; }

    void EnableAutoAttack(bool enable) { autoAttackEnabled = enable; }
    bool IsAutoAttackEnabled() const { return autoAttackEnabled; }
    // One attack on the present target now: false without own ship or target,
    // out of range, not attackable, in freeze time, or refused by the ship.
    bool TryAttackCurrentTarget();

    engine::Object* TargetRing() const { return activeMarker.Get(); }
    World::EntityRingView* Ring() const { return _ring.Get(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void CreateRing();
    void TrySelect();
    void ToggleEnemiesOnly();
    void ResolveAndDraw();
    void HideRing();
    void ClearCaches();
    void OnTargetEnemiesOnlyChanged();

    engine::Ref<World::ShipController> currentTarget;
    std::int32_t _targetedPlayerId = 0;
    std::int32_t _targetCloakEpoch = -1;
    engine::Ref<engine::Object> activeMarker;
    engine::Ref<World::EntityRingView> _ring;
    std::shared_ptr<const engine::Template> _ringPrefab;
    engine::Quaternion _ringPrefabRotation = engine::Quaternion::Identity();
    bool isTargetInRange = false;
    engine::Ref<World::ShipAppearanceManager> _targetAppearance;
    engine::Ref<World::BastionFortressView> _targetBastion;
    engine::Ref<Hud::EntityNameplate> _targetNameplate;
    engine::Ref<engine::Object> _cachedEntity;
    std::int32_t _cachedEntityId = 0;
    bool autoAttackEnabled = true;
    engine::EventToken _enemiesOnlyToken = 0;
};

}  // namespace QELT::Input
