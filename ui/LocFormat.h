#pragma once
// Numbers and dates in the texts of the interface: one place for the formats
// the windows use, in the culture of the selected locale (decimal separator,
// group separator) or the invariant one.
//
// - Custom numeric patterns ("0.00", "#,0", "0.#") and grouped integers go
//   through the engine's formatter with the culture.
// - Fixed decimals in either rounding rule: halves away from zero (the
//   formatter's own rule, on the exact binary value) or halves to the even
//   neighbour (rounded on the scaled value first).
// - Exact decimals: hundredths of an integer ("pct:" tokens) are written from
//   the integer itself, and truncation cuts the shortest decimal text of a
//   double, so 0.29 cut to two decimals stays 0.29 (floor(0.29 x 100) is 28).
// - UTC dates use the invariant culture; an instant outside the years 1 to 9999
//   gives the empty text instead of failing.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/Format.h"

namespace QELT::UI {

enum class LocRounding : std::int32_t { HalfAwayFromZero = 0, HalfToEven = 1 };

class LocFormat {
public:
    // The locales whose string tables ship with the client, English first.
    static constexpr std::string_view ShippedLocales[] = {"en", "pl"};
    // The earliest and latest instants a date can show (0001-01-01 and 9999-12-31 23:59:59.999 UTC).
    static constexpr std::int64_t MinUtcMs = -62135596800000;
    static constexpr std::int64_t MaxUtcMs = 253402300799999;

    // The culture of the selected locale; the invariant culture without one.
    static const engine::Culture& CurrentCulture();
    // The culture of a locale code ("pl", "pl-PL", "en").
    static engine::Culture CultureOf(std::string_view locale);

    // A value with a custom numeric pattern ("0.00", "#,0.#", "00").
    static std::string Number(const engine::FormatArg& value, std::string_view pattern,
                              const engine::Culture& culture = CurrentCulture());
    // An integer with the culture's group separator between groups of three digits.
    static std::string Grouped(std::int64_t value, const engine::Culture& culture = CurrentCulture());
    // A value with a fixed number of decimals (0..15) in the given rounding rule.
    static std::string Fixed(double value, int decimals, LocRounding rounding,
                             const engine::Culture& culture = CurrentCulture());
    // value / 100 exactly, with two decimals ("pct:1250" -> 12.50).
    static std::string Hundredths(std::int64_t value, const engine::Culture& culture = CurrentCulture());
    // The shortest decimal text of value cut (not rounded) after decimals digits;
    // trailing zeros dropped. Non-finite values give "NaN", "Infinity", "-Infinity".
    static std::string Truncated(double value, int decimals, const engine::Culture& culture = CurrentCulture());
    // A UTC instant (Unix ms) with a date pattern, invariant culture; "" outside MinUtcMs..MaxUtcMs.
    static std::string UtcDate(std::int64_t unixMs, std::string_view pattern);
};

}  // namespace QELT::UI
