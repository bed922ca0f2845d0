/*
 * Turns signed 64-bit amounts into text using integer arithmetic alone, so large values lose no
 * digits to floating point; the compact form falls back to the grouped one below a million.
 */
#include "ui/UiFormat.h"

#include <limits>

namespace QELT::UI {

namespace {
// |value| without overflow, the smallest value saturated to the largest.
std::uint64_t Magnitude(std::int64_t value) {
    // Negating the smallest value would overflow, as its magnitude is one above the largest.
    if (value == std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::uint64_t>(value < 0 ? -value : value);
}
}  // namespace

std::string UiFormat::Thousands(std::int64_t value) {
    const std::string digits =
        std::to_string(value < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value)
                                 : static_cast<std::uint64_t>(value));
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: 1234567 gets a blank before the 2 and the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return out;
}

std::string UiFormat::Compact(std::int64_t value) {
    const std::uint64_t m = Magnitude(value);
    if (m < 1'000'000) return Thousands(value);
    const bool billions = m >= 1'000'000'000;
    // Division truncates, so 999999999 gives 99999 hundredths and stays "999.99M".
    const std::uint64_t hundredths = m / ((billions ? 1'000'000'000ULL : 1'000'000ULL) / 100);
    const std::uint64_t frac = hundredths % 100;
    std::string out = value < 0 ? "-" : "";
    out += std::to_string(hundredths / 100);
    if (frac != 0) {
        out.push_back('.');
        // The tens digit is written even when zero: 1050000 leaves 5 hundredths and becomes
        // "1.05M".
        out.push_back(static_cast<char>('0' + frac / 10));
        if (frac % 10 != 0) out.push_back(static_cast<char>('0' + frac % 10));
    }
    out.push_back(billions ? 'B' : 'M');
    return out;
}

}  // namespace QELT::UI
