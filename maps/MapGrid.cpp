/*
 * Turns a world position into a grid cell and a label of two digits, a blank and two letters.
 * TryGetCell gives raw cell numbers, which may lie outside the map; the label functions clamp them
 * to 0..Cells before writing.
 */
#include "maps/MapGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "maps/MapLayoutDef.h"

namespace QELT::Maps {

namespace {

constexpr std::int32_t LetterCount = static_cast<std::int32_t>(MapGrid::Letters.size());
// Rows are written as two digits in base 24, so another alphabet length would change the labels.
static_assert(LetterCount == 24);

std::int32_t ClampCell(std::int32_t cell) {
    return std::clamp(cell, 0, MapGrid::Cells);
}

// floor(v) as an int, saturated at the int range (a position far off the map
// must not overflow).
std::int32_t FloorToCell(double v) {
    const double f = std::floor(v);
    // Tested before the cast, because converting a double outside the int range is undefined. A
    // NaN would pass both tests, so TryGetCell turns it away first.
    if (f <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (f >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(f);
}

}  // namespace

bool MapGrid::TryGetCell(std::int32_t mapId, float x, float z, std::int32_t& column, std::int32_t& row) {
    column = 0;
    row = 0;
    const RoomDef* room = MapLayoutDef::FindRoom(mapId);
    // Written as !(W > 0) so that a NaN size is refused along with zero, before the divisions
    // below.
    if (!room || !(room->W > 0.0f) || !(room->H > 0.0f)) return false;
    // A position that is not a number has no cell.
    if (!std::isfinite(x) || !std::isfinite(z)) return false;
    const float u = (room->W / 2.0f + x) / room->W * static_cast<float>(Cells);
    // z is subtracted, so rows count down from the northern edge. The southern edge itself gives
    // Cells, which ClampCell lets stand.
    const float v = (room->H / 2.0f - z) / room->H * static_cast<float>(Cells);
    column = FloorToCell(u);
    row = FloorToCell(v);
    return true;
}

std::string MapGrid::ColCode(std::int32_t column) {
    const std::int32_t c = ClampCell(column);
    return {static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10)};
}

std::string MapGrid::RowCode(std::int32_t row) {
    const std::int32_t r = ClampCell(row);
    // A clamped row of 30 gives 30 / 24 = 1 and 30 % 24 = 6, so Letters[1] and then Letters[6].
    return {Letters[static_cast<std::size_t>(r / LetterCount)], Letters[static_cast<std::size_t>(r % LetterCount)]};
}

std::string MapGrid::Format(std::int32_t mapId, float worldX, float worldZ) {
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (!TryGetCell(mapId, worldX, worldZ, column, row)) return "—";
    std::string label(LabelLength, ' ');
    WriteLabel(column, row, label);
    return label;
}

// Leaves a buffer shorter than LabelLength untouched, and adds no terminating zero to a longer
// one.
void MapGrid::WriteLabel(std::int32_t column, std::int32_t row, std::span<char> buffer) {
    if (buffer.size() < static_cast<std::size_t>(LabelLength)) return;
    const std::int32_t c = ClampCell(column);
    const std::int32_t r = ClampCell(row);
    buffer[0] = static_cast<char>('0' + c / 10);
    buffer[1] = static_cast<char>('0' + c % 10);
    buffer[2] = ' ';
    buffer[3] = Letters[static_cast<std::size_t>(r / LetterCount)];
    buffer[4] = Letters[static_cast<std::size_t>(r % LetterCount)];
}

}  // namespace QELT::Maps
