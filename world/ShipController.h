#pragma once
// Base component of every ship: its health, speed, combat values, regeneration
// and boost as the server sets them. Only what the network session needs so
// far; the health and boost mirrors keep the last values they were given.
#include <cstdint>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace engine {
class ParticleSystem;
}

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

    // --- where shots leave and land -------------------------------------------------
    // The muzzle marker when one is set, else the ship's position.
    engine::Ref<engine::Object> projectileSpawnPoint;
    // One-shot effect of a hit on this ship (none for structures) and of its death.
    std::shared_ptr<const engine::Template> _hitEffectPrefab;
    std::shared_ptr<const engine::Template> _explosionPrefab;
    std::shared_ptr<const engine::Template> HitEffectPrefab() const { return _hitEffectPrefab; }
    std::shared_ptr<const engine::Template> ExplosionPrefab() const { return _explosionPrefab; }
    engine::Vector3 MuzzlePoint() const;
    // Where shots strike: the hull's middle, a little above the sea.
    engine::Vector3 AimPoint() const;
    float ModelScale() const;
    bool IsBastionVisual() const { return _isBastionVisual; }
    void SetBastionVisual(bool bastion) { _isBastionVisual = bastion; }

    // --- what the hits call on the ship ----------------------------------------------
    void NotifyDamageReceived() { ++_damageNotices; }
    void ResetAttackCooldown() { ++_attackCooldownResets; }
    // Once per life.
    void OnShipDestroyed() { _hasExploded = true; }
    bool HasExploded() const { return _hasExploded; }
    int DamageNotices() const { return _damageNotices; }
    int AttackCooldownResets() const { return _attackCooldownResets; }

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

    // The master shot of a confirmed hit from the muzzle at the target, with the
    // number to show, the explosion of a kill, whether the impact sinks the
    // target and the crit flag; then the salvo tail. False when nothing could be fired.
    bool FireVisualProjectile(ShipController* target, std::int32_t serverDamage,
                              std::shared_ptr<const engine::Template> explosion, bool destroyTargetOnImpact,
                              bool isCrit);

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
    // Destroys every explosion that ships spawned and still exists, and empties the list.
    static void ClearSpawnedEffects();
    static int ClearSpawnedEffectsCount();
    // Live hit effects across all ships and explosions that may still exist (tests, benchmarks).
    static std::size_t LiveHitEffectCount() { return _hitFxAlive.count; }
    static std::size_t SpawnedEffectCount() { return _liveEffects.size(); }
    float HitFxTokens() const { return _hitFxTokens; }
    // Forgets the live hit effects and spawned explosions (tests).
    static void ResetShotsForTests();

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
    bool _isBastionVisual = false;
    bool _hasExploded = false;
    int _damageNotices = 0;
    int _attackCooldownResets = 0;
    float _hitFxTokens = 0.0f;
    float _hitFxLastRefill = -std::numeric_limits<float>::infinity();

private:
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
};

}  // namespace QELT::World
