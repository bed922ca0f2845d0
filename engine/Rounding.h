#pragma once
// Rounding of doubles to whole numbers and to decimals, in the two midpoint
// rules the client needs: halves to the even neighbour (banker's rounding, the
// default of the server clock's displays) and halves away from zero (the rule
// of fixed-point text formatting).
//
// The Int64 forms never have undefined behaviour: NaN gives 0 and values
// beyond the range of int64 saturate at its ends.
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::Rounding {

// Nearest whole number; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline double HalfToEven(double value) {
    if (!std::isfinite(value)) return value;
    double floor = std::floor(value);
    double diff = value - floor;  // exact for every finite double
    if (diff > 0.5) return floor + 1.0;
    if (diff < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

// Nearest whole number; halves go away from zero (2.5 -> 3, -2.5 -> -3).
inline double HalfAwayFromZero(double value) {
    return std::round(value);
}

inline std::int64_t SaturateToInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; every double below it converts safely.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

inline std::int64_t HalfToEvenToInt64(double value) {
    return SaturateToInt64(HalfToEven(value));
}
inline std::int64_t HalfAwayFromZeroToInt64(double value) {
    return SaturateToInt64(HalfAwayFromZero(value));
}

namespace detail {
inline double Power10(int decimals) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return kPowers[decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals)];
}
}  // namespace detail

// Rounding to a number of decimals (clamped to 0..15) by scaling with a power of
// ten, rounding and scaling back. The rounding happens on the scaled double, so
// a written half whose binary form lies just below it (2.675) still rounds as a
// half when the product lands on it (267.5 -> 2.68). Values of 1e16 or more are
// already whole and are returned unchanged.
inline double HalfToEven(double value, int decimals) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e16) return value;
    double p = detail::Power10(decimals);
    return HalfToEven(value * p) / p;
}

inline double HalfAwayFromZero(double value, int decimals) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e16) return value;
    double p = detail::Power10(decimals);
    return HalfAwayFromZero(value * p) / p;
}

}  // namespace engine::Rounding
