#pragma once
// FactionCatalog: the fixed table of the three factions (colours, names and
// short names), the guild role names, the nameplate colours of the relation
// classes, the text of every guild reason code and the wording of remaining
// times. Static, no mutable state, no events.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace QELT::State {

class FactionCatalog {
public:
    static constexpr std::int32_t FactionCount = 3;
    static constexpr std::int64_t DayMs = 86400000;
    static constexpr std::int64_t HourMs = 3600000;
    static constexpr std::int64_t MinMs = 60000;

    static constexpr engine::Color F1{0.227f, 0.482f, 0.835f, 1.0f};
    static constexpr engine::Color F2{0.18f, 0.678f, 0.353f, 1.0f};
    static constexpr engine::Color F3{0.835f, 0.227f, 0.294f, 1.0f};
    static constexpr engine::Color FNone{0.6f, 0.6f, 0.6f, 1.0f};
    static constexpr engine::Color NickSelf{0.95f, 0.95f, 0.95f, 1.0f};
    static constexpr engine::Color NickBot{1.0f, 0.95f, 0.25f, 1.0f};
    static constexpr engine::Color NickAlly{0.3f, 0.85f, 0.36f, 1.0f};
    static constexpr engine::Color NickUntouchable{0.55f, 0.56f, 0.58f, 0.85f};
    static constexpr engine::Color NickEnemy{0.95f, 0.27f, 0.25f, 1.0f};

    FactionCatalog() = delete;

    // F1, F2, F3 for 1, 2, 3; FNone for any other id.
    static engine::Color FactionColor(std::uint8_t factionId);
    static std::string FactionName(std::uint8_t factionId);
    static std::string FactionShortName(std::uint8_t factionId);
    // The empty string (without a lookup) for None and values without a role.
    static std::string RoleName(std::uint8_t role);

    // The text key of a reason code ("guild.reason.generic" for codes without one).
    static std::string_view ReasonKey(std::uint8_t reason);
    // The localised reason: FactionCooldown quotes the remaining own cooldown,
    // the two share reasons quote the threshold percent.
    static std::string ReasonMessage(std::uint8_t reason, std::uint8_t thresholdPct);
    // In days, hours, minutes or (started) seconds; negative counts as 0.
    static std::string FormatRemaining(std::int64_t remainingMs);

    // The key and whole-unit count FormatRemaining shows.
    struct Remaining {
        std::string_view Key;
        std::int64_t Count;
    };
    static Remaining RemainingParts(std::int64_t remainingMs);
};

}  // namespace QELT::State
