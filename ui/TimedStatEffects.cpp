/*
 * Collects timed stat effects into one list form and folds them into speed, PvP and PvE figures.
 * Own reads the local boost and status store, Remote converts received entries, and both give end
 * times on the realtime clock. The folding methods check no end times, so a list kept for long
 * must be rebuilt once NextExpiry has passed.
 */
#include "ui/TimedStatEffects.h"

#include <algorithm>

#include "engine/Rounding.h"
#include "engine/Time.h"
#include "state/SelfStatusClientState.h"

namespace QELT::UI {

int TimedStatEffect::Percent() const {
    const float percent = (Magnitude - 1.0f) * 100.0f;
    // Rounding to 64 bits first lets the clamp work before the narrowing cast. Halves go to the
    // even side: 1.125 gives 12 and 1.375 gives 38.
    return static_cast<int>(std::clamp<std::int64_t>(engine::Rounding::HalfToEvenToInt64(percent),
                                                     std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::vector<TimedStatEffect> TimedStatEffects::Own(const std::optional<SpeedBoostReading>& boost) {
    const float now = engine::Time::RealtimeSinceStartup();
    std::vector<TimedStatEffect> out;
    if (boost && boost->active && boost->timeLeft > 0.0f) {
        out.push_back({TimedEffectKind::SpeedBoost, now + boost->timeLeft, boost->multiplier});
    }
    using State::SelfStatusClientState;
    using State::SelfStatusId;
    // Adds a status only when the store has it. A fixed magnitude, when given, replaces the stored
    // one.
    const auto add = [&](SelfStatusId id, TimedEffectKind kind, std::optional<float> fixedMagnitude = std::nullopt) {
        SelfStatusClientState::Entry e;
        if (SelfStatusClientState::TryGet(id, e)) out.push_back({kind, e.EndsAt, fixedMagnitude.value_or(e.Magnitude)});
    };
    // The order of these calls is the order in which the tooltip lists the statuses.
    add(SelfStatusId::Slowed, TimedEffectKind::Slowed);
    add(SelfStatusId::HullDamaged, TimedEffectKind::HullDamaged);
    add(SelfStatusId::SelfHealResist, TimedEffectKind::SlowResist);
    add(SelfStatusId::IbSpawnBuff, TimedEffectKind::IbSpawnBuff, 2.0f);
    add(SelfStatusId::InvisibilityDamageDebuff, TimedEffectKind::InvisibilityDebuff);
    add(SelfStatusId::SelfHealCounter, TimedEffectKind::Counterattack);
    return out;
}

std::vector<TimedStatEffect> TimedStatEffects::Remote(std::span<const TimedEffectEntry> entries, float receivedAt) {
    const float now = engine::Time::RealtimeSinceStartup();
    std::vector<TimedStatEffect> out;
    for (const TimedEffectEntry& e : entries) {
        // receivedAt must come from the same clock as now. Received at 100 with 2500 ms left, an
        // effect ends at 102.5 and is dropped from that moment on; a negative remainder means no
        // end.
        const float end = e.RemainingMs < 0 ? std::numeric_limits<float>::infinity()
                                            : receivedAt + static_cast<float>(e.RemainingMs) / 1000.0f;
        if (end > now) out.push_back({e.Kind, end, e.Magnitude});
    }
    return out;
}

float TimedStatEffects::NextExpiry(std::span<const TimedStatEffect> effects) {
    float next = std::numeric_limits<float>::infinity();
    for (const TimedStatEffect& e : effects) next = std::min(next, e.EndsAt);
    return next;
}

float TimedStatEffects::SpeedMultiplier(std::span<const TimedStatEffect> effects) {
    float product = 1.0f;
    for (const TimedStatEffect& e : effects) {
        if (e.Kind == TimedEffectKind::SpeedBoost || e.Kind == TimedEffectKind::Slowed ||
            e.Kind == TimedEffectKind::HullDamaged)
            product *= e.Magnitude;
    }
    return product;
}

// Percents are added to the base instead of scaling it: a spawn buff of 2 with -25 and +10 percent
// gives 1.85, not 2 x 0.85.
float TimedStatEffects::PvpMultiplier(std::span<const TimedStatEffect> effects) {
    float base = 1.0f;
    int percent = 0;
    for (const TimedStatEffect& e : effects) {
        if (e.Kind == TimedEffectKind::IbSpawnBuff) base = e.Magnitude;
        if (e.Kind == TimedEffectKind::InvisibilityDebuff || e.Kind == TimedEffectKind::Counterattack)
            percent += e.Percent();
    }
    return base + static_cast<float>(percent) / 100.0f;
}

int TimedStatEffects::PvePercent(std::span<const TimedStatEffect> effects) {
    int percent = 0;
    for (const TimedStatEffect& e : effects) {
        if (e.Kind == TimedEffectKind::InvisibilityDebuff) percent += e.Percent();
    }
    return percent;
}

// Decides listing only. Slow resistance appears under speed without entering SpeedMultiplier; the
// PvP and PvE rows list the same kinds that PvpMultiplier and PvePercent count, so change them
// together.
bool TimedStatEffects::Affects(TimedEffectKind kind, StatRow row) {
    switch (row) {
    case StatRow::Speed:
        return kind == TimedEffectKind::SpeedBoost || kind == TimedEffectKind::Slowed ||
               kind == TimedEffectKind::SlowResist || kind == TimedEffectKind::HullDamaged;
    case StatRow::Pvp:
        return kind == TimedEffectKind::IbSpawnBuff || kind == TimedEffectKind::InvisibilityDebuff ||
               kind == TimedEffectKind::Counterattack;
    case StatRow::Pve:
        return kind == TimedEffectKind::InvisibilityDebuff;
    }
    return false;
}

}  // namespace QELT::UI
