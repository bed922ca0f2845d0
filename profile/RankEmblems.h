#pragma once
// The pictures and names of the two standings a player holds: the rank tier
// (1 to 16) and the bandera, a flag tier (1 to 5); 0 is none for both. The two
// icon sets are data assets loaded by path once per run, also when missing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Graphic.h"

namespace QELT::UI::Rank {

class RankIconSet {
public:
    static constexpr std::string_view ResourcePath = "RankIconSet";
    static constexpr int TierCount = 16;

    // Entry t-1 for tier t.
    std::vector<engine::ui::SpriteRef> icons;
    std::vector<engine::ui::SpriteRef> plateIcons;

    // The set, loaded on the first read; none (after one warning) when the asset is missing.
    static const RankIconSet* Instance();
    // The tier's icon for 1..16 when the list holds it; none otherwise.
    engine::ui::SpriteRef IconFor(int tier) const;
    // The tier's plate icon when set, else its icon.
    engine::ui::SpriteRef PlateIconFor(int tier) const;

    static void ResetForTests();
};

class RankTierNames {
public:
    RankTierNames() = delete;
    // The localised name for 1..16; empty for any other tier.
    static std::string Name(int tier);
    // The text key of a tier of 1..16 ("rank.name_<tier>"); empty for any other tier.
    static std::string Key(int tier);
};

}  // namespace QELT::UI::Rank

namespace QELT::UI::Bandera {

class BanderaIconSet {
public:
    static constexpr std::string_view ResourcePath = "BanderaIconSet";

    std::array<engine::ui::SpriteRef, 5> icons{};

    // The set, loaded on first use only once; none (after a warning) when the asset is missing.
    static const BanderaIconSet* Instance();
    // The flag of tiers 1..5 when set; none for 0, values above 5 and missing entries.
    engine::ui::SpriteRef IconFor(int tier) const;

    static void ResetForTests();
};

class BanderaNames {
public:
    static constexpr int Count = 5;
    // Tier 0 (also every value above 5), then tiers 1 to 5.
    static constexpr std::array<engine::Color, Count + 1> Flags{{{0.62f, 0.62f, 0.62f, 1.0f},
                                                                 {0.95f, 0.95f, 0.95f, 1.0f},
                                                                 {0.25f, 0.68f, 0.35f, 1.0f},
                                                                 {0.91f, 0.78f, 0.23f, 1.0f},
                                                                 {0.82f, 0.27f, 0.23f, 1.0f},
                                                                 {0.1f, 0.1f, 0.1f, 1.0f}}};

    BanderaNames() = delete;
    // The localised name of tiers 1..5, else that of none.
    static std::string Name(int tier);
    // The text key of Name ("bandera.tier_<tier>", "bandera.none").
    static std::string Key(int tier);
    static engine::Color FlagColor(int tier);
};

}  // namespace QELT::UI::Bandera
