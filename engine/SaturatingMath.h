#pragma once
// Sums and differences of whole numbers that come from outside (hit points, server
// times): worked out without overflow and held at the ends of the result's
// range, so a hostile pair of values gives a large number, never undefined
// behaviour or a wrapped sign.
#include <cstdint>
#include <limits>

namespace engine {

inline std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// a + b, held at the ends of the int64 range (totals of amounts from outside).
inline std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

// a - b for 32-bit values, held within int32.
inline std::int32_t SaturatingSub32(std::int32_t a, std::int32_t b) {
    const std::int64_t wide = static_cast<std::int64_t>(a) - b;
    if (wide > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (wide < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(wide);
}

}  // namespace engine
