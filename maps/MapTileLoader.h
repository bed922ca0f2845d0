#pragma once
// The gameplay scene's map loader: one map of the world grid at a time. Only
// what the network session needs so far: the current cell and a map object per
// load; the map contents come with the maps subsystem.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace QELT::Input {
class BankStation;
}

namespace QELT::Maps {

class MapTileLoader : public engine::Component {
public:
    static constexpr std::int32_t DefaultGridWidth = 4;
    static constexpr std::int32_t DefaultGridHeight = 4;

    std::string_view TypeName() const override { return "MapTileLoader"; }

    // Scene data: the grid and the map ids that have a map configuration
    // (empty: every cell of the grid has one).
    std::int32_t gridWidth = DefaultGridWidth;
    std::int32_t gridHeight = DefaultGridHeight;
    std::set<std::int32_t> configuredMapIds;

    // The scene's loader, or nullptr outside the gameplay scene.
    static MapTileLoader* Instance();
    void Awake() override;
    void OnDestroy() override;

    // The display name of a map id: the text of "map_label", a blank and the
    // id, until the map registry and the world layout name their maps.
    static std::string GetDisplayName(std::int32_t mapId);

    // Column + row x grid width + 1 of the current map; 0 when no map is loaded.
    std::int32_t GetCurrentMapId() const;
    // Raised with the map id after a map has been loaded.
    static engine::Event<std::int32_t>& OnMapLoaded();

    // Builds the map of the id's cell; an id of 0 or less loads nothing.
    void LoadMapTile(std::int32_t mapId);

    // The loaded map's bank station: true with it when that map has one.
    bool TryGetProp(Input::BankStation*& station) const;

    int LoadCount() const { return _loadCount; }
    engine::Object* CurrentMap() const { return _currentMap.Get(); }

private:
    bool HasConfiguration(std::int32_t mapId) const;

    std::int32_t _currentColumn = -1;
    std::int32_t _currentRow = -1;
    bool _hasCurrent = false;
    engine::Ref<engine::Object> _currentMap;
    int _loadCount = 0;
};

}  // namespace QELT::Maps
