// Amounts as the player sees them, at the edges of each form.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/Localisation.h"
#include "ui/UiFormat.h"

namespace {

using QELT::UI::UiFormat;
// Pins down the exact text UiFormat gives for amounts, with inputs on both sides of each change of
// form and at the limits of the 64-bit range.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(UiFormat, ThousandsGroupsByThreeWithABlank) {
    // The sign doesn't count towards a group, so -999 has no blank. The digits of kMin have no
    // positive 64-bit counterpart, so plain negation would overflow.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1 000"},
        {-999, "-999"},
        {-1000, "-1 000"},
        {123456, "123 456"},
        {1000000, "1 000 000"},
        {-1000000, "-1 000 000"},
        {kMax, "9 223 372 036 854 775 807"},
        {kMin, "-9 223 372 036 854 775 808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(UiFormat::Thousands(value), text) << value;
}

TEST(UiFormat, CompactTruncatesToTwoDecimalsAndNeverGoesPastB) {
    // Decimals are cut, not rounded, and trailing zeros dropped: 1009999 is 1.009999M, cut to 1.00
    // and shown as 1M, and 999999999 stays 999.99M.
    const std::pair<std::int64_t, const char*> cases[] = {
        {999999, "999 999"},
        {-999999, "-999 999"},
        {1000000, "1M"},
        {1009999, "1M"},
        {1010000, "1.01M"},
        {1999999, "1.99M"},
        {-1999999, "-1.99M"},
        {-2500000, "-2.5M"},
        {999999999, "999.99M"},
        {1000000000, "1B"},
        {1234567890, "1.23B"},
        {1000000000000, "1000B"},
        {kMax, "9223372036.85B"},
        // The smallest value is read as the largest negated instead of overflowing.
        {kMin, "-9223372036.85B"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(UiFormat::Compact(value), text) << value;
}

TEST(UiFormat, DigitsStayInvariantWhateverTheLocale) {
    engine::Localisation& loc = engine::Localisation::Instance();
    // Polish writes a decimal comma, so a locale-aware format would give 2,5M.
    loc.AddLocale("pl");
    ASSERT_TRUE(loc.SetSelectedLocale("pl"));
    EXPECT_EQ(UiFormat::Compact(2500000), "2.5M");
    EXPECT_EQ(UiFormat::Thousands(2500000), "2 500 000");
    // The instance is shared, so pl must not stay selected for later tests.
    loc.Clear();
}

}  // namespace
