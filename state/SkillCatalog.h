#pragma once
// SkillCatalog: the level-up stat bonuses. Four bonus tiers each offer six
// stat picks; the picks owned travel as OwnedSkillsMask with bit
// (tier - 1) * 6 + stat index (tier 1-4, index 0-5).
//
// Pure functions over a constant table.
#include <array>
#include <cstdint>

namespace QELT::State {

enum class SkillSlotKind : std::int32_t {
    Hp = 0,
    Speed = 1,
    Damage = 2,
    Crit = 3,
    Range = 4,
    Reload = 5,
    CritDamage = 6,
};

class SkillCatalog {
public:
    static constexpr std::int32_t TierCount = 4;
    static constexpr std::int32_t StatsPerTier = 6;
    // What each pick adds, by tier (rows) and stat index (columns: Hp,
    // CritDamage in tiers 1-2 and Speed in 3-4, Damage, Crit, Range, Reload).
    static constexpr std::array<std::array<float, 6>, 4> Deltas{{
        {600.0f, 0.02f, 60.0f, 0.04f, 0.8f, 0.08f},
        {900.0f, 0.03f, 90.0f, 0.06f, 1.2f, 0.12f},
        {1000.0f, 0.25f, 100.0f, 0.06f, 1.0f, 0.12f},
        {1500.0f, 0.35f, 150.0f, 0.09f, 1.5f, 0.18f},
    }};

    SkillCatalog() = delete;

    // 0 outside tier 1-4 and index 0-5.
    static float Delta(std::int32_t tier, std::int32_t statIndex);
    static SkillSlotKind KindOf(std::int32_t tier, std::int32_t statIndex);
    // Bit BitFor(tier, index) of the mask (the shift taken modulo 32).
    static bool Owns(std::int32_t mask, std::int32_t tier, std::int32_t statIndex);
    static constexpr std::int32_t BitFor(std::int32_t tier, std::int32_t statIndex) {
        return (tier - 1) * 6 + statIndex;
    }
    // The sum of the deltas of that kind the mask owns.
    static float OwnedSum(std::int32_t mask, SkillSlotKind kind);
    static float CritDamageBonus(std::int32_t mask) { return OwnedSum(mask, SkillSlotKind::CritDamage); }
};

}  // namespace QELT::State
