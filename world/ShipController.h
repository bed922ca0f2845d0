#pragma once
// Base component of every ship: its health, speed, combat values, regeneration
// and boost as the server sets them. Only what the network session needs so
// far; the health and boost mirrors keep the last values they were given.
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class ShipController : public engine::Component {
public:
    // Defaults of a ship without configuration.
    static constexpr float DefaultRegenAmount = 500.0f;
    static constexpr float DefaultRegenInterval = 5.0f;
    static constexpr float DefaultRegenDelay = 8.0f;
    static constexpr float DefaultBoostMultiplier = 1.5f;
    static constexpr float DefaultBoostDuration = 5.0f;
    static constexpr float DefaultBoostCooldown = 20.0f;

    std::string_view TypeName() const override { return "ShipController"; }

    bool IsDead() const { return _isDead; }

    // Logs "{0} HP zsync: {1}/{2}" with the object's name, current and maximum.
    void SetHPFromServer(int maximum, int current);
    virtual void SetMoveSpeedFromServer(float speed);
    void SetAttackRangeFromServer(float range) { _attackRange = range; }
    void SetReloadTimeFromServer(float seconds) { _reloadTime = seconds; }
    void SetCritChanceFromServer(float chance) { _critChance = chance; }
    // A value not above 0 takes the default.
    void SetRegenDataFromServer(float amount, float interval, float delay);
    // A value not above 0 takes the default.
    void SetSpeedBoostDataFromServer(float multiplier, float duration, float cooldown);
    void ApplyServerConfirmedRegen(bool enabled) { _regenEnabled = enabled; }
    void InitializeBoostCooldownFromServer(float remainingSeconds) { _boostCooldownRemaining = remainingSeconds; }
    // Unless dead: restores a boost still active, judged from the remaining cooldown.
    void RestoreActiveBoostFromServer(float cooldownRemainingSeconds);
    float GetSpeedBoostCooldown() const { return _boostCooldown; }
    // A regeneration or heal tick from the server: the health mirror's hit points.
    void ApplyServerHeal(int hitPoints, int maximum);
    // The server confirmed a boost: restarts it for the duration when both
    // values are above 0; otherwise nothing.
    void ApplyServerConfirmedBoost(float multiplier, float duration);
    // Destroys every effect object that ships spawned and empties the list.
    static void ClearSpawnedEffects();
    static int ClearSpawnedEffectsCount();

    int MaxHP() const { return _maxHp; }
    int CurrentHP() const { return _currentHp; }
    float MoveSpeed() const { return _moveSpeed; }
    float AttackRange() const { return _attackRange; }
    float ReloadTime() const { return _reloadTime; }
    float CritChance() const { return _critChance; }
    float RegenAmount() const { return _regenAmount; }
    float RegenInterval() const { return _regenInterval; }
    float RegenDelay() const { return _regenDelay; }
    bool RegenEnabled() const { return _regenEnabled; }
    float BoostMultiplier() const { return _boostMultiplier; }
    float BoostDuration() const { return _boostDuration; }
    float BoostCooldownRemaining() const { return _boostCooldownRemaining; }
    // The cooldown remaining given to the last boost restore, or a negative value when none was.
    float RestoredBoostCooldown() const { return _restoredBoostCooldown; }
    bool BoostActive() const { return _boostActive; }

protected:
    bool _isDead = false;
    int _maxHp = 0;
    int _currentHp = 0;
    float _moveSpeed = 0.0f;
    float _attackRange = 0.0f;
    float _reloadTime = 0.0f;
    float _critChance = 0.0f;
    float _regenAmount = DefaultRegenAmount;
    float _regenInterval = DefaultRegenInterval;
    float _regenDelay = DefaultRegenDelay;
    bool _regenEnabled = false;
    float _boostMultiplier = DefaultBoostMultiplier;
    float _boostDuration = DefaultBoostDuration;
    float _boostCooldown = DefaultBoostCooldown;
    float _boostCooldownRemaining = 0.0f;
    float _restoredBoostCooldown = -1.0f;
    bool _boostActive = false;
};

}  // namespace QELT::World
