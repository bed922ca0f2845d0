#pragma once
// WorkshopCatalog: the two upgrade lines that soften the drawbacks of the
// damage and range tomes, eight steps each. A step costs its price in gold
// and the same price in silver, less the discount rune's percent.
#include <array>
#include <cstdint>
#include <string_view>

#include "protocol/SkillPackets.h"

namespace QELT::State {

using Network::Packets::WorkshopLine;
using Network::Packets::WorkshopResult;

class WorkshopCatalog {
public:
    static constexpr std::int32_t LineCount = 2;
    static constexpr float BaseTomeDamageRangeDelta = -2.5f;
    static constexpr float BaseTomeRangeDamagePct = -10.0f;
    static constexpr std::array<std::string_view, 2> LineKeys{"tome_damage", "tome_range"};
    // Price of steps 1 to 8 before discount.
    static constexpr std::array<std::int64_t, 8> TomeStepCosts{1500, 2000, 2500, 3000, 4000, 5000, 5500, 6500};
    // The cost table of each line.
    static constexpr std::array<const std::array<std::int64_t, 8>*, 2> StepCosts{&TomeStepCosts, &TomeStepCosts};

    WorkshopCatalog() = delete;

    // 8 for both lines; 0 for a value that is not a line.
    static std::int32_t MaxSteps(WorkshopLine line);
    // The range change the damage tome causes at a step (-2.5 at 0, -0.5 at 8).
    static float TomeDamageRangeDelta(std::int32_t step);
    // The damage change in percent the range tome causes (-10 at 0, -2 at 8).
    static float TomeRangeDamagePct(std::int32_t step);
    // The discounted price of step 1 .. MaxSteps; 0 for any other step.
    static std::int64_t PriceFor(WorkshopLine line, std::int32_t step, std::int32_t discountLevel);
};

}  // namespace QELT::State
