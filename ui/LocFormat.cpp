/*
 * Formats numbers and dates for interface texts, mostly by passing a pattern and a culture to the
 * engine's formatter. Hundredths and Truncated build their digits themselves, because going
 * through floating-point arithmetic could change the last digit. Truncated works on invariant text
 * and puts in the culture's separator as its last step.
 */
#include "ui/LocFormat.h"

#include <cmath>
#include <string>

#include "engine/Localisation.h"
#include "engine/Rounding.h"

namespace QELT::UI {

namespace {

int ClampDecimals(int decimals) {
    return decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals);
}

// Swaps the invariant '.' of a digit text for the culture's separator.
std::string WithSeparator(std::string text, const engine::Culture& culture) {
    // A new string is built because the separator is itself a string and may not be one byte long.
    std::string out;
    out.reserve(text.size() + culture.decimalSeparator.size());
    for (char c : text) {
        if (c == '.')
            out += culture.decimalSeparator;
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

const engine::Culture& LocFormat::CurrentCulture() {
    return engine::Localisation::Instance().SelectedCulture();
}

engine::Culture LocFormat::CultureOf(std::string_view locale) {
    return engine::Culture::ForLocale(locale);
}

std::string LocFormat::Number(const engine::FormatArg& value, std::string_view pattern,
                              const engine::Culture& culture) {
    return engine::FormatValue(value, pattern, culture);
}

std::string LocFormat::Grouped(std::int64_t value, const engine::Culture& culture) {
    return engine::FormatValue(engine::FormatArg(value), "N0", culture);
}

std::string LocFormat::Fixed(double value, int decimals, LocRounding rounding, const engine::Culture& culture) {
    decimals = ClampDecimals(decimals);
    // Rounding first leaves the formatter no half to decide: 2.5 with 0 decimals becomes 2 here,
    // while the formatter's own rule gives 3.
    if (rounding == LocRounding::HalfToEven) value = engine::Rounding::HalfToEven(value, decimals);
    std::string spec(1, 'F');
    spec.append(std::to_string(decimals));
    return engine::FormatValue(engine::FormatArg(value), spec, culture);
}

std::string LocFormat::Hundredths(std::int64_t value, const engine::Culture& culture) {
    // Unsigned magnitude: the lowest int64 has no positive counterpart.
    const bool negative = value < 0;
    // Negating in unsigned arithmetic is well defined for the lowest value as well. Worked
    // example: -5 gives magnitude 5, whole part 0 and cents 5, written as "-0.05"; the sign is
    // kept apart because the whole part 0 can't carry it.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::uint64_t cents = magnitude % 100;
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / 100);
    out += culture.decimalSeparator;
    out.push_back(static_cast<char>('0' + cents / 10));
    out.push_back(static_cast<char>('0' + cents % 10));
    return out;
}

std::string LocFormat::Truncated(double value, int decimals, const engine::Culture& culture) {
    if (!std::isfinite(value)) return engine::FormatValue(engine::FormatArg(value));
    decimals = ClampDecimals(decimals);
    // The shortest text that reads back as the value, without an exponent.
    std::string text = engine::FormatValue(engine::FormatArg(value), "F20");
    const std::string shortest = engine::FormatValue(engine::FormatArg(value), "R");
    // The shortest form is used unless it has an exponent, whose digits can't be cut by position;
    // the fixed form with 20 decimals then stays.
    if (shortest.find('E') == std::string::npos) text = shortest;
    size_t dot = text.find('.');
    // Zeros are trimmed only after a decimal point, so a whole number such as 100 keeps its own.
    if (dot != std::string::npos) {
        text.resize(std::min(text.size(), dot + 1 + static_cast<size_t>(decimals)));
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // A small negative value can lose all its digits: -0.004 with 2 decimals goes from "-0.00" to
    // "-0", which is shown as "0".
    if (text == "-0" || text.empty()) return std::string(1, '0');
    return WithSeparator(std::move(text), culture);
}

std::string LocFormat::UtcDate(std::int64_t unixMs, std::string_view pattern) {
    // Both limits are themselves valid, and the check comes before the formatter is called.
    if (unixMs < MinUtcMs || unixMs > MaxUtcMs) return std::string();
    return engine::FormatUtc(unixMs, pattern);
}

}  // namespace QELT::UI
