/*
 * Runs the minimap: it crops the sea chart to the current room and moves ship markers, a view ring
 * and a course line over it. Start builds the fixed markers, the windows and the button handlers;
 * Update then does the work of each frame. Store and map events only mark the chart as outdated,
 * and the next Update redraws it. A redraw sets _chartSize, _curW and _curH, which WorldToChart
 * and the pointer code use to convert between world units and chart pixels, so it has to come
 * before markers are placed. Ship markers come from a pool and go back to it when their entity
 * leaves the table.
 */
#include "maps/chart/MinimapController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/physics/Ray.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "economy/ShopMenuController.h"
#include "guild/GuildMenuController.h"
#include "hud/ChatController.h"
#include "hud/EntityNameplate.h"
#include "hud/HudMenuBarController.h"
#include "hud/HudRestriction.h"
#include "input/CameraController.h"
#include "input/GameAction.h"
#include "input/KeybindManager.h"
#include "input/ShipTargetingSystem.h"
#include "maps/MapGrid.h"
#include "maps/MapLayoutDef.h"
#include "maps/MapTileLoader.h"
#include "maps/battle/IslandBattleZone.h"
#include "maps/chart/MapOverlayController.h"
#include "maps/chart/SeaChartRooms.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "profile/ProfileMenuController.h"
#include "session/GameplaySceneContext.h"
#include "state/FactionCatalog.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMissionCache.h"
#include "state/LocalPlayerCache.h"
#include "state/TimedEventClientState.h"
#include "state/WorldMapClientState.h"
#include "ui/UIManager.h"
#include "ui/UiHoverFx.h"
#include "world/GameConstants.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::Maps {

namespace {

using engine::ui::RectTransform;

// Marks a pooled marker rectangle, so that a second return is known.
class PooledMarker : public engine::Component {
public:
    std::string_view TypeName() const override { return "PooledMarker"; }
    // True while the marker waits in _free. Return sets it and Take clears it, so one rectangle
    // can never sit in the list twice and be handed to two ships.
    bool inPool = false;
};

// Called for markers in each frame, so the engine call is made only when the state really changes.
void SetActive(engine::Object& o, bool active) {
    if (o.ActiveSelf() != active) o.SetActive(active);
}

// Exact comparison is enough here: it only decides whether a colour has to be written again.
bool SameColor(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// --- the pool -----------------------------------------------------------------

void MinimapController::MarkerPool::Setup(MinimapController* owner) {
    // The owner is needed for its layers and sprites when Take has to create a marker; until it is
    // set, an empty pool gives out null.
    _owner = owner;
    _free.reserve(PoolCapacity);
}

// Hands out an active marker. A reused one still has the layer, sprite, size and rotation of its
// last ship, so the caller must style it again; SyncShips does this by setting the kind to None,
// which leads to ApplyKind.
RectTransform* MinimapController::MarkerPool::Take() {
    while (!_free.empty()) {
        RectTransform* rt = _free.back().Get();
        _free.pop_back();
        // The object may have been destroyed while it was waiting; such an entry is dropped and
        // the next one is tried.
        if (!rt) continue;
        rt->GetObject().GetComponent<PooledMarker>()->inPool = false;
        SetActive(rt->GetObject(), true);
        return rt;
    }
    if (!_owner) return nullptr;
    RectTransform* rt = _owner->CreateMarker("Ship", _owner->_botsLayer.Get(), _owner->_arrowSprite, ShipPx,
                                             engine::Color{1, 1, 1, 1});
    // Without this component Return would take the marker for a foreign one and ignore it, leaving
    // it visible on the chart.
    rt->GetObject().AddComponent<PooledMarker>();
    return rt;
}

// Takes a marker back. Null, a rectangle that Take did not create and a second return of the same
// marker are all ignored.
void MinimapController::MarkerPool::Return(RectTransform* rt) {
    if (!rt) return;
    PooledMarker* mark = rt->GetObject().GetComponent<PooledMarker>();
    if (!mark || mark->inPool) return;  // not one of ours, or returned already
    // With PoolMax markers already waiting, the surplus one is destroyed, so the pool does not
    // keep the peak of a crowded room forever.
    if (_free.size() >= PoolMax) {
        engine::Destroy(&rt->GetObject());
        return;
    }
    mark->inPool = true;
    SetActive(rt->GetObject(), false);
    _free.emplace_back(rt);
}

// Destroys only the waiting markers; those still held in _ships are not touched here.
void MinimapController::MarkerPool::Clear() {
    for (auto& ref : _free)
        if (RectTransform* rt = ref.Get()) engine::Destroy(&rt->GetObject());
    _free.clear();
}

// --- life -------------------------------------------------------------------

void MinimapController::Awake() {
    // The handler only sets a flag, so several events within one frame cost a single redraw in the
    // next Update.
    const auto dirty = [this] { MarkChartDirty(); };
    // OnDestroy unsubscribes by index, so the order of these four pushes must match the order
    // there: a new subscription needs its counterpart at the same index.
    _storeTokens.push_back(State::WorldMapClientState::Changed.Subscribe(dirty));
    _storeTokens.push_back(Network::IslandBattleMatchClientState::TravelLockChanged.Subscribe(dirty));
    _storeTokens.push_back(Network::TimedEventClientState::OnStatusChanged.Subscribe(dirty));
    _storeTokens.push_back(IslandBattleZone::MarkersChanged.Subscribe(dirty));
    _mapLoadedToken = MapTileLoader::OnMapLoaded().Subscribe([this](std::int32_t) { MarkChartDirty(); });
    // The event reports any change of the restriction; CloseMapOnRestriction itself checks whether
    // one is active.
    _restrictionToken = Hud::HudRestriction::Changed().Subscribe([this] { CloseMapOnRestriction(); });
    // The admin column stays as the scene has it: nothing decides who may see it.
}

void MinimapController::OnDestroy() {
    // The handlers capture this, so each one has to be removed before the object goes away; a
    // later event would otherwise call into a destroyed minimap.
    State::WorldMapClientState::Changed.Unsubscribe(_storeTokens[0]);
    Network::IslandBattleMatchClientState::TravelLockChanged.Unsubscribe(_storeTokens[1]);
    Network::TimedEventClientState::OnStatusChanged.Unsubscribe(_storeTokens[2]);
    IslandBattleZone::MarkersChanged.Unsubscribe(_storeTokens[3]);
    MapTileLoader::OnMapLoaded().Unsubscribe(_mapLoadedToken);
    Hud::HudRestriction::Changed().Unsubscribe(_restrictionToken);
    // Buttons are held by reference and may already be gone at this point, in which case there is
    // nothing to unsubscribe from.
    if (engine::ui::Button* b = _mapButton.Get()) b->Clicked.Unsubscribe(_mapClick);
    if (engine::ui::Button* b = _missionsButton.Get()) b->Clicked.Unsubscribe(_missionsClick);
    if (engine::ui::Button* b = _calendarButton.Get()) b->Clicked.Unsubscribe(_calendarClick);
    if (engine::ui::Button* b = _headerButton.Get()) b->Clicked.Unsubscribe(_headerClick);
    // The overlay reference is only ever filled with the instance that Start made from the
    // template, so it is destroyed along with the minimap.
    if (MapOverlayController* overlay = _mapOverlay.Get()) engine::Destroy(&overlay->GetObject());
    // A window made from the minimap's own template goes with it; the scene's stays.
    if (UI::ProfileMenuController* profile = _profileMenu.Get(); profile && _profileMenuPrefab)
        engine::Destroy(&profile->GetObject());
    // The chart is cleared only if it still shows the copy made in Start; a material that someone
    // else has set since then stays.
    if (engine::ui::RawImage* chart = _chart.Get(); chart && _material && chart->GetMaterial() == _material)
        chart->SetMaterial(nullptr);
    _material.reset();
    _shipPool.Clear();
}

// Creates an image rectangle of sizePx by sizePx, centred on its position. An empty sprite leaves
// the image without one, and a null parent leaves the object without a parent.
RectTransform* MinimapController::CreateMarker(std::string_view name, RectTransform* parent,
                                               const engine::ui::SpriteRef& sprite, float sizePx,
                                               engine::Color color) {
    engine::Object* o = engine::Object::Create(std::string(name));
    if (parent) o->SetParent(&parent->GetObject(), false);
    auto* rt = o->AddComponent<RectTransform>();
    // Anchoring to the lower left corner makes the anchored position equal to the pixels that
    // WorldToChart returns, provided the layer covers the chart.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({sizePx, sizePx});
    auto* img = o->AddComponent<engine::ui::Image>();
    if (sprite) img->SetSprite(sprite);
    img->SetColor(color);
    // Markers must not catch the pointer, or a press on a ship would not reach the chart below it.
    img->SetRaycastTarget(false);
    return rt;
}

void MinimapController::Start() {
    // The preferred size is read once, before the first redraw, because RedrawChart overwrites it
    // with the fitted size. Read later, the limit would shrink from room to room. A missing or
    // zero size keeps the preset _chartMax.
    if (engine::ui::LayoutElement* layout = _chartLayout.Get();
        layout && layout->PreferredWidth() > 0.0f && layout->PreferredHeight() > 0.0f)
        _chartMax = {layout->PreferredWidth(), layout->PreferredHeight()};
    _chartSize = _chartMax;
    _entityManager = Network::GameplaySceneContext::ResolveEntityManager(_context);
    engine::Camera* main = engine::Camera::Main();
    Input::CameraController* controller = main ? main->GetObject().GetComponent<Input::CameraController>() : nullptr;
    // If the main camera has no controller, any controller in the scene is used; its own camera is
    // taken only when there is no main camera at all.
    if (!controller) {
        controller = engine::FindFirstObjectOfType<Input::CameraController>();
        if (controller && !main) main = controller->GetObject().GetComponent<engine::Camera>();
    }
    _camera = controller;
    _cameraCam = main;

    if (engine::ui::RawImage* chart = _chart.Get(); chart && chart->GetMaterial()) {
        // Works on a copy, because the values written below and in each redraw would otherwise
        // change the material shared with other users.
        _material = std::make_shared<engine::Material>(*chart->GetMaterial());
        _material->SetName(std::string(RuntimeMaterialName));
        chart->SetMaterial(_material);
        _material->SetFloat(SeaChartRooms::ChartUnitsId(), SeaChartRooms::ChartW());
        _material->SetFloat(SeaChartRooms::PlayerOnId(), 0.0f);
        // The room rectangles do not change during play, so they are sent once; the room states
        // follow with each redraw.
        const int count = SeaChartRooms::FillRects(_roomRects);
        _material->SetVectorArray(SeaChartRooms::RoomRectId(), _roomRects);
        _material->SetFloat(SeaChartRooms::RoomCountId(), static_cast<float>(count));
    }
    _shipPool.Setup(this);
    _toRemove.reserve(64);

    // Hides a marker and passes it on, so that creating, hiding and storing fit in one statement.
    // The update steps show it once they have a position for it.
    const auto hidden = [](RectTransform* rt) {
        if (rt) rt->GetObject().SetActive(false);
        return rt;
    };
    _viewRing = hidden(CreateMarker("ViewRing", _ringsLayer.Get(), _viewRingSprite, 0, _viewRingColor));
    RectTransform* line = CreateMarker("PathLine", _ringsLayer.Get(), _dashSprite, 0,
                                       {MoveGreen.r, MoveGreen.g, MoveGreen.b, 0.8f});
    if (auto* img = line->GetObject().GetComponent<engine::ui::Image>()) {
        img->SetType(engine::ui::Image::Type::Tiled);
        img->SetPixelsPerUnitMultiplier(4.0f);
    }
    // The pivot moves to the left end, so the line starts at the ship, turns around it and reaches
    // the target when its width equals the distance.
    line->SetPivot({0.0f, 0.5f});
    _pathLine = hidden(line);
    _pathEnd = hidden(CreateMarker("PathEnd", _ringsLayer.Get(), _crossSprite, 9, MoveGreen));
    _localArrow = hidden(CreateMarker("Local", _localLayer.Get(), _arrowSprite, LocalPx, Ink));

    CreateGridLabels();

    // Init has to follow the creation at once: it wires the overlay, builds its cards and hides
    // it.
    if (_mapOverlayPrefab && UI::UIManager::Instance()) {
        if (auto* overlay =
                UI::UIManager::Instance()->ShowPrefab<MapOverlayController>(_mapOverlayPrefab.get(),
                                                                            UI::UILayer::Scoreboard)) {
            _mapOverlay = overlay;
            overlay->Init();
        }
    }
    if (_profileMenuPrefab && UI::UIManager::Instance()) {
        // Only a window created here receives the design databases through Init; the one found in
        // the scene is used as it is.
        if (auto* profile = UI::UIManager::Instance()->ShowPrefab<UI::ProfileMenuController>(
                _profileMenuPrefab.get(), UI::UILayer::Modal)) {
            _profileMenu = profile;
            profile->Init(_shipDesignDatabase, _speedDesignDatabase, _projectileDesignDatabase,
                          _teleportDesignDatabase);
        }
    } else {
        _profileMenu = engine::FindFirstObjectOfType<UI::ProfileMenuController>(true);
    }

    // The handlers look up the overlay and the menu bar at the time of the click, so a window that
    // has gone by then makes the click do nothing.
    if (engine::ui::Button* b = _mapButton.Get())
        _mapClick = b->Clicked.Subscribe([this] {
            if (MapOverlayController* overlay = _mapOverlay.Get()) overlay->Toggle();
        });
    if (engine::ui::Button* b = _missionsButton.Get())
        _missionsClick = b->Clicked.Subscribe([this] {
            if (Hud::HudMenuBarController* bar = MenuBar()) bar->ToggleMissions();
        });
    if (engine::ui::Button* b = _calendarButton.Get())
        _calendarClick = b->Clicked.Subscribe([this] {
            if (Hud::HudMenuBarController* bar = MenuBar()) bar->ToggleCalendar();
        });
    if (engine::ui::Button* b = _headerButton.Get()) _headerClick = b->Clicked.Subscribe([this] { PastePositionToChat(); });
    // The header button is not in this list; PastePositionToChat checks the restriction itself.
    for (engine::ui::Button* b : {_mapButton.Get(), _missionsButton.Get(), _calendarButton.Get()})
        if (b) Hud::HudRestriction::Register(&b->GetObject());
    // The map glyph counts as active only while the map is pinned; a peek with the key held does
    // not light it.
    if (engine::ui::Button* b = _mapButton.Get())
        if (auto* glyph = b->GetObject().GetComponent<UI::UiGlyphButton>())
            glyph->ActiveProvider = [this] {
                const MapOverlayController* overlay = _mapOverlay.Get();
                return overlay && overlay->IsPinned();
            };
    if (engine::ui::Button* b = _missionsButton.Get())
        if (auto* glyph = b->GetObject().GetComponent<UI::UiGlyphButton>())
            glyph->ActiveProvider = [this] {
                Hud::HudMenuBarController* bar = MenuBar();
                return bar && bar->IsMissionsOpen();
            };
    if (engine::ui::Button* b = _calendarButton.Get())
        if (auto* glyph = b->GetObject().GetComponent<UI::UiGlyphButton>())
            glyph->ActiveProvider = [this] {
                Hud::HudMenuBarController* bar = MenuBar();
                return bar && bar->IsCalendarOpen();
            };
}

MapOverlayController* MinimapController::Overlay() const {
    return _mapOverlay.Get();
}

// Finds the menu bar on first use and keeps it; if it is destroyed, the next call searches again.
// The result may be null, so callers check it.
Hud::HudMenuBarController* MinimapController::MenuBar() {
    if (!_hudMenuBar.Get()) _hudMenuBar = engine::FindFirstObjectOfType<Hud::HudMenuBarController>(true);
    return _hudMenuBar.Get();
}

void MinimapController::CloseMapOnRestriction() {
    // The end of a restriction also raises the event; the map must not be closed then.
    if (!Hud::HudRestriction::Active()) return;
    if (MapOverlayController* overlay = _mapOverlay.Get()) overlay->Close();
}

// --- profile and hotkeys ----------------------------------------------------------

void MinimapController::ToggleProfile(bool useTarget) {
    UI::ProfileMenuController* profile = _profileMenu.Get();
    if (!profile) return;
    if (profile->IsOpen()) {
        profile->Close();
        return;
    }
    // Id 0 stands for no usable target and leads to the player's own profile.
    const std::int32_t target = useTarget ? ResolveTargetId() : 0;
    if (target > 0)
        profile->ShowRemote(target);
    else
        profile->ShowLocal();
}

bool MinimapController::IsProfileOpen() const {
    const UI::ProfileMenuController* profile = _profileMenu.Get();
    return profile && profile->IsOpen();
}

// Returns the player id of the ship being targeted, or 0 if there is no own ship, no target, a
// target that is not a network ship, one without a positive player id, or the player's own ship.
std::int32_t MinimapController::ResolveTargetId() const {
    const World::NetworkEntityManager* entities = _entityManager.Get();
    const World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    if (!own) return 0;
    const auto* targeting = own->GetObject().GetComponent<Input::ShipTargetingSystem>();
    const auto* target =
        targeting ? dynamic_cast<const World::NetworkShipController*>(targeting->GetCurrentTarget()) : nullptr;
    if (!target) return 0;
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    // The client's id takes precedence; without a client the id stored on the own ship is used.
    const std::int32_t ownId = client ? client->LocalPlayerId() : own->networkPlayerId;
    return target->networkPlayerId > 0 && target->networkPlayerId != ownId ? target->networkPlayerId : 0;
}

void MinimapController::Hotkeys() {
    const Input::KeybindManager* keys = Input::KeybindManager::Instance();
    // Letters typed into the chat must not open windows, and a restriction blocks the shortcuts as
    // a whole.
    if (!keys || Hud::ChatController::IsTyping() || Hud::HudRestriction::Active()) return;
    if (keys->IsKeyDown(Input::GameAction::OpenProfile)) ToggleProfile(true);
    if (keys->IsKeyDown(Input::GameAction::OpenShop)) {
        if (UI::Shop::ShopMenuController::IsOpen())
            UI::Shop::ShopMenuController::Close();
        else
            UI::Shop::ShopMenuController::Show();
    }
    if (keys->IsKeyDown(Input::GameAction::OpenGuild)) {
        if (Guild::GuildMenuController::IsOpen())
            Guild::GuildMenuController::Close();
        else
            Guild::GuildMenuController::Show();
    }
}

// --- the frame ----------------------------------------------------------------

void MinimapController::Update() {
    // Comes before the entity manager check, so the shortcuts work even when there is no entity
    // manager.
    Hotkeys();
    if (!_entityManager.Get()) return;
    // Must run before the steps below: after a room change they would otherwise place the markers
    // with the size and extent of the previous room.
    RefreshChartIfNeeded();
    UpdatePulses();
    UpdateHeader();
    UpdateLocal();
    UpdateViewRing();
    SyncShips();
    UpdatePath();
}

// Redraws at once when the chart is marked, or when the map, the player's level or the tutorial
// state differs from what was last drawn. Otherwise only a change of the live state can cause a
// redraw, and that is checked at most once a second.
void MinimapController::RefreshChartIfNeeded() {
    const MapTileLoader* loader = MapTileLoader::Instance();
    const std::int32_t mapId = loader ? loader->GetCurrentMapId() : INT32_MIN;
    const bool tutorial = State::LocalMissionCache::IsTutorialPending();
    if (_chartDirty || mapId != _drawnMapId || State::LocalPlayerCache::Level() != _drawnLevel ||
        tutorial != _drawnTutorial) {
        RedrawChart(mapId, tutorial);
        return;
    }
    // A live event can begin or end just by time passing, without a store event, so it is polled.
    // Unscaled time keeps the poll going while the game time is slowed or paused.
    if (!State::WorldMapClientState::AnyLive() || engine::Time::UnscaledTime() < _nextLiveTick) return;
    _nextLiveTick = engine::Time::UnscaledTime() + 1.0f;
    const RoomDef* room = MapLayoutDef::FindRoom(mapId);
    const bool liveNow =
        room && SeaChartRooms::LiveText(mapId, room->Released, Network::NetworkTime::ServerNowMs()).has_value();
    // Compares against the state last sent to the material: the w component of the room's entry,
    // with the entries in the order of MapLayoutDef::Rooms. A map without an entry counts as not
    // live.
    bool drawnLive = false;
    const auto rooms = MapLayoutDef::Rooms();
    for (std::size_t i = 0; i < rooms.size() && i < _roomStates.size(); ++i)
        if (rooms[i].Id == mapId) drawnLive = _roomStates[i].w > 0.5f;
    if (liveNow != drawnLive) RedrawChart(mapId, tutorial);
}

void MinimapController::RedrawChart(std::int32_t mapId, bool tutorial) {
    // The drawn values are recorded first, for unknown maps too; otherwise RefreshChartIfNeeded
    // would see a difference and redraw in every frame.
    ++_redraws;
    _chartDirty = false;
    _drawnMapId = mapId;
    _drawnTutorial = tutorial;
    _drawnLevel = State::LocalPlayerCache::Level();
    _nextLiveTick = engine::Time::UnscaledTime() + 1.0f;
    RoomDef room;
    if (MapLayoutDef::TryGetRoom(mapId, room) && room.W > 0.0f && room.H > 0.0f) {
        _curW = room.W;
        _curH = room.H;
        // The smaller ratio fits the whole room into the available area without distortion. With a
        // limit of 200 by 200 and a room of 100 by 50 the ratios are 2 and 4, so the scale is 2
        // and the chart becomes 200 by 100.
        const float scale = std::min(_chartMax.x / room.W, _chartMax.y / room.H);
        _chartSize = {room.W * scale, room.H * scale};
        if (engine::ui::LayoutElement* layout = _chartLayout.Get()) {
            layout->SetPreferredWidth(_chartSize.x);
            // The minimum is set along with the preferred size, so a layout group cannot squeeze
            // the chart out of proportion.
            layout->SetPreferredHeight(_chartSize.y);
            layout->SetMinWidth(_chartSize.x);
            layout->SetMinHeight(_chartSize.y);
        }
        // The frame is sized too, for a frame that no layout group drives.
        if (RectTransform* frame = _chartFrame.Get()) frame->SetSizeDelta(_chartSize);
        if (_material) {
            SeaChartRooms::FillStates(_roomStates, -1, _drawnLevel, Network::NetworkTime::ServerNowMs());
            _material->SetVectorArray(SeaChartRooms::RoomStateId(), _roomStates);
            // The room's centre as a fraction of the whole sea chart: X 100 and width 50 on a
            // chart 1000 wide give 125 / 1000 = 0.125.
            _material->SetVector(MapOverlayController::RoseId(),
                                 {(room.X + room.W / 2.0f) / SeaChartRooms::ChartW(),
                                  (room.Y + room.H / 2.0f) / SeaChartRooms::ChartH(), 1.0f, 0.0f});
            // Crops the image to the current room. The margin is read from the material, so the
            // crop and the drawing use the same value.
            if (engine::ui::RawImage* chart = _chart.Get())
                chart->SetUvRect(SeaChartRooms::RoomUv(room, _material->GetFloat(SeaChartRooms::MarginId())));
        }
        // Code and name are written as a pair; if either label is missing, neither is changed.
        if (engine::ui::Text* code = _mapCode.Get()) {
            if (engine::ui::Text* name = _mapName.Get()) {
                std::string c, n;
                MapTileLoader::GetNameParts(mapId, c, n);
                code->SetText(std::move(c));
                name->SetText(std::move(n));
            }
        }
        LayoutGridLabels();
        // The old views go before the new ones are built, or each redraw would add another set on
        // top.
        ClearChartViews();
        BuildExits(mapId);
        BuildZones(mapId);
        BuildProps();
    } else {
        // No usable room: the full area is used with an assumed extent of 100 by 100, so
        // WorldToChart never divides by zero, and the views of the previous room are removed.
        _chartSize = _chartMax;
        _curW = _curH = 100.0f;
        if (RectTransform* frame = _chartFrame.Get()) frame->SetSizeDelta(_chartSize);
        ClearChartViews();
    }
}

engine::Vector2 MinimapController::WorldToChart(float x, float z) const {
    // The world origin is the centre of the room and the chart origin its lower left corner. For a
    // room of 100 by 50 on a chart of 200 by 100, the point (0, 0) becomes (100, 50) and (-50,
    // -25) becomes (0, 0). Points outside the room give values outside the chart; nothing is
    // clamped here.
    return {_chartSize.x * (x + _curW / 2.0f) / _curW, _chartSize.y * (z + _curH / 2.0f) / _curH};
}

void MinimapController::UpdateHeader() {
    engine::ui::Text* coords = _coords.Get();
    if (!coords) return;
    const World::NetworkEntityManager* entities = _entityManager.Get();
    const World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    const engine::Vector3 p = own ? own->GetObject().Position() : engine::Vector3{};
    std::int32_t col = 25, row = 25;
    // Both values are reset, since the failed call may have written one of them. Without an own
    // ship the world origin is looked up instead.
    if (!MapGrid::TryGetCell(_drawnMapId, p.x, p.z, col, row)) {
        col = 25;
        row = 25;
    }
    // The text is rebuilt only when the ship enters another cell, not in each frame.
    if (col == _lastCol && row == _lastRow) return;
    _lastCol = col;
    _lastRow = row;
    MapGrid::WriteLabel(col, row, _coordsBuf);
    coords->SetText(std::string(_coordsBuf.data(), _coordsBuf.size()));
}

void MinimapController::PlaceArrow(RectTransform& rt, const World::NetworkShipController& ship) const {
    const engine::Vector3 p = ship.GetObject().Position();
    rt.SetAnchoredPosition(WorldToChart(p.x, p.z));
    // A positive angle turns a chart element counterclockwise, as the path line shows, while a
    // heading grows clockwise, hence the minus: a heading of 90 becomes -90 and points an upright
    // arrow to the right.
    rt.GetObject().SetLocalEulerAngles({0.0f, 0.0f, -ship.GetObject().EulerAngles().y});
}

void MinimapController::UpdateLocal() {
    RectTransform* arrow = _localArrow.Get();
    if (!arrow) return;
    const World::NetworkEntityManager* entities = _entityManager.Get();
    const World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    SetActive(arrow->GetObject(), own != nullptr);
    if (!own) return;
    PlaceArrow(*arrow, *own);
    const engine::Vector2 p = arrow->AnchoredPosition();
    // Keeps the own arrow fully visible at the border: on a chart 200 wide, x = 203 becomes 193.
    // The std::max keeps the upper bound from falling below the lower one on a very small chart,
    // which std::clamp does not allow.
    const float edge = 7.0f;
    arrow->SetAnchoredPosition({std::clamp(p.x, edge, std::max(edge, _chartSize.x - edge)),
                                std::clamp(p.y, edge, std::max(edge, _chartSize.y - edge))});
}

void MinimapController::ShowRing(bool shown) {
    if (RectTransform* ring = _viewRing.Get()) SetActive(ring->GetObject(), shown);
}

// Casts rays through the four corners of the screen onto the plane y = 0 and sizes the ring by the
// extent of the hits. If one corner misses the plane, the ring is hidden.
void MinimapController::UpdateViewRing() {
    RectTransform* ring = _viewRing.Get();
    const engine::Camera* cam = _cameraCam.Get();
    const Input::CameraController* controller = _camera.Get();
    if (!ring || !cam || !controller || !_chartFrame.Get()) {
        ShowRing(false);
        return;
    }
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    const engine::Vector3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        const engine::Ray ray = cam->ViewportPointToRay(corners[i]);
        const float along = engine::Vector3::Dot(ray.direction, engine::Vector3::Up());
        // A ray almost parallel to the ground has no usable hit, and the division below would give
        // a huge or infinite distance.
        if (std::fabs(along) < 1e-6f) {
            ShowRing(false);
            return;
        }
        // Distance to height 0: an origin at y = 50 and a direction with y = -0.5 give 100. A
        // value of zero or less means the ground lies behind the ray; the negated test also
        // catches NaN.
        const float distance = -ray.origin.y / ray.direction.y;
        if (!(distance > 0.0f)) {
            ShowRing(false);
            return;
        }
        const engine::Vector3 hit = ray.GetPoint(distance);
        if (i == 0) {
            minX = maxX = hit.x;
            minZ = maxZ = hit.z;
        } else {
            minX = std::min(minX, hit.x);
            maxX = std::max(maxX, hit.x);
            minZ = std::min(minZ, hit.z);
            maxZ = std::max(maxZ, hit.z);
        }
    }
    const engine::Vector3 focus = controller->GetGroundFocus();
    ring->SetAnchoredPosition(WorldToChart(focus.x, focus.z));
    const float pxPerUnit = _curW > 0.0f ? _chartSize.x / _curW : 0.0f;
    // The diameter grows with the sum of both extents. At 2 pixels per unit, a multiplier of 1 and
    // extents of 30 and 20 it is 2 * 2 * 0.21 * 50 = 42 pixels.
    const float d = 2.0f * pxPerUnit * _ringScaleMul * 0.21f * ((maxX - minX) + (maxZ - minZ));
    ring->SetSizeDelta({d, d});
    ShowRing(true);
}

// Matches the markers to the entity table: markers of vanished ids go back to the pool first, so
// that new ships can reuse them in the same pass.
void MinimapController::SyncShips() {
    const World::NetworkEntityManager* entities = _entityManager.Get();
    if (!entities) return;
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    const std::int32_t ownId = client ? client->LocalPlayerId() : -1;
    const auto& table = entities->Entities();
    _toRemove.clear();
    // The ids are collected before anything is erased, because erasing inside the loop over _ships
    // would invalidate its iterator.
    for (const auto& [id, marker] : _ships)
        if (!table.contains(id)) _toRemove.push_back(id);
    for (std::int32_t id : _toRemove) {
        auto it = _ships.find(id);
        _shipPool.Return(it->second.Rt.Get());
        _ships.erase(it);
    }
    for (const auto& [id, ref] : table) {
        const World::NetworkShipController* ship = ref.Get();
        if (id == ownId || !ship) continue;
        ShipMarker& marker = _ships[id];
        // Covers a new entry as well as one whose rectangle was destroyed from outside. If the
        // pool gives nothing, the entry stays empty and the next frame tries again.
        if (!marker.Rt.Get()) {
            RectTransform* rt = _shipPool.Take();
            if (!rt) continue;
            marker.Rt = rt;
            marker.Img = rt->GetObject().GetComponent<engine::ui::Image>();
            marker.Nameplate = ship->GetObject().GetComponent<Hud::EntityNameplate>();
            marker.Appearance = ship->GetObject().GetComponent<World::ShipAppearanceManager>();
            // None differs from every kind worked out below, so ApplyKind is sure to run and
            // replace the look left over from the last use.
            marker.Kind = MarkerKind::None;
        }
        const World::ShipAppearanceManager* look = marker.Appearance.Get();
        const std::int32_t design = look ? look->GetCurrentDesignId() : 0;
        const MarkerKind kind = World::GameConstants::DesignIds::IsBastion(design)     ? MarkerKind::Bastion
                                : World::GameConstants::DesignIds::IsStructure(design) ? MarkerKind::Hidden
                                                                                       : MarkerKind::Ship;
        // The kind is worked out in each frame because the design can change or arrive late; the
        // costly restyling happens only on a change. Negative ids are treated as NPCs.
        if (kind != marker.Kind) ApplyKind(marker, kind, id < 0);
        if (kind == MarkerKind::Hidden) continue;
        const Hud::EntityNameplate* plate = marker.Nameplate.Get();
        // A ship without a nameplate is drawn in the enemy colour.
        const engine::Color color = plate ? plate->RelationColor() : State::FactionCatalog::NickEnemy;
        if (engine::ui::Image* img = marker.Img.Get(); img && !SameColor(img->GetColor(), color)) img->SetColor(color);
        RectTransform* rt = marker.Rt.Get();
        if (kind == MarkerKind::Bastion) {
            const engine::Vector3 p = ship->GetObject().Position();
            rt->SetAnchoredPosition(WorldToChart(p.x, p.z));
        } else {
            PlaceArrow(*rt, *ship);
        }
    }
}

// Restyles a marker completely, since a pooled one may come from any other kind: layer, sprite,
// size, rotation and visibility. Hidden structures keep their marker but it is switched off.
void MinimapController::ApplyKind(ShipMarker& marker, MarkerKind kind, bool isNpc) {
    marker.Kind = kind;
    RectTransform* rt = marker.Rt.Get();
    if (!rt) return;
    RectTransform* parent = kind == MarkerKind::Bastion ? _structuresLayer.Get()
                            : isNpc                     ? _botsLayer.Get()
                                                        : _playersLayer.Get();
    if (parent && rt->GetObject().Parent() != &parent->GetObject()) rt->GetObject().SetParent(&parent->GetObject(), false);
    if (engine::ui::Image* img = marker.Img.Get()) img->SetSprite(kind == MarkerKind::Bastion ? _bastionSprite : _arrowSprite);
    const float size = kind == MarkerKind::Bastion ? BastionPx : ShipPx;
    rt->SetSizeDelta({size, size});
    // A bastion is never turned afterwards, so the heading of an earlier ship has to be cleared;
    // for ships PlaceArrow sets the rotation again in the same pass.
    rt->GetObject().SetLocalEulerAngles({0, 0, 0});
    SetActive(rt->GetObject(), kind != MarkerKind::Hidden);
}

void MinimapController::UpdatePath() {
    RectTransform* line = _pathLine.Get();
    RectTransform* end = _pathEnd.Get();
    if (!line || !end) return;
    const World::NetworkEntityManager* entities = _entityManager.Get();
    const World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    bool wanted = false;
    if (own && own->IsMoving()) {
        const engine::Vector3 p = own->GetObject().Position();
        const engine::Vector3 t = own->GetTargetPosition();
        const engine::Vector2 from = WorldToChart(p.x, p.z);
        const engine::Vector2 to = WorldToChart(t.x, t.z);
        const float d = engine::Vector2::Distance(from, to);
        // For targets within 7 pixels the line would lie under the ship's own arrow, so both line
        // and cross stay hidden.
        if (d > 7.0f) {
            wanted = true;
            line->SetAnchoredPosition(from);
            line->SetSizeDelta({d, 2.0f});
            // atan2 gives radians and the factor turns them into degrees: a target straight up on
            // the chart gives 90, one to the right gives 0.
            const float deg = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
            line->GetObject().SetLocalEulerAngles({0.0f, 0.0f, deg});
            end->SetAnchoredPosition(to);
        }
    }
    // Line and cross are both created hidden and are switched only here, together, so the state of
    // the line stands for both.
    if (line->GetObject().ActiveSelf() != wanted) {
        line->GetObject().SetActive(wanted);
        SetActive(end->GetObject(), wanted);
    }
}

// --- the pointer -------------------------------------------------------------------

void MinimapController::OnPointerDown(engine::ui::PointerEventData& e) {
    // A drag counts only if its press hit the chart; one that began outside never moves the
    // camera.
    _dragging = MoveCameraToPointer(e.position, false);
}

void MinimapController::OnDrag(engine::ui::PointerEventData& e) {
    if (_dragging) MoveCameraToPointer(e.position, true);
}

// Moves the camera to the world point under the pointer and returns whether it did. A press
// outside the frame is refused, while a drag that leaves the frame is held at its edge.
bool MinimapController::MoveCameraToPointer(engine::Vector2 screen, bool clampOutside) {
    Input::CameraController* controller = _camera.Get();
    RectTransform* frame = _chartFrame.Get();
    if (!controller || !frame) return false;
    engine::Vector2 p;
    if (!RectTransform::ScreenPointToLocalPoint(*frame, screen, p)) return false;
    const engine::ui::Rect r = frame->GetRect();
    // A frame without area has no point to move to.
    if (!(r.width > 0.0f) || !(r.height > 0.0f)) return false;
    const float xMax = r.x + r.width, yMax = r.y + r.height;
    if (clampOutside) {
        p.x = std::clamp(p.x, r.x, xMax);
        p.y = std::clamp(p.y, r.y, yMax);
    } else if (p.x < r.x || p.x >= xMax || p.y < r.y || p.y >= yMax) {
        return false;
    }
    // The reverse of WorldToChart, measured from the frame's own rectangle: with a frame from -100
    // to 100 and a room 100 wide, p.x = 50 gives 150 / 200 * 100 - 50 = 25.
    controller->FocusOnWorldPoint((p.x - r.x) / r.width * _curW - _curW / 2.0f,
                                  (p.y - r.y) / r.height * _curH - _curH / 2.0f);
    return true;
}

void MinimapController::PastePositionToChat() {
    Hud::ChatController* chat = Hud::ChatController::Instance();
    // A negative _lastCol means that UpdateHeader has not written a label yet, so there is no
    // position to paste.
    if (!chat || _lastCol < 0 || Hud::HudRestriction::Active()) return;
    std::string code, name;
    MapTileLoader::GetNameParts(_drawnMapId, code, name);
    const std::string label(_coordsBuf.data(), _coordsBuf.size());
    // A map without a code gives the bare cell label, with no leading space.
    chat->SetPositionInInput(code.empty() ? label : code + " " + label);
}

}  // namespace QELT::Maps
