#include "maps/MapTileLoader.h"

#include "input/BankStation.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "ui/Loc.h"

namespace QELT::Maps {

using engine::Format;
using engine::Log;

namespace {
MapTileLoader* g_instance = nullptr;
}

MapTileLoader* MapTileLoader::Instance() {
    return g_instance;
}

void MapTileLoader::Awake() {
    g_instance = this;
}

void MapTileLoader::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

std::string MapTileLoader::GetDisplayName(std::int32_t mapId) {
    return UI::Loc::L("map_label") + " " + std::to_string(mapId);
}

std::int32_t MapTileLoader::GetCurrentMapId() const {
    if (!_hasCurrent) return 0;
    return _currentColumn + _currentRow * gridWidth + 1;
}

bool MapTileLoader::HasConfiguration(std::int32_t mapId) const {
    if (gridWidth <= 0 || gridHeight <= 0) return false;
    if (!configuredMapIds.empty()) return configuredMapIds.count(mapId) != 0;
    return mapId >= 1 && mapId <= gridWidth * gridHeight;
}

void MapTileLoader::LoadMapTile(std::int32_t mapId) {
    if (mapId <= 0) {
        Log::Warning(Format("[MapTileLoader] Invalid MapId: {0}", mapId));
        return;
    }
    if (gridWidth <= 0) return;
    _currentColumn = (mapId - 1) % gridWidth;
    _currentRow = (mapId - 1) / gridWidth;
    if (engine::Object* old = _currentMap.Get()) engine::Destroy(old);
    _currentMap.Reset();
    ++_loadCount;
    if (!HasConfiguration(mapId)) {
        _hasCurrent = false;
        Log::Warning(Format("[MapTileLoader] No map configuration for cell ({0}, {1}) — no map loaded", _currentColumn,
                            _currentRow));
        return;
    }
    _hasCurrent = true;
    _currentMap = engine::Object::Create(Format("Map_{0}", mapId), &GetObject());
    OnMapLoaded().Raise(mapId);
}

engine::Event<std::int32_t>& MapTileLoader::OnMapLoaded() {
    static engine::Event<std::int32_t> event;
    return event;
}

bool MapTileLoader::TryGetProp(Input::BankStation*& station) const {
    engine::Object* map = _currentMap.Get();
    Input::BankStation* found = map ? map->GetComponentInChildren<Input::BankStation>() : nullptr;
    if (!found) return false;
    station = found;
    return true;
}

}  // namespace QELT::Maps
