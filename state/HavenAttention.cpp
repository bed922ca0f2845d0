/*
 * Answers three yes-or-no questions straight from other stores and keeps no state of its own.
 */
#include "state/HavenAttention.h"

#include <algorithm>

#include "state/LocalPlayerCache.h"
#include "state/SkillTreeClientState.h"
#include "state/WorkshopClientState.h"

namespace QELT::State {

bool HavenAttention::WorkshopAffordable() {
    return WorkshopClientState::CanAffordAnyStep();
}

bool HavenAttention::BonusToClaim() {
    const auto& tiers = LocalPlayerCache::PendingTiers();
    // A tier of 0 is nothing to claim: {0, 0, 3} gives true, {0, 0} and an empty list give false.
    return std::any_of(tiers.begin(), tiers.end(), [](std::uint8_t t) { return t != 0; });
}

bool HavenAttention::SkillPointFree() {
    return SkillTreeClientState::HasUnspentPoints();
}

}  // namespace QELT::State
