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
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "input/audio/Sfx.h"
#include "world/HealthSystem.h"
#include "world/ShipData.h"
#include "world/SpeedBoostSystem.h"

namespace engine {
class ParticleSystem;
}

namespace QELT::World {

class Projectile;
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
    // Destroys every explosion that ships spawned and still exists, and empties the list.
    static void ClearSpawnedEffects();
    static int ClearSpawnedEffectsCount();

    // --- visual shots, salvos, hit effects and explosions (ShipControllerShots.cpp) ---
    static constexpr float HitFxRatePerSecond = 8.0f;
    static constexpr float HitFxBurst = 6.0f;
    static constexpr int HitFxGlobalPerBall = 24;
    static constexpr float HitFxWindow = 1.5f;
    static constexpr float ExplosionLift = 2.0f;
    static constexpr float SalvoShotDelay = 0.04f;
    static constexpr float SalvoTailWindow = 0.25f;
    static constexpr float SalvoArriveEarly = 0.22f;
    static constexpr float SalvoArriveLate = 0.06f;
    static constexpr float SalvoMinFlight = 0.06f;
    static constexpr float SalvoHullSpreadX = 0.35f;
    static constexpr float SalvoHullSpreadZ = 1.4f;
    static constexpr float SalvoArcSpreadMax = 0.24f;
    static constexpr int SalvoLanes[6] = {0, -1, 1, -2, 2, -3};
    // Shortest time an explosion lives, and how long it stays after its particles.
    static constexpr float ExplosionMinLife = 3.0f;
    static constexpr float ExplosionLinger = 0.5f;

    // The player's salvo setting: at most 6; below 2 counts as 1.
    static int SalvoSetting();
    // 3 for 5 balls or more, 2 for 3 or 4, 1 below.
    static int HitFxTargetMultiplier(int balls);
    // Tail shots after the master shot for a salvo setting (0 to 5).
    static int SalvoExtraShots(int salvoSetting);
    // The largest lane among the first `extra` tail lanes, at least 2.
    static int SalvoLaneDivisor(int extra);
    // The gap between two tail shots: the tail takes at most a quarter of the
    // master's flight, and never waits more than 0.04 s between shots.
    static float SalvoGap(float masterFlight, int extra);
    // How far across the muzzle the tail spreads: a side across the hull spreads
    // it along the ship's length, a side along the hull only a little.
    static float SalvoMuzzleReach(engine::Vector3 side, engine::Vector3 forward, engine::Vector3 right,
                                  float modelScale);
    // A tail shot's flight: close to the master's (r in -0.22 .. 0.06 of it),
    // less the time the tail has already taken, at least 0.06 s.
    static float SalvoTailFlight(float masterFlight, float r, float elapsed);

    // A visual shot at the target without server damage, explosion or crit (the base attack).
    bool FireVisualProjectile(ShipController* target);
    // The master shot of a confirmed hit from the muzzle at the target, with the
    // number to show, the explosion of a kill, whether the impact sinks the
    // target and the crit flag; then the salvo tail. False when nothing could be fired.
    bool FireVisualProjectile(ShipController* target, std::int32_t serverDamage,
                              std::shared_ptr<const engine::Template> explosion, bool destroyTargetOnImpact,
                              bool isCrit);
    // The shot sound of the ship's current design.
    Audio::SfxId ShotSound();

    // Shows this ship's hit effect at a world point, within the per-ship token
    // bucket and the cap on live hit effects across all ships.
    void PlayHitEffect(engine::Vector3 worldPos);
    // A one-shot explosion at the position (lifted towards the camera when asked); none without a template.
    static engine::Object* SpawnExplosion(const engine::Template* explosion, engine::Vector3 position,
                                          bool liftAlongView);
    // Moves a point towards the camera along the view so that it rises by lift
    // (unchanged without a camera or with a view flatter than -0.1).
    static engine::Vector3 LiftAboveSea(engine::Vector3 position, float lift);
    // Clears and restarts each root system (nested ones follow their root).
    static void RestartAfterPrewarm(std::span<engine::ParticleSystem* const> systems);
    // Live hit effects across all ships and explosions that may still exist (tests, benchmarks).
    static std::size_t LiveHitEffectCount() { return _hitFxAlive.count; }
    static std::size_t SpawnedEffectCount() { return _liveEffects.size(); }
    float HitFxTokens() const { return _hitFxTokens; }
    // Forgets the live hit effects and spawned explosions (tests).
    static void ResetShotsForTests();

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
    // Written by every movement message: the target and the speed share one cache line.
    alignas(64) engine::Vector3 _targetPosition{};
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
    void TryFireSalvoTail(ShipController* target, const std::shared_ptr<const engine::Template>& projectile,
                          std::optional<engine::Color> tint, const Projectile& master, bool destroyTargetOnImpact);
    engine::Routine FireSalvoTail(int extra, engine::Ref<ShipController> target,
                                  std::shared_ptr<const engine::Template> projectile, std::optional<engine::Color> tint,
                                  engine::Vector3 side, float reach, bool freezeAim, int divisor, float masterFlight,
                                  float gap);

    // Expiry times of the live hit effects, oldest first; never more than the cap of the largest salvo.
    struct HitFxQueue {
        std::array<float, 6 * HitFxGlobalPerBall> times{};
        std::size_t head = 0;
        std::size_t count = 0;
        float Oldest() const { return times[head]; }
        void PopOldest() {
            head = (head + 1) % times.size();
            --count;
        }
        void Push(float t) {
            times[(head + count) % times.size()] = t;
            ++count;
        }
    };
    static HitFxQueue _hitFxAlive;
    static std::vector<engine::Ref<engine::Object>> _liveEffects;

    bool ParentIsPlainRoot() const;
    engine::EventToken _boostOnToken{};
    engine::EventToken _boostOffToken{};
    bool _boostSubscribed = false;

protected:
    // Last, where a derived ship's per-frame fields follow it: every ship's
    // frame step reads it beside them.
    bool _isMoving = false;
};

}  // namespace QELT::World
