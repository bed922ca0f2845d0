#pragma once
// Small value types of the interface toolkit: rectangles, paddings, alignment.
#include <cstdint>

#include "engine/Math.h"

namespace engine::ui {

// An axis-aligned rectangle by its lower-left corner and size (y up).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= XMax() && p.y >= y && p.y <= YMax(); }
    // Shared area of positive size (touching edges do not overlap).
    constexpr bool Overlaps(const Rect& o) const {
        return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax();
    }
    // The common part; zero size when they do not meet.
    static Rect Intersect(const Rect& a, const Rect& b);
    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// Insets in whole units (layout group padding).
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    constexpr int Horizontal() const { return left + right; }
    constexpr int Vertical() const { return top + bottom; }
};

// Where content sits in its box; the value / 3 is the row (0 top), value % 3 the column (0 left).
enum class TextAnchor : std::int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
// 0 left, 0.5 centre, 1 right.
constexpr float HorizontalFraction(TextAnchor a) {
    return static_cast<int>(a) % 3 * 0.5f;
}
// 0 top, 0.5 middle, 1 bottom (measured downwards).
constexpr float VerticalFractionFromTop(TextAnchor a) {
    return static_cast<int>(a) / 3 * 0.5f;
}

enum class Axis : std::int32_t { Horizontal = 0, Vertical = 1 };
enum class Edge : std::int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// Relative comparison used before writing a float that would otherwise mark state dirty.
bool NearlyEqual(float a, float b);
inline bool NearlyEqual(Vector2 a, Vector2 b) {
    return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y);
}

}  // namespace engine::ui

namespace engine::ui::detail {
// Rises whenever something a renderer or the ray caster reads changes (a rect,
// a colour, a sprite, a text, an enable flag). Caches of draw order compare it.
std::uint64_t GraphicsVersion();
void MarkGraphicsChanged();
}  // namespace engine::ui::detail
