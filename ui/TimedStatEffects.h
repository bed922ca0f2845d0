#pragma once
// Timed effects on a ship's stats (speed boost, slows, spawn buff and the like)
// as the profile lists them: the own ship's from its boost and its status store,
// another player's from the profile the server sent, and the figures they fold
// into. Times are real seconds since the client started (positive infinity:
// until cleared).
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "protocol/ProgressionEncodings.h"

namespace QELT::UI {

using Network::Packets::TimedEffectEntry;
using Network::Packets::TimedEffectKind;

struct TimedStatEffect {
    TimedEffectKind Kind = TimedEffectKind::SpeedBoost;
    float EndsAt = std::numeric_limits<float>::infinity();
    // A factor: 1.2 is +20 %.
    float Magnitude = 1.0f;
    // (Magnitude - 1) x 100 in single precision, halves to the even neighbour.
    int Percent() const;
};

// The profile's stat row a timed effect is listed under.
enum class StatRow : std::int32_t { Speed = 0, Pvp = 1, Pve = 2 };

// What the own ship's speed boost reports: whether it is on, its time left and its multiplier.
struct SpeedBoostReading {
    bool active = false;
    float timeLeft = 0.0f;
    float multiplier = 1.0f;
};

class TimedStatEffects {
public:
    TimedStatEffects() = delete;

    // The own ship's: its speed boost (when given), then its statuses.
    static std::vector<TimedStatEffect> Own(const std::optional<SpeedBoostReading>& boost);
    // Another player's: the entries still running at now, in array order.
    static std::vector<TimedStatEffect> Remote(std::span<const TimedEffectEntry> entries, float receivedAt);
    // The earliest end; positive infinity for none.
    static float NextExpiry(std::span<const TimedStatEffect> effects);
    // The product of the speed boost, slow and hull-damage factors (1 for none).
    static float SpeedMultiplier(std::span<const TimedStatEffect> effects);
    // The last spawn buff's factor (1 without) plus the invisibility debuff and counterattack percents.
    static float PvpMultiplier(std::span<const TimedStatEffect> effects);
    static int PvePercent(std::span<const TimedStatEffect> effects);
    // Whether effects of that kind are listed under the row.
    static bool Affects(TimedEffectKind kind, StatRow row);
};

}  // namespace QELT::UI
