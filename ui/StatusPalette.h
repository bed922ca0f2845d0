#pragma once
// The colours of status effects and of figures they change: buffs green,
// debuffs red, anything else the neutral gold.
#include <cstdint>

#include "engine/Math.h"

namespace QELT::UI {

enum class StatusCategory : std::int32_t { Debuff = 0, Buff = 1, Neutral = 2 };

class StatusPalette {
public:
    StatusPalette() = delete;

    static constexpr engine::Color Buff{112.0f / 255.0f, 207.0f / 255.0f, 122.0f / 255.0f, 1.0f};
    static constexpr engine::Color Debuff{226.0f / 255.0f, 122.0f / 255.0f, 94.0f / 255.0f, 1.0f};
    static constexpr engine::Color Neutral{235.0f / 255.0f, 199.0f / 255.0f, 115.0f / 255.0f, 1.0f};

    // Debuff for 0, Buff for 1, Neutral for anything else.
    static engine::Color For(StatusCategory category) {
        switch (category) {
        case StatusCategory::Debuff:
            return Debuff;
        case StatusCategory::Buff:
            return Buff;
        default:
            return Neutral;
        }
    }
};

}  // namespace QELT::UI
