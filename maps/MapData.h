#pragma once
// The map data files under assets/Maps/: one tile per map (Tiles/*.tile), the
// registry of map names (Registry.conf) and the sea look per biome
// (BiomeStyles.conf). All three are line files of key=value, '#' starting a
// comment; a field list is separated by '|', numbers by blanks:
//
//   Tiles/Map01.tile              Registry.conf            BiomeStyles.conf
//   grid=0 0                      map=1 | A1 | Haven       default_ocean=0.2 0.4 0.5 1
//   name=Haven West                                        default_fog=0.7 0.75 0.84 1
//   biome=SafeHaven                                        style=SafeHaven | 0.2 0.5 0.6 1 | 0.7 0.8 0.9 1
//   show_clouds=true                                             (biome | ocean colour | fog colour)
//   ground_size=500 500
//   ambient=1 1 1 1               (sets use_custom_ambient)
//   can_go=north east             (the directions allowed; all when absent)
//   prop=Maps/Props/Rock | 10 0 20 | 0 45 0 | 1 1 1 [| interact=<id> <radius>]
//
// The files are outside input: a line that does not read is logged and
// skipped, a tile without a sound grid position on the 5 by 10 grid is logged
// and dropped, and nothing here throws or stops the client. A prop whose
// template is not registered keeps an empty template, which the tile's
// Validate reports and the loader skips.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "maps/MapTileConfig.h"

namespace QELT::Maps {

struct MapDataSet {
    std::vector<std::shared_ptr<const MapTileConfig>> tiles;  // in file-name order
    std::shared_ptr<const MapRegistry> registry;
    std::shared_ptr<const MapVisualStyleRegistry> styles;
};

class MapData {
public:
    MapData() = delete;

    // A tile from its text; none (and a warning naming the source) when it
    // has no sound grid position.
    static std::shared_ptr<MapTileConfig> ParseTile(std::string_view text, std::string_view sourceName);
    static MapRegistry ParseRegistry(std::string_view text, std::string_view sourceName);
    static MapVisualStyleRegistry ParseStyles(std::string_view text, std::string_view sourceName);

    // Reads the folder (assets/Maps); missing files give warnings and empty parts.
    static MapDataSet LoadFolder(const std::string& folder);
    // The project's map data, read once per process and kept; the props'
    // templates must be registered before the first call.
    static const MapDataSet& Shipped();
    // A material of one colour (shader "Maps/Color", property "_Color"): the seas and the props.
    static std::shared_ptr<engine::Material> ColorMaterial(engine::Color color, std::string name);
};

}  // namespace QELT::Maps
