/*
 * Stores the hit points the server reports and raises the events from them; a heal takes the same
 * path but never reports a death.
 */
#include "world/HealthSystem.h"

#include <algorithm>

#include "engine/Time.h"

namespace QELT::World {

namespace {
std::int32_t ClampHP(std::int32_t hp, std::int32_t maximum) {
    // The inner max keeps the upper bound from being negative: 120 of 100 gives 100, and any hp
    // with a maximum of -5 gives 0.
    return std::max(0, std::min(hp, std::max(0, maximum)));
}
}  // namespace

void HealthSystem::Initialize(std::int32_t maxHP) {
    _currentHP = _maxHP = maxHP;
}

void HealthSystem::SetHPFromServer(std::int32_t maxHP, std::int32_t currentHP) {
    ++_serverReports;
    _currentHP = ClampHP(currentHP, maxHP);
    _maxHP = maxHP;
    // Both fields are already set here, so a listener reading the getters sees the new pair.
    OnHPChanged.Raise(_currentHP, _maxHP);
    if (_currentHP <= 0) OnDeath.Raise();
}

void HealthSystem::ApplyServerHeal(std::int32_t newHP, std::int32_t newMaxHP) {
    ++_serverReports;
    _currentHP = ClampHP(newHP, newMaxHP);
    _maxHP = newMaxHP;
    OnHPChanged.Raise(_currentHP, _maxHP);
}

void HealthSystem::NotifyDamageReceived() {
    _lastDamageTime = engine::Time::ScaledTime();
}
void HealthSystem::NotifyRespawned() {
    _lastDamageTime = engine::Time::ScaledTime();
}

void HealthSystem::SetRegenDataFromServer(float amount, float interval, float delay) {
    if (amount > 0.0f) _regenAmount = amount;
    if (interval > 0.0f) _regenInterval = interval;
    if (delay > 0.0f) _regenDelay = delay;
}

}  // namespace QELT::World
