/*
 * Tracks a boost through timestamps on the scaled clock, with a routine that ends it on time. A
 * confirmation or a restore sets the end time, starts that routine and raises the activation
 * event; the routine or Cancel raises the other one. The cooldown is measured from the
 * confirmation, not from the end of the boost.
 */
#include "world/SpeedBoostSystem.h"

#include <algorithm>

#include "engine/Time.h"

namespace QELT::World {

namespace {
float Now() {
    return engine::Time::ScaledTime();
}
}  // namespace

void SpeedBoostSystem::SetDataFromServer(float multiplier, float duration, float cooldown) {
    if (multiplier > 0.0f) _multiplier = multiplier;
    if (duration > 0.0f) _duration = duration;
    if (cooldown > 0.0f) _cooldown = cooldown;
}

void SpeedBoostSystem::InitializeCooldown(float remainingSeconds) {
    // Back-dates the confirmation using the stored cooldown, so server data should be set first:
    // at time 100 with cooldown 20 and 5 remaining it becomes 85.
    if (remainingSeconds > 0.0f) _confirmedActivationTime = Now() - (_cooldown - remainingSeconds);
}

bool SpeedBoostSystem::CanActivate(bool isDead) const {
    if (isDead) return false;
    const float now = Now();
    return now - _pendingSentAt >= PendingTimeoutSec && now - _confirmedActivationTime >= _cooldown;
}

void SpeedBoostSystem::MarkPendingSent() {
    _pendingSentAt = Now();
}

void SpeedBoostSystem::ApplyServerConfirmed(float multiplier, float duration) {
    if (multiplier <= 0.0f || duration <= 0.0f) return;
    _multiplier = multiplier;
    _duration = duration;
    // No deactivation in between: a confirmation during a boost extends it.
    StopRoutine(_boostCoroutine);
    const float now = Now();
    _isActive = true;
    _confirmedActivationTime = now;
    _pendingSentAt = -999.0f;
    _endTime = now + duration;
    StartEndRoutine();
    OnBoostActivated.Raise(_multiplier);
}

void SpeedBoostSystem::RestoreActiveFromCooldown(float cooldownRemainingSec) {
    if (cooldownRemainingSec <= 0.0f || _isActive) return;
    // Duration 5, cooldown 20 and 17 remaining mean 3 seconds have passed, so 2 are left.
    const float timeLeft = _duration - (_cooldown - cooldownRemainingSec);
    if (timeLeft <= 0.0f) return;
    _isActive = true;
    _endTime = Now() + timeLeft;
    StartEndRoutine();
    OnBoostActivated.Raise(_multiplier);
}

void SpeedBoostSystem::Cancel() {
    if (!_isActive) return;
    StopRoutine(_boostCoroutine);
    _isActive = false;
    _pendingSentAt = -999.0f;
    OnBoostDeactivated.Raise();
}

float SpeedBoostSystem::CooldownLeft() const {
    return std::max(0.0f, _cooldown - (Now() - _confirmedActivationTime));
}

float SpeedBoostSystem::TimeLeft() const {
    return _isActive ? std::max(0.0f, _endTime - Now()) : 0.0f;
}

void SpeedBoostSystem::StartEndRoutine() {
    // A ship parked in the pool runs no routine; its boost ends when it is reused (Cancel).
    if (GetObject().ActiveInHierarchy()) _boostCoroutine = StartRoutine(EndOfBoost());
}

engine::Routine SpeedBoostSystem::EndOfBoost() {
    co_await engine::WaitSeconds{std::max(_endTime - Now(), 0.0f)};
    // The state is cleared before the event, so a listener may start a new boost without stopping
    // this routine.
    _boostCoroutine.Reset();
    _isActive = false;
    OnBoostDeactivated.Raise();
}

}  // namespace QELT::World
