// The minimap's decorations of the drawn map: exit bars with their locks and
// tutorial anchors, the island-battle start zones, station and gate icons with
// their attention pulses, and the grid labels along the top and left edges.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "guidance/TutorialAnchor.h"
#include "input/interaction/HavenStation.h"
#include "maps/GateInteractionManager.h"
#include "maps/MapGrid.h"
#include "maps/MapTileLoader.h"
#include "maps/battle/IslandBattleZone.h"
#include "maps/chart/MinimapController.h"
#include "state/HavenAttention.h"

namespace QELT::Maps {

namespace {

using engine::ui::RectTransform;

// The lower bound wins when the bounds cross.
float ClampLow(float v, float lo, float hi) {
    // std::clamp has undefined behaviour when lo exceeds hi, which happens on a very small chart.
    // For a width of 20 the column labels pass lo = 9 + 2 = 11 and hi = 20 - 9 - 2 = 9; the inner
    // min gives at most 9 and the outer max then returns 11.
    return std::max(lo, std::min(v, hi));
}

}  // namespace

// A null rectangle makes an empty pulse whose Tick returns at once. Both members are Refs, so the
// pulse doesn't own the ring; the ring is destroyed through _chartViews.
MinimapController::MapPulse::MapPulse(RectTransform* rt)
    : _rt(rt), _img(rt ? rt->GetObject().GetComponent<engine::ui::Image>() : nullptr) {}

// Runs on unscaled time, so the ring keeps moving while game time is slowed or stopped. Time
// restarts at zero whenever the ring is switched on or off, so a pulse begins at the icon's size
// and not midway through a cycle.
void MinimapController::MapPulse::Tick(bool active) {
    RectTransform* rt = _rt.Get();
    if (!rt) return;
    if (active != rt->GetObject().ActiveSelf()) {
        rt->GetObject().SetActive(active);
        _time = 0.0f;
    }
    if (!active) return;
    _time += engine::Time::UnscaledDeltaTime();
    // One cycle lasts 1.6 + 0.25 = 1.85 s, and t passes 1 during the rest. At p = 0.8, t is 0.5
    // and the ease-out e is 0.75, so the size is 14 + 14 * 1.6 * 0.75 = 30.8 px and alpha is 0.9 *
    // 0.75 = 0.675. In the rest both stay 0: the ring is invisible but its object remains active,
    // so the active test above doesn't restart the cycle.
    const float p = std::min(std::fmod(_time, PulsePeriod + PulsePause), PulsePeriod + PulsePause);
    const float t = p < 0.0f ? 0.0f : p / PulsePeriod;
    float size = 0.0f, alpha = 0.0f;
    if (t < 1.0f) {
        const float e = 1.0f - (1.0f - t) * (1.0f - t);
        size = e < 0.0f ? PropPx : PropPx + PropPx * (PulseMaxScale - 1.0f) * std::min(e, 1.0f);
        alpha = PulseStartAlpha * (1.0f - t * t);
    }
    rt->SetSizeDelta({size, size});
    if (engine::ui::Image* img = _img.Get()) img->SetColor({Gold.r, Gold.g, Gold.b, alpha});
}

// The pulses must go together with the views, because their rings are entries of _chartViews. Once
// reset, UpdatePulses skips them until BuildProps makes new ones. Grid labels aren't in the list
// and so survive a redraw.
void MinimapController::ClearChartViews() {
    for (auto& ref : _chartViews)
        if (engine::Object* o = ref.Get()) engine::Destroy(o);
    _chartViews.clear();
    _upgradePulse.reset();
    _skillTreePulse.reset();
    _workshopPulse.reset();
}

// The position is worked out once from the current world and chart sizes, so both must be set
// before props are added, and a later size change needs a rebuild. The structures layer must
// exist; BuildProps checks that for its calls.
RectTransform* MinimapController::AddProp(std::string_view name, const engine::ui::SpriteRef& sprite, float x,
                                          float z) {
    RectTransform* rt = CreateMarker(name, _structuresLayer.Get(), sprite, PropPx, Gold);
    rt->SetAnchoredPosition(WorldToChart(x, z));
    _chartViews.emplace_back(&rt->GetObject());
    return rt;
}

// The ring starts inactive, so the first Tick(true) sees a change, activates it and starts its
// time at zero. The returned pulse only refers to the ring, while _chartViews keeps the entry that
// gets it destroyed.
std::unique_ptr<MinimapController::MapPulse> MinimapController::AddPulse(std::string_view name, float x, float z) {
    RectTransform* rt = CreateMarker(name, _structuresLayer.Get(), _pulseRingSprite, PropPx, Gold);
    rt->SetAnchoredPosition(WorldToChart(x, z));
    rt->GetObject().SetActive(false);
    _chartViews.emplace_back(&rt->GetObject());
    return std::make_unique<MapPulse>(rt);
}

// The circle is centred on a bottom corner of the map, so only a quarter of it falls within the
// chart's area. The fill replaces the colour's alpha with ZoneFillAlpha, while the rim keeps the
// alpha it was given.
void MinimapController::AddZone(std::string_view name, float cornerX, engine::Color color, float diameterPx) {
    const engine::Vector2 c = WorldToChart(cornerX, -_curH / 2.0f);
    RectTransform* disc = CreateMarker(name, _zonesLayer.Get(), _discSprite, diameterPx,
                                       {color.r, color.g, color.b, ZoneFillAlpha});
    disc->SetAnchoredPosition(c);
    RectTransform* rim = CreateMarker(std::string(name) + "Rim", _zonesLayer.Get(), _viewRingSprite, diameterPx, color);
    rim->SetAnchoredPosition(c);
    _chartViews.emplace_back(&disc->GetObject());
    _chartViews.emplace_back(&rim->GetObject());
}

// Lock state is read once per build, so bars and locks show the standing at that moment. _exits is
// a member so that its storage can be reused from one build to the next.
void MinimapController::BuildExits(std::int32_t mapId) {
    RectTransform* layer = _exitsLayer.Get();
    if (!layer || !_chartFrame.Get()) return;
    MapExits::Collect(mapId, _exits);
    const float W = _curW, H = _curH;
    for (const MapExit& exit : _exits) {
        const std::int32_t n = exit.NeighborId;
        const bool locked = MapExits::LockOf(n) != ExitLock::None;
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        engine::Vector2 d;
        const bool northSouth = exit.Edge == MapEdge::North || exit.Edge == MapEdge::South;
        if (northSouth) {
            // From and To run along the edge with 0 at the map's centre, and become fractions of
            // the chart. On a map 100 wide, -20 to 20 gives 0.3 to 0.7; on a 216 px chart the bar
            // is centred at x = 108.
            x0 = (exit.From + W / 2.0f) / W;
            x1 = (exit.To + W / 2.0f) / W;
            y0 = y1 = exit.Edge == MapEdge::North ? 1.0f : 0.0f;
            d = exit.Edge == MapEdge::North ? engine::Vector2{0, -1} : engine::Vector2{0, 1};
        } else {
            x0 = x1 = exit.Edge == MapEdge::East ? 1.0f : 0.0f;
            y0 = (exit.From + H / 2.0f) / H;
            y1 = (exit.To + H / 2.0f) / H;
            d = exit.Edge == MapEdge::East ? engine::Vector2{-1, 0} : engine::Vector2{1, 0};
        }
        const engine::Vector2 c{_chartSize.x * (x0 + x1) / 2.0f, _chartSize.y * (y0 + y1) / 2.0f};
        const std::string id = std::to_string(n);
        RectTransform* bar = CreateMarker("Exit_" + id, layer, _squareSprite, ExitPx, locked ? Dim : Gold);
        // d is one pixel inwards, so the 2 px thick bar covers pixels 0 to 2 from the edge instead
        // of lying half outside the chart.
        bar->SetAnchoredPosition(c + d);
        // Taking 4 px off the length leaves 2 px free at each end, so exits that meet on one edge
        // stay visibly apart. A span of 0.4 on a 216 px chart gives 86.4 - 4 = 82.4 px.
        bar->SetSizeDelta(northSouth ? engine::Vector2{std::fabs(x1 - x0) * _chartSize.x - 4.0f, ExitPx}
                                     : engine::Vector2{ExitPx, std::fabs(y1 - y0) * _chartSize.y - 4.0f});
        _chartViews.emplace_back(&bar->GetObject());
        if (locked) {
            RectTransform* lock = CreateMarker("Lock_" + id, layer, _lockSprite, LockPx, Warning);
            // At 8.5 px inwards the 11 px lock covers 3 to 14 px from the edge, one pixel clear of
            // the bar.
            lock->SetAnchoredPosition(c + d * 8.5f);
            _chartViews.emplace_back(&lock->GetObject());
        } else {
            // Only an open exit gets a tutorial anchor. It is a separate 14 px square because the
            // bar is just 2 px thick. Its anchors are set to the bottom-left corner so that the
            // bar's anchored position means the same point.
            engine::Object* anchor = engine::Object::Create("ExitAnchor_" + id, &layer->GetObject());
            auto* rt = anchor->AddComponent<RectTransform>();
            rt->SetAnchors({0, 0}, {0, 0});
            rt->SetSizeDelta({14, 14});
            rt->SetAnchoredPosition(bar->AnchoredPosition());
            Guidance::TutorialAnchor::Ensure(anchor, "minimap.exit." + id, true);
            _chartViews.emplace_back(anchor);
        }
    }
}

void MinimapController::BuildZones(std::int32_t mapId) {
    if (!_zonesLayer.Get()) return;
    const std::int32_t marker = IslandBattleZone::MarkerMapId();
    if (marker == 0 || marker != mapId) return;
    // Turns 40 world units into pixels by the horizontal scale: 216 / 100 * 40 = 86.4 px on a map
    // 100 wide. The test avoids a division by zero.
    const float diameter = _curW > 0.0f ? _chartSize.x / _curW * 40.0f : 0.0f;
    // Side 0 puts the own zone at the right corner (+W/2) and the enemy's at the left; any other
    // side swaps them.
    const float s = IslandBattleZone::MarkerSide() != 0 ? -1.0f : 1.0f;
    AddZone("ZoneOwn", _curW * s / 2.0f, IslandBattleZone::OwnBorderColor, diameter);
    AddZone("ZoneEnemy", -_curW * s / 2.0f, IslandBattleZone::EnemyBorderColor, diameter);
}

// A pulse is created only along with its station, so on a map without that station its pointer
// stays null. Station positions and the event portal's availability are read at build time, not
// followed afterwards.
void MinimapController::BuildProps() {
    const MapTileLoader* loader = MapTileLoader::Instance();
    if (!_structuresLayer.Get() || !loader) return;
    float x = 0, z = 0;
    if (loader->TryGetPropPosition<GatePortalView>(x, z)) AddProp("Gate", _gateSprite, x, z);
    if (loader->TryGetPropPosition<Interaction::UpgradePlatform>(x, z)) {
        _upgradePulse = AddPulse("UpgradePulse", x, z);
        RectTransform* icon = AddProp("UpgradePlatform", _upgradeSprite, x, z);
        Guidance::TutorialAnchor::Ensure(&icon->GetObject(), "minimap.upgrade_platform", true);
    }
    if (loader->TryGetPropPosition<Interaction::RuneShrine>(x, z)) AddProp("RuneShrine", _runeShrineSprite, x, z);
    if (loader->TryGetPropPosition<Interaction::SkillTreeStation>(x, z)) {
        _skillTreePulse = AddPulse("SkillTreePulse", x, z);
        AddProp("SkillTreeStation", _skillTreeStationSprite, x, z);
    }
    if (loader->TryGetPropPosition<Interaction::WorkshopStation>(x, z)) {
        _workshopPulse = AddPulse("WorkshopPulse", x, z);
        RectTransform* icon = AddProp("WorkshopStation", _workshopStationSprite, x, z);
        Guidance::TutorialAnchor::Ensure(&icon->GetObject(), "minimap.workshop", true);
    }
    if (loader->TryGetPropPosition<Interaction::BankStation>(x, z)) {
        RectTransform* icon = AddProp("BankStation", _bankStationSprite, x, z);
        Guidance::TutorialAnchor::Ensure(&icon->GetObject(), "minimap.bank", true);
    }
    if (Interaction::TimedEventPortalStation::IsAvailable() &&
        loader->TryGetPropPosition<Interaction::TimedEventPortalStation>(x, z))
        AddProp("TimedEventPortal", _gateSprite, x, z);
}

void MinimapController::UpdatePulses() {
    if (_upgradePulse) _upgradePulse->Tick(State::HavenAttention::BonusToClaim());
    if (_skillTreePulse) _skillTreePulse->Tick(State::HavenAttention::SkillPointFree());
    if (_workshopPulse) _workshopPulse->Tick(State::HavenAttention::WorkshopAffordable());
}

// Takes its font from the coordinates text, so the labels match the header. Pivot and position are
// left to LayoutGridLabels. Overflow lets a code wider than the 18 x 12 box still show, and with
// the raycast target off a label doesn't catch presses meant for the chart.
RectTransform* MinimapController::CreateGridLabel(RectTransform& parent, const std::string& text,
                                                  engine::ui::TextAnchor align) {
    engine::Object* o = engine::Object::Create("Grid_" + text, &parent.GetObject());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta(GridLabelSize);
    auto* label = o->AddComponent<engine::ui::Text>();
    if (const engine::ui::Text* header = _coords.Get()) {
        label->SetFontSize(header->FontSize());
        label->SetBaseStyle(header->BaseStyle());
    }
    label->SetColor(Dim);
    label->SetAlignment(align);
    label->SetWrapping(false);
    label->SetOverflow(engine::ui::TextOverflow::Overflow);
    label->SetRaycastTarget(false);
    label->SetText(text);
    return rt;
}

// Appends to the label lists, so a second call would double the labels. If the frame or the
// coordinates text is missing the lists stay empty and LayoutGridLabels does nothing.
void MinimapController::CreateGridLabels() {
    RectTransform* frame = _chartFrame.Get();
    if (!frame || !_coords.Get()) return;
    engine::Object* root = engine::Object::Create("GridLabels", &frame->GetObject());
    auto* rt = root->AddComponent<RectTransform>();
    rt->Stretch();
    // Sibling indices only compare under the same parent, hence the parent test. The labels then
    // come directly after the chart and before the siblings that followed it.
    if (engine::ui::RawImage* chart = _chart.Get(); chart && chart->GetObject().Parent() == &frame->GetObject())
        root->SetSiblingIndex(chart->GetObject().SiblingIndex() + 1);
    for (std::int32_t c : GridColLabels)
        _gridColLabels.emplace_back(CreateGridLabel(*rt, MapGrid::ColCode(c), engine::ui::TextAnchor::UpperCenter));
    for (std::int32_t r : GridRowLabels)
        _gridRowLabels.emplace_back(CreateGridLabel(*rt, MapGrid::RowCode(r), engine::ui::TextAnchor::MiddleLeft));
}

// Depends on _chartSize and must run again when that changes. Label i belongs to entry i of the
// constant arrays, so both lists must keep that order.
void MinimapController::LayoutGridLabels() {
    const float W = _chartSize.x, H = _chartSize.y;
    const float halfW = GridLabelSize.x / 2.0f, halfH = GridLabelSize.y / 2.0f;
    for (std::size_t i = 0; i < _gridColLabels.size() && i < GridColLabels.size(); ++i) {
        RectTransform* rt = _gridColLabels[i].Get();
        if (!rt) continue;
        const float c = static_cast<float>(GridColLabels[i]);
        rt->SetPivot({0.5f, 1.0f});
        // Cells 0 to 50 make 51 per axis, and + 0.5 aims at a cell's middle. At W = 216, column 10
        // lands at 44.5, while column 50 would be at 213.9 and is held at 216 - 9 - 2 = 205 so its
        // box stays inside. The top-centre pivot makes y the label's upper edge.
        rt->SetAnchoredPosition({ClampLow(W * (c + 0.5f) / 51.0f, halfW + GridLabelInset, W - halfW - GridLabelInset),
                                 H - GridLabelInset});
    }
    for (std::size_t i = 0; i < _gridRowLabels.size() && i < GridRowLabels.size(); ++i) {
        RectTransform* rt = _gridRowLabels[i].Get();
        if (!rt) continue;
        const float r = static_cast<float>(GridRowLabels[i]);
        rt->SetPivot({0.0f, 0.5f});
        // Rows count downwards but chart y grows upwards, hence 1 minus the fraction. At H = 216,
        // row 25 lies at 108; row 0 is held at 208 and row 50 at 8.
        rt->SetAnchoredPosition({GridLabelInset, ClampLow(H * (1.0f - (r + 0.5f) / 51.0f), halfH + GridLabelInset,
                                                          H - halfH - GridLabelInset)});
    }
}

}  // namespace QELT::Maps
