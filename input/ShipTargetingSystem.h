#pragma once
// ShipTargetingSystem: the own ship's target. Only what the entity manager
// needs so far: its own ship, the target ring made once from the ring
// template, and clearing a target that left.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace QELT::World {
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

    engine::Object* TargetRing() const { return _targetRing.Get(); }
    std::int32_t TargetId() const { return _targetId; }
    void SetTargetId(std::int32_t id) { _targetId = id; }

private:
    std::shared_ptr<const engine::Template> _ringTemplate;
    engine::Ref<engine::Object> _targetRing;
    std::int32_t _targetId = 0;
};

}  // namespace QELT::Input
