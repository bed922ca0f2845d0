#pragma once
// MapGrid: the 51 by 51 grid labels of positions on a map ("07 BC"). Column 0
// is the western edge, row 0 the northern one; columns print as two digits,
// rows as two letters of a 24-letter alphabet without P and V.
//
// TryGetCell answers unclamped (the eastern and southern edges give 51, a
// position off the map a cell outside 0..51); the label writers clamp the
// cell to 0..51 first, so a caller passing a position off the map (the
// minimap with the own ship) gets the nearest edge label.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace QELT::Maps {

class MapGrid {
public:
    MapGrid() = delete;

    static constexpr std::int32_t Cells = 51;
    static constexpr std::string_view Letters = "ABCDEFGHIJKLMNOQRSTUWXYZ";
    static constexpr std::int32_t LabelLength = 5;

    // False (column and row 0) for an unknown map or one without a positive size.
    static bool TryGetCell(std::int32_t mapId, float worldX, float worldZ, std::int32_t& column, std::int32_t& row);
    static std::string ColCode(std::int32_t column);
    static std::string RowCode(std::int32_t row);
    // Column code, a blank, row code; "—" when TryGetCell fails.
    static std::string Format(std::int32_t mapId, float worldX, float worldZ);
    // The 5-character label into a caller-owned buffer, without creating text;
    // nothing for a buffer shorter than LabelLength.
    static void WriteLabel(std::int32_t column, std::int32_t row, std::span<char> buffer);
};

}  // namespace QELT::Maps
