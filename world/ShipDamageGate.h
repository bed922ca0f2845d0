#pragma once
// The attacker gate of a computer-controlled entity that needs several
// attackers at once: how many are required, how many the server counts as
// active, and the gate mode, pushed to the ship's shield effect when they
// change. The active count falls to 0 on its own AttackerWindowSec after the
// last hit report when more than one attacker is required. Game time.
// While no count runs down it sleeps out of the update pass; a new count
// wakes it.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "protocol/WorldPackets.h"
#include "world/ShipShieldBuff.h"

namespace QELT::World {

class ShipDamageGate : public engine::Component {
public:
    using NpcDamageGateMode = Network::Packets::NpcDamageGateMode;
    static constexpr float AttackerWindowSec = 5.0f;

    std::string_view TypeName() const override { return "ShipDamageGate"; }

    void Awake() override;
    void Update() override;

    // From the area-of-interest entry.
    void Initialize(std::int32_t required, NpcDamageGateMode gateMode, std::int32_t active);
    // From a hit report whose required attacker count is above 1.
    void OnHit(std::int32_t active, std::int32_t required);
    // When the pooled ship returns.
    void ResetForPool();

    bool IsShielded() const { return _mode == NpcDamageGateMode::Shield && _required > 1 && _active < _required; }
    std::int32_t Required() const { return _required; }
    std::int32_t Active() const { return _active; }
    NpcDamageGateMode Mode() const { return _mode; }

private:
    void Push();
    // The active count runs down on its own.
    bool CountsDown() const { return _required >= 2 && _active > 0; }

    engine::Ref<ShipShieldBuff> _shield;
    std::int32_t _required = 0;
    std::int32_t _active = 0;
    NpcDamageGateMode _mode = NpcDamageGateMode::None;
    float _lastHitAt = 0.0f;
    std::int32_t _pushedRequired = -1;
    std::int32_t _pushedActive = -1;
    std::uint8_t _pushedMode = 0;
};

}  // namespace QELT::World
