#pragma once
// The authored map content: one MapTileConfig per map (its props, sea look and
// size fallback), the MapRegistry with the maps' names and the
// MapVisualStyleRegistry with the sea look per biome. Tiles are keyed by a
// grid position on a 5 by 10 grid: map id = column + row x 5 + 1.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/render/Material.h"
#include "maps/MapLayoutDef.h"

namespace engine {
class Object;
}

namespace QELT::Maps {

struct GridPosition {
    std::int32_t x = 0;  // column
    std::int32_t y = 0;  // row
    friend bool operator==(GridPosition, GridPosition) = default;
    friend auto operator<=>(GridPosition, GridPosition) = default;
};

// "(column, row)", as the loader's log lines print a grid position.
std::string ToString(GridPosition g);

// One prop of a tile, placed under the props container.
struct MapObjectData {
    std::shared_ptr<const engine::Template> objectPrefab;
    engine::Vector3 position{};
    engine::Vector3 rotation{};  // Euler degrees
    engine::Vector3 scale{1.0f, 1.0f, 1.0f};
    bool isInteractable = false;
    std::string interactionId;
    float interactionRadius = 20.0f;

    // A copy of the template under parent with the record's local pose, named
    // like the template; interactable records get their IslandInteraction.
    // None (and an error) without a template.
    engine::Object* Spawn(engine::Object* parent) const;
};

struct MapTileConfig {
    std::string name;  // the asset's name, for warnings
    GridPosition gridPosition{};
    std::string mapName = "Unnamed Map";
    MapBiome biome = MapBiome::WorldBattle;
    bool showClouds = true;
    std::shared_ptr<engine::Material> groundMaterial;
    engine::Vector2 groundSize{500.0f, 500.0f};
    std::vector<MapObjectData> mapObjects;
    engine::Color ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool useCustomAmbient = false;
    bool canGoNorth = true;
    bool canGoSouth = true;
    bool canGoEast = true;
    bool canGoWest = true;

    int MapObjectCount() const { return static_cast<int>(mapObjects.size()); }
    // The flag of a step (0, 1) north, (0, -1) south, (1, 0) east, (-1, 0)
    // west; any other step is not allowed.
    bool CanGoDirection(GridPosition step) const;
    // A warning for each prop without a template.
    void Validate() const;
};

struct MapRegistryEntry {
    std::int32_t mapId = 0;
    std::string code;
    std::string properName;
};

class MapRegistry {
public:
    const std::vector<MapRegistryEntry>& Entries() const { return _entriesList; }
    // Replaces the entries; the lookups are built again on next use.
    void SetEntries(std::vector<MapRegistryEntry> entries);

    // True only for a non-empty name: the code, or code, a blank and the
    // proper name when that is not empty.
    bool TryGetDisplayName(std::int32_t mapId, std::string& name) const;
    // The entry's two texts; false with both empty for an id without entry.
    bool TryGetParts(std::int32_t mapId, std::string& code, std::string& properName) const;
    // The name, else the fallback when given, else "Map {0}".
    std::string GetDisplayName(std::int32_t mapId, std::string_view fallback = {}) const;

private:
    void BuildLookupIfNeeded() const;

    std::vector<MapRegistryEntry> _entriesList;
    mutable bool _built = false;
    mutable std::map<std::int32_t, std::string> _lookup;
    mutable std::map<std::int32_t, MapRegistryEntry> _entries;
};

struct BiomeStyle {
    MapBiome biome = MapBiome::WorldBattle;
    std::shared_ptr<engine::Material> oceanMaterial;
    engine::Color fogColor{0.0f, 0.0f, 0.0f, 0.0f};
};

class MapVisualStyleRegistry {
public:
    std::shared_ptr<engine::Material> defaultOcean;
    engine::Color defaultFogColor{0.7f, 0.75f, 0.84f, 1.0f};

    const std::vector<BiomeStyle>& Styles() const { return _styles; }
    void SetStyles(std::vector<BiomeStyle> styles);

    // The biome's material (the first style of the biome that has one), else defaultOcean.
    std::shared_ptr<engine::Material> GetOceanMaterial(MapBiome biome) const;
    // The first matching style's fog colour with alpha above 0, else the
    // default; alpha 1 either way.
    engine::Color GetFogColor(MapBiome biome) const;

private:
    std::vector<BiomeStyle> _styles;
    mutable bool _built = false;
    mutable std::map<MapBiome, std::shared_ptr<engine::Material>> _lookup;
};

}  // namespace QELT::Maps
