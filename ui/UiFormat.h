#pragma once
// Amounts as the player sees them (silver, gold, points, prices, hit points),
// always in invariant digits: groups of three separated by a blank, and a
// compact form with M and B for large wallet values.
#include <cstdint>
#include <string>

namespace QELT::UI {

class UiFormat {
public:
    UiFormat() = delete;

    // 0 -> "0", 1000000 -> "1 000 000", -1000000 -> "-1 000 000".
    static std::string Thousands(std::int64_t value);
    // Below a million in magnitude as Thousands; else millions (M) below a
    // billion, billions (B) from there on, truncated toward zero to at most two
    // decimals without trailing zeros: 1999999 -> "1.99M", 10^12 -> "1000B".
    // The smallest 64-bit value is taken as the largest negated.
    static std::string Compact(std::int64_t value);
};

}  // namespace QELT::UI
