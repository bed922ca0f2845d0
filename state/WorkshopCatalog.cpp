/*
 * Computes the tome drawbacks and the discounted step prices from the header's tables, with
 * MaxSteps as the bounds check that PriceFor relies on.
 */
#include "state/WorkshopCatalog.h"

#include <algorithm>

#include "state/RuneCatalog.h"

namespace QELT::State {

std::int32_t WorkshopCatalog::MaxSteps(WorkshopLine line) {
    const auto index = static_cast<std::size_t>(line);
    return index < StepCosts.size() ? static_cast<std::int32_t>(StepCosts[index]->size()) : 0;
}

float WorkshopCatalog::TomeDamageRangeDelta(std::int32_t step) {
    // Step 3 gives 3 * 0.25 - 2.5 = -1.75.
    return static_cast<float>(std::clamp(step, 0, 8)) * 0.25f + BaseTomeDamageRangeDelta;
}

float WorkshopCatalog::TomeRangeDamagePct(std::int32_t step) {
    if (step < 0) return BaseTomeRangeDamagePct;
    return static_cast<float>(std::min(step, 8)) + BaseTomeRangeDamagePct;
}

std::int64_t WorkshopCatalog::PriceFor(WorkshopLine line, std::int32_t step, std::int32_t discountLevel) {
    if (step < 1 || step > MaxSteps(line)) return 0;
    const auto& costs = *StepCosts[static_cast<std::size_t>(line)];
    // Step 1 sits at index 0. An unknown line has MaxSteps 0 and returned above.
    return RuneCatalog::ApplyDiscount(costs[static_cast<std::size_t>(step - 1)], discountLevel);
}

}  // namespace QELT::State
