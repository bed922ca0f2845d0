/*
 * Looks up a rarity's name key and colour in two tables indexed by the rarity number, after a
 * range check.
 */
#include "economy/RuneRarityStyle.h"

#include <array>

namespace QELT::Economy {

namespace {
constexpr std::array<std::string_view, 4> NameKeys = {"rune.rarity.common", "rune.rarity.rare", "rune.rarity.epic",
                                                      "rune.rarity.legendary"};
// Same order and length as NameKeys; IsValid admits indexes 0 to 3, so both tables need four
// entries.
constexpr std::array<std::string_view, 4> Colors = {"#E6E6E6", "#4DA6FF", "#B36BFF", "#FFC53D"};
}  // namespace

std::string RuneRarityStyle::NameKey(int rarity) {
    return IsValid(rarity) ? std::string(NameKeys[static_cast<size_t>(rarity)]) : std::string();
}

std::string_view RuneRarityStyle::ColorHex(int rarity) {
    return IsValid(rarity) ? Colors[static_cast<size_t>(rarity)] : std::string_view();
}

}  // namespace QELT::Economy
