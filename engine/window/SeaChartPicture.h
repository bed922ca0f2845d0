#pragma once
// The sea chart's picture, painted on the CPU from its material's values: the
// window has no chart program, so the chart image draws this picture instead.
//
// A material is a chart when it holds a "_RoomRect" array. Its values:
//   "_RoomRect"  (x0, y0, x1, y1) per room, fractions of the chart (y up)
//   "_RoomCount" how many of the rects are rooms
//   "_RoomState" (locked, unreleased, current, live) per room, 1 or 0
//   "_Margin"    the part of the texture left on each side of the chart
//   "_Beacon"    (u, v, shown, unreleased) per haven beacon
//   "_Rose"      (u, v, shown, 0): the compass rose
//   "_PlayerOn"  1 while the ship marker shows
//   "_Player"    (u, v, heading x, heading y): the ship, its heading on the chart
// The picture is the sea in the image's colour; released rooms lighter with a
// pale edge; locked rooms darkened and hatched; unreleased rooms dim; the
// current room's edge gold; a live room with a red mark in its upper-right
// corner; beacons as small discs; the compass rose as an eight-pointed star
// over them, its north point red. Rows run bottom up (row 0 is v = 0), the
// way GL takes them.
//
// The ship moves every frame, so its marker is not in the picture: ShipMarker
// gives its shape in the picture's texture coordinates, for the window to draw
// over the picture.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Material;
}

namespace engine::window {

class SeaChartPicture {
public:
    static constexpr int Size = 512;

    // Whether the material carries a chart's values.
    static bool IsChart(const Material& material);
    // Everything the picture is painted from, in one list: equal keys paint equal pictures.
    static void Key(const Material& material, Color sea, std::vector<float>& out);
    // Size x Size RGBA pixels painted from a key made by Key.
    static void Paint(const std::vector<float>& key, std::vector<std::uint8_t>& pixels);

    // The colours the picture uses, for a room of the given state over the sea.
    static Color RoomFill(Color sea, bool locked, bool unreleased);
    static constexpr Color LiveMark{0.95f, 0.3f, 0.2f, 1.0f};
    static constexpr Color CurrentEdge{0.98f, 0.8f, 0.3f, 1.0f};
    // The rose's points: each half light, half dark; the north point red.
    static constexpr Color RoseLight{0.95f, 0.92f, 0.82f, 1.0f};
    static constexpr Color RoseDark{0.22f, 0.24f, 0.3f, 1.0f};
    static constexpr Color RoseNorth{0.85f, 0.18f, 0.14f, 1.0f};
    // The rose's long points (north, east, south, west) reach this far from its centre, in texels.
    static constexpr float RoseRadius = 24.0f;
    // Inside a room the rose's long points reach this share of the room's
    // shorter side, never below RoseMinScale of their full length.
    static constexpr float RoseRoomShare = 0.1f;
    static constexpr float RoseMinScale = 0.35f;
    // The rose's scale at the chart point (u, v) over the key's room rects.
    static float RoseScale(float u, float v, const float* rects, std::size_t count, float margin);

    // The ship marker: an arrowhead in MarkerFill inside a rim of MarkerEdge,
    // as convex polygons in the picture's texture coordinates (back to front).
    struct Polygon {
        std::array<Vector2, 7> points;  // a triangle cut by a rectangle has seven corners at most
        int count = 0;
        Color color;
    };
    using Marker = std::array<Polygon, 4>;
    static constexpr Color MarkerFill{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color MarkerEdge{0.08f, 0.1f, 0.14f, 1.0f};
    // The marker's tip lies this far ahead of the ship, in texels (its rim a little further).
    static constexpr float MarkerReach = 14.0f;
    // The marker while "_PlayerOn" is 1 and the ship has a place and a heading,
    // cut to the part of the picture shown (texture coordinates lo to hi): true
    // then, else false.
    static bool ShipMarker(const Material& material, Vector2 lo, Vector2 hi, Marker& out);
};

}  // namespace engine::window
