#pragma once
// ShipController: the base component of every ship and structure in the world.
//
// It keeps the ship's static data (ShipData), mirrors the stats the server
// sets (speed, attack range, reload time), forwards hit points, regeneration
// and the speed boost to the two mirror components on the same object
// (HealthSystem, SpeedBoostSystem; added when the template lacks them), moves
// the ship visually towards a point, gates its own attacks by reload time and
// range, and answers where shots leave the ship and where they strike it.
// The server decides everything: damage taken here is only logged, and hit
// points change only through the server-set operations. Times are game time
// (the engine's scaled seconds).
//
// The virtual operations are declared in slot order; NetworkShipController
// overrides the first-frame hook, the boost handlers, Tick, SetDestination,
// SetMoveSpeedFromServer, AttackTarget, RangeCheckPosition, CanFireSalvo and
// ActivateSpeedBoost.
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "world/HealthSystem.h"
#include "world/ShipData.h"
#include "world/SpeedBoostSystem.h"

namespace QELT::World {

class ShipAppearanceManager;

class ShipController : public engine::Component {
public:
    static constexpr float AttackPendingFallbackSec = 0.2f;
    // Fallbacks of a ship without a NetworkGameConfig.
    static constexpr float DefaultRegenAmount = 500.0f;
    static constexpr float DefaultRegenInterval = 5.0f;
    static constexpr float DefaultRegenDelay = 8.0f;
    static constexpr float DefaultBoostMultiplier = 1.5f;
    static constexpr float DefaultBoostDuration = 5.0f;
    static constexpr float DefaultBoostCooldown = 20.0f;

    std::string_view TypeName() const override { return "ShipController"; }

    // --- template data --------------------------------------------------------------
    std::shared_ptr<const ShipData> shipData;
    float rotationSmoothing = 10.0f;
    float stoppingDistance = 0.1f;
    std::shared_ptr<const NetworkGameConfig> networkConfig;
    // Muzzle when the design has no muzzle marker.
    engine::Ref<engine::Object> projectileSpawnPoint;
    std::shared_ptr<const engine::Template> _explosionPrefab;
    std::shared_ptr<const engine::Template> _hitEffectPrefab;

    // Makes sure the two mirrors sit next to the controller.
    void Awake() override;

    // --- virtual surface, in slot order ---------------------------------------------
    // 1. First-frame hook: fetches the mirrors, subscribes the boost handlers,
    //    takes the position as the visual target and calls InitializeShip.
    void Start() override;
    // 2.
    virtual void InitializeShip();
    // 3., 4. Speed follows the boost.
    virtual void HandleBoostActivated(float multiplier);
    virtual void HandleBoostDeactivated();
    // 5. Destroy hook: unsubscribes the boost handlers.
    void OnDestroy() override;
    // 6. One step of the ship; the entity manager calls it once per frame.
    virtual void Tick(float dt);
    // 7. Visual target at the ship's own height; visual movement on.
    virtual void SetDestination(engine::Vector3 destination);
    // 8. One step of visual movement.
    virtual void MoveToTarget(float dt);
    // 9. Only logs: hit points are the server's.
    virtual void TakeDamage(std::int32_t damageAmount, ShipController* attacker);
    // 10. - 13. Server-set stats; each logs one line.
    virtual void SetAttackRangeFromServer(float range);
    // At least 0.1 s.
    virtual void SetReloadTimeFromServer(float time);
    // Stores nothing: critical hits arrive flagged in each hit event.
    virtual void SetCritChanceFromServer(float critChance);
    virtual void SetMoveSpeedFromServer(float speed);
    // 14. Once per life: logs, stops visual movement and cancels a running boost.
    virtual void OnShipDestroyed();
    // 15. The base attack: reload and range checked, a visual shot without server damage.
    virtual bool AttackTarget(ShipController* target);
    // 16. Where attack ranges are measured from: the ship's position.
    virtual engine::Vector3 RangeCheckPosition() const;
    // 17.
    virtual bool CanFireSalvo() const { return true; }
    // 18. Unless dead, starts a boost at once with the current multiplier and duration.
    virtual void ActivateSpeedBoost();
    // 19. Values not above 0 take the config's defaults (1.5, 5 s, 20 s without one).
    virtual void SetSpeedBoostDataFromServer(float multiplier, float duration, float cooldown);

    // --- visual movement ------------------------------------------------------------
    bool IsMoving() const { return _isMoving; }
    engine::Vector3 GetTargetPosition() const { return _targetPosition; }
    float GetMoveSpeed() const { return _moveSpeed; }
    float GetBaseMoveSpeed() const { return _baseMoveSpeed; }
    const ShipData* GetShipData() const { return shipData.get(); }
    bool Attackable() const { return _attackable; }
    void SetAttackable(bool attackable) { _attackable = attackable; }

    // --- hit points (HealthSystem) ----------------------------------------------------
    // Without a mirror: the maximum.
    std::int32_t GetCurrentHP() const;
    // The mirror's maximum when above 0, else the asset's, else 0.
    std::int32_t GetMaxHP() const;
    bool IsDead() const;
    float GetHPPercentage() const;
    void SetHPFromServer(std::int32_t maxHP, std::int32_t currentHP);
    void ApplyServerHeal(std::int32_t newHP, std::int32_t newMaxHP);
    void Heal(float /*healAmount*/) {}

    // --- regeneration (HealthSystem) --------------------------------------------------
    void SetRegenEnabled(bool enabled);
    void ApplyServerConfirmedRegen(bool enabled) { SetRegenEnabled(enabled); }
    bool IsRegenEnabled() const;
    void NotifyDamageReceived();
    // Values not above 0 take the config's defaults (500, 5 s, 8 s without one).
    void SetRegenDataFromServer(float amount, float interval, float delay);
    float GetRegenAmount() const;
    float GetRegenInterval() const;
    float GetRegenDelay() const;
    float GetLastDamageTime() const;
    void StartRepair() {}
    void StopRepair() {}
    bool IsRepairing() const { return false; }
    float GetRepairProgress() const { return 0.0f; }
    bool CanRepair() const { return !IsDead() && GetCurrentHP() < GetMaxHP(); }

    // --- speed boost (SpeedBoostSystem) -----------------------------------------------
    void InitializeBoostCooldownFromServer(float remainingSeconds);
    // Unless dead: runs what is left of a boost after a reconnect.
    void RestoreActiveBoostFromServer(float cooldownRemainingSeconds);
    float GetSpeedBoostCooldown() const;
    float GetSpeedBoostDuration() const;
    float GetSpeedBoostMultiplier() const;
    bool IsSpeedBoosted() const;
    float GetSpeedBoostCooldownLeft() const;
    float GetSpeedBoostTimeLeft() const;
    bool CanUseSpeedBoost() const;
    // The server confirmed a boost: runs it for the duration when both values
    // are above 0; otherwise nothing.
    void ApplyServerConfirmedBoost(float multiplier, float duration);

    // --- attacks ----------------------------------------------------------------------
    // Reload elapsed and no attack pending; a pending attack lapses after 0.2 s.
    bool CanAttack();
    void MarkAttackPending();
    void ClearAttackPending() { _attackPending = false; }
    // The server reported a hit by this ship: the reload runs from now.
    void ResetAttackCooldown();
    float GetReloadTime() const { return _reloadTime; }
    float GetAttackRange() const { return _attackRange; }
    float GetReloadTimeLeft() const;
    bool IsInAttackRange(const ShipController* target) const;
    bool IsAttackPending() const { return _attackPending; }

    // --- where shots leave and land ------------------------------------------------
    ShipAppearanceManager* Appearance();
    std::shared_ptr<const engine::Template> ExplosionPrefab();
    std::shared_ptr<const engine::Template> HitEffectPrefab();
    engine::Object* MuzzleTransform();
    engine::Vector3 MuzzlePoint();
    engine::Vector3 AimPoint();
    engine::Vector3 HullCenter();
    float ModelScale();
    bool IsBastionVisual();
    std::int32_t CurrentDesignId();

    // --- life cycle -----------------------------------------------------------------
    // A pooled ship handed out again: movement stopped, latches and timers re-armed.
    void ResetForPoolReuse();
    bool HasExploded() const { return _hasExploded; }
    // Destroys every effect object that ships spawned and empties the list.
    static void ClearSpawnedEffects();
    static int ClearSpawnedEffectsCount();

    HealthSystem* Health() const { return _healthSystem.Get(); }
    SpeedBoostSystem* Boost() const { return _speedBoostSystem.Get(); }

protected:
    // The ship's world position and rotation. A ship under a root at the
    // identity pose (the entity container) reads and writes its local pose
    // directly, without walking the parents.
    engine::Vector3 ShipPosition() const;
    void PlaceShip(engine::Vector3 position);
    engine::Quaternion ShipRotation() const;
    void TurnShip(engine::Quaternion rotation);
    // Turns by slerp towards looking along the direction (world up), by the fraction.
    void TurnTowards(engine::Vector3 direction, float fraction);
    void EnsureMirrors();

    bool _hasExploded = false;
    engine::Vector3 _targetPosition{};
    bool _isMoving = false;
    float _moveSpeed = 0.0f;
    float _baseMoveSpeed = 0.0f;
    float _attackRange = 0.0f;
    float _reloadTime = 0.0f;
    bool _attackable = true;
    engine::Ref<HealthSystem> _healthSystem;
    engine::Ref<SpeedBoostSystem> _speedBoostSystem;
    engine::Ref<ShipAppearanceManager> _appearance;
    bool _appearanceFetched = false;
    float _hitFxTokens = 0.0f;
    float _hitFxLastRefill = -std::numeric_limits<float>::infinity();
    float _lastAttackTime = -999.0f;
    bool _attackPending = false;
    float _attackPendingSentAt = -999.0f;
    // The server set these before or after the ship's first frame.
    bool _speedFromServer = false;
    bool _rangeFromServer = false;
    bool _reloadFromServer = false;

private:
    bool ParentIsPlainRoot() const;
    engine::EventToken _boostOnToken{};
    engine::EventToken _boostOffToken{};
    bool _boostSubscribed = false;
};

}  // namespace QELT::World
