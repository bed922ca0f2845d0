#include "world/ShipController.h"

#include "engine/Format.h"
#include "engine/Log.h"

namespace QELT::World {

void ShipController::SetHPFromServer(int maximum, int current) {
    _maxHp = maximum;
    _currentHp = current;
    engine::Log::Info(engine::Format("{0} HP zsync: {1}/{2}", GetObject().Name(), current, maximum));
}

void ShipController::SetMoveSpeedFromServer(float speed) {
    _moveSpeed = speed;
}

void ShipController::SetRegenDataFromServer(float amount, float interval, float delay) {
    _regenAmount = amount > 0.0f ? amount : DefaultRegenAmount;
    _regenInterval = interval > 0.0f ? interval : DefaultRegenInterval;
    _regenDelay = delay > 0.0f ? delay : DefaultRegenDelay;
}

void ShipController::SetSpeedBoostDataFromServer(float multiplier, float duration, float cooldown) {
    _boostMultiplier = multiplier > 0.0f ? multiplier : DefaultBoostMultiplier;
    _boostDuration = duration > 0.0f ? duration : DefaultBoostDuration;
    _boostCooldown = cooldown > 0.0f ? cooldown : DefaultBoostCooldown;
}

void ShipController::RestoreActiveBoostFromServer(float cooldownRemainingSeconds) {
    if (_isDead) return;
    _restoredBoostCooldown = cooldownRemainingSeconds;
    // A boost began (cooldown - remaining) seconds ago; it still runs when that is within its duration.
    const float sinceStart = _boostCooldown - cooldownRemainingSeconds;
    _boostActive = cooldownRemainingSeconds > 0.0f && sinceStart >= 0.0f && sinceStart < _boostDuration;
}

void ShipController::ApplyServerHeal(int hitPoints, int maximum) {
    _maxHp = maximum;
    _currentHp = hitPoints;
}

void ShipController::ApplyServerConfirmedBoost(float multiplier, float duration) {
    if (multiplier <= 0.0f || duration <= 0.0f) return;
    _boostMultiplier = multiplier;
    _boostDuration = duration;
    _boostActive = true;
}

}  // namespace QELT::World
