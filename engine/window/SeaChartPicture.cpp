/*
 * Paints a sea chart of rooms, beacons and a compass rose into an RGBA buffer on the CPU, and
 * builds the ship's marker as separate clipped polygons. Key flattens the material's chart values
 * into a list of floats, and Paint works from that list alone, so equal keys give equal pictures.
 * The two must agree on the layout: the head, four floats per room rect, four per room state, then
 * four per beacon. The ship is not part of the key, so moving it does not change the painted
 * picture.
 */
#include "engine/window/SeaChartPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace engine::window {

namespace {

const int RoomRectId = Shader::PropertyToID("_RoomRect");
const int RoomStateId = Shader::PropertyToID("_RoomState");
const int RoomCountId = Shader::PropertyToID("_RoomCount");
const int MarginId = Shader::PropertyToID("_Margin");
const int BeaconId = Shader::PropertyToID("_Beacon");
const int RoseId = Shader::PropertyToID("_Rose");
const int PlayerOnId = Shader::PropertyToID("_PlayerOn");
const int PlayerId = Shader::PropertyToID("_Player");

// The key's head: sea r, g, b, margin, room count, beacon count, rose u, v, shown.
constexpr std::size_t Head = 9;

constexpr float Pi = 3.14159265f;

// The margin is the share of the picture left free on each side. The cap of 0.45 keeps the chart's
// own share, 1 - 2 * margin, at 0.1 or more, so it cannot vanish or turn over.
float MarginOf(const Material& material) {
    const float margin = material.GetFloat(MarginId);
    return std::isfinite(margin) ? std::clamp(margin, 0.0f, 0.45f) : 0.0f;
}

Vector2 Along(float angle, float length) {
    return {std::cos(angle) * length, std::sin(angle) * length};
}

Vector2 Add(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}

// The result is opaque whatever the alpha of the inputs.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// Draws into a buffer it does not own. The buffer must already hold Size * Size * 4 bytes, because
// Set does no bounds check and the shapes clip themselves.
struct Canvas {
    std::vector<std::uint8_t>& px;
    float margin;

    // The texel columns (rows) [lo, hi) whose centres lie in chart fractions [a, b).
    void Span(float a, float b, int& lo, int& hi) const {
        const float k = 1.0f - 2.0f * margin;
        const auto edge = [&](float f) {
            // Converting a value that is not finite to int is undefined, so it becomes 0 first.
            if (!std::isfinite(f)) return 0;
            // Texel i has its centre at i + 0.5, so the first centre at or past position p is
            // ceil(p - 0.5): 10.2 gives 10 and 10.6 gives 11. Rooms that share an edge get the
            // same number for it, hence neither gap nor overlap.
            return std::clamp(static_cast<int>(std::ceil((margin + k * f) * SeaChartPicture::Size - 0.5f)), 0,
                              SeaChartPicture::Size);
        };
        // Sorting the ends lets a rect have its corners in either order.
        lo = edge(std::min(a, b));
        hi = edge(std::max(a, b));
    }
    void Set(int x, int y, Color c) {
        std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * SeaChartPicture::Size + x) * 4;
        p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
        p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
        p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
        p[3] = 255;
    }
    // The chart point (u, v) in texels.
    Vector2 Texel(float u, float v) const {
        const float k = 1.0f - 2.0f * margin;
        return {(margin + k * u) * SeaChartPicture::Size, (margin + k * v) * SeaChartPicture::Size};
    }
    // The texels whose centres lie in the triangle abc (texel coordinates).
    void Fill(Vector2 a, Vector2 b, Vector2 c, Color col) {
        const auto cross = [](Vector2 o, Vector2 p, float x, float y) {
            return (p.x - o.x) * (y - o.y) - (p.y - o.y) * (x - o.x);
        };
        // Twice the signed area. For (0,0), (4,0), (0,4) it is 16, and with two corners swapped
        // -16; multiplying the edge tests by its sign makes them work for both windings.
        const float area = cross(a, b, c.x, c.y);
        if (!std::isfinite(area) || area == 0.0f) return;
        const auto low = [](float f) { return std::max(0, static_cast<int>(std::floor(f))); };
        const auto high = [](float f) { return std::min(SeaChartPicture::Size - 1, static_cast<int>(std::ceil(f))); };
        const float side = area > 0.0f ? 1.0f : -1.0f;
        for (int y = low(std::min({a.y, b.y, c.y})); y <= high(std::max({a.y, b.y, c.y})); ++y)
            for (int x = low(std::min({a.x, b.x, c.x})); x <= high(std::max({a.x, b.x, c.x})); ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Centres exactly on an edge count as inside, so triangles that share an edge
                // leave no hole along it and the later one wins there.
                if (side * cross(a, b, px, py) >= 0.0f && side * cross(b, c, px, py) >= 0.0f &&
                    side * cross(c, a, px, py) >= 0.0f)
                    Set(x, y, col);
            }
    }
    // The compass rose around the chart point (u, v), its points scaled by
    // `scale`: eight points, north up, each a kite from the centre, its left
    // half light and its right half dark.
    void Rose(float u, float v, float scale) {
        if (!std::isfinite(u) || !std::isfinite(v)) return;
        const Vector2 o = Texel(u, v);
        const float Inner = 7.0f * scale, Short = 13.0f * scale, Long = SeaChartPicture::RoseRadius * scale;
        // The short points first: the long ones lie over them.
        for (int first : {1, 0})
            for (int i = first; i < 8; i += 2) {
                // Index 0 points to larger y, 2 to larger x; odd indices are the short diagonal
                // points.
                const float angle = Pi / 2.0f - static_cast<float>(i) * Pi / 4.0f;  // from north, clockwise
                const Vector2 tip = Add(o, Along(angle, i % 2 ? Short : Long));
                // The shoulders sit 22.5 degrees to each side of the point. One point's right
                // shoulder is the next one's left, so the eight kites meet without gaps.
                const Vector2 left = Add(o, Along(angle + Pi / 8.0f, Inner));
                const Vector2 right = Add(o, Along(angle - Pi / 8.0f, Inner));
                Fill(o, left, tip, i == 0 ? SeaChartPicture::RoseNorth : SeaChartPicture::RoseLight);
                Fill(o, tip, right, i == 0 ? SeaChartPicture::RoseNorth : SeaChartPicture::RoseDark);
            }
    }
    // A disc of radius r texels around the chart point (u, v).
    void Disc(float u, float v, float r, Color c) {
        const float k = 1.0f - 2.0f * margin;
        const float cx = (margin + k * u) * SeaChartPicture::Size, cy = (margin + k * v) * SeaChartPicture::Size;
        // The box is clipped to the picture, so a disc near the border is cut off instead of
        // writing outside the buffer.
        const int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(SeaChartPicture::Size - 1, static_cast<int>(cx + r));
        const int y0 = std::max(0, static_cast<int>(cy - r)), y1 = std::min(SeaChartPicture::Size - 1, static_cast<int>(cy + r));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
                if (dx * dx + dy * dy <= r * r) Set(x, y, c);
            }
    }
};

}  // namespace

// A material counts as a chart by having room rects, whatever its shader.
bool SeaChartPicture::IsChart(const Material& material) {
    return !material.GetVectorArray(RoomRectId).empty();
}

// Two rooms and one beacon give 9 + 8 + 8 + 4 = 29 floats. Whatever Paint is to show must be in
// here, or a change to it would leave the key the same.
void SeaChartPicture::Key(const Material& material, Color sea, std::vector<float>& out) {
    const auto rects = material.GetVectorArray(RoomRectId);
    const auto states = material.GetVectorArray(RoomStateId);
    const auto beacons = material.GetVectorArray(BeaconId);
    const float counted = material.GetFloat(RoomCountId);
    // The count is a float from the material: negative or non-finite means no rooms, and 5 with
    // three rects supplied means 3. Rects past the count stay out of the key.
    const std::size_t count =
        std::isfinite(counted) && counted > 0.0f ? std::min(rects.size(), static_cast<std::size_t>(counted)) : 0;
    // A hidden rose keys alike wherever it was left.
    const Vector4 rose = material.GetVector(RoseId);
    const bool roseShown = rose.z > 0.5f;
    out.assign({sea.r, sea.g, sea.b, MarginOf(material), static_cast<float>(count), static_cast<float>(beacons.size()),
                roseShown ? rose.x : 0.0f, roseShown ? rose.y : 0.0f, roseShown ? 1.0f : 0.0f});
    for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), {rects[i].x, rects[i].y, rects[i].z, rects[i].w});
    for (std::size_t i = 0; i < count; ++i) {
        // A room without a state gets zeros, that is open, released, not current and not live.
        // This keeps the state block as long as Paint expects.
        const Vector4 s = i < states.size() ? states[i] : Vector4{};
        out.insert(out.end(), {s.x, s.y, s.z, s.w});
    }
    for (const Vector4& b : beacons) out.insert(out.end(), {b.x, b.y, b.z, b.w});
}

// Unreleased takes precedence over locked and darkens the plain sea colour, not the shallows. With
// a sea red of 0.2 the shallows have 0.461 and a locked room about 0.254.
Color SeaChartPicture::RoomFill(Color sea, bool locked, bool unreleased) {
    const Color shallows = Mix(sea, {0.78f, 0.87f, 0.74f, 1.0f}, 0.45f);
    if (unreleased) return Mix(sea, {0, 0, 0, 1}, 0.5f);
    if (locked) return Mix(shallows, {0, 0, 0, 1}, 0.45f);
    return shallows;
}

// Later layers cover earlier ones: sea, rooms in key order, beacons, then the rose. The counts in
// the head are used unchecked to step through the list, so the key must come from Key.
void SeaChartPicture::Paint(const std::vector<float>& key, std::vector<std::uint8_t>& pixels) {
    pixels.resize(static_cast<std::size_t>(Size) * Size * 4);
    // A key too short to hold the head gives a fully transparent picture.
    if (key.size() < Head) {
        std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
        return;
    }
    const Color sea{key[0], key[1], key[2], 1.0f};
    const auto count = static_cast<std::size_t>(key[4]);
    const auto beacons = static_cast<std::size_t>(key[5]);
    Canvas c{pixels, key[3]};
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) c.Set(x, y, sea);
    const float* rects = key.data() + Head;
    const float* states = rects + count * 4;
    for (std::size_t i = 0; i < count; ++i) {
        const float* r = rects + i * 4;
        const float* s = states + i * 4;
        const bool locked = s[0] > 0.5f, unreleased = s[1] > 0.5f, current = s[2] > 0.5f, live = s[3] > 0.5f;
        int x0, x1, y0, y1;
        c.Span(r[0], r[2], x0, x1);
        c.Span(r[1], r[3], y0, y1);
        // A room too thin to contain a texel centre is skipped together with its live mark.
        if (x0 >= x1 || y0 >= y1) continue;
        const Color fill = RoomFill(sea, locked, unreleased);
        const Color hatch = Mix(fill, {0, 0, 0, 1}, 0.4f);
        const Color edge = current ? CurrentEdge : Mix(fill, {1, 1, 1, 1}, unreleased ? 0.15f : 0.5f);
        // Edges are drawn inward, so a current room six texels wide or less is all edge.
        const int edgeWidth = current ? 3 : 1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const bool onEdge = x < x0 + edgeWidth || x >= x1 - edgeWidth || y < y0 + edgeWidth || y >= y1 - edgeWidth;
                // Locked: diagonal stripes, three texels on, five off.
                const bool striped = locked && !unreleased && (x + y) % 8 < 3;
                // Stripes are counted from the picture's corner, not the room's, so they line up
                // across neighbouring rooms.
                c.Set(x, y, onEdge ? edge : striped ? hatch : fill);
            }
        if (live && !unreleased) {
            const float w = r[2] - r[0], h = r[3] - r[1];
            // The radius is 8 percent of the shorter side, held to 3 to 10 texels so that it stays
            // visible in small rooms and modest in large ones.
            const float rad = std::clamp(std::min(std::abs(w), std::abs(h)) * Size * 0.08f, 3.0f, 10.0f);
            // Set in from the corner with the larger coordinates by 12 percent of each side: a
            // room from 0.2 to 0.6 gets its mark at 0.552.
            c.Disc(std::max(r[0], r[2]) - std::abs(w) * 0.12f, std::max(r[1], r[3]) - std::abs(h) * 0.12f, rad, LiveMark);
        }
    }
    const float* beacon = states + count * 4;
    for (std::size_t i = 0; i < beacons; ++i, beacon += 4) {
        // The third value shows the beacon, the fourth turns it grey.
        if (beacon[2] <= 0.5f) continue;
        c.Disc(beacon[0], beacon[1], 5.0f, beacon[3] > 0.5f ? Color{0.45f, 0.45f, 0.45f, 1} : Color{1, 0.95f, 0.7f, 1});
    }
    if (key[8] > 0.5f) c.Rose(key[6], key[7], RoseScale(key[6], key[7], rects, count, key[3]));
}

float SeaChartPicture::RoseScale(float u, float v, const float* rects, std::size_t count, float margin) {
    // A rose inside a room (the minimap puts it at the centre of the room it
    // shows) is sized to the smallest such room, so that it does not cover
    // the view; elsewhere it keeps its full size.
    float side = -1.0f;
    // Bounds are inclusive, so a rose on a shared wall belongs to both rooms and the smaller one
    // decides. A negative side means no room has been found yet.
    for (std::size_t i = 0; i < count; ++i) {
        const float* r = rects + i * 4;
        if (u < std::min(r[0], r[2]) || u > std::max(r[0], r[2]) || v < std::min(r[1], r[3]) || v > std::max(r[1], r[3]))
            continue;
        const float s = std::min(std::abs(r[2] - r[0]), std::abs(r[3] - r[1]));
        if (side < 0.0f || s < side) side = s;
    }
    if (!(side >= 0.0f)) return 1.0f;
    const float texels = side * (1.0f - 2.0f * margin) * Size;
    // The rose shrinks to RoseRoomShare of the room's side, but not below RoseMinScale, and does
    // not grow past full size.
    return std::clamp(RoseRoomShare * texels / RoseRadius, RoseMinScale, 1.0f);
}

// Gives four polygons in texture coordinates, clipped to the rectangle from lo to hi. The rim's
// two halves come first and the fill's last, so drawing them in order puts the fill on top. When
// it returns false, the output is unchanged.
bool SeaChartPicture::ShipMarker(const Material& material, Vector2 lo, Vector2 hi, Marker& out) {
    if (!(material.GetFloat(PlayerOnId) > 0.5f)) return false;
    const Vector4 player = material.GetVector(PlayerId);
    const float length = std::sqrt(player.z * player.z + player.w * player.w);
    // A heading of almost no length has no direction and could not be divided by below.
    if (!std::isfinite(player.x) || !std::isfinite(player.y) || !std::isfinite(length) || length < 1e-6f) return false;
    // Chart fractions to texture coordinates scale both axes alike: the heading keeps its direction.
    const float margin = MarginOf(material), k = 1.0f - 2.0f * margin;
    const Vector2 centre{margin + k * player.x, margin + k * player.y};
    const float texel = 1.0f / static_cast<float>(Size);
    // One texel long, so the lambda below takes its distances in texels; left is the same step
    // turned by a quarter.
    const Vector2 ahead{player.z / length * texel, player.w / length * texel};
    const Vector2 left{-ahead.y, ahead.x};
    const auto at = [&](float forward, float side) {
        return Vector2{centre.x + ahead.x * forward + left.x * side, centre.y + ahead.y * forward + left.y * side};
    };
    // A triangle cut to the shown part, one side of the rectangle after another.
    const auto cut = [&](Vector2 a, Vector2 b, Vector2 c, Color color, Polygon& p) {
        p.color = color;
        p.points = {a, b, c};
        p.count = 3;
        for (int side = 0; side < 4; ++side) {
            const int axis = side % 2;
            // Sides 0 and 1 keep what is at or above lo in x and y, sides 2 and 3 what is at or
            // below hi. The sign makes inside positive for all four.
            const float bound = side < 2 ? lo[axis] : hi[axis], sign = side < 2 ? 1.0f : -1.0f;
            // Each cut adds at most one corner to a convex polygon, so three corners and four cuts
            // need at most seven places.
            std::array<Vector2, 7> kept;
            int n = 0;
            for (int i = 0; i < p.count; ++i) {
                const Vector2 from = p.points[static_cast<std::size_t>(i)];
                const Vector2 to = p.points[static_cast<std::size_t>((i + 1) % p.count)];
                const float df = sign * (from[axis] - bound), dt = sign * (to[axis] - bound);
                if (df >= 0.0f) kept[static_cast<std::size_t>(n++)] = from;
                // An edge that crosses the bound adds the crossing point: distances 3 and -1 put
                // it at 3 / 4 of the way.
                if ((df >= 0.0f) != (dt >= 0.0f) && n < 7)
                    kept[static_cast<std::size_t>(n++)] = Vector2::Lerp(from, to, df / (df - dt));
            }
            p.points = kept;
            // A triangle wholly outside ends with a count of 0, and the remaining sides then have
            // nothing to do.
            p.count = n;
        }
    };
    // An arrowhead: its tip ahead, two wings behind and a notch between them
    // (in texels ahead and to the side); the rim a texel and a half around the fill.
    const auto arrow = [&](float tip, float wingBack, float wingSide, float notchBack, Color color, Polygon* two) {
        // The notch makes the arrowhead concave, so it is split from tip to notch into two
        // triangles that can each be clipped as convex shapes.
        const Vector2 point = at(tip, 0.0f), notch = at(-notchBack, 0.0f);
        cut(point, at(-wingBack, wingSide), notch, color, two[0]);
        cut(point, notch, at(-wingBack, -wingSide), color, two[1]);
    };
    arrow(MarkerReach + 4.5f, 12.5f, 12.0f, 5.5f, MarkerEdge, out.data());
    arrow(MarkerReach, 9.0f, 9.0f, 3.0f, MarkerFill, out.data() + 2);
    return true;
}

}  // namespace engine::window
