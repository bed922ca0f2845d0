/*
 * Turns server durations into local end times, so that time left can be computed at any moment
 * without further messages. Apply replaces the active flags and passes the cooldown through
 * SetCooldown, while SeedCooldown changes the cooldown alone. Each raises Changed after its values
 * are in place.
 */
#include "state/InvisibilityClientState.h"

#include <algorithm>

#include "engine/Time.h"
#include "state/CooldownClock.h"

namespace QELT::State {

namespace {
using Network::Packets::InvisibilityEndReason;

struct Store {
    bool active = false;
    bool permanent = false;
    InvisibilityEndReason lastEndReason = InvisibilityEndReason::None;
    float activeEndsAt = 0.0f;
    float activeTotal = 0.0f;
    CooldownClock cooldown;
};
Store g_store;

float Now() {
    return engine::Time::RealtimeSinceStartup();
}
}  // namespace

bool InvisibilityClientState::Active() {
    return g_store.active;
}
bool InvisibilityClientState::Permanent() {
    return g_store.permanent;
}
InvisibilityEndReason InvisibilityClientState::LastEndReason() {
    return g_store.lastEndReason;
}

void InvisibilityClientState::Apply(const Network::Packets::InvisibilityState& state) {
    g_store.active = state.Active;
    // A negative RemainingMs marks an activation without an end, but only while active.
    g_store.permanent = state.Active && state.RemainingMs < 0;
    if (state.Active && state.RemainingMs > 0) {
        // Milliseconds become seconds: 8000 gives a total of 8.0, and at time 120.0 an end at
        // 128.0.
        g_store.activeTotal = static_cast<float>(state.RemainingMs) / 1000.0f;
        g_store.activeEndsAt = Now() + g_store.activeTotal;
    }
    SetCooldown(static_cast<float>(state.CooldownRemainingMs) / 1000.0f);
    // Written only when inactive, so the previous end reason stays readable during the next
    // activation.
    if (!state.Active) g_store.lastEndReason = state.Reason;
    Changed.Raise();
}

void InvisibilityClientState::SeedCooldown(float remainingSeconds) {
    SetCooldown(remainingSeconds);
    Changed.Raise();
}

void InvisibilityClientState::SetCooldown(float remainingSeconds) {
    g_store.cooldown.Set(remainingSeconds, Now());
}

void InvisibilityClientState::Reset() {
    // Read before the store is overwritten, since the event depends on the old value.
    const bool wasActive = g_store.active;
    g_store = Store{};
    if (wasActive) Changed.Raise();
}

float InvisibilityClientState::ActiveTimeLeft() {
    // The end time is not cleared when the activation ends or becomes permanent, so the flags must
    // be checked first.
    if (!g_store.active || g_store.permanent) return 0.0f;
    return std::max(0.0f, g_store.activeEndsAt - Now());
}
float InvisibilityClientState::ActiveTotal() {
    return g_store.activeTotal;
}
float InvisibilityClientState::CooldownLeft() {
    return g_store.cooldown.Left(Now());
}
float InvisibilityClientState::CooldownTotal() {
    return g_store.cooldown.Total();
}

}  // namespace QELT::State
