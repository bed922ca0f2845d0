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

// The key's head: sea r, g, b, margin, room count, beacon count.
constexpr std::size_t Head = 6;

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

struct Canvas {
    std::vector<std::uint8_t>& px;
    float margin;

    // The texel columns (rows) [lo, hi) whose centres lie in chart fractions [a, b).
    void Span(float a, float b, int& lo, int& hi) const {
        const float k = 1.0f - 2.0f * margin;
        const auto edge = [&](float f) {
            if (!std::isfinite(f)) return 0;
            return std::clamp(static_cast<int>(std::ceil((margin + k * f) * SeaChartPicture::Size - 0.5f)), 0,
                              SeaChartPicture::Size);
        };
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
    // A disc of radius r texels around the chart point (u, v).
    void Disc(float u, float v, float r, Color c) {
        const float k = 1.0f - 2.0f * margin;
        const float cx = (margin + k * u) * SeaChartPicture::Size, cy = (margin + k * v) * SeaChartPicture::Size;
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

bool SeaChartPicture::IsChart(const Material& material) {
    return !material.GetVectorArray(RoomRectId).empty();
}

void SeaChartPicture::Key(const Material& material, Color sea, std::vector<float>& out) {
    const auto rects = material.GetVectorArray(RoomRectId);
    const auto states = material.GetVectorArray(RoomStateId);
    const auto beacons = material.GetVectorArray(BeaconId);
    const float counted = material.GetFloat(RoomCountId);
    const std::size_t count =
        std::isfinite(counted) && counted > 0.0f ? std::min(rects.size(), static_cast<std::size_t>(counted)) : 0;
    float margin = material.GetFloat(MarginId);
    margin = std::isfinite(margin) ? std::clamp(margin, 0.0f, 0.45f) : 0.0f;
    out.assign({sea.r, sea.g, sea.b, margin, static_cast<float>(count), static_cast<float>(beacons.size())});
    for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), {rects[i].x, rects[i].y, rects[i].z, rects[i].w});
    for (std::size_t i = 0; i < count; ++i) {
        const Vector4 s = i < states.size() ? states[i] : Vector4{};
        out.insert(out.end(), {s.x, s.y, s.z, s.w});
    }
    for (const Vector4& b : beacons) out.insert(out.end(), {b.x, b.y, b.z, b.w});
}

Color SeaChartPicture::RoomFill(Color sea, bool locked, bool unreleased) {
    const Color shallows = Mix(sea, {0.78f, 0.87f, 0.74f, 1.0f}, 0.45f);
    if (unreleased) return Mix(sea, {0, 0, 0, 1}, 0.5f);
    if (locked) return Mix(shallows, {0, 0, 0, 1}, 0.45f);
    return shallows;
}

void SeaChartPicture::Paint(const std::vector<float>& key, std::vector<std::uint8_t>& pixels) {
    pixels.resize(static_cast<std::size_t>(Size) * Size * 4);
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
        if (x0 >= x1 || y0 >= y1) continue;
        const Color fill = RoomFill(sea, locked, unreleased);
        const Color hatch = Mix(fill, {0, 0, 0, 1}, 0.4f);
        const Color edge = current ? CurrentEdge : Mix(fill, {1, 1, 1, 1}, unreleased ? 0.15f : 0.5f);
        const int edgeWidth = current ? 3 : 1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const bool onEdge = x < x0 + edgeWidth || x >= x1 - edgeWidth || y < y0 + edgeWidth || y >= y1 - edgeWidth;
                // Locked: diagonal stripes, three texels on, five off.
                const bool striped = locked && !unreleased && (x + y) % 8 < 3;
                c.Set(x, y, onEdge ? edge : striped ? hatch : fill);
            }
        if (live && !unreleased) {
            const float w = r[2] - r[0], h = r[3] - r[1];
            const float rad = std::clamp(std::min(std::abs(w), std::abs(h)) * Size * 0.08f, 3.0f, 10.0f);
            c.Disc(std::max(r[0], r[2]) - std::abs(w) * 0.12f, std::max(r[1], r[3]) - std::abs(h) * 0.12f, rad, LiveMark);
        }
    }
    const float* beacon = states + count * 4;
    for (std::size_t i = 0; i < beacons; ++i, beacon += 4) {
        if (beacon[2] <= 0.5f) continue;
        c.Disc(beacon[0], beacon[1], 5.0f, beacon[3] > 0.5f ? Color{0.45f, 0.45f, 0.45f, 1} : Color{1, 0.95f, 0.7f, 1});
    }
}

}  // namespace engine::window
