/*
 * Tracks a ship's active count against a required one and shows the remainder on its shield.
 * Initialize and OnHit store the counts and wake the updates; Update zeroes the active count once
 * AttackerWindowSec passes without a hit, and sleeps when nothing counts down. Push carries each
 * change to the shield fetched in Awake.
 */
#include "world/ShipDamageGate.h"

#include "engine/Time.h"

namespace QELT::World {

void ShipDamageGate::Awake() {
    _shield = GetComponent<ShipShieldBuff>();
}

void ShipDamageGate::Update() {
    if (CountsDown() && engine::Time::ScaledTime() - _lastHitAt > AttackerWindowSec) {
        _active = 0;
        Push();
    }
    if (!CountsDown()) SleepUpdates();
}

void ShipDamageGate::Initialize(std::int32_t required, NpcDamageGateMode gateMode, std::int32_t active) {
    _required = required;
    _mode = gateMode;
    _active = active;
    _lastHitAt = active > 0 ? engine::Time::ScaledTime() : 0.0f;
    if (CountsDown()) WakeUpdates();
    Push();
}

void ShipDamageGate::OnHit(std::int32_t active, std::int32_t required) {
    _active = active;
    _required = required;
    _lastHitAt = engine::Time::ScaledTime();
    if (CountsDown()) WakeUpdates();
    Push();
}

void ShipDamageGate::ResetForPool() {
    _lastHitAt = 0.0f;
    _required = _active = 0;
    _mode = NpcDamageGateMode::None;
    Push();
}

void ShipDamageGate::Push() {
    const auto mode = static_cast<std::uint8_t>(_mode);
    // Unchanged values stop here, so repeated hits do not touch the shield. With 3 required and 1
    // active, it receives 3 and 2.
    if (_required == _pushedRequired && _active == _pushedActive && mode == _pushedMode) return;
    _pushedRequired = _required;
    _pushedActive = _active;
    _pushedMode = mode;
    if (ShipShieldBuff* shield = _shield.Get()) {
        shield->SetShieldCount(_required, _required - _active, _mode == NpcDamageGateMode::Shield);
    }
}

}  // namespace QELT::World
