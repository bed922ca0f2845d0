#pragma once
// MinimapController: the HUD minimap of the gameplay scene. A small chart of the
// current map cut from the sea chart, with a marker for every ship and bastion
// in the area of interest, the own ship's arrow, the camera's view ring, the
// own course line and the map's code, name and grid cell. A press on the chart,
// and a drag that started inside it, move the camera there.
//
// It also owns the world map overlay (made from its template when the minimap
// starts) and answers the profile, shop and guild hotkeys; the HUD's menu bar
// opens the profile through ToggleProfile.
//
// On each chart redraw the chart is decorated with what belongs to the drawn
// map (MinimapFeatures.cpp): exit bars with their locks, the island-battle start
// zones, station icons with attention pulses, and the grid labels.
//
// Chart coordinates: markers are anchored at the chart's bottom-left corner
// with a centred pivot; a world point (x, z) of the drawn map lies at
// (chart width x (x + W/2) / W, chart height x (z + H/2) / H) pixels.
//
// Every scene reference is optional and its feature is skipped when it is
// missing. Steady-state frames allocate nothing: markers come from a pool,
// the removal list and the cell buffer are reused, texts and colours are
// written only when they change.
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "maps/MapExits.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine
namespace engine::ui {
class Button;
class LayoutElement;
class RectTransform;
}  // namespace engine::ui
namespace QELT::Hud {
class EntityNameplate;
class HudMenuBarController;
}  // namespace QELT::Hud
namespace QELT::Input {
class CameraController;
}
namespace QELT::Network {
class GameplaySceneContext;
}
namespace QELT::UI {
class ProfileMenuController;
}
namespace QELT::World {
class NetworkEntityManager;
class NetworkShipController;
class ShipAppearanceManager;
class ShipDesignDatabase;
class SpeedDesignDatabase;
class ProjectileDesignDatabase;
class TeleportDesignDatabase;
}  // namespace QELT::World

namespace QELT::Maps {

class MapOverlayController;

class MinimapController : public engine::Component,
                          public engine::ui::IPointerDownHandler,
                          public engine::ui::IDragHandler {
public:
    static constexpr float ShipPx = 10, LocalPx = 14, ExitPx = 2, LockPx = 11, BastionPx = 14, PropPx = 14;
    static constexpr float ZoneFillAlpha = 0.3f, PulsePeriod = 1.6f, PulsePause = 0.25f, PulseMaxScale = 2.6f,
                           PulseStartAlpha = 0.9f, GridLabelInset = 2;
    static constexpr engine::Color Gold{0.922f, 0.78f, 0.451f, 1.0f};
    static constexpr engine::Color Ink{0.961f, 0.961f, 0.961f, 1.0f};
    static constexpr engine::Color Dim{0.62f, 0.62f, 0.62f, 1.0f};
    static constexpr engine::Color Warning{0.886f, 0.478f, 0.369f, 1.0f};
    static constexpr engine::Color MoveGreen{0.55f, 1.0f, 0.45f, 1.0f};
    static constexpr std::array<std::int32_t, 5> GridColLabels{10, 20, 30, 40, 50};
    static constexpr std::array<std::int32_t, 5> GridRowLabels{0, 13, 25, 37, 50};
    static constexpr engine::Vector2 GridLabelSize{18, 12};
    static constexpr std::string_view RuntimeMaterialName = "MapSeaChart (minimap)";
    static constexpr int MaxRooms = 16;
    static constexpr std::size_t PoolCapacity = 10, PoolMax = 10000;

    enum class MarkerKind : std::int32_t { None = 0, Ship = 1, Bastion = 2, Hidden = 3 };

    struct ShipMarker {
        engine::Ref<engine::ui::RectTransform> Rt;
        engine::Ref<engine::ui::Image> Img;
        engine::Ref<Hud::EntityNameplate> Nameplate;
        engine::Ref<World::ShipAppearanceManager> Appearance;
        MarkerKind Kind = MarkerKind::None;
    };

    // One attention pulse: a gold ring that grows from the station icon's size
    // and fades over PulsePeriod, then rests for PulsePause.
    class MapPulse {
    public:
        explicit MapPulse(engine::ui::RectTransform* rt);
        void Tick(bool active);
        engine::ui::RectTransform* Rt() const { return _rt.Get(); }

    private:
        engine::Ref<engine::ui::RectTransform> _rt;
        engine::Ref<engine::ui::Image> _img;
        float _time = 0.0f;
    };

    // A pool of ship marker rectangles: taking activates, returning
    // deactivates; a second return of the same marker is ignored.
    class MarkerPool {
    public:
        void Setup(MinimapController* owner);
        engine::ui::RectTransform* Take();
        void Return(engine::ui::RectTransform* rt);
        void Clear();
        std::size_t FreeCount() const { return _free.size(); }

    private:
        MinimapController* _owner = nullptr;
        std::vector<engine::Ref<engine::ui::RectTransform>> _free;
    };

    std::string_view TypeName() const override { return "MinimapController"; }

    // --- scene references (each may be missing) ---
    std::shared_ptr<const World::ShipDesignDatabase> _shipDesignDatabase;
    std::shared_ptr<const World::SpeedDesignDatabase> _speedDesignDatabase;
    std::shared_ptr<const World::ProjectileDesignDatabase> _projectileDesignDatabase;
    std::shared_ptr<const World::TeleportDesignDatabase> _teleportDesignDatabase;
    std::shared_ptr<const engine::Template> _mapOverlayPrefab;
    // Without a profile template the minimap takes the scene's profile window.
    std::shared_ptr<const engine::Template> _profileMenuPrefab;
    engine::Ref<engine::ui::Text> _mapCode, _mapName, _coords;
    engine::Ref<engine::ui::Button> _headerButton;
    engine::Ref<engine::ui::RectTransform> _chartFrame;
    engine::Ref<engine::ui::LayoutElement> _chartLayout;
    engine::Ref<engine::ui::RawImage> _chart;
    engine::Vector2 _chartMax{216, 216};
    engine::Ref<engine::ui::RectTransform> _zonesLayer, _exitsLayer, _structuresLayer, _botsLayer, _playersLayer,
        _ringsLayer, _localLayer;
    engine::ui::SpriteRef _arrowSprite, _viewRingSprite, _dashSprite, _squareSprite, _lockSprite, _crossSprite,
        _bastionSprite, _gateSprite, _upgradeSprite, _runeShrineSprite, _skillTreeStationSprite,
        _workshopStationSprite, _bankStationSprite, _discSprite, _pulseRingSprite;
    engine::Color _viewRingColor{1, 1, 1, 0.5f};
    float _ringScaleMul = 1.0f;
    engine::Ref<engine::ui::Button> _mapButton, _calendarButton, _missionsButton;
    engine::Ref<engine::Object> _adminColumn;  // left as the scene has it (see Awake)

    // --- what other parts call ---
    void ToggleProfile(bool useTarget);
    bool IsProfileOpen() const;
    void MarkChartDirty() { _chartDirty = true; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;

    // --- read by tests, the benchmark and the window check ---
    MapOverlayController* Overlay() const;
    engine::Vector2 ChartSize() const { return _chartSize; }
    engine::Vector2 WorldSize() const { return {_curW, _curH}; }
    engine::Vector2 WorldToChart(float x, float z) const;
    const std::unordered_map<std::int32_t, ShipMarker>& Ships() const { return _ships; }
    const std::vector<engine::Ref<engine::Object>>& ChartViews() const { return _chartViews; }
    engine::ui::RectTransform* LocalArrow() const { return _localArrow.Get(); }
    engine::ui::RectTransform* ViewRing() const { return _viewRing.Get(); }
    engine::ui::RectTransform* PathLine() const { return _pathLine.Get(); }
    engine::ui::RectTransform* PathEnd() const { return _pathEnd.Get(); }
    const std::vector<engine::Ref<engine::ui::RectTransform>>& GridColumnLabels() const { return _gridColLabels; }
    const std::vector<engine::Ref<engine::ui::RectTransform>>& GridRowLabelRects() const { return _gridRowLabels; }
    const MapPulse* UpgradePulse() const { return _upgradePulse.get(); }
    const MarkerPool& Pool() const { return _shipPool; }
    int RedrawCount() const { return _redraws; }
    // The targeted player's id: positive, not the own id; else 0.
    std::int32_t ResolveTargetId() const;
    // Moves the camera to the chart point under the pointer; false when refused.
    bool MoveCameraToPointer(engine::Vector2 screen, bool clampOutside);
    void PastePositionToChat();

    // Marker creation (also used by the map features).
    engine::ui::RectTransform* CreateMarker(std::string_view name, engine::ui::RectTransform* parent,
                                            const engine::ui::SpriteRef& sprite, float sizePx,
                                            engine::Color color);

private:
    // --- chart and markers ---
    void RefreshChartIfNeeded();
    void RedrawChart(std::int32_t mapId, bool tutorial);
    void UpdateHeader();
    void UpdateLocal();
    void PlaceArrow(engine::ui::RectTransform& rt, const World::NetworkShipController& ship) const;
    void UpdateViewRing();
    void SyncShips();
    void ApplyKind(ShipMarker& marker, MarkerKind kind, bool isNpc);
    void UpdatePath();
    void Hotkeys();
    void CloseMapOnRestriction();
    Hud::HudMenuBarController* MenuBar();
    void ShowRing(bool shown);

    // --- map features ---
    void ClearChartViews();
    engine::ui::RectTransform* AddProp(std::string_view name, const engine::ui::SpriteRef& sprite, float x, float z);
    std::unique_ptr<MapPulse> AddPulse(std::string_view name, float x, float z);
    void AddZone(std::string_view name, float cornerX, engine::Color color, float diameterPx);
    void BuildExits(std::int32_t mapId);
    void BuildZones(std::int32_t mapId);
    void BuildProps();
    void UpdatePulses();
    void CreateGridLabels();
    engine::ui::RectTransform* CreateGridLabel(engine::ui::RectTransform& parent, const std::string& text,
                                               engine::ui::TextAnchor align);
    void LayoutGridLabels();

    engine::Ref<Network::GameplaySceneContext> _context;
    engine::Ref<World::NetworkEntityManager> _entityManager;
    engine::Ref<Input::CameraController> _camera;
    engine::Ref<engine::Camera> _cameraCam;
    engine::Ref<Hud::HudMenuBarController> _hudMenuBar;
    engine::Ref<MapOverlayController> _mapOverlay;
    engine::Ref<UI::ProfileMenuController> _profileMenu;
    std::shared_ptr<engine::Material> _material;
    std::array<engine::Vector4, MaxRooms> _roomRects{};
    std::array<engine::Vector4, MaxRooms> _roomStates{};
    std::unordered_map<std::int32_t, ShipMarker> _ships;
    std::vector<std::int32_t> _toRemove;
    MarkerPool _shipPool;
    std::vector<engine::Ref<engine::Object>> _chartViews;
    std::vector<MapExit> _exits;
    std::unique_ptr<MapPulse> _upgradePulse, _skillTreePulse, _workshopPulse;
    engine::Ref<engine::ui::RectTransform> _localArrow, _viewRing, _pathLine, _pathEnd;
    std::int32_t _drawnMapId = INT32_MIN;
    std::int32_t _drawnLevel = INT32_MIN;
    bool _drawnTutorial = false;
    bool _chartDirty = true;
    float _nextLiveTick = 0.0f;
    float _curW = 100.0f, _curH = 100.0f;
    engine::Vector2 _chartSize{216, 216};
    std::int32_t _lastCol = INT32_MIN, _lastRow = INT32_MIN;
    std::array<char, 5> _coordsBuf{};
    std::vector<engine::Ref<engine::ui::RectTransform>> _gridColLabels, _gridRowLabels;
    bool _dragging = false;
    int _redraws = 0;
    std::vector<engine::EventToken> _storeTokens;
    engine::EventToken _mapLoadedToken = 0, _restrictionToken = 0;
    engine::EventToken _mapClick = 0, _missionsClick = 0, _calendarClick = 0, _headerClick = 0;
};

}  // namespace QELT::Maps
