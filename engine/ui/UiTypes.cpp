/*
 * Intersects rectangles, compares floats with a tolerance, and keeps the process-wide counter that
 * draw order caches compare.
 */
#include "engine/ui/UiTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x);
    float y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax());
    float y1 = std::min(a.YMax(), b.YMax());
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0.0f, 0.0f};
    return MinMax(x0, y0, x1, y1);
}

bool NearlyEqual(float a, float b) {
    float diff = std::fabs(a - b);
    float scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance grows with the larger value, about 0.001 at 1000. The tiny floor lets 0 equal
    // 0 despite the strict comparison.
    return diff < std::max(1e-6f * scale, std::numeric_limits<float>::min() * 8.0f);
}

}  // namespace engine::ui

namespace engine::ui::detail {
namespace {
std::uint64_t graphicsVersion = 1;
}
std::uint64_t GraphicsVersion() {
    return graphicsVersion;
}
void MarkGraphicsChanged() {
    ++graphicsVersion;
}
}  // namespace engine::ui::detail
