/*
 * Implements the authored map content: placing single props, and answering name and sea-look
 * queries from lists set beforehand. Both registries keep the authored list as the source and
 * derive lookup maps from it on the first query that needs them. Setting a new list only marks
 * those maps stale, so the next query pays for the rebuild.
 */
#include "maps/MapTileConfig.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "maps/IslandInteraction.h"

namespace QELT::Maps {

using engine::Format;
using engine::Log;

std::string ToString(GridPosition g) {
    return Format("({0}, {1})", g.x, g.y);
}

engine::Object* MapObjectData::Spawn(engine::Object* parent) const {
    if (!objectPrefab) {
        Log::Error("[MapObjectData] Object prefab is missing!");
        return nullptr;
    }
    engine::Object* instance = engine::Instantiate(*objectPrefab, parent);
    // The pose is local, so it counts from the parent given to Instantiate.
    instance->SetLocalPosition(position);
    instance->SetLocalEulerAngles(rotation);
    instance->SetLocalScale(scale);
    instance->SetName(objectPrefab->name);
    if (isInteractable && !interactionId.empty()) {
        auto* interaction = instance->GetComponent<IslandInteraction>();
        // A component the template already brings is reused, so the prop does not end up with two.
        if (!interaction) interaction = instance->AddComponent<IslandInteraction>();
        interaction->interactionId = interactionId;
        interaction->interactionRadius = interactionRadius;
    }
    return instance;
}

bool MapTileConfig::CanGoDirection(GridPosition step) const {
    if (step == GridPosition{0, 1}) return canGoNorth;
    if (step == GridPosition{0, -1}) return canGoSouth;
    if (step == GridPosition{1, 0}) return canGoEast;
    if (step == GridPosition{-1, 0}) return canGoWest;
    return false;
}

void MapTileConfig::Validate() const {
    for (std::size_t i = 0; i < mapObjects.size(); ++i) {
        if (!mapObjects[i].objectPrefab)
            Log::Warning(Format("[MapTileConfig] {0}: map object {1} has no prefab", name, i));
    }
}

void MapRegistry::SetEntries(std::vector<MapRegistryEntry> entries) {
    _entriesList = std::move(entries);
    _built = false;
    // Building only adds or overwrites, so without clearing both maps, ids dropped from the list
    // would still be found.
    _lookup.clear();
    _entries.clear();
}

void MapRegistry::BuildLookupIfNeeded() const {
    if (_built) return;
    // Const queries write these caches, so even they must not run on several threads at once.
    _built = true;
    for (const MapRegistryEntry& e : _entriesList) {
        // A later entry with the same id replaces an earlier one, in both maps alike.
        _entries[e.mapId] = e;
        // Code "A1" with proper name "Reef" gives "A1 Reef"; without a proper name it stays "A1",
        // with no trailing blank.
        _lookup[e.mapId] = e.properName.empty() ? e.code : e.code + " " + e.properName;
    }
}

bool MapRegistry::TryGetDisplayName(std::int32_t mapId, std::string& name) const {
    BuildLookupIfNeeded();
    auto it = _lookup.find(mapId);
    if (it == _lookup.end() || it->second.empty()) return false;
    name = it->second;
    return true;
}

bool MapRegistry::TryGetParts(std::int32_t mapId, std::string& code, std::string& properName) const {
    BuildLookupIfNeeded();
    auto it = _entries.find(mapId);
    if (it == _entries.end()) {
        code.clear();
        properName.clear();
        return false;
    }
    code = it->second.code;
    properName = it->second.properName;
    return true;
}

std::string MapRegistry::GetDisplayName(std::int32_t mapId, std::string_view fallback) const {
    std::string name;
    if (TryGetDisplayName(mapId, name)) return name;
    if (!fallback.empty()) return std::string(fallback);
    return Format("Map {0}", mapId);
}

void MapVisualStyleRegistry::SetStyles(std::vector<BiomeStyle> styles) {
    _styles = std::move(styles);
    _built = false;
    _lookup.clear();
}

std::shared_ptr<engine::Material> MapVisualStyleRegistry::GetOceanMaterial(MapBiome biome) const {
    if (!_built) {
        _built = true;
        for (const BiomeStyle& s : _styles) {
            // Styles without a material are passed over, so a later style of the same biome can
            // still supply one.
            if (s.oceanMaterial && !_lookup.count(s.biome)) _lookup[s.biome] = s.oceanMaterial;
        }
    }
    auto it = _lookup.find(biome);
    // The default is read on each call and not cached, so changing it takes effect without
    // SetStyles.
    return it != _lookup.end() ? it->second : defaultOcean;
}

engine::Color MapVisualStyleRegistry::GetFogColor(MapBiome biome) const {
    for (const BiomeStyle& s : _styles) {
        // Alpha 0, the BiomeStyle default, means no fog colour is set. The search goes on past
        // such a style, so fog and sea material may come from different entries of one biome.
        if (s.biome == biome && s.fogColor.a > 0.0f) return {s.fogColor.r, s.fogColor.g, s.fogColor.b, 1.0f};
    }
    return {defaultFogColor.r, defaultFogColor.g, defaultFogColor.b, 1.0f};
}

}  // namespace QELT::Maps
