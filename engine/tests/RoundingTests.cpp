/*
 * Pins down two halfway rules, to the even neighbour and away from zero, for results as a whole
 * double, as a 64-bit integer and with a number of decimals. One table feeds both whole-number
 * forms, and the extremes and the decimals have tests of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Rounding.h"

using namespace engine::Rounding;

TEST(Rounding, WholeNumbersTable) {
    struct Case {
        double value;
        double even;
        double away;
    };
    // The value just below 0.5 guards against rounding by adding 0.5, since that sum itself rounds
    // up to 1.0. The large odd value is whole already, but adding 0.5 to it would move it to the
    // next even number.
    const Case cases[] = {
        {0.5, 0, 1},
        {1.5, 2, 2},
        {2.5, 2, 3},
        {-0.5, -0.0, -1},
        {-2.5, -2, -3},
        {-1.5, -2, -2},
        {42.5, 42, 43},
        {43.5, 44, 44},
        {2.4999999999999996, 2, 2},
        {0.49999999999999994, 0, 0},
        {3.0, 3, 3},
        {-3.7, -4, -4},
        {4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
    };
    for (const auto& c : cases) {
        // Doubles compare -0.0 equal to 0.0, so the sign of a zero result is not checked.
        EXPECT_EQ(HalfToEven(c.value), c.even) << c.value;
        EXPECT_EQ(HalfAwayFromZero(c.value), c.away) << c.value;
        EXPECT_EQ(HalfToEvenToInt64(c.value), static_cast<std::int64_t>(c.even)) << c.value;
        EXPECT_EQ(HalfAwayFromZeroToInt64(c.value), static_cast<std::int64_t>(c.away)) << c.value;
    }
}

TEST(Rounding, Int64NeverOverflows) {
    EXPECT_EQ(HalfToEvenToInt64(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(HalfToEvenToInt64(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(HalfAwayFromZeroToInt64(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(HalfToEvenToInt64(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(HalfToEvenToInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
}

TEST(Rounding, DecimalsTable) {
    // 2.675 is stored just below the half, but scaled by 100 it lands on 267.5.
    EXPECT_DOUBLE_EQ(HalfAwayFromZero(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(HalfToEven(2.665, 2), 2.66);
    EXPECT_DOUBLE_EQ(HalfAwayFromZero(2.125, 2), 2.13);
    EXPECT_DOUBLE_EQ(HalfToEven(2.125, 2), 2.12);
    EXPECT_DOUBLE_EQ(HalfAwayFromZero(-2.125, 2), -2.13);
    EXPECT_DOUBLE_EQ(HalfToEven(1.25, 1), 1.2);
    EXPECT_DOUBLE_EQ(HalfToEven(12345.6789, 0), 12346.0);
    // Scaled by 1000 this is 1e20, beyond a 64-bit integer, so the decimal form must not pass
    // through one.
    EXPECT_DOUBLE_EQ(HalfAwayFromZero(1e17 + 0.0, 3), 1e17);
}
