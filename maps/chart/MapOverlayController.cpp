/*
 * Runs the world map overlay, which opens pinned through Toggle or as a peek while a key is held.
 * Init copies the chart's material, then builds one card per room and sends the room rectangles to
 * that copy, so the wiring has to come first. Redraw computes every room's status, binds the cards
 * and uploads states and beacons; it also records the map, level and states it drew. Update
 * compares against that record to decide when to redraw, and moves the player mark each frame
 * while the overlay is visible.
 */
#include "maps/chart/MapOverlayController.h"

#include "engine/Localisation.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Selectable.h"
#include "guidance/TutorialAnchor.h"
#include "hud/ChatController.h"
#include "hud/HudRestriction.h"
#include "input/GameAction.h"
#include "input/KeybindManager.h"
#include "maps/ClusterConfig.h"
#include "maps/MapAccess.h"
#include "maps/MapTileLoader.h"
#include "maps/chart/SeaChartRooms.h"
#include "net/NetworkTime.h"
#include "protocol/FactionPackets.h"
#include "session/GameplaySceneContext.h"
#include "state/FactionCatalog.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/TutorialHintClientState.h"
#include "state/WorldMapClientState.h"
#include "ui/Loc.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Maps {

namespace {

using UI::Loc;

void SetActive(engine::Object& o, bool active) {
    if (o.ActiveSelf() != active) o.SetActive(active);
}

}  // namespace

// The name is looked up on the first call and the id is kept in a static; RoseId and PlayerId work
// the same way.
int MapOverlayController::BeaconId() {
    static const int id = engine::Shader::PropertyToID("_Beacon");
    return id;
}
int MapOverlayController::RoseId() {
    static const int id = engine::Shader::PropertyToID("_Rose");
    return id;
}
int MapOverlayController::PlayerId() {
    static const int id = engine::Shader::PropertyToID("_Player");
    return id;
}

// Gives -1 while there is no loader. Redraw stores that value like any other, so Update redraws
// once a loader reports a different map.
std::int32_t MapOverlayController::CurrentMapId() {
    const MapTileLoader* loader = MapTileLoader::Instance();
    return loader ? loader->GetCurrentMapId() : -1;
}

// Zones past 4 come out as plain digits, so 5 gives "5".
std::string MapOverlayController::Roman(std::int32_t zone) {
    switch (zone) {
        case 1: return "I";
        case 2: return "II";
        case 3: return "III";
        case 4: return "IV";
        default: return std::to_string(zone);
    }
}

// A missing root counts as hidden, which turns the event handlers' redraws into no-ops. Only the
// root's own flag is read, not that of its parents.
bool MapOverlayController::IsVisible() const {
    const engine::Object* root = _overlayRoot.Get();
    return root && root->ActiveSelf();
}

// The handlers stay subscribed while the overlay is hidden and test visibility themselves. They
// capture this, so OnDestroy has to remove every one of them before the object goes away.
void MapOverlayController::Awake() {
    _ownersToken = State::WorldMapClientState::Changed.Subscribe([this] { OnOwnersChanged(); });
    _locksToken = Network::IslandBattleMatchClientState::TravelLockChanged.Subscribe([this] { OnOwnersChanged(); });
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe(
        [this](const std::string&) { OnLocaleChanged(); });
}

void MapOverlayController::OnDestroy() {
    State::WorldMapClientState::Changed.Unsubscribe(_ownersToken);
    Network::IslandBattleMatchClientState::TravelLockChanged.Unsubscribe(_locksToken);
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    if (engine::ui::Button* b = _closeButton.Get()) b->Clicked.Unsubscribe(_closeToken);
    if (engine::ui::Button* b = _closeButtonMobile.Get()) b->Clicked.Unsubscribe(_closeMobileToken);
    // The chart is cleared only if it still carries this controller's copy; a material assigned by
    // other code in the meantime is left in place.
    if (engine::ui::RawImage* chart = _chart.Get(); chart && _material && chart->GetMaterial() == _material)
        chart->SetMaterial(nullptr);
    _material.reset();
}

void MapOverlayController::Init() {
    WireRuntime();
    BuildRegions();
    SetVisible(false);
}

void MapOverlayController::WireRuntime() {
    const auto wire = [this](engine::ui::Button* button, engine::EventToken& token) {
        if (!button) return;
        // Dropping the old token first keeps a repeated wiring from calling Close twice for one
        // click.
        button->Clicked.Unsubscribe(token);
        token = button->Clicked.Subscribe([this] { Close(); });
    };
    wire(_closeButton.Get(), _closeToken);
    wire(_closeButtonMobile.Get(), _closeMobileToken);
    if (engine::ui::RawImage* chart = _chart.Get(); chart && chart->GetMaterial()) {
        // The controller writes floats, vectors and arrays into this material, so it works on a
        // copy and leaves the chart's original unchanged.
        _material = std::make_shared<engine::Material>(*chart->GetMaterial());
        _material->SetName(std::string(RuntimeMaterialName));
        chart->SetMaterial(_material);
        _material->SetFloat(SeaChartRooms::ChartUnitsId(), ChartW());
        // The region cards sit at the rooms' plain chart fractions, so the picture
        // shows the chart without the texture's margin, as the minimap does.
        RoomDef whole;
        whole.W = ChartW();
        whole.H = ChartH();
        chart->SetUvRect(SeaChartRooms::RoomUv(whole, _material->GetFloat(SeaChartRooms::MarginId())));
    }
    _entityManager = Network::GameplaySceneContext::ResolveEntityManager(_context);
    // Before any locale is chosen the texts wait for its selection (OnLocaleChanged).
    if (engine::Localisation::Instance().HasSelectedLocale()) ApplyStaticTexts();
}

// Without a chart area or a card prefab nothing is built: _regions stays as it was and Redraw
// skips the cards it cannot find.
void MapOverlayController::BuildRegions() {
    engine::ui::RectTransform* area = _chartArea.Get();
    if (!area || !_regionPrefab) return;
    _regions.clear();
    for (const RoomDef& room : MapLayoutDef::Rooms()) {
        engine::Object* card = engine::Instantiate(*_regionPrefab, &area->GetObject());
        if (!card) continue;
        card->SetName("Region_" + std::to_string(room.Id));
        if (auto* rt = card->GetComponent<engine::ui::RectTransform>()) {
            // Anchors are fractions of the chart, so cards scale with the area. On a chart 400
            // wide, a room with X 100 and W 200 spans 0.25 to 0.75. The offsets below then inset
            // each side by 4 units, leaving 8 between adjoining rooms.
            rt->SetAnchors({room.X / ChartW(), room.Y / ChartH()},
                           {(room.X + room.W) / ChartW(), (room.Y + room.H) / ChartH()});
            rt->SetOffsetMin({4.0f, 4.0f});
            rt->SetOffsetMax({-4.0f, -4.0f});
        }
        if (auto* view = card->GetComponent<MapChartRegionView>()) _regions[room.Id] = view;
        Guidance::TutorialAnchor::Ensure(card, "worldmap.region." + std::to_string(room.Id), true);
    }
    const int count = SeaChartRooms::FillRects(_roomRects);
    // Done after the cards are created; earlier, a new card under the same parent would end up
    // behind the labels in sibling order.
    for (auto& label : _zoneLabels)
        if (engine::ui::Text* t = label.Get()) t->GetObject().SetAsLastSibling();
    if (_material) {
        _material->SetVectorArray(SeaChartRooms::RoomRectId(), _roomRects);
        _material->SetFloat(SeaChartRooms::RoomCountId(), static_cast<float>(count));
        // The rose is measured once, here, and falls back to the middle of the chart when the
        // element is missing. Beacons, in contrast, are measured again on each Redraw.
        engine::Vector2 rose{0.5f, 0.5f};
        if (engine::ui::RectTransform* r = _rose.Get()) rose = ToChartUv(*r);
        _material->SetVector(RoseId(), {rose.x, rose.y, 1.0f, 0.0f});
    }
}

// Takes the centre of the element's rectangle through world space into the chart area's local
// space, then to a fraction of the area. With an area from x = -200 and 400 wide, a local x of 100
// gives (100 + 200) / 400 = 0.75.
engine::Vector2 MapOverlayController::ToChartUv(const engine::ui::RectTransform& element) const {
    const engine::ui::RectTransform* area = _chartArea.Get();
    if (!area) return {0.5f, 0.5f};
    const engine::ui::Rect r = element.GetRect();
    const engine::Vector3 centre =
        element.GetObject().TransformPoint({r.x + r.width / 2.0f, r.y + r.height / 2.0f, 0.0f});
    const engine::Vector3 local = area->GetObject().InverseTransformPoint(centre);
    const engine::ui::Rect a = area->GetRect();
    // Written as a negated comparison so that a NaN size is caught as well as zero, before the
    // division.
    if (!(a.width > 0.0f) || !(a.height > 0.0f)) return {0.5f, 0.5f};
    return {(local.x - a.x) / a.width, (local.y - a.y) / a.height};
}

// Only a pinned map closes here. A map that is merely peeked becomes pinned and stays open, and
// SetVisible then brings up its close buttons.
void MapOverlayController::Toggle() {
    if (_pinned) {
        _pinned = false;
        SetVisible(false);
        return;
    }
    _peeking = false;
    _pinned = true;
    SetVisible(true);
}

void MapOverlayController::Close() {
    _pinned = false;
    _peeking = false;
    SetVisible(false);
}

// Showing always redraws, even if the overlay was already open, so changes that the handlers
// ignored while it was hidden appear on opening. Hiding returns before any drawing.
void MapOverlayController::SetVisible(bool visible) {
    const bool was = IsVisible();
    if (engine::Object* root = _overlayRoot.Get()) SetActive(*root, visible);
    if (!visible) return;
    // The action counts only on the step from hidden to visible; pinning a map that is being
    // peeked does not report it again.
    if (!was) Network::TutorialHintClientState::ReportAction(OpenActionId);
    ApplyMode();
    Redraw();
    PushPlayer(CurrentMapId());
}

// The close buttons belong to the pinned mode; a peek ends by itself when its key is released.
void MapOverlayController::ApplyMode() {
    if (engine::ui::CanvasGroup* group = _panelCanvasGroup.Get()) group->SetBlocksRaycasts(false);
    for (engine::ui::Button* b : {_closeButton.Get(), _closeButtonMobile.Get()})
        if (b) SetActive(b->GetObject(), _pinned);
}

void MapOverlayController::Update() {
    if (!_pinned) {
        const Input::KeybindManager* keys = Input::KeybindManager::Instance();
        // Evaluated every frame, so starting to type or a HUD restriction also ends a peek already
        // in progress, not just prevents a new one.
        const bool wanted = keys && !Hud::ChatController::IsTyping() && !Hud::HudRestriction::Active() &&
                            keys->IsKeyPressed(Input::GameAction::WorldMap);
        // Acts on the change only; calling SetVisible on each frame of a held key would redraw the
        // whole map every time.
        if (wanted != _peeking) {
            _peeking = wanted;
            SetVisible(wanted);
        }
    }
    if (!IsVisible()) return;
    const std::int32_t mapId = CurrentMapId();
    // A full redraw follows a change of map or level. Otherwise, while events are live, a cheaper
    // check runs about once a second on unscaled time.
    if (mapId != _drawnMapId || State::LocalPlayerCache::Level() != _drawnLevel) {
        Redraw();
    } else if (State::WorldMapClientState::AnyLive() && engine::Time::UnscaledTime() >= _nextLiveTick) {
        TickLive();
    }
    PushPlayer(mapId);
}

// Map, level and server time are read once, so all rooms are judged at the same moment. Storing
// them, and moving the next live tick a second ahead, keeps Update from repeating the work
// straight away.
void MapOverlayController::Redraw() {
    ++_redraws;
    const std::int32_t mapId = CurrentMapId();
    const std::int32_t level = State::LocalPlayerCache::Level();
    const std::int64_t now = Network::NetworkTime::ServerNowMs();
    _drawnMapId = mapId;
    _drawnLevel = level;
    _nextLiveTick = engine::Time::UnscaledTime() + 1.0f;
    // Clearing first leaves unused slots at zero; a used slot has 1 in z, and w is 1 for a room
    // not yet released.
    _beacons.fill({});
    int beacons = 0;
    const auto rooms = MapLayoutDef::Rooms();
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const RoomDef& room = rooms[i];
        SeaChartRooms::Status s = SeaChartRooms::StatusOf(room, mapId, level, now);
        // Stored before the card lookup, so a room without a card still gets its state into the
        // material.
        if (i < _roomStates.size()) _roomStates[i] = s.Packed();
        auto it = _regions.find(room.Id);
        MapChartRegionView* card = it != _regions.end() ? it->second.Get() : nullptr;
        if (!card) continue;
        MapChartRegionView::Model model = BuildModel(room, s.Released, s.Locked, s.BattleLocked);
        model.Live = std::move(s.Live);
        card->Bind(model);
        if (ClusterConfig::IsSafeHaven(room.Id) && beacons < MaxBeacons) {
            // Bind has just changed texts and hidden rows. The layout is rebuilt at once because
            // the icon is measured next and would otherwise still be at its old place.
            if (auto* rt = card->GetObject().GetComponent<engine::ui::RectTransform>())
                engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
            if (engine::ui::RectTransform* icon = card->Icon()) {
                const engine::Vector2 uv = ToChartUv(*icon);
                _beacons[beacons++] = {uv.x, uv.y, 1.0f, s.Released ? 0.0f : 1.0f};
            }
        }
    }
    DrawZoneLabels();
    if (_material) {
        _material->SetVectorArray(SeaChartRooms::RoomStateId(), _roomStates);
        _material->SetVectorArray(BeaconId(), _beacons);
    }
}

// Builds everything on the card except Live, which Redraw adds. Code, name, icon and lock are set
// for all rooms; information and owner only for released ones.
MapChartRegionView::Model MapOverlayController::BuildModel(const RoomDef& room, bool released, bool locked,
                                                           bool battleLocked) const {
    MapChartRegionView::Model m;
    MapTileLoader::GetNameParts(room.Id, m.Code, m.Name);
    m.Fogged = !released;
    m.Locked = locked;
    m.InfoColor = locked ? Warning : Muted;
    Network::Packets::WorldMapIsland island;
    const bool hasIsland = State::WorldMapClientState::TryGetIsland(room.Id, island);
    switch (ClusterConfig::ModeOf(room.Id)) {
        case MapMode::SafeHaven:
            m.Icon = _iconPort;
            m.IconColor = Gold;
            break;
        case MapMode::Pve:
            m.Icon = _iconPve;
            m.IconColor = Shallow;
            break;
        case MapMode::Pvp:
            // Without island data the icon stays empty and Bind hides it. An island owned by a
            // guild or faction takes the faction's colour, a free one the muted colour.
            if (hasIsland) {
                m.Icon = _iconIsland;
                m.IconColor = island.GuildId != 0 || island.FactionId != 0
                                  ? State::FactionCatalog::FactionColor(island.FactionId)
                                  : Muted;
            }
            break;
    }
    if (!released) return m;
    std::string info;
    // A battle lock replaces the level requirement and also suppresses the team size below.
    if (battleLocked) {
        info = Loc::L(Network::IslandBattleMatchClientState::OpensAfterFreezetime(room.Id)
                          ? "map_battle_opens_after_countdown"
                          : "map_battle_locked");
    } else {
        info = Loc::L("map_level_req", room.RequiredLevel);
    }
    // A team size of 5 appends "5v5" after the level text; zero adds nothing.
    if (hasIsland && island.TeamSize != 0 && !battleLocked) {
        const int team = island.TeamSize;
        info = engine::Format("{0}  ·  {1}v{2}", info, team, team);
    }
    m.Info = std::move(info);
    if (hasIsland) {
        // The guild wins over the faction. A guild with an empty tag leaves Owner unset, so the
        // line is hidden rather than falling back to the faction's name.
        if (island.GuildId != 0) {
            // The tag is another player's text: it shows literally.
            if (!island.Tag.empty()) {
                m.Owner = "[" + engine::ui::RichText::Escape(island.Tag) + "]";
                m.OwnerColor = State::FactionCatalog::FactionColor(island.FactionId);
            }
        } else if (island.FactionId != 0) {
            m.Owner = State::FactionCatalog::FactionName(island.FactionId);
            m.OwnerColor = State::FactionCatalog::FactionColor(island.FactionId);
        } else {
            m.Owner = Loc::L("map_free_island");
            m.OwnerColor = Muted;
        }
    }
    return m;
}

// Compares only whether each room has a live text with the w that Redraw stored, and the first
// difference redraws all rooms, so the search can stop there.
void MapOverlayController::TickLive() {
    _nextLiveTick = engine::Time::UnscaledTime() + 1.0f;
    const std::int64_t now = Network::NetworkTime::ServerNowMs();
    const auto rooms = MapLayoutDef::Rooms();
    for (std::size_t i = 0; i < rooms.size() && i < static_cast<std::size_t>(MaxRooms); ++i) {
        const bool live = SeaChartRooms::LiveText(rooms[i].Id, rooms[i].Released, now).has_value();
        if (live != (_roomStates[i].w > 0.5f)) {
            Redraw();
            return;
        }
    }
}

// World x and z are measured from the middle of the map, hence the added half size. A ship at x =
// -50 in a room with X 100 and W 200, on a chart 400 wide, lands at (-50 + 100 + 100) / 400 =
// 0.375. The last two components carry the heading.
void MapOverlayController::PushPlayer(std::int32_t mapId) {
    if (!_material) return;
    const World::NetworkEntityManager* entities = _entityManager.Get();
    const World::NetworkShipController* ship = entities ? entities->LocalPlayer() : nullptr;
    const RoomDef* room = MapLayoutDef::FindRoom(mapId);
    if (ship && room) {
        const engine::Vector3 p = ship->GetObject().Position();
        const engine::Vector3 f = ship->GetObject().Forward();
        _material->SetVector(PlayerId(), {(p.x + room->X + room->W / 2.0f) / ChartW(),
                                          (p.z + room->Y + room->H / 2.0f) / ChartH(), f.x, f.z});
        _material->SetFloat(SeaChartRooms::PlayerOnId(), 1.0f);
    } else {
        // Only the flag is cleared; the last position stays in the material.
        _material->SetFloat(SeaChartRooms::PlayerOnId(), 0.0f);
    }
}

void MapOverlayController::DrawZoneLabels() {
    const auto rooms = MapLayoutDef::Rooms();
    for (std::size_t k = 0; k < _zoneLabels.size(); ++k) {
        engine::ui::Text* label = _zoneLabels[k].Get();
        if (!label) continue;
        const std::int32_t zone = static_cast<std::int32_t>(k) + 1;
        float top = 0.0f;
        bool released = false;
        for (const RoomDef& r : rooms) {
            if (r.Zone != zone) continue;
            // The label sits at the highest top edge among the zone's rooms on the chart's left
            // side, with half a unit of tolerance. Left rooms ending at 100 and 200 give 200; with
            // none, top stays 0.
            if (r.X <= 0.5f && r.Y + r.H > top) top = r.Y + r.H;
            released = released || r.Released;
        }
        // A zone starts one level above the previous cap: if zone 1 ends at 10, zone 2 starts at
        // 11. A cap of INT32_MAX means no upper limit, so that text omits the upper number.
        const std::int32_t low = zone == 1 ? 1 : MapAccess::ZoneLevelCap(zone - 1) + 1;
        const std::int32_t high = MapAccess::ZoneLevelCap(zone);
        std::string text = high == INT32_MAX ? Loc::L("map_zone_band_open", Roman(zone), low)
                                             : Loc::L("map_zone_band", Roman(zone), low, high);
        if (!released) text += "  ·  " + Loc::L("map_legend_soon");
        label->SetText(std::move(text));
        if (auto* rt = label->GetObject().GetComponent<engine::ui::RectTransform>()) {
            // Both anchors share one point and the pivot is the label's top left corner, so the
            // text hangs down from the zone's top edge, 8 units in and 5 below.
            rt->SetAnchors({0.0f, top / ChartH()}, {0.0f, top / ChartH()});
            rt->SetPivot({0.0f, 1.0f});
            rt->SetAnchoredPosition({8.0f, -5.0f});
        }
    }
}

// Redraw never touches the legend, so it has to be filled here again after each change of
// language. Missing labels are skipped.
void MapOverlayController::ApplyStaticTexts() {
    const std::pair<engine::ui::Text*, const char*> legend[] = {
        {_legendPort.Get(), "map_legend_port"},     {_legendPve.Get(), "map_legend_pve"},
        {_legendIsland.Get(), "map_legend_island"}, {_legendLocked.Get(), "map_legend_locked"},
        {_legendSoon.Get(), "map_legend_soon"},
    };
    for (const auto& [text, key] : legend)
        if (text) text->SetText(Loc::L(key));
}

void MapOverlayController::OnOwnersChanged() {
    if (IsVisible()) Redraw();
}

// The legend is updated even while hidden, because opening the map does not refresh it; the card
// and zone texts can wait for the next Redraw.
void MapOverlayController::OnLocaleChanged() {
    ApplyStaticTexts();
    if (IsVisible()) Redraw();
}

}  // namespace QELT::Maps
