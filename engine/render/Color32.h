#pragma once
// A colour of four 8-bit channels, as meshes and images store it.
#include <cstdint>

#include "engine/Math.h"

namespace engine {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    static Color32 FromColor(Color c) { return {c.R8(), c.G8(), c.B8(), c.A8()}; }
    constexpr Color ToColor() const { return Color::FromBytes(r, g, b, a); }
    bool operator==(const Color32&) const = default;
};

}  // namespace engine
