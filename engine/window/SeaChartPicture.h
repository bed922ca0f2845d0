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
// The picture is the sea in the image's colour; released rooms lighter with a
// pale edge; locked rooms darkened and hatched; unreleased rooms dim; the
// current room's edge gold; a live room with a red mark in its upper-right
// corner; beacons as small discs. Rows run bottom up (row 0 is v = 0), the
// way GL takes them. The ship marker and the compass rose are not painted.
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
};

}  // namespace engine::window
