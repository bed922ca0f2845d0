/*
 * Turns rune points into levels, and levels into percentages, prices and display values. LevelOf
 * maps a point total to a level, and the percentage lookups go through At, which clamps the level
 * first, so a level out of range reads the nearest end of a table. Prices are computed in whole
 * numbers with the discount rounded down, so a discounted price is never below the exact one.
 */
#include "state/RuneCatalog.h"

#include <algorithm>

namespace QELT::State {
namespace {

std::int32_t At(const std::array<std::int32_t, 5>& table, std::int32_t level) {
    return table[static_cast<std::size_t>(RuneCatalog::ClampLevel(level))];
}

const std::array<std::int32_t, 5>* TableOf(RuneBonus bonus) {
    switch (bonus) {
    case RuneBonus::Loot:
        return &RuneCatalog::LootPctByLevel;
    case RuneBonus::Hunter:
        return &RuneCatalog::HunterPctByLevel;
    case RuneBonus::Discount:
        return &RuneCatalog::DiscountPctByLevel;
    case RuneBonus::Crit:
        return &RuneCatalog::CritBonusPctByLevel;
    }
    return nullptr;
}

}  // namespace

std::int32_t RuneCatalog::ClampLevel(std::int32_t level) {
    return std::clamp(level, 0, 4);
}
std::int32_t RuneCatalog::LootPct(std::int32_t level) {
    return At(LootPctByLevel, level);
}
std::int32_t RuneCatalog::HunterPct(std::int32_t level) {
    return At(HunterPctByLevel, level);
}
std::int32_t RuneCatalog::DiscountPct(std::int32_t level) {
    return At(DiscountPctByLevel, level);
}

float RuneCatalog::CritMultiplier(std::int32_t level, float skillCritBonus) {
    return skillCritBonus + BaseCritMultiplier + static_cast<float>(At(CritBonusPctByLevel, level)) / 100.0f;
}

std::int64_t RuneCatalog::ApplyDiscount(std::int64_t cost, std::int32_t level) {
    return ApplyDiscountPct(cost, DiscountPct(level));
}

std::int64_t RuneCatalog::ApplyDiscountPct(std::int64_t cost, std::int32_t percent) {
    if (cost <= 0) return cost;
    const std::int64_t p = std::clamp(percent, 0, 100);
    // floor(cost * p / 100) without overflowing for large costs.
    const std::int64_t discount = (cost / 100) * p + (cost % 100) * p / 100;
    // At 23 percent a cost of 250 gives 2 * 23 + 50 * 23 / 100 = 46 + 11 = 57 off and leaves 193.
    return cost - discount;
}

std::int32_t RuneCatalog::ShopGoldDiscountPct(std::int32_t level) {
    return DiscountPct(level) + 20;
}

std::int64_t RuneCatalog::PriceFor(std::int64_t cost, bool isGold, std::int32_t level) {
    return isGold ? ApplyDiscountPct(cost, ShopGoldDiscountPct(level)) : cost;
}

// A total equal to a stage's end completes that stage: 299 points are level 0, 300 are level 1.
// Negative totals are level 0.
std::int32_t RuneCatalog::LevelOf(std::int32_t points) {
    for (std::size_t i = 0; i < StageEnd.size(); ++i)
        if (points < StageEnd[i]) return static_cast<std::int32_t>(i);
    return 4;
}

// 500 points fill stage 1 by (500 - 300) / (700 - 300) = 0.5. The final clamp makes finished
// stages read 1 and stages not yet begun read 0.
float RuneCatalog::StageFill(std::int32_t points, std::int32_t stage) {
    if (stage < 0 || stage >= StageCount) return 0.0f;
    const std::int32_t start = stage == 0 ? 0 : StageEnd[static_cast<std::size_t>(stage - 1)];
    const std::int32_t end = StageEnd[static_cast<std::size_t>(stage)];
    const float fill = static_cast<float>(points - start) / static_cast<float>(end - start);
    return std::clamp(fill, 0.0f, 1.0f);
}

std::int32_t RuneCatalog::CurrentStage(std::int32_t points) {
    return std::min(LevelOf(points), 3);
}

// One point is 100.00 % / 2500, or 4 hundredths, so 625 points give 2500 (25.00 %). Clamping
// before the multiplication keeps the product within 0 to 10000.
std::int32_t RuneCatalog::TotalPercentHundredths(std::int32_t points) {
    return std::clamp(points, 0, MaxPoints) * 4;
}

std::string RuneCatalog::FormatPercent(std::int32_t hundredths, const engine::Culture& culture) {
    return engine::FormatWithCulture(culture, "{0:0.00}", static_cast<double>(hundredths) / 100.0);
}

std::int32_t RuneCatalog::StepDelta(RuneBonus bonus, std::int32_t stage) {
    const auto* table = TableOf(bonus);
    if (!table) return 0;
    // Stage 3 of any bonus gives 5 - 3 = 2. For stage -1 or 4 both lookups clamp to the same
    // entry, so the result is 0.
    return At(*table, stage + 1) - At(*table, stage);
}

}  // namespace QELT::State
