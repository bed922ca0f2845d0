/*
 * Swaps the playing field from one map to another: it removes the old props, sizes the sea and the
 * movement area, places the new props and then raises OnMapLoaded. Map ids are turned into grid
 * positions, which key the tile lookup filled from allMapTiles and RegisterTile. Sizes come from
 * the chart room when there is one, so the tile's own size is a fallback. With pooling on, props
 * cycle between _spawnedObjects and _objectPools, matched by template name. Awake has to run
 * first, since it finds the scene objects that the loading steps work on.
 */
#include "maps/MapTileLoader.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Shader.h"
#include "maps/MapLayoutDef.h"
#include "ui/Loc.h"

namespace QELT::Maps {

using engine::Format;
using engine::Log;
using engine::Vector2;
using engine::Vector3;

namespace {

// A function-local static is constructed on first use, so Instance() works whatever the order of
// static initialisation.
engine::Ref<MapTileLoader>& InstanceRef() {
    static engine::Ref<MapTileLoader> instance;
    return instance;
}

int HalfExtentsId() {
    // The name is resolved on the first call only; later calls reuse the id.
    static const int id = engine::Shader::PropertyToID("_HalfExtents");
    return id;
}
int ZoneId() {
    static const int id = engine::Shader::PropertyToID("_Zone");
    return id;
}

// The order of the names is their priority: a later name is tried only when the earlier ones find
// nothing.
engine::Object* FindFirst(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (engine::Object* found = engine::FindObject(name)) return found;
    }
    return nullptr;
}

// The pool key of a prop: its name without any "(Clone)", blanks trimmed.
void PoolKeyOf(std::string_view name, std::string& key) {
    constexpr std::string_view Clone = "(Clone)";
    key.clear();
    while (!name.empty()) {
        const std::size_t at = name.find(Clone);
        // When no marker is left, at is npos and substr takes the whole rest. "Palm(Clone)(Clone)"
        // and "Palm (Clone)" both end as "Palm".
        key.append(name.substr(0, at));
        if (at == std::string_view::npos) break;
        name.remove_prefix(at + Clone.size());
    }
    const std::size_t first = key.find_first_not_of(" \t");
    if (first == std::string::npos) {
        key.clear();
        return;
    }
    // The tail is cut first, so the index in first still fits when the head is cut.
    key.erase(key.find_last_not_of(" \t") + 1);
    key.erase(0, first);
}

// Ids start at 1, hence the shift: with 5 columns, id 7 gives (1, 1) and id 50 gives (4, 9).
// Callers rule out ids of 0 or less, which would give negative positions.
GridPosition GridOf(std::int32_t mapId) {
    return {(mapId - 1) % MapTileLoader::DefaultGridSize.x, (mapId - 1) / MapTileLoader::DefaultGridSize.x};
}

}  // namespace

MapTileLoader* MapTileLoader::Instance() {
    return InstanceRef().Get();
}

// The event belongs to no instance, so listeners can subscribe before a loader exists and stay
// subscribed after it is destroyed.
engine::Event<std::int32_t>& MapTileLoader::OnMapLoaded() {
    static engine::Event<std::int32_t> event;
    return event;
}

void MapTileLoader::Awake() {
    if (MapTileLoader* other = Instance(); other && other != this) {
        // The first loader stays the instance; a second one destroys its own object and leaves
        // before it touches the scene.
        engine::Destroy(&GetObject());
        return;
    }
    InstanceRef() = engine::Ref<MapTileLoader>(this);
    SetupReferences();
    RebuildLookup();
    _maskPropertyBlock = engine::MaterialPropertyBlock{};
}

void MapTileLoader::Start() {
    if (!autoLoadMapOnStart) return;
    // A directly referenced config takes precedence over startMapPosition.
    if (startMapConfig) {
        Log::Info("[MapTileLoader] Auto-loading map from direct reference: " + startMapConfig->mapName);
        LoadMapTile(startMapConfig);
    } else {
        Log::Info(Format("[MapTileLoader] Auto-loading map at grid position: {0}", ToString(startMapPosition)));
        LoadMapTile(startMapPosition);
    }
}

void MapTileLoader::OnDestroy() {
    // A rejected duplicate also gets here, and must not reset the reference to the loader that
    // stays.
    if (Instance() == this) InstanceRef().Reset();
}

// Fills only the references that are still unset, so assigned ones are kept. A missing props
// container is created; for the other objects a warning is logged and the reference stays empty,
// which the later steps check for.
void MapTileLoader::SetupReferences() {
    if (!mapObjectsContainer) {
        engine::Object* container = FindFirst({"MapObjects", "Islands"});
        if (!container) {
            container = engine::Object::Create("MapObjects", &GetObject());
            container->SetLocalPosition(Vector3{});
        }
        mapObjectsContainer = container;
    }
    if (!oceanPlane) {
        if (engine::Object* sea = FindFirst({"Ocean", "Ground", "Land"})) {
            oceanPlane = sea;
        } else {
            Log::Warning("[MapTileLoader] Ocean plane not found! Create a plane named 'Ocean'");
        }
    }
    if (!oceanRenderer) {
        // This must follow the search for the plane, because the renderer is taken from it.
        if (engine::Object* sea = oceanPlane.Get()) oceanRenderer = sea->GetComponent<engine::Renderer>();
    }
    if (!movementCollider) {
        if (engine::Object* plane = engine::FindObject("MovementPlane")) {
            movementCollider = plane;
        } else {
            Log::Warning(
                "[MapTileLoader] Movement collider 'MovementPlane' not found! Granica ruchu nie będzie skalowana do "
                "rozmiaru mapy.");
        }
    }
    if (!movementBlockedMaskRenderer) {
        engine::Object* mask = engine::FindObject("MovementBlockedMask");
        // An object without a renderer counts as missing, since the mask is driven through the
        // renderer's property block.
        engine::Renderer* renderer = mask ? mask->GetComponent<engine::Renderer>() : nullptr;
        if (renderer) {
            movementBlockedMaskRenderer = renderer;
        } else {
            Log::Warning(
                "[MapTileLoader] Nie znaleziono 'MovementBlockedMask'! Brak przyciemnienia poza mapą oraz poza strefą "
                "startową Island Battle (ruch nadal ograniczony).");
        }
    }
}

void MapTileLoader::RebuildLookup() {
    _mapTileLookup.clear();
    for (const auto& tile : allMapTiles) {
        // Empty list slots are skipped, and of two tiles on one grid position the later one wins.
        if (tile) _mapTileLookup[tile->gridPosition] = tile;
    }
    _lookupReady = true;
}

void MapTileLoader::RegisterTile(std::shared_ptr<const MapTileConfig> tile) {
    if (!tile) return;
    if (!_lookupReady) RebuildLookup();
    // A tile already at this position is replaced. std::move is only a cast here, so tile still
    // holds its config while the key is read.
    _mapTileLookup[tile->gridPosition] = std::move(tile);
}

// The inverse of GridOf: with 5 columns, (1, 1) gives 1 + 1 * 5 + 1 = 7.
std::int32_t MapTileLoader::GetCurrentMapId() const {
    return _currentGridPosition.x + _currentGridPosition.y * _gridSize.x + 1;
}

// A quiet query: unlike LoadMapConfig it logs nothing for a map without a tile.
const MapTileConfig* MapTileLoader::FindTile(std::int32_t mapId) const {
    if (mapId <= 0) return nullptr;
    auto it = _mapTileLookup.find(GridOf(mapId));
    return it != _mapTileLookup.end() ? it->second.get() : nullptr;
}

std::shared_ptr<const MapTileConfig> MapTileLoader::LoadMapConfig(GridPosition g) const {
    auto it = _mapTileLookup.find(g);
    if (it != _mapTileLookup.end()) return it->second;
    Log::Warning(Format(
        "[MapTileLoader] Map config not found for grid position {0}. Dodaj tile do listy 'All Map Tiles' w Inspektorze "
        "MapTileLoader.",
        ToString(g)));
    return nullptr;
}

// Moves to the given id even when it has no tile, unlike the grid overload, which then leaves the
// current map as it was. Only an id of 0 or less is refused.
void MapTileLoader::LoadMapTile(std::int32_t mapId) {
    if (mapId <= 0) {
        Log::Warning(Format("[MapTileLoader] Invalid MapId: {0}", mapId));
        return;
    }
    ++_loadCount;
    const GridPosition g = GridOf(mapId);
    Log::Info(Format("[MapTileLoader] LoadMapTile(mapId={0}) → grid {1}", mapId, ToString(g)));
    _currentGridPosition = g;
    std::shared_ptr<const MapTileConfig> tile = LoadMapConfig(g);
    if (tile) {
        LoadMapTile(tile);
        return;
    }
    // Without this, the config of the map just left would pass as the current one.
    _currentMap.reset();
    Log::Warning(Format("[MapTileLoader] No config for mapId={0} ({1}) — ID updated, brak wizualnego ładowania", mapId,
                        ToString(g)));
    // Nothing of the previous map stays: its props leave, the sea and the
    // movement area take this room's size, and the map's listeners are told.
    ClearMapObjects();
    // The remembered scale belongs to the previous map; ending the cinematic later would bring
    // that size back.
    _seaScaleBeforeCinematic.reset();
    if (const RoomDef* room = MapLayoutDef::FindRoom(mapId); room && room->W > 0.0f && room->H > 0.0f) {
        SizeSea({room->W, room->H});
        UpdateMovementBounds({room->W, room->H});
    }
    // Raised last, so a listener that asks for the current map gets the new id.
    OnMapLoaded().Raise(GetCurrentMapId());
}

void MapTileLoader::LoadMapTile(GridPosition g) {
    // Rejects positions off the grid before the lookup. This and a missing tile both return
    // without touching the loaded map.
    if (g.x < 0 || g.x >= _gridSize.x || g.y < 0 || g.y >= _gridSize.y) {
        Log::Error(Format("[MapTileLoader] Invalid grid position: {0}", ToString(g)));
        return;
    }
    std::shared_ptr<const MapTileConfig> tile = LoadMapConfig(g);
    if (!tile) {
        Log::Error(Format("[MapTileLoader] No map config found for position {0}", ToString(g)));
        return;
    }
    LoadMapTile(tile);
}

void MapTileLoader::LoadMapTile(const std::shared_ptr<const MapTileConfig>& tile) {
    if (!tile) {
        Log::Error("[MapTileLoader] Cannot load null map config!");
        return;
    }
    const double started = engine::Time::RealtimeAsDouble();
    // Clearing comes before spawning, so with pooling on the old map's props are already available
    // to the new one.
    ClearMapObjects();
    UpdateOcean(*tile);
    UpdateMovementBounds(GetRoomSize(*tile));
    SpawnMapObjects(*tile);
    if (tile->useCustomAmbient) engine::RenderSettings::SetAmbientLight(tile->ambientColor);
    _currentMap = tile;
    // Both the tile and its position are stored before the event below, since listeners read them
    // back through the loader.
    _currentGridPosition = tile->gridPosition;
    const double elapsedMs = (engine::Time::RealtimeAsDouble() - started) * 1000.0;
    Log::Info(Format("[MapTileLoader] Loaded map '{0}' at {1} in {2:F2}ms ({3} objects)", tile->mapName,
                     ToString(tile->gridPosition), elapsedMs, tile->MapObjectCount()));
    OnMapLoaded().Raise(GetCurrentMapId());
}

void MapTileLoader::ClearMapObjects() {
    for (const engine::Ref<engine::Object>& ref : _spawnedObjects) {
        engine::Object* prop = ref.Get();
        // A prop destroyed elsewhere in the meantime leaves an empty reference, which is skipped.
        if (!prop) continue;
        if (useObjectPooling) {
            ReturnToPool(*prop);
        } else {
            engine::Destroy(prop);
        }
    }
    _spawnedObjects.clear();
}

// The chart decides over the tile: map 8 gets 240 by 120 whatever its groundSize says. That field
// counts only for a map without a room of positive size.
Vector2 MapTileLoader::GetRoomSize(const MapTileConfig& tile) const {
    const std::int32_t mapId = tile.gridPosition.x + tile.gridPosition.y * _gridSize.x + 1;
    const RoomDef* room = MapLayoutDef::FindRoom(mapId);
    if (room && room->W > 0.0f && room->H > 0.0f) return {room->W, room->H};
    return tile.groundSize;
}

void MapTileLoader::UpdateOcean(const MapTileConfig& tile) {
    // SizeSea below sets a new normal scale, so the one kept from before the cinematic no longer
    // applies.
    _seaScaleBeforeCinematic.reset();
    engine::Object* sea = oceanPlane.Get();
    engine::Renderer* renderer = oceanRenderer.Get();
    if (!sea || !renderer) {
        Log::Warning("[MapTileLoader] Ocean plane or renderer not found!");
        return;
    }
    // The choice runs from the tile's own material to the biome's and then to cloudSeaMaterial; if
    // all are empty, the renderer keeps what it has.
    std::shared_ptr<engine::Material> material = tile.groundMaterial;
    if (!material && mapVisualStyleRegistry) material = mapVisualStyleRegistry->GetOceanMaterial(tile.biome);
    if (!material) material = cloudSeaMaterial;
    // Materials are compared by pointer, so loading a map with the same sea does not assign it
    // again.
    if (material && renderer->SharedMaterial() != material) renderer->SetSharedMaterial(std::move(material));
    SizeSea(GetRoomSize(tile));
}

void MapTileLoader::SizeSea(Vector2 size) {
    engine::Object* sea = oceanPlane.Get();
    if (!sea) return;
    sea->SetLocalPosition({0.0f, -0.06f, 0.0f});
    // The margin is added on both sides, hence twice, and the sum is divided by the plane mesh's
    // size because a scale is a factor, not a length.
    sea->SetLocalScale({(size.x + 2.0f * SeaMargin) / PlaneMeshUnits, 1.0f, (size.y + 2.0f * SeaMargin) / PlaneMeshUnits});
}

void MapTileLoader::UpdateMovementBounds(Vector2 size) {
    if (engine::Object* plane = movementCollider.Get()) {
        plane->SetLocalScale({size.x / PlaneMeshUnits, 1.0f, size.y / PlaneMeshUnits});
        const Vector3 p = plane->LocalPosition();
        // Only the height is reset to 0; a horizontal offset of the plane is kept.
        plane->SetLocalPosition({p.x, 0.0f, p.z});
    }
    // The mask takes distances from the centre, so a 240 by 120 room gives (120, 60). It is
    // written even when there is no movement plane.
    SetMaskVector(HalfExtentsId(), {size.x / 2.0f, size.y / 2.0f, 0.0f, 0.0f});
}

void MapTileLoader::SetMaskVector(int id, engine::Vector4 value) {
    engine::Renderer* mask = movementBlockedMaskRenderer.Get();
    if (!mask) return;
    // The block is read back before it is changed, because the map extents and the zone share it;
    // setting one must not lose the other.
    mask->GetPropertyBlock(_maskPropertyBlock);
    _maskPropertyBlock.SetVector(id, value);
    mask->SetPropertyBlock(_maskPropertyBlock);
}

void MapTileLoader::SpawnMapObjects(const MapTileConfig& tile) {
    engine::Object* container = mapObjectsContainer.Get();
    for (const MapObjectData& record : tile.mapObjects) {
        // Skipped here, so Spawn does not log its missing-template error on each load.
        if (!record.objectPrefab) continue;
        engine::Object* prop = nullptr;
        if (useObjectPooling) {
            prop = GetFromPool(*record.objectPrefab);
            // A pooled prop still has the pose of its last use, so parent and full pose are set
            // again. It is switched on last, so a reused prop does not appear at its old place.
            prop->SetParent(container, false);
            prop->SetLocalPosition(record.position);
            prop->SetLocalEulerAngles(record.rotation);
            prop->SetLocalScale(record.scale);
            prop->SetActive(true);
        } else {
            prop = record.Spawn(container);
        }
        if (prop) _spawnedObjects.emplace_back(prop);
    }
}

// Hands out the prop that has waited longest, or makes a new one when the pool has no live prop
// left.
engine::Object* MapTileLoader::GetFromPool(const engine::Template& source) {
    if (auto it = _objectPools.find(std::string_view(source.name)); it != _objectPools.end()) {
        Pool& pool = it->second;
        while (pool.head < pool.items.size()) {
            engine::Object* prop = pool.items[pool.head].Get();
            pool.items[pool.head].Reset();
            // Taken slots stay at the front and head moves past them, which avoids shifting the
            // rest on each take. Once head reaches the end, the list is emptied and starts again
            // at 0.
            ++pool.head;
            if (pool.head == pool.items.size()) {
                pool.items.clear();
                pool.head = 0;
            }
            // A prop destroyed while it was pooled gives null here, and the loop moves on to the
            // next.
            if (prop) return prop;
        }
    }
    engine::Object* prop = engine::Instantiate(source, nullptr);
    // ReturnToPool strips this suffix again, which leads the prop back to the pool of its template
    // name.
    prop->SetName(source.name + "(Clone)");
    return prop;
}

void MapTileLoader::ReturnToPool(engine::Object& prop) {
    // The key is built in a reused member buffer; a new key string is stored only when the pool is
    // first created.
    PoolKeyOf(prop.Name(), _keyScratch);
    auto it = _objectPools.find(std::string_view(_keyScratch));
    if (it == _objectPools.end()) it = _objectPools.emplace(_keyScratch, Pool{}).first;
    Pool& pool = it->second;
    prop.SetActive(false);
    prop.SetParent(mapObjectsContainer.Get(), false);
    // When the list is full, the taken slots are removed instead of letting it grow: with capacity
    // 4 and head 3, one waiting prop moves to the front and three places are free.
    if (pool.head > 0 && pool.items.size() == pool.items.capacity()) {
        pool.items.erase(pool.items.begin(), pool.items.begin() + static_cast<std::ptrdiff_t>(pool.head));
        pool.head = 0;
    }
    pool.items.emplace_back(&prop);
}

int MapTileLoader::PooledCount(std::string_view key) const {
    auto it = _objectPools.find(key);
    if (it == _objectPools.end()) return 0;
    int count = 0;
    // Counting starts at head and leaves out empty references, so taken and destroyed props do not
    // count.
    for (std::size_t i = it->second.head; i < it->second.items.size(); ++i) count += it->second.items[i] ? 1 : 0;
    return count;
}

void MapTileLoader::SetCinematicSea(bool on) {
    engine::Object* sea = oceanPlane.Get();
    if (!sea) return;
    if (on) {
        // Kept only on the first switch-on; a repeated one would otherwise save the cinematic size
        // as the normal one.
        if (!_seaScaleBeforeCinematic) _seaScaleBeforeCinematic = sea->LocalScale();
        sea->SetLocalScale({CinematicSeaUnits / PlaneMeshUnits, 1.0f, CinematicSeaUnits / PlaneMeshUnits});
    } else if (_seaScaleBeforeCinematic) {
        sea->SetLocalScale(*_seaScaleBeforeCinematic);
        _seaScaleBeforeCinematic.reset();
    }
}

void MapTileLoader::SetMovementBlockedZone(float centerX, float centerZ, float radius) {
    if (!movementBlockedMaskRenderer) {
        Log::Warning(
            "[MapTileLoader] Brak renderera maski — strefa freezetime Island Battle nie zostanie pokazana. Ruch będzie "
            "ograniczony do ćwiartki bez wizualnej granicy.");
        return;
    }
    // Centre x, centre z and radius share one vector; ClearMovementBlockedZone overwrites it with
    // zeros and leaves the map extents alone.
    SetMaskVector(ZoneId(), {centerX, centerZ, radius, 0.0f});
}

void MapTileLoader::ClearMovementBlockedZone() {
    SetMaskVector(ZoneId(), {0.0f, 0.0f, 0.0f, 0.0f});
}

// Works without a loader too: the registry's name comes first, then the local room's text, and
// last the localised map label followed by the id.
std::string MapTileLoader::GetDisplayName(std::int32_t mapId) {
    const MapTileLoader* loader = Instance();
    std::string name;
    if (loader && loader->mapRegistry && loader->mapRegistry->TryGetDisplayName(mapId, name)) return name;
    std::string key;
    if (MapLayoutDef::TryGetLocalRoomNameKey(mapId, key)) return UI::Loc::L(key);
    return Format("{0} {1}", UI::Loc::L("map_label"), mapId);
}

void MapTileLoader::GetNameParts(std::int32_t mapId, std::string& code, std::string& properName) {
    const MapTileLoader* loader = Instance();
    if (loader && loader->mapRegistry && loader->mapRegistry->TryGetParts(mapId, code, properName)) return;
    // Without a registry entry the whole display name goes into code, so a caller that joins both
    // parts still shows a full label.
    code = GetDisplayName(mapId);
    properName.clear();
}

}  // namespace QELT::Maps
