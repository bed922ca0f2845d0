/*
 * Draws the HUD's icons in code instead of loading pictures. A name selects a signed-distance
 * function, which is sampled at the centre of each pixel and turned into an 8-bit coverage mask.
 * The mask is registered under a path built from the name, so later requests for that name skip
 * the drawing and only make a sprite. Shapes combine by arithmetic: the minimum of two distances
 * joins them, the maximum keeps their overlap, and the maximum with a negated distance cuts a
 * hole.
 */
#include "content/HudIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/MaskPictures.h"

namespace QELT::Content {

namespace {

// Side of the square mask and of the sprite. The shapes use fixed pixel offsets from the centre,
// so a smaller value would crop them rather than scale them.
constexpr int Size = 64;

// A signed distance in pixels from the icon's centre (negative inside).
using Shape = std::function<float(float x, float y)>;

float Circle(float x, float y, float r) {
    return std::sqrt(x * x + y * y) - r;
}
// The width w straddles the radius: r 18 and w 5 fill the band from 15.5 to 20.5.
float Ring(float x, float y, float r, float w) {
    return std::fabs(Circle(x, y, r)) - w * 0.5f;
}
// hw and hh are half extents. Outside, the first term measures to the nearest edge or corner;
// inside, it is zero and the second gives the negative depth. With half extents 6 and 22, the
// point (9, 26) yields 5 and the centre yields -6.
float Box(float x, float y, float hw, float hh) {
    const float dx = std::fabs(x) - hw, dy = std::fabs(y) - hh;
    return std::sqrt(std::max(dx, 0.0f) * std::max(dx, 0.0f) + std::max(dy, 0.0f) * std::max(dy, 0.0f)) +
           std::min(std::max(dx, dy), 0.0f);
}
// t is the nearest point along the line, clamped to the ends, which makes them round. The two ends
// must differ, or the division is 0 by 0.
float Segment(float x, float y, float ax, float ay, float bx, float by, float w) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - w * 0.5f;
}
float Union(std::initializer_list<float> d) {
    return std::min(d);
}

// Names match exactly, including case. Adding to x or y inside a shape moves that part the
// opposite way, so Box(x + 14, ...) is centred at x = -14.
Shape Pick(std::string_view name) {
    if (name == "Attack") {  // a crosshair
        return [](float x, float y) {
            return Union({Ring(x, y, 18, 5), Box(x, y, 3, 26), Box(x, y, 26, 3)});
        };
    }
    if (name == "Repair") {  // a cross of planks
        return [](float x, float y) { return Union({Box(x, y, 6, 22), Box(x, y, 22, 6)}); };
    }
    if (name == "Speed") {  // two chevrons
        return [](float x, float y) {
            return Union({Segment(x, y, -20, 18, -2, 0, 7), Segment(x, y, -2, 0, -20, -18, 7),
                          Segment(x, y, 2, 18, 20, 0, 7), Segment(x, y, 20, 0, 2, -18, 7)});
        };
    }
    if (name == "SlowField") {  // rings around a dot
        return [](float x, float y) { return Union({Circle(x, y, 6), Ring(x, y, 15, 4), Ring(x, y, 25, 4)}); };
    }
    if (name == "Invisibility") {  // an eye
        return [](float x, float y) {
            // The overlap of two circles shifted 14 up and down is a lens reaching 12 above and
            // below the centre. Taking the absolute value and subtracting 2.5 leaves a 5-pixel
            // outline of it.
            const float lid = std::max(Circle(x, y + 14, 26), Circle(x, y - 14, 26));
            return Union({std::fabs(lid) - 2.5f, Circle(x, y, 7)});
        };
    }
    if (name == "SelfHeal") {  // a cross in a ring
        return [](float x, float y) { return Union({Ring(x, y, 25, 4), Box(x, y, 4, 14), Box(x, y, 14, 4)}); };
    }
    if (name == "BookDamage" || name == "BookRange") {  // a book with a mark
        const bool damage = name == "BookDamage";
        // The flag is captured by value because the returned function runs after this call has
        // ended.
        return [damage](float x, float y) {
            const float cover = std::fabs(Box(x, y, 20, 24)) - 2.5f;
            const float spine = Box(x + 14, y, 2, 24);
            const float mark = damage ? Segment(x, y, -8, -10, 8, 10, 5) : Ring(x + 2, y, 8, 4);
            return Union({cover, spine, mark});
        };
    }
    if (name == "Settings") {  // a cog
        return [](float x, float y) {
            const float a = std::atan2(y, x);
            // The cosine peaks eight times per turn, giving eight teeth of radius 26 on a body of
            // radius 20. The radius jumps between the two, so the teeth's sides get no soft edge.
            const float r = 20.0f + (std::cos(a * 8.0f) > 0.3f ? 6.0f : 0.0f);
            return std::max(std::sqrt(x * x + y * y) - r, -Circle(x, y, 9));
        };
    }
    if (name == "Logout") {  // a door with an arrow
        return [](float x, float y) {
            return Union({std::fabs(Box(x + 8, y, 14, 24)) - 2.5f, Segment(x, y, -24, 0, 4, 0, 6),
                          Segment(x, y, -24, 0, -14, 10, 6), Segment(x, y, -24, 0, -14, -10, 6)});
        };
    }
    if (name == "Guild") {  // a banner
        return [](float x, float y) {
            return Union({Box(x + 16, y, 2.5f, 26), std::max(Box(x - 2, y - 8, 16, 14), -Circle(x + 18, y - 8, 6))});
        };
    }
    if (name == "Shop") {  // a coin
        return [](float x, float y) { return Union({Ring(x, y, 22, 5), Box(x, y, 4, 12)}); };
    }
    if (name == "Profile") {  // a head and shoulders
        return [](float x, float y) {
            return Union({Circle(x, y - 10, 11), std::max(Circle(x, y + 28, 22), y - 24.0f)});
        };
    }
    if (name == "Trophy") {  // a cup
        return [](float x, float y) {
            return Union({std::max(Circle(x, y + 4, 18), -(y + 4.0f)), Box(x, y - 14, 3, 8), Box(x, y - 24, 12, 3),
                          Ring(x + 20, y + 8, 7, 3), Ring(x - 20, y + 8, 7, 3)});
        };
    }
    if (name == "Journal") {  // lines on a page
        return [](float x, float y) {
            return Union({std::fabs(Box(x, y, 20, 25)) - 2.5f, Box(x, y - 12, 12, 2), Box(x, y, 12, 2),
                          Box(x, y + 12, 12, 2)});
        };
    }
    if (name == "Anchor") {
        return [](float x, float y) {
            return Union({Ring(x, y + 20, 5, 3), Box(x, y - 2, 2.5f, 20),
                          std::max(Ring(x, y - 2, 20, 5), y + 6.0f), Box(x, y + 10, 10, 2.5f)});
        };
    }
    if (name == "Ring") {
        return [](float x, float y) { return Ring(x, y, 28, 4); };
    }
    if (name == "Rose") {  // a four-pointed compass star
        return [](float x, float y) {
            return Union({Segment(x, y, 0, -24, 0, 24, 6), Segment(x, y, -24, 0, 24, 0, 6), Circle(x, y, 7)});
        };
    }
    if (name == "Arrow") {
        return [](float x, float y) {
            // Both strokes start at the tip (0, 26), so the arrow points up.
            return Union({Segment(x, y, 0, 26, -14, -6, 7), Segment(x, y, 0, 26, 14, -6, 7)});
        };
    }
    // An unknown name gets a plain disc, which is then registered under that name like any other
    // icon.
    return [](float x, float y) { return Circle(x, y, 26); };
}

}  // namespace

engine::ui::SpriteRef HudIcon(std::string_view name) {
    const std::string path = "Hud/Icon/" + std::string(name);
    if (!engine::MaskPictures::Find(path)) {
        const Shape shape = Pick(name);
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(Size) * Size);
        for (int row = 0; row < Size; ++row) {
            for (int col = 0; col < Size; ++col) {
                // Rows run from the top; y grows upwards in the shapes.
                const float x = static_cast<float>(col) + 0.5f - Size * 0.5f;
                // Row 0 gives y = 31.5 and row 63 gives -31.5, which turns the top-down rows into
                // upward y.
                const float y = Size * 0.5f - (static_cast<float>(row) + 0.5f);
                const float d = shape(x, y);
                // The edge fades over one pixel: a distance of -0.5 or less gives 255, 0 gives
                // 128, and 0.5 or more gives 0. The last 0.5 rounds to the nearest whole value.
                coverage[static_cast<std::size_t>(row) * Size + col] =
                    static_cast<std::uint8_t>(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
        engine::MaskPictures::Register(path, Size, Size, std::move(coverage));
    }
    return engine::ui::MakeSprite(path, {static_cast<float>(Size), static_cast<float>(Size)});
}

}  // namespace QELT::Content
