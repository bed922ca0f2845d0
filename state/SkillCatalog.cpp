/*
 * Answers what a pick adds, which kind of stat it belongs to and whether a mask owns it; OwnedSum
 * combines the three into a total per kind. It visits bits 0 to 23 only, so higher bits of a mask
 * add nothing.
 */
#include "state/SkillCatalog.h"

namespace QELT::State {

float SkillCatalog::Delta(std::int32_t tier, std::int32_t statIndex) {
    if (tier < 1 || tier > TierCount || statIndex < 0 || statIndex >= StatsPerTier) return 0.0f;
    return Deltas[static_cast<std::size_t>(tier - 1)][static_cast<std::size_t>(statIndex)];
}

SkillSlotKind SkillCatalog::KindOf(std::int32_t tier, std::int32_t statIndex) {
    switch (statIndex) {
    case 0:
        return SkillSlotKind::Hp;
    case 1:
        return tier < 3 ? SkillSlotKind::CritDamage : SkillSlotKind::Speed;
    case 2:
        return SkillSlotKind::Damage;
    case 3:
        return SkillSlotKind::Crit;
    case 4:
        return SkillSlotKind::Range;
    default:
        // Takes index 5 and also any index out of range.
        return SkillSlotKind::Reload;
    }
}

bool SkillCatalog::Owns(std::int32_t mask, std::int32_t tier, std::int32_t statIndex) {
    const auto shift = static_cast<std::uint32_t>(BitFor(tier, statIndex)) & 31u;
    // Shifting as unsigned keeps a negative mask from dragging its sign bit along. Tier 3, index 1
    // tests bit 13.
    return ((static_cast<std::uint32_t>(mask) >> shift) & 1u) != 0;
}

float SkillCatalog::OwnedSum(std::int32_t mask, SkillSlotKind kind) {
    float sum = 0.0f;
    for (std::int32_t tier = 1; tier <= TierCount; ++tier)
        for (std::int32_t index = 0; index < StatsPerTier; ++index)
            if (KindOf(tier, index) == kind && Owns(mask, tier, index)) sum += Delta(tier, index);
    return sum;
}

}  // namespace QELT::State
