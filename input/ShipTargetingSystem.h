#pragma once
// ShipTargetingSystem: the own ship's target: its own ship, the target ring
// made once from the ring template, clearing a target that left, and auto
// attack: while the flag is on and the target is in range, the own ship
// attacks it each time its guns allow (the ship gates reload and the
// unanswered attack).
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace QELT::World {
class NetworkEntityManager;
class NetworkShipController;
}

namespace QELT::Input {

class ShipTargetingSystem : public engine::Component {
public:
    static constexpr int ExecutionOrder = -100;

    std::string_view TypeName() const override { return "ShipTargetingSystem"; }

    engine::Ref<World::NetworkShipController> playerShip;

    // Stores the template and, without a target ring yet, makes it once as an
    // inactive object "Target Marker" (an error without its ring view).
    void SetRingPrefab(std::shared_ptr<const engine::Template> ringTemplate);
    // Clears the target when the id is not 0 and is the one targeted.
    void ClearTargetIfMatches(std::int32_t entityId);
    // Targets the ship with this network id; 0 and the own ship's id are ignored.
    void SetTargetById(std::int32_t networkId);

    engine::Object* TargetRing() const { return _targetRing.Get(); }
    std::int32_t TargetId() const { return _targetId; }
    void SetTargetId(std::int32_t id) { _targetId = id; }

    bool AutoAttack() const { return _autoAttack; }
    void SetAutoAttack(bool enable) { _autoAttack = enable; }
    // The targeted ship while the scene's entity manager knows it, else nullptr.
    World::NetworkShipController* CurrentTarget() const;
    // The own ship and the target exist and the target lies within the own ship's range.
    bool IsTargetInRange() const;

    void Update() override;

private:
    std::shared_ptr<const engine::Template> _ringTemplate;
    engine::Ref<engine::Object> _targetRing;
    std::int32_t _targetId = 0;
    bool _autoAttack = false;
    mutable engine::Ref<World::NetworkEntityManager> _entityManager;
};

}  // namespace QELT::Input
