#pragma once
// MapTileLoader: the gameplay scene's single map loader. Given a map id it
// finds the map's tile, takes the previous map's props away (back to their
// pools), sizes and skins the sea, sizes the movement area and its mask,
// places the new props and raises OnMapLoaded with the map id. It also knows
// the current map id, names maps and finds props of a kind on the current map.
//
// Scene objects, found by name when the loader wakes unless assigned:
// "MapObjects" (else "Islands", else made under the loader), "Ocean" (else
// "Ground" or "Land"), "MovementPlane" and "MovementBlockedMask". The sea and
// movement planes are 10 by 10 units unscaled. The mask's material reads
// "_HalfExtents" (W/2, H/2) and "_Zone" (centre x, z, radius) from a property
// block, so its material asset is never changed.
//
// Tiles are keyed by grid position on the 5 by 10 grid (map id = column +
// row x 5 + 1). A map id without a tile still becomes the current map: the
// old props leave, the sea and movement area take the room's size when the
// room table has one, and OnMapLoaded is raised, so nothing of the old map
// stays usable.
//
// Props are pooled by template name by default: a revisit re-activates the
// same instances and allocates nothing for them.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "maps/MapTileConfig.h"

namespace QELT::Maps {

class MapTileLoader : public engine::Component {
public:
    static constexpr GridPosition DefaultGridSize{5, 10};
    static constexpr float SeaMargin = 100.0f;
    static constexpr float CinematicSeaUnits = 2000.0f;
    static constexpr float PlaneMeshUnits = 10.0f;

    std::string_view TypeName() const override { return "MapTileLoader"; }

    // --- scene data ---
    engine::Ref<engine::Object> mapObjectsContainer;
    engine::Ref<engine::Object> oceanPlane;
    engine::Ref<engine::Renderer> oceanRenderer;
    engine::Ref<engine::Object> movementCollider;
    engine::Ref<engine::Renderer> movementBlockedMaskRenderer;
    bool autoLoadMapOnStart = false;
    GridPosition startMapPosition{};
    std::shared_ptr<const MapTileConfig> startMapConfig;
    bool useObjectPooling = true;
    std::shared_ptr<const MapVisualStyleRegistry> mapVisualStyleRegistry;
    std::shared_ptr<engine::Material> cloudSeaMaterial;
    std::shared_ptr<const MapRegistry> mapRegistry;
    std::vector<std::shared_ptr<const MapTileConfig>> allMapTiles;

    // The scene's loader; nullptr when none is alive.
    static MapTileLoader* Instance();
    // Raised with the map id at the end of every map load.
    static engine::Event<std::int32_t>& OnMapLoaded();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The entry point: loads the map of the id (see the head of this file).
    void LoadMapTile(std::int32_t mapId);
    void LoadMapTile(GridPosition gridPosition);
    void LoadMapTile(const std::shared_ptr<const MapTileConfig>& tile);
    // Adds or replaces the tile under its grid position; a null tile is ignored.
    void RegisterTile(std::shared_ptr<const MapTileConfig> tile);

    // Column + row x 5 + 1 of the current grid position; 1 before any load.
    std::int32_t GetCurrentMapId() const;
    // The registry's name, else the local room's localised name, else the
    // localised "map_label", a blank and the id. Works without a loader.
    static std::string GetDisplayName(std::int32_t mapId);
    static void GetNameParts(std::int32_t mapId, std::string& code, std::string& properName);
    // The tile of a map id; nullptr when the loader has none.
    const MapTileConfig* FindTile(std::int32_t mapId) const;

    // The first active prop of the current map carrying a T on itself or a
    // descendant (inactive descendants included).
    template <typename T>
    bool TryGetProp(T*& component) const {
        for (const engine::Ref<engine::Object>& ref : _spawnedObjects) {
            engine::Object* prop = ref.Get();
            if (!prop || !prop->ActiveInHierarchy()) continue;
            if (T* found = prop->GetComponentInChildren<T>(true)) {
                component = found;
                return true;
            }
        }
        component = nullptr;
        return false;
    }
    template <typename T>
    bool TryGetPropPosition(float& x, float& z) const {
        T* component = nullptr;
        if (!TryGetProp(component)) {
            x = 0.0f;
            z = 0.0f;
            return false;
        }
        const engine::Vector3 p = component->GetObject().Position();
        x = p.x;
        z = p.z;
        return true;
    }

    // An enlarged sea (2000 by 2000 units) for cut-scenes; off restores the
    // scale from before the first on. A map load in between forgets it.
    void SetCinematicSea(bool on);
    // The mask's circular zone (island-battle freeze time).
    void SetMovementBlockedZone(float centerX, float centerZ, float radius);
    void ClearMovementBlockedZone();

    const MapTileConfig* CurrentMap() const { return _currentMap.get(); }
    GridPosition CurrentGridPosition() const { return _currentGridPosition; }
    GridPosition GridSize() const { return _gridSize; }
    int SpawnedObjectCount() const { return static_cast<int>(_spawnedObjects.size()); }
    const std::vector<engine::Ref<engine::Object>>& SpawnedObjects() const { return _spawnedObjects; }
    const std::vector<std::shared_ptr<const MapTileConfig>>& AllMapTiles() const { return allMapTiles; }
    engine::Object* MovementCollider() const { return movementCollider.Get(); }
    // The inactive props waiting under a key.
    int PooledCount(std::string_view key) const;
    // The map-id loads that passed the id check.
    int LoadCount() const { return _loadCount; }

private:
    struct Pool {
        std::vector<engine::Ref<engine::Object>> items;  // first in, first out from head
        std::size_t head = 0;
    };

    void SetupReferences();
    void RebuildLookup();
    std::shared_ptr<const MapTileConfig> LoadMapConfig(GridPosition g) const;
    void ClearMapObjects();
    void UpdateOcean(const MapTileConfig& tile);
    void SizeSea(engine::Vector2 size);
    void UpdateMovementBounds(engine::Vector2 size);
    void SpawnMapObjects(const MapTileConfig& tile);
    void ReturnToPool(engine::Object& prop);
    engine::Object* GetFromPool(const engine::Template& source);
    engine::Vector2 GetRoomSize(const MapTileConfig& tile) const;
    void SetMaskVector(int id, engine::Vector4 value);

    GridPosition _gridSize = DefaultGridSize;
    GridPosition _currentGridPosition{};
    std::shared_ptr<const MapTileConfig> _currentMap;
    std::map<GridPosition, std::shared_ptr<const MapTileConfig>> _mapTileLookup;
    bool _lookupReady = false;
    std::vector<engine::Ref<engine::Object>> _spawnedObjects;
    std::map<std::string, Pool, std::less<>> _objectPools;
    std::string _keyScratch;
    engine::MaterialPropertyBlock _maskPropertyBlock;
    std::optional<engine::Vector3> _seaScaleBeforeCinematic;
    int _loadCount = 0;
};

}  // namespace QELT::Maps
