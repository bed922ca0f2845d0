/*
 * Moves a ship towards a destination, times its attacks and finds the points where shots leave and
 * land. Hit points and the speed boost live in two sibling components, which EnsureMirrors finds
 * or adds and most setters and getters here pass through to. Server setters may run before Start:
 * they raise flags that InitializeShip respects when it fills the rest from the ship asset. The
 * boost system reports back through events that change the move speed. Pose reads and writes share
 * one test for a plain parent, so movement works in world space either way.
 */
#include "world/ShipController.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "world/GameConstants.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/WorldLog.h"

namespace QELT::World {

namespace {

float Now() {
    return engine::Time::ScaledTime();
}

// Exact comparison on purpose: a near miss, or the same rotation with all signs flipped, only
// sends the caller down the general world-space path, which gives the right result too.
bool IsIdentity(engine::Quaternion q) {
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}

}  // namespace

void ShipController::Awake() {
    EnsureMirrors();
}

// Can be called again at no risk of duplicates: an existing component is taken before a new one is
// added. Server setters call it first, so values that arrive before Awake have a place to go.
void ShipController::EnsureMirrors() {
    if (!_healthSystem) {
        HealthSystem* health = GetComponent<HealthSystem>();
        _healthSystem = health ? health : AddComponent<HealthSystem>();
    }
    if (!_speedBoostSystem) {
        SpeedBoostSystem* boost = GetComponent<SpeedBoostSystem>();
        _speedBoostSystem = boost ? boost : AddComponent<SpeedBoostSystem>();
    }
}

void ShipController::Start() {
    EnsureMirrors();
    // The flag keeps a repeated Start from subscribing twice, which would also lose the first pair
    // of tokens that OnDestroy needs. The handlers capture this, so they must be removed before
    // the ship goes away.
    if (SpeedBoostSystem* boost = Boost(); boost && !_boostSubscribed) {
        _boostOnToken =
            boost->OnBoostActivated.Subscribe([this](float multiplier) { HandleBoostActivated(multiplier); });
        _boostOffToken = boost->OnBoostDeactivated.Subscribe([this] { HandleBoostDeactivated(); });
        _boostSubscribed = true;
    }
    _targetPosition = ShipPosition();
    InitializeShip();
}

void ShipController::OnDestroy() {
    if (SpeedBoostSystem* boost = Boost(); boost && _boostSubscribed) {
        boost->OnBoostActivated.Unsubscribe(_boostOnToken);
        boost->OnBoostDeactivated.Unsubscribe(_boostOffToken);
    }
    _boostSubscribed = false;
}

// Fills in what the server has not set yet. Without a ship asset it stops at once, and an asset
// speed that is not positive stops it before hit points, range and reload time are filled.
void ShipController::InitializeShip() {
    const std::string& name = GetObject().Name();
    if (!shipData) {
        LogError("[ShipController] {0}: the ship template has no ShipData asset - the ship cannot start", name);
        return;
    }
    const auto* network = dynamic_cast<const NetworkShipController*>(this);
    const bool isLocalNetworkPlayer = network && network->isLocalPlayer;
    // Values the server set before the ship's first frame (a ship spawned and
    // given its entry in the same frame) are kept; the asset only fills the rest.
    if (isLocalNetworkPlayer) {
        // The local player's ship stands still until SetMoveSpeedFromServer gives it a speed; the
        // asset's speed is not used for it.
        if (!_speedFromServer) _moveSpeed = _baseMoveSpeed = 0.0f;
        LogInfo("{0} (local network player) - prędkość będzie ustawiona przez serwer", name);
    } else if (!_speedFromServer) {
        if (shipData->moveSpeed <= 0.0f) {
            LogError("ShipData.moveSpeed musi być większe od 0 dla {0}! Aktualna wartość: {1}", name,
                     shipData->moveSpeed);
            return;
        }
        _moveSpeed = _baseMoveSpeed = shipData->moveSpeed;
    }
    HealthSystem* health = Health();
    // A maximum of zero or less means that no hit points have been set, so server values that came
    // earlier are not overwritten.
    if (health && health->MaxHP() <= 0) health->Initialize(shipData->maxHP);
    if (!_rangeFromServer) _attackRange = shipData->attackRange;
    if (!_reloadFromServer) _reloadTime = shipData->reloadTime;
    LogInfo("{0} zainicjalizowany. HP: {1}/{2}, Prędkość: {3} (isLocalNetworkPlayer={4})", name, GetCurrentHP(),
            GetMaxHP(), _moveSpeed, isLocalNetworkPlayer);
}

// Multiplies the base speed and not the current one, so repeated activations do not compound: a
// base of 5 with a multiplier of 1.5 gives 7.5 each time.
void ShipController::HandleBoostActivated(float multiplier) {
    _moveSpeed = _baseMoveSpeed * multiplier;
}
void ShipController::HandleBoostDeactivated() {
    _moveSpeed = _baseMoveSpeed;
}

void ShipController::Tick(float dt) {
    if (_isMoving) MoveToTarget(dt);
}

// The ship's present height replaces the height of the destination, so the distance and the turn
// in MoveToTarget are worked out in the horizontal plane.
void ShipController::SetDestination(engine::Vector3 destination) {
    _targetPosition = {destination.x, ShipPosition().y, destination.z};
    _isMoving = true;
}

// One straight step per call. At speed 5 and dt 0.02 the step is 0.1, so with 2 units to go the
// ship covers a twentieth of the way.
void ShipController::MoveToTarget(float dt) {
    const engine::Vector3 position = ShipPosition();
    const engine::Vector3 toTarget = _targetPosition - position;
    const float distance = toTarget.Magnitude();
    if (distance <= stoppingDistance) {
        _isMoving = false;
        return;
    }
    // The order stays in force here, so the ship sets off once it has a speed.
    if (_moveSpeed <= 0.0f) {
        LogError("[ShipController] moveSpeed is {0} for {1}! ShipData.moveSpeed must be greater than 0.", _moveSpeed,
                 GetObject().Name());
        return;
    }
    const float step = _moveSpeed * dt;
    // A step that would overshoot lands exactly on the target, and this branch also keeps the
    // division away from a step longer than the distance.
    const engine::Vector3 next = step >= distance ? _targetPosition : position + toTarget * (step / distance);
    PlaceShip(next);
    // The direction is taken from the new position. After an exact landing it is zero, and
    // TurnTowards then leaves the heading alone.
    TurnTowards(_targetPosition - next, rotationSmoothing * dt);
}

// Changes no hit points; those arrive through SetHPFromServer and ApplyServerHeal.
void ShipController::TakeDamage(std::int32_t damageAmount, ShipController* /*attacker*/) {
    LogInfo("{0} otrzymał {1} obrażeń (tylko efekt wizualny - HP zarządzane przez serwer)", GetObject().Name(),
            damageAmount);
}

void ShipController::SetAttackRangeFromServer(float range) {
    _attackRange = range;
    _rangeFromServer = true;
    LogInfo("{0} zasięg ataku zsynchronizowany z serwerem: {1} (shipData.attackRange={2})", GetObject().Name(), range,
            shipData ? shipData->attackRange : 0.0f);
}

void ShipController::SetReloadTimeFromServer(float time) {
    // The floor keeps a zero or negative time from removing the wait between attacks: 0 becomes
    // 0.1.
    _reloadTime = std::max(time, 0.1f);
    _reloadFromServer = true;
    LogInfo("{0} czas przeładowania zsynchronizowany z serwerem: {1} (shipData.reloadTime={2})", GetObject().Name(),
            _reloadTime, shipData ? shipData->reloadTime : 0.0f);
}

void ShipController::SetCritChanceFromServer(float critChance) {
    LogInfo("{0} crit chance: {1:P0}", GetObject().Name(), critChance);
}

// Writes the base along with the current speed, so a later boost multiplies the server's value and
// its end returns to it.
void ShipController::SetMoveSpeedFromServer(float speed) {
    _moveSpeed = _baseMoveSpeed = speed;
    _speedFromServer = true;
    LogInfo("{0} Prędkość zsynchronizowana z serwerem: {1} (shipData.moveSpeed={2})", GetObject().Name(), speed,
            shipData ? shipData->moveSpeed : 0.0f);
}

// Acts once per life: the flag blocks repeats until ResetForPoolReuse clears it. Cancelling the
// boost keeps it from running on after the ship is gone.
void ShipController::OnShipDestroyed() {
    if (_hasExploded) return;
    _hasExploded = true;
    LogInfo("{0} został zniszczony!", GetObject().Name());
    _isMoving = false;
    if (SpeedBoostSystem* boost = Boost()) boost->Cancel();
}

// Needs both ships alive, a ship asset, an elapsed reload and a target within range, the limit
// included. It does not look at the pending flag; CanAttack does.
bool ShipController::AttackTarget(ShipController* target) {
    if (!target || IsDead() || target->IsDead()) return false;
    if (!shipData) {
        engine::Log::Error("Brak ShipData - nie można wykonać ataku!");
        return false;
    }
    const float now = Now();
    if (now - _lastAttackTime < _reloadTime) return false;
    if (engine::Vector3::Distance(ShipPosition(), target->ShipPosition()) > _attackRange) return false;
    // The reload starts before the projectile is fired, so it runs even when FireVisualProjectile
    // returns false.
    _lastAttackTime = now;
    return FireVisualProjectile(target);
}

engine::Vector3 ShipController::RangeCheckPosition() const {
    return ShipPosition();
}

// Reuses the multiplier and duration the boost system already holds, and leaves a dead ship alone.
void ShipController::ActivateSpeedBoost() {
    if (IsDead()) return;
    if (SpeedBoostSystem* boost = Boost()) boost->ApplyServerConfirmed(boost->Multiplier(), boost->Duration());
}

// Each value falls back by itself when it is not positive, first to the config and then to the
// built-in constant. With 1.5, 0 and 30 only the duration is replaced.
void ShipController::SetSpeedBoostDataFromServer(float multiplier, float duration, float cooldown) {
    const NetworkGameConfig* config = networkConfig.get();
    if (multiplier <= 0.0f) multiplier = config ? config->defaultSpeedBoostMultiplier : DefaultBoostMultiplier;
    if (duration <= 0.0f) duration = config ? config->defaultSpeedBoostDuration : DefaultBoostDuration;
    if (cooldown <= 0.0f) cooldown = config ? config->defaultSpeedBoostCooldown : DefaultBoostCooldown;
    EnsureMirrors();
    if (SpeedBoostSystem* boost = Boost()) boost->SetDataFromServer(multiplier, duration, cooldown);
}

// --- hit points and regeneration ------------------------------------------------------

std::int32_t ShipController::GetCurrentHP() const {
    const HealthSystem* health = Health();
    return health ? health->CurrentHP() : GetMaxHP();
}

// The health system's maximum wins once it is positive; until then the asset's value stands in,
// and 0 when there is no asset either.
std::int32_t ShipController::GetMaxHP() const {
    const HealthSystem* health = Health();
    if (health && health->MaxHP() > 0) return health->MaxHP();
    return shipData ? shipData->maxHP : 0;
}

// A ship without a health system counts as alive.
bool ShipController::IsDead() const {
    const HealthSystem* health = Health();
    return health && health->IsDead();
}

float ShipController::GetHPPercentage() const {
    const HealthSystem* health = Health();
    return health ? health->HPPercentage() : 1.0f;
}

void ShipController::SetHPFromServer(std::int32_t maxHP, std::int32_t currentHP) {
    EnsureMirrors();
    if (HealthSystem* health = Health()) health->SetHPFromServer(maxHP, currentHP);
    LogInfo("{0} HP zsync: {1}/{2}", GetObject().Name(), GetCurrentHP(), GetMaxHP());
}

void ShipController::ApplyServerHeal(std::int32_t newHP, std::int32_t newMaxHP) {
    EnsureMirrors();
    if (HealthSystem* health = Health()) health->ApplyServerHeal(newHP, newMaxHP);
}

void ShipController::SetRegenEnabled(bool enabled) {
    EnsureMirrors();
    if (HealthSystem* health = Health()) health->SetRegenEnabled(enabled);
}

bool ShipController::IsRegenEnabled() const {
    const HealthSystem* health = Health();
    return health && health->IsRegenEnabled();
}

// Unlike the setters around it, this does not create a missing health system; the notice is then
// dropped.
void ShipController::NotifyDamageReceived() {
    if (HealthSystem* health = Health()) health->NotifyDamageReceived();
}

// Same fallback for each value as in SetSpeedBoostDataFromServer: argument, then config, then
// constant.
void ShipController::SetRegenDataFromServer(float amount, float interval, float delay) {
    const NetworkGameConfig* config = networkConfig.get();
    if (amount <= 0.0f) amount = config ? config->defaultRegenAmount : DefaultRegenAmount;
    if (interval <= 0.0f) interval = config ? config->defaultRegenInterval : DefaultRegenInterval;
    if (delay <= 0.0f) delay = config ? config->defaultRegenDelay : DefaultRegenDelay;
    EnsureMirrors();
    if (HealthSystem* health = Health()) health->SetRegenDataFromServer(amount, interval, delay);
}

float ShipController::GetRegenAmount() const {
    return Health() ? Health()->RegenAmount() : DefaultRegenAmount;
}
float ShipController::GetRegenInterval() const {
    return Health() ? Health()->RegenInterval() : DefaultRegenInterval;
}
float ShipController::GetRegenDelay() const {
    return Health() ? Health()->RegenDelay() : DefaultRegenDelay;
}
float ShipController::GetLastDamageTime() const {
    // A time far in the past, so a ship with no record does not look recently damaged.
    return Health() ? Health()->LastDamageTime() : -999.0f;
}

// --- speed boost ----------------------------------------------------------------------

void ShipController::InitializeBoostCooldownFromServer(float remainingSeconds) {
    EnsureMirrors();
    if (SpeedBoostSystem* boost = Boost()) boost->InitializeCooldown(remainingSeconds);
}

// A dead ship gets no boost back. Only the remaining cooldown is passed in; the boost system works
// out the rest from it.
void ShipController::RestoreActiveBoostFromServer(float cooldownRemainingSeconds) {
    if (IsDead()) return;
    EnsureMirrors();
    if (SpeedBoostSystem* boost = Boost()) boost->RestoreActiveFromCooldown(cooldownRemainingSeconds);
}

float ShipController::GetSpeedBoostCooldown() const {
    return Boost() ? Boost()->Cooldown() : DefaultBoostCooldown;
}
float ShipController::GetSpeedBoostDuration() const {
    return Boost() ? Boost()->Duration() : DefaultBoostDuration;
}
float ShipController::GetSpeedBoostMultiplier() const {
    return Boost() ? Boost()->Multiplier() : DefaultBoostMultiplier;
}
bool ShipController::IsSpeedBoosted() const {
    return Boost() && Boost()->IsActive();
}
float ShipController::GetSpeedBoostCooldownLeft() const {
    return Boost() ? Boost()->CooldownLeft() : 0.0f;
}
float ShipController::GetSpeedBoostTimeLeft() const {
    return Boost() ? Boost()->TimeLeft() : 0.0f;
}
// The boost system is told whether the ship is dead, since that is known from the health system.
bool ShipController::CanUseSpeedBoost() const {
    return Boost() && Boost()->CanActivate(IsDead());
}

// --- attacks --------------------------------------------------------------------------

bool ShipController::CanAttack() {
    if (!shipData) return false;
    const float now = Now();
    if (_attackPending && now - _attackPendingSentAt > AttackPendingFallbackSec) _attackPending = false;
    return now - _lastAttackTime >= _reloadTime && !_attackPending;
}

// Blocks CanAttack without starting the reload. The mark ends with ResetAttackCooldown,
// ResetForPoolReuse or the timeout in CanAttack.
void ShipController::MarkAttackPending() {
    _attackPending = true;
    _attackPendingSentAt = Now();
}

// Starts a full reload from now and ends the pending state; it does not make the ship ready to
// fire.
void ShipController::ResetAttackCooldown() {
    _attackPending = false;
    _lastAttackTime = Now();
    _attackPendingSentAt = -999.0f;
}

// With a reload of 3 seconds and an attack 1 second ago the result is 2, and never less than 0.
// Zero alone does not mean ready: without an asset, or with an attack pending, CanAttack is still
// false.
float ShipController::GetReloadTimeLeft() const {
    if (!shipData) return 0.0f;
    return std::max(0.0f, _reloadTime - (Now() - _lastAttackTime));
}

// Both ends go through RangeCheckPosition, whereas AttackTarget measures between the ship
// positions.
bool ShipController::IsInAttackRange(const ShipController* target) const {
    if (!target || !shipData) return false;
    return engine::Vector3::Distance(RangeCheckPosition(), target->RangeCheckPosition()) <= _attackRange;
}

// --- where shots leave and land ---------------------------------------------------

ShipAppearanceManager* ShipController::Appearance() {
    if (!_appearanceFetched) {
        _appearance = GetComponent<ShipAppearanceManager>();
        _appearanceFetched = true;
    }
    return _appearance.Get();
}

// The current look's explosion comes first, the ship's own one is the fallback.
std::shared_ptr<const engine::Template> ShipController::ExplosionPrefab() {
    if (ShipAppearanceManager* look = Appearance(); look && look->CurrentExplosionPrefab()) {
        return look->CurrentExplosionPrefab();
    }
    return _explosionPrefab;
}

// Structures get no hit effect, so callers must accept a null result.
std::shared_ptr<const engine::Template> ShipController::HitEffectPrefab() {
    return GameConstants::DesignIds::IsStructure(CurrentDesignId()) ? nullptr : _hitEffectPrefab;
}

engine::Object* ShipController::MuzzleTransform() {
    if (ShipAppearanceManager* look = Appearance(); look && look->CurrentMuzzle()) return look->CurrentMuzzle();
    return projectileSpawnPoint.Get();
}

// Tries the muzzle object, then the bastion crown, then the hull centre, so there is a point to
// fire from even on a bare ship.
engine::Vector3 ShipController::MuzzlePoint() {
    if (engine::Object* muzzle = MuzzleTransform()) return muzzle->Position();
    // A bastion tower's shots leave from its crown.
    if (ShipAppearanceManager* look = Appearance()) {
        if (const BastionFortressView* bastion = look->CurrentBastionView()) return bastion->CrownWorld();
    }
    return HullCenter();
}

engine::Vector3 ShipController::AimPoint() {
    engine::Vector3 local;
    if (ShipAppearanceManager* look = Appearance(); look && look->TryGetHullStrikePoint(local)) {
        // The strike point is in the ship's local space and must be carried into the world to
        // follow its position and heading.
        return GetObject().TransformPoint(local);
    }
    return HullCenter();
}

// Falls back from the bastion's strike point to the hull centre and then to the ship's position,
// so it also works without an appearance manager.
engine::Vector3 ShipController::HullCenter() {
    ShipAppearanceManager* look = Appearance();
    // Hits on a bastion tower land where it is seen, not at its collider.
    if (const BastionFortressView* bastion = look ? look->CurrentBastionView() : nullptr) return bastion->StrikeWorld();
    engine::Vector3 local;
    if (look && look->TryGetHullCenter(local)) return GetObject().TransformPoint(local);
    return ShipPosition();
}

float ShipController::ModelScale() {
    ShipAppearanceManager* look = Appearance();
    return look ? look->CurrentModelScale() : 1.0f;
}

bool ShipController::IsBastionVisual() {
    ShipAppearanceManager* look = Appearance();
    return look && look->HasBastionView();
}

std::int32_t ShipController::CurrentDesignId() {
    ShipAppearanceManager* look = Appearance();
    return look ? look->GetCurrentDesignId() : 0;
}

// --- life cycle -----------------------------------------------------------------------

void ShipController::ResetForPoolReuse() {
    _isMoving = false;
    _targetPosition = ShipPosition();
    _hasExploded = false;
    // Far enough in the past for a normal reload time to have passed, so the reused ship need not
    // wait for its first attack.
    _lastAttackTime = -999.0f;
    _attackPendingSentAt = -999.0f;
    _attackPending = false;
    if (SpeedBoostSystem* boost = Boost()) boost->Cancel();
}

// --- pose -----------------------------------------------------------------------------

bool ShipController::ParentIsPlainRoot() const {
    const engine::Object* parent = GetObject().Parent();
    if (!parent) return true;
    if (parent->Parent()) return false;
    const engine::Vector3 p = parent->LocalPosition();
    const engine::Vector3 s = parent->LocalScale();
    return p.x == 0.0f && p.y == 0.0f && p.z == 0.0f && s.x == 1.0f && s.y == 1.0f && s.z == 1.0f &&
           IsIdentity(parent->LocalRotation());
}

engine::Vector3 ShipController::ShipPosition() const {
    return ParentIsPlainRoot() ? GetObject().LocalPosition() : GetObject().Position();
}

// Must choose by the same test as ShipPosition, so that a position read there can be written back
// here unchanged.
void ShipController::PlaceShip(engine::Vector3 position) {
    if (ParentIsPlainRoot()) {
        GetObject().SetLocalPosition(position);
    } else {
        GetObject().SetPosition(position);
    }
}

engine::Quaternion ShipController::ShipRotation() const {
    return ParentIsPlainRoot() ? GetObject().LocalRotation() : GetObject().Rotation();
}

void ShipController::TurnShip(engine::Quaternion rotation) {
    if (ParentIsPlainRoot()) {
        GetObject().SetLocalRotation(rotation);
    } else {
        GetObject().SetRotation(rotation);
    }
}

// Turns by a fraction of the remaining angle, so the turn slows as the heading gets close. A
// direction of almost no length gives no heading and is ignored.
void ShipController::TurnTowards(engine::Vector3 direction, float fraction) {
    if (direction.Magnitude() <= 0.00001f) return;
    const engine::Quaternion current = ShipRotation();
    const engine::Quaternion wanted = engine::Quaternion::LookRotation(direction.Normalized(), engine::Vector3::Up());
    // Already facing it: nothing to turn (and no slerp to pay for).
    const float dot = current.x * wanted.x + current.y * wanted.y + current.z * wanted.z + current.w * wanted.w;
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    // The limit equals an angle of about 0.05 degrees.
    if (std::fabs(dot) >= 0.9999999f) return;
    TurnShip(engine::Quaternion::Slerp(current, wanted, fraction));
}

// Passes the server's values straight on, with no check for a dead ship; without a boost system
// nothing happens.
void ShipController::ApplyServerConfirmedBoost(float multiplier, float duration) {
    if (SpeedBoostSystem* boost = Boost()) boost->ApplyServerConfirmed(multiplier, duration);
}

}  // namespace QELT::World
