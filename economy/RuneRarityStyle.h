#pragma once
// Names and colours of the rune rarities (0 common, 1 rare, 2 epic, 3 legendary).
#include <string>
#include <string_view>

namespace QELT::Economy {

class RuneRarityStyle {
public:
    static bool IsValid(int rarity) { return rarity >= 0 && rarity <= 3; }
    // "rune.rarity." + common / rare / epic / legendary; "" for an invalid rarity.
    static std::string NameKey(int rarity);
    // "#E6E6E6", "#4DA6FF", "#B36BFF", "#FFC53D"; "" for an invalid rarity.
    static std::string_view ColorHex(int rarity);
};

}  // namespace QELT::Economy
