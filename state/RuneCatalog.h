#pragma once
// RuneCatalog: the four passive rune bonuses. Rune points fill four stages
// (complete at 300, 700, 1300 and 2500 points); the rune level is the number
// of stages complete and sets each bonus's percentage. The discount rune also
// prices the shop, the workshop and the travel fees.
//
// Pure functions over constant tables.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Format.h"

namespace QELT::State {

enum class RuneBonus : std::uint8_t {
    Loot = 0,
    Hunter = 1,
    Discount = 2,
    Crit = 3,
};

class RuneCatalog {
public:
    static constexpr std::int32_t BonusCount = 4;
    static constexpr std::int32_t StageCount = 4;
    static constexpr std::int32_t MaxPoints = 2500;
    static constexpr float BaseCritMultiplier = 1.15f;

    // Texts build "rune.bonus." + key.
    static constexpr std::array<std::string_view, 4> BonusKeys{"loot", "hunter", "discount", "crit"};
    // The point totals at which stages 1 to 4 are complete.
    static constexpr std::array<std::int32_t, 4> StageEnd{300, 700, 1300, 2500};
    static constexpr std::array<std::int32_t, 4> ZoneDropChancePct{50, 60, 70, 80};
    // Percent by rune level 0 to 4.
    static constexpr std::array<std::int32_t, 5> LootPctByLevel{0, 1, 2, 3, 5};
    static constexpr std::array<std::int32_t, 5> HunterPctByLevel{0, 1, 2, 3, 5};
    static constexpr std::array<std::int32_t, 5> DiscountPctByLevel{0, 1, 2, 3, 5};
    static constexpr std::array<std::int32_t, 5> CritBonusPctByLevel{0, 1, 2, 3, 5};

    RuneCatalog() = delete;

    static std::int32_t ClampLevel(std::int32_t level);
    static std::int32_t LootPct(std::int32_t level);
    static std::int32_t HunterPct(std::int32_t level);
    static std::int32_t DiscountPct(std::int32_t level);
    // skillCritBonus + 1.15 + the crit rune's percent / 100.
    static float CritMultiplier(std::int32_t level, float skillCritBonus);
    // The cost less the level's discount, the discount rounded down; costs of 0
    // or less stay as they are.
    static std::int64_t ApplyDiscount(std::int64_t cost, std::int32_t level);
    // The same with a percent (clamped to 0..100).
    static std::int64_t ApplyDiscountPct(std::int64_t cost, std::int32_t percent);
    // The shop's gold discount: the rune's percent + 20.
    static std::int32_t ShopGoldDiscountPct(std::int32_t level);
    // Gold prices get the shop's gold discount; silver prices stay.
    static std::int64_t PriceFor(std::int64_t cost, bool isGold, std::int32_t level);
    // Rune level of a point total (0 to 4).
    static std::int32_t LevelOf(std::int32_t points);
    // How full a stage (0..3) is, 0..1.
    static float StageFill(std::int32_t points, std::int32_t stage);
    // The stage being filled (LevelOf capped at 3).
    static std::int32_t CurrentStage(std::int32_t points);
    // 2500 points are 10000 (100.00 %).
    static std::int32_t TotalPercentHundredths(std::int32_t points);
    // hundredths / 100 with two decimals in the culture ("12.50", "12,50").
    static std::string FormatPercent(std::int32_t hundredths, const engine::Culture& culture);
    // The percent that completing the stage adds to the bonus; 0 for another bonus value.
    static std::int32_t StepDelta(RuneBonus bonus, std::int32_t stage);
};

}  // namespace QELT::State
