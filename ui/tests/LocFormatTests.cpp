// Number and date formats of the interface in the shipped locales.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Localisation.h"
#include "ui/LocFormat.h"

namespace {

using QELT::UI::LocFormat;
using QELT::UI::LocRounding;

// Checks the separators, rounding, truncation and date output of LocFormat for the English and
// Polish cultures. The number formatters take a culture from CultureOf; Fixed without one uses the
// locale selected in the shared Localisation instance. Dates take a pattern and no culture. Most
// checks are table rows placed at limits, such as ties, sign changes and the ends of the 64-bit
// range. This constant is the no-break space in UTF-8, the Polish group separator, which looks
// like a plain space in a failure message but does not compare equal to one.
const std::string Nbsp = "\xC2\xA0";

TEST(LocFormat, ShippedCulturesSeparators) {
    const engine::Culture en = LocFormat::CultureOf("en");
    const engine::Culture pl = LocFormat::CultureOf("pl");
    EXPECT_EQ(en.decimalSeparator, ".");
    EXPECT_EQ(en.groupSeparator, ",");
    EXPECT_EQ(pl.decimalSeparator, ",");
    EXPECT_EQ(pl.groupSeparator, Nbsp);
    // The selected locale decides; none selected is the invariant culture.
    engine::Localisation& loc = engine::Localisation::Instance();
    // Empties the shared instance so that no locale is selected, whatever ran before.
    loc.Clear();
    EXPECT_EQ(LocFormat::Fixed(1.5, 1, LocRounding::HalfAwayFromZero), "1.5");
    // Adds the locale without any text entries: the format depends on the locale's code alone.
    loc.AddLocale("pl");
    loc.SetSelectedLocale("pl");
    EXPECT_EQ(LocFormat::Fixed(1.5, 1, LocRounding::HalfAwayFromZero), "1,5");
    loc.Clear();
}

// Grouped and Hundredths take integers. The smallest int64 has no positive counterpart, so
// dropping its sign by negation would overflow, and -5 / 100 is 0 in integer division, so the
// minus of -0.05 has to be kept separately. Fixed writes exactly the asked number of decimals,
// with a negative number treated as 0, and shows no minus on a result that rounds to zero.
TEST(LocFormat, OutputsAtTheirBoundariesInBothLocales) {
    const engine::Culture en = LocFormat::CultureOf("en");
    const engine::Culture pl = LocFormat::CultureOf("pl");
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; each row
        // can then be run with both cultures.
        std::string (*make)(const engine::Culture&);
        std::string en;
        std::string pl;
    };
    // The rounding rows use 2.5, 3.5 and 0.25, which binary doubles hold exactly, so they are true
    // ties. Truncated has to work on the decimal digits: 0.29 * 100 comes out just below 29 as a
    // double, and cutting that would give 0.28. It also drops trailing zeros, so -0.001 at two
    // decimals becomes "0" without a sign, and it does not group digits, as 1e20 shows.
    const Case cases[] = {
        {"grouped 999", [](const engine::Culture& c) { return LocFormat::Grouped(999, c); }, "999", "999"},
        {"grouped 1000", [](const engine::Culture& c) { return LocFormat::Grouped(1000, c); }, "1,000",
         "1" + Nbsp + "000"},
        {"grouped -1234567", [](const engine::Culture& c) { return LocFormat::Grouped(-1234567, c); }, "-1,234,567",
         "-1" + Nbsp + "234" + Nbsp + "567"},
        {"grouped int64 min",
         [](const engine::Culture& c) { return LocFormat::Grouped(std::numeric_limits<std::int64_t>::min(), c); },
         "-9,223,372,036,854,775,808",
         "-9" + Nbsp + "223" + Nbsp + "372" + Nbsp + "036" + Nbsp + "854" + Nbsp + "775" + Nbsp + "808"},
        {"pattern 0.00", [](const engine::Culture& c) { return LocFormat::Number(2.5, "0.00", c); }, "2.50", "2,50"},
        {"pattern 0.#", [](const engine::Culture& c) { return LocFormat::Number(2.0, "0.#", c); }, "2", "2"},
        {"pattern #,0", [](const engine::Culture& c) { return LocFormat::Number(12345, "#,0", c); }, "12,345",
         "12" + Nbsp + "345"},
        {"pattern 00", [](const engine::Culture& c) { return LocFormat::Number(7, "00", c); }, "07", "07"},
        {"pattern +0;-0;zero", [](const engine::Culture& c) { return LocFormat::Number(0, "+0;-0;zero", c); }, "zero",
         "zero"},
        {"away 2.5 -> 3",
         [](const engine::Culture& c) { return LocFormat::Fixed(2.5, 0, LocRounding::HalfAwayFromZero, c); }, "3", "3"},
        {"even 2.5 -> 2", [](const engine::Culture& c) { return LocFormat::Fixed(2.5, 0, LocRounding::HalfToEven, c); },
         "2", "2"},
        {"even 3.5 -> 4", [](const engine::Culture& c) { return LocFormat::Fixed(3.5, 0, LocRounding::HalfToEven, c); },
         "4", "4"},
        {"away -0.25 -> -0.3",
         [](const engine::Culture& c) { return LocFormat::Fixed(-0.25, 1, LocRounding::HalfAwayFromZero, c); }, "-0.3",
         "-0,3"},
        {"even -0.25 -> -0.2",
         [](const engine::Culture& c) { return LocFormat::Fixed(-0.25, 1, LocRounding::HalfToEven, c); }, "-0.2",
         "-0,2"},
        {"no minus zero",
         [](const engine::Culture& c) { return LocFormat::Fixed(-0.001, 1, LocRounding::HalfToEven, c); }, "0.0",
         "0,0"},
        {"decimals clamped",
         [](const engine::Culture& c) { return LocFormat::Fixed(1.0, -3, LocRounding::HalfToEven, c); }, "1", "1"},
        {"hundredths 1250", [](const engine::Culture& c) { return LocFormat::Hundredths(1250, c); }, "12.50", "12,50"},
        {"hundredths -5", [](const engine::Culture& c) { return LocFormat::Hundredths(-5, c); }, "-0.05", "-0,05"},
        {"hundredths -100", [](const engine::Culture& c) { return LocFormat::Hundredths(-100, c); }, "-1.00", "-1,00"},
        {"hundredths 99", [](const engine::Culture& c) { return LocFormat::Hundredths(99, c); }, "0.99", "0,99"},
        {"truncate 0.29", [](const engine::Culture& c) { return LocFormat::Truncated(0.29, 2, c); }, "0.29", "0,29"},
        {"truncate 2.675", [](const engine::Culture& c) { return LocFormat::Truncated(2.675, 2, c); }, "2.67", "2,67"},
        {"truncate 1.999 to 0", [](const engine::Culture& c) { return LocFormat::Truncated(1.999, 0, c); }, "1", "1"},
        {"truncate -1.239", [](const engine::Culture& c) { return LocFormat::Truncated(-1.239, 2, c); }, "-1.23",
         "-1,23"},
        {"truncate -0.001", [](const engine::Culture& c) { return LocFormat::Truncated(-0.001, 2, c); }, "0", "0"},
        {"truncate 1e-5", [](const engine::Culture& c) { return LocFormat::Truncated(1e-5, 6, c); }, "0.00001",
         "0,00001"},
        {"truncate 1e20", [](const engine::Culture& c) { return LocFormat::Truncated(1e20, 2, c); },
         "100000000000000000000", "100000000000000000000"},
        {"truncate NaN", [](const engine::Culture& c) { return LocFormat::Truncated(std::nan(""), 2, c); }, "NaN",
         "NaN"},
    };
    // The label is printed on failure, since the function pointer in a row says nothing about its
    // input.
    for (const Case& c : cases) {
        EXPECT_EQ(c.make(en), c.en) << c.what;
        EXPECT_EQ(c.make(pl), c.pl) << c.what;
    }
}

// MinUtcMs and MaxUtcMs are themselves valid, and one millisecond beyond either gives an empty
// string. The int64 limits check that the range test comes before any arithmetic that could
// overflow. The last row is the leap day of 2000, a century year that has one because it divides
// by 400.
TEST(LocFormat, UtcDatesAreInvariantAndEmptyOutOfRange) {
    const std::tuple<std::int64_t, const char*, const char*> cases[] = {
        {0, "dd.MM HH:mm", "01.01 00:00"},
        {LocFormat::MinUtcMs, "yyyy-MM-dd HH:mm:ss", "0001-01-01 00:00:00"},
        {LocFormat::MaxUtcMs, "yyyy-MM-dd HH:mm:ss.fff", "9999-12-31 23:59:59.999"},
        {LocFormat::MinUtcMs - 1, "yyyy", ""},
        {LocFormat::MaxUtcMs + 1, "yyyy", ""},
        {std::numeric_limits<std::int64_t>::min(), "yyyy", ""},
        {std::numeric_limits<std::int64_t>::max(), "yyyy", ""},
        {951782400000, "dd.MM.yyyy", "29.02.2000"},
    };
    for (const auto& [ms, pattern, expected] : cases) EXPECT_EQ(LocFormat::UtcDate(ms, pattern), expected) << ms;
}

}  // namespace
