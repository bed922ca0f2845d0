#pragma once
// MapOverlayController: the full world map over the gameplay HUD: the whole sea
// chart with one region card per room, the zone bands with their level ranges,
// the legend, the own ship's position and heading and the two haven beacons.
//
// Two ways of being open: holding the world-map key peeks (hidden again when
// the key goes up), the minimap's map button pins it (until the map button, a
// close button or a HUD restriction closes it). While pinned the key does
// nothing. Each time the map becomes visible one "ui.map.open" action is
// reported; a peek that turns into a pin is not a new opening.
//
// While visible it redraws when the map, the player's level, the island owners,
// the travel locks or the locale change, and at most once a second (unscaled
// time) when a room's live-event state flips. Every template reference may be
// missing; the step that uses it is then skipped.
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "maps/MapLayoutDef.h"
#include "maps/chart/MapChartRegionView.h"

namespace engine {
class Material;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui
namespace QELT::Network {
class GameplaySceneContext;
}
namespace QELT::World {
class NetworkEntityManager;
}

namespace QELT::Maps {

class MapOverlayController : public engine::Component {
public:
    static constexpr int MaxRooms = 16;
    static constexpr int MaxBeacons = 2;
    static constexpr engine::Color Gold{0.922f, 0.78f, 0.451f, 1.0f};
    static constexpr engine::Color Muted{0.698f, 0.698f, 0.698f, 1.0f};
    static constexpr engine::Color Warning{0.886f, 0.478f, 0.369f, 1.0f};
    static constexpr engine::Color Shallow{0.37f, 0.83f, 0.79f, 1.0f};
    static constexpr std::string_view RuntimeMaterialName = "MapSeaChart (runtime)";
    static constexpr std::string_view OpenActionId = "ui.map.open";

    static int BeaconId();
    static int RoseId();
    static int PlayerId();
    static float ChartW() { return MapLayoutDef::CanvasWidth; }
    static float ChartH() { return MapLayoutDef::CanvasHeight; }

    std::string_view TypeName() const override { return "MapOverlayController"; }

    // --- template references (each may be missing) ---
    std::shared_ptr<const engine::Template> _regionPrefab;
    engine::Ref<engine::Object> _overlayRoot;
    engine::Ref<engine::ui::CanvasGroup> _panelCanvasGroup;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<engine::ui::Button> _closeButtonMobile;
    engine::Ref<engine::ui::RawImage> _chart;
    engine::Ref<engine::ui::RectTransform> _chartArea;
    engine::Ref<engine::ui::RectTransform> _rose;
    std::vector<engine::Ref<engine::ui::Text>> _zoneLabels;  // label k for zone k + 1
    engine::Ref<engine::ui::Text> _legendPort, _legendPve, _legendIsland, _legendLocked, _legendSoon;
    engine::ui::SpriteRef _iconPort, _iconPve, _iconIsland;

    // Wires the overlay, builds the cards and hides it; the minimap calls it once.
    void Init();
    void Toggle();
    void Close();
    bool IsPinned() const { return _pinned; }
    bool IsVisible() const;
    // The map loader's current map, -1 without a loader.
    static std::int32_t CurrentMapId();
    // "I" to "IV", any other zone as its digits.
    static std::string Roman(std::int32_t zone);

    // What one card shows of a room (the live line is set by the redraw).
    MapChartRegionView::Model BuildModel(const RoomDef& room, bool released, bool locked, bool battleLocked) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Read by tests and the window check.
    const std::map<std::int32_t, engine::Ref<MapChartRegionView>>& Regions() const { return _regions; }
    const std::shared_ptr<engine::Material>& RuntimeMaterial() const { return _material; }
    int RedrawCount() const { return _redraws; }

private:
    void WireRuntime();
    void BuildRegions();
    void ApplyStaticTexts();
    void SetVisible(bool visible);
    void ApplyMode();
    void Redraw();
    void TickLive();
    void PushPlayer(std::int32_t mapId);
    void DrawZoneLabels();
    engine::Vector2 ToChartUv(const engine::ui::RectTransform& element) const;
    void OnOwnersChanged();
    void OnLocaleChanged();

    bool _pinned = false;
    bool _peeking = false;
    std::int32_t _drawnMapId = INT32_MIN;
    std::int32_t _drawnLevel = INT32_MIN;
    float _nextLiveTick = 0.0f;
    int _redraws = 0;
    std::shared_ptr<engine::Material> _material;
    engine::Ref<Network::GameplaySceneContext> _context;
    engine::Ref<World::NetworkEntityManager> _entityManager;
    std::map<std::int32_t, engine::Ref<MapChartRegionView>> _regions;
    std::array<engine::Vector4, MaxRooms> _roomRects{};
    std::array<engine::Vector4, MaxRooms> _roomStates{};
    std::array<engine::Vector4, MaxBeacons> _beacons{};
    engine::EventToken _ownersToken = 0, _locksToken = 0, _localeToken = 0;
    engine::EventToken _closeToken = 0, _closeMobileToken = 0;
};

}  // namespace QELT::Maps
