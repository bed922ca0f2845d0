#pragma once
// The gameplay scene's receiver of hit events.
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "protocol/CombatPackets.h"

namespace QELT::World {

class HitEventHandler : public engine::Component {
public:
    std::string_view TypeName() const override { return "HitEventHandler"; }

    // Registers with the network client when it exists; lets go when destroyed.
    void Awake() override;
    void OnDestroy() override;

    // Shows one hit: the target's hit points from the record. Without an
    // entity manager it warns; a target it does not hold is reported (with
    // the attacker) for a resync. The visuals come later.
    void Handle(const Network::Packets::HitEvent& hit);

    // Hits handed to it, whatever became of them.
    int HandledCount() const { return _handledCount; }
    const std::optional<Network::Packets::HitEvent>& LastHit() const { return _lastHit; }

private:
    int _handledCount = 0;
    std::optional<Network::Packets::HitEvent> _lastHit;
};

}  // namespace QELT::World
