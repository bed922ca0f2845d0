/*
 * Builds the sea chart's interface objects in code and wires them into the controllers that run
 * them. The region card and the map overlay are registered as templates under their paths, while
 * the minimap is built straight into the HUD layer. The dependencies run one way: the overlay
 * loads the card template and the minimap loads the overlay template, so registration has to come
 * before either load. The overlay's chart and the minimap's are handed one shared material. Only
 * layout and wiring happen here; live values are left to the controllers.
 */
#include "content/ChartTemplates.h"

#include <string>

#include "content/HudIcons.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "maps/chart/MapChartRegionView.h"
#include "maps/chart/MapOverlayController.h"
#include "maps/chart/MinimapController.h"
#include "ui/UIManager.h"
#include "ui/UiHoverFx.h"
#include "ui/UiParts.h"

namespace QELT::Content {

namespace {

namespace Parts = UI::Parts;
using engine::Color;
using engine::Vector2;
using engine::ui::RectTransform;

// Sea tints the chart image of both the overlay and the minimap, so a change here keeps the two
// alike.
constexpr Color Sea{0.09f, 0.23f, 0.34f, 1.0f};
constexpr Color Backing{0.03f, 0.06f, 0.1f, 0.86f};
constexpr Color CardInk{0.93f, 0.9f, 0.8f, 1.0f};
constexpr Color NameInk{0.75f, 0.8f, 0.85f, 1.0f};
constexpr Color Frame{0.05f, 0.08f, 0.12f, 0.9f};

// Overrides the layout that a Parts helper gave the object, which is why many callers pass zeros
// to the helper first. The size is a delta: with equal anchors it is the plain size, but between
// stretched anchors it is added to the parent's span, so 0 fills the parent and -12 is 12
// narrower. The object must already have a RectTransform.
RectTransform* Place(engine::Object* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 at,
                     Vector2 size) {
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
    return rt;
}

// Hangs a line from the card's top edge at y. Starting 6 in and being 12 narrower than the card
// leaves 6 free on either side, whatever width the card gets. The box is 4 taller than the font
// size, so size 16 gives a height of 20.
engine::ui::Text* CardText(engine::Object* parent, const char* name, float y, float size, Color color,
                           engine::ui::TextAnchor align = engine::ui::TextAnchor::UpperLeft) {
    engine::ui::Text* t = Parts::Caption(parent, name, {0, 0}, {0, 0}, size, align);
    Place(&t->GetObject(), {0, 1}, {1, 1}, {0, 1}, {6, y}, {-12, size + 4});
    t->SetColor(color);
    t->SetRaycastTarget(false);
    return t;
}

// The lines are stacked by fixed offsets: Name runs from -22 to -37, InfoRow from -38 to -52,
// Owner from -54 to -69 and Live from -70 to -85. Making one of them taller means moving those
// below it. The card's own size is not set here, so the children hold on to its edges instead.
void BuildRegionCard(engine::Object& root) {
    root.AddComponent<RectTransform>();
    auto* card = root.AddComponent<Maps::MapChartRegionView>();
    engine::ui::Image* backing = Parts::Picture(&root, "Backing", {0, 0}, {0, 0}, {0.02f, 0.05f, 0.09f, 0.35f});
    Place(&backing->GetObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::ui::Image* icon = Parts::Picture(&root, "Icon", {0, 0}, {18, 18}, Color{1, 1, 1, 1});
    Place(&icon->GetObject(), {1, 1}, {1, 1}, {1, 1}, {-6, -6}, {18, 18});
    card->_icon = icon;
    card->_code = CardText(&root, "Code", -4, 16, CardInk);
    card->_name = CardText(&root, "Name", -22, 11, NameInk);
    // Lock and text share this row, so hiding _infoRow removes both at once.
    engine::Object* row = Parts::Box(&root, "InfoRow", {0, 0}, {0, 0});
    Place(row, {0, 1}, {1, 1}, {0, 1}, {0, -38}, {0, 14});
    engine::ui::Image* lock = Parts::Picture(row, "Lock", {0, 0}, {11, 11}, Color{1, 1, 1, 1}, HudIcon("Lock"));
    Place(&lock->GetObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {6, 0}, {11, 11});
    card->_lockIcon = lock;
    engine::ui::Text* info = Parts::Caption(row, "Info", {0, 0}, {0, 0}, 11);
    // The text starts at 20, clear of the lock, which ends at 6 + 11 = 17. Being 26 narrower than
    // the row, it stops 6 short of the right edge.
    Place(&info->GetObject(), {0, 0}, {1, 1}, {0, 0.5f}, {20, 0}, {-26, 0});
    card->_infoRow = row;
    card->_info = info;
    card->_owner = CardText(&root, "Owner", -54, 11, CardInk);
    card->_live = CardText(&root, "Live", -70, 11, {0.98f, 0.83f, 0.45f, 1});
}

// The controller sits on the root and the visible parts hang under the Overlay child, so
// _overlayRoot can be switched off without switching off the controller.
void BuildOverlay(engine::Object& root) {
    Parts::FillParent(root);
    auto* overlay = root.AddComponent<Maps::MapOverlayController>();
    engine::Object* shown = Parts::Panel(&root, "Overlay");
    overlay->_overlayRoot = shown;
    engine::Object* panel = Parts::Box(shown, "Panel", {0, 0}, {760, 700});
    Parts::Picture(panel, "Backing", {0, 0}, {760, 700}, Backing);
    overlay->_panelCanvasGroup = panel->AddComponent<engine::ui::CanvasGroup>();
    engine::ui::RawImage* chart = Parts::Box(panel, "Chart", {0, 24}, {620, 620})->AddComponent<engine::ui::RawImage>();
    chart->SetColor(Sea);
    chart->SetRaycastTarget(false);
    chart->SetMaterial(SeaChartMaterial());
    overlay->_chart = chart;
    // A separate sibling with the chart's position and size, made after the chart. The rose and
    // the zone labels are its children, so they lie over the chart image and share its rectangle.
    overlay->_chartArea = Parts::Box(panel, "ChartArea", {0, 24}, {620, 620})->GetComponent<RectTransform>();
    engine::ui::Image* rose =
        Parts::Picture(&overlay->_chartArea->GetObject(), "Rose", {0, 0}, {36, 36}, {0.9f, 0.85f, 0.7f, 0.6f},
                       HudIcon("Rose"));
    // Anchoring by fractions puts the rose's centre 6% in from the left and top edges: 0.06 * 620
    // = 37.2 units, which leaves 19.2 beyond its half width of 18.
    Place(&rose->GetObject(), {0.06f, 0.94f}, {0.06f, 0.94f}, {0.5f, 0.5f}, {0, 0}, {36, 36});
    overlay->_rose = rose->GetObject().GetComponent<RectTransform>();
    // Names run from Zone1 to Zone4 while the list is filled from index 0, so Zone1 is
    // _zoneLabels[0]. The labels all start at the same point, without a zone's text or place.
    for (int k = 0; k < 4; ++k) {
        engine::ui::Text* label = Parts::Caption(&overlay->_chartArea->GetObject(), "Zone" + std::to_string(k + 1),
                                                 {0, 0}, {220, 16}, 12, engine::ui::TextAnchor::UpperLeft);
        label->SetColor({0.92f, 0.78f, 0.45f, 0.9f});
        label->SetRaycastTarget(false);
        overlay->_zoneLabels.emplace_back(label);
    }
    // The captions are 130 wide and their x values 140 apart, which leaves 10 between neighbours.
    const auto legend = [&](const char* name, float x) {
        engine::ui::Text* t = Parts::Caption(panel, name, {x, -322}, {130, 18}, 12);
        t->SetColor(NameInk);
        return t;
    };
    overlay->_legendPort = legend("LegendPort", -300);
    overlay->_legendPve = legend("LegendPve", -160);
    overlay->_legendIsland = legend("LegendIsland", -20);
    overlay->_legendLocked = legend("LegendLocked", 120);
    overlay->_legendSoon = legend("LegendSoon", 260);
    // Beside the panel, not under its canvas group, so they stay clickable.
    overlay->_closeButton = Parts::Button(shown, "Close", {350, 320}, {40, 40}, "X");
    overlay->_closeButtonMobile = Parts::Button(shown, "CloseMobile", {0, -296}, {160, 40}, "X");
    // Both close buttons are wired, but the mobile one starts hidden and has to be switched on for
    // its layout.
    overlay->_closeButtonMobile->GetObject().SetActive(false);
    // The card's path has to be registered by the time this builder runs.
    overlay->_regionPrefab = engine::Resources::LoadTemplate(MapRegionCardPath);
    overlay->_iconPort = HudIcon("Anchor");
    overlay->_iconPve = HudIcon("Arrow");
    overlay->_iconIsland = HudIcon("Rose");
}

RectTransform* Layer(engine::Object* chart, const char* name) {
    engine::Object* o = Parts::Panel(chart, name);
    return o->GetComponent<RectTransform>();
}

// The button hangs outside the parent's left edge: its anchor is the parent's top left corner but
// its pivot is its own top right, so -6 leaves a gap of 6. Callers step y by 40, which leaves 4
// between buttons 36 high.
engine::ui::Button* SideButton(engine::Object* parent, const char* name, float y, std::string_view icon) {
    engine::ui::Button* b = Parts::Button(parent, name, {0, 0}, {36, 36});
    Place(&b->GetObject(), {0, 1}, {0, 1}, {1, 1}, {-6, y}, {36, 36});
    auto* glyph = b->GetObject().AddComponent<UI::UiGlyphButton>();
    glyph->button = b;
    glyph->icon = Parts::Picture(&b->GetObject(), "Icon", {0, 0}, {24, 24}, UI::UiGlyphButton::Grey, HudIcon(icon));
    return b;
}

}  // namespace

// The static local is built on the first call and kept from then on, so the shader is registered
// once and callers all share one instance. A property set on that instance is seen by each holder
// of it.
std::shared_ptr<engine::Material> SeaChartMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto shader = engine::Shader::Register("Maps/SeaChart", {{"_Color", engine::ShaderPropertyType::Color, {1, 1, 1, 1}},
                                                                 {"_Margin", engine::ShaderPropertyType::Float, {}},
                                                                 {"_ChartUnits", engine::ShaderPropertyType::Float, {}},
                                                                 {"_RoomCount", engine::ShaderPropertyType::Float, {}},
                                                                 {"_PlayerOn", engine::ShaderPropertyType::Float, {}},
                                                                 {"_Player", engine::ShaderPropertyType::Vector, {}},
                                                                 {"_Rose", engine::ShaderPropertyType::Vector, {}}});
        auto m = std::make_shared<engine::Material>(shader, "MapSeaChart");
        // Only the margin is set here; the other properties keep the defaults declared with the
        // shader.
        m->SetFloat("_Margin", 0.02f);
        return m;
    }();
    return material;
}

// A path that already loads is left alone, so repeated calls change nothing and an earlier
// registration wins. The card goes before the overlay because BuildOverlay loads it.
void RegisterChartTemplates() {
    if (!engine::Resources::LoadTemplate(MapRegionCardPath))
        engine::Resources::RegisterTemplate(std::string(MapRegionCardPath), BuildRegionCard);
    if (!engine::Resources::LoadTemplate(MapOverlayPath))
        engine::Resources::RegisterTemplate(std::string(MapOverlayPath), BuildOverlay);
}

// Returns null before making any object when there is no UIManager or no Hud root. Otherwise the
// object lives in the scene under that root, and the pointer is only for access.
Maps::MinimapController* MakeMinimap() {
    RegisterChartTemplates();
    UI::UIManager* ui = UI::UIManager::Instance();
    engine::Object* parent = ui ? ui->GetLayerSafeRoot(UI::UILayer::Hud) : nullptr;
    if (!parent) return nullptr;
    engine::Object* root = Parts::Box(parent, "Minimap", {0, 0}, {232, 258});
    // The height adds up from below: a margin of 8, 216 of chart, a gap of 4, the header's 26 and
    // 4 above it make 258. The width is 8 + 216 + 8 = 232. A new chart size has to be carried
    // through all of these and the preferred sizes below.
    Place(root, {1, 1}, {1, 1}, {1, 1}, {-16, -68}, {232, 258});
    root->SetActive(false);  // wired before it wakes
    auto* minimap = root->AddComponent<Maps::MinimapController>();
    Parts::Picture(root, "Backing", {0, 0}, {232, 258}, Frame);
    engine::ui::Button* header = Parts::Button(root, "Header", {0, 0}, {216, 26});
    Place(&header->GetObject(), {0, 1}, {0, 1}, {0, 1}, {8, -4}, {216, 26});
    minimap->_headerButton = header;
    minimap->_mapCode = Parts::Caption(&header->GetObject(), "Code", {-80, 0}, {52, 22}, 14);
    minimap->_mapName = Parts::Caption(&header->GetObject(), "Name", {0, 0}, {110, 22}, 12);
    minimap->_coords = Parts::Caption(&header->GetObject(), "Coords", {82, 0}, {52, 22}, 12);
    // The captions lie on the header, so with raycasts off the pointer hits the button's own
    // graphic.
    for (engine::ui::Text* t : {minimap->_mapCode.Get(), minimap->_mapName.Get(), minimap->_coords.Get()})
        t->SetRaycastTarget(false);
    engine::Object* frame = Parts::Box(root, "ChartFrame", {0, 0}, {216, 216});
    Place(frame, {0, 0}, {0, 0}, {0, 0}, {8, 8}, {216, 216});
    // An almost clear picture stretched over the frame gives the pointer something to hit, as the
    // chart image has its raycasts off.
    engine::ui::Image* hit = Parts::Picture(frame, "Hit", {0, 0}, {216, 216}, {0, 0, 0, 0.01f});
    hit->SetRaycastTarget(true);
    Place(&hit->GetObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    minimap->_chartFrame = frame->GetComponent<RectTransform>();
    auto* layout = frame->AddComponent<engine::ui::LayoutElement>();
    layout->SetPreferredWidth(216);
    layout->SetPreferredHeight(216);
    minimap->_chartLayout = layout;
    engine::ui::RawImage* chart = Parts::Panel(frame, "Chart")->AddComponent<engine::ui::RawImage>();
    chart->SetColor(Sea);
    chart->SetRaycastTarget(false);
    chart->SetMaterial(SeaChartMaterial());
    minimap->_chart = chart;
    // Creation order is sibling order, and later siblings draw over earlier ones: zones lie lowest
    // and the local layer on top. Reordering these lines changes which markers cover which.
    minimap->_zonesLayer = Layer(frame, "Zones");
    minimap->_exitsLayer = Layer(frame, "Exits");
    minimap->_structuresLayer = Layer(frame, "Structures");
    minimap->_botsLayer = Layer(frame, "Bots");
    minimap->_playersLayer = Layer(frame, "Players");
    minimap->_ringsLayer = Layer(frame, "Rings");
    minimap->_localLayer = Layer(frame, "Local");
    // Several fields share an icon name: Ring serves the view ring, the pulse ring and the gate,
    // and Rose the bastion and the rune shrine. New art under such a name changes each of them.
    minimap->_arrowSprite = HudIcon("Arrow");
    minimap->_viewRingSprite = HudIcon("Ring");
    minimap->_pulseRingSprite = HudIcon("Ring");
    minimap->_crossSprite = HudIcon("Repair");
    minimap->_lockSprite = HudIcon("Lock");
    minimap->_bastionSprite = HudIcon("Rose");
    minimap->_gateSprite = HudIcon("Ring");
    minimap->_upgradeSprite = HudIcon("Trophy");
    minimap->_runeShrineSprite = HudIcon("Rose");
    minimap->_skillTreeStationSprite = HudIcon("BookDamage");
    minimap->_workshopStationSprite = HudIcon("Settings");
    minimap->_bankStationSprite = HudIcon("Shop");
    minimap->_discSprite = HudIcon("Disc");
    minimap->_mapButton = SideButton(root, "MapButton", -4, "Rose");
    minimap->_missionsButton = SideButton(root, "MissionsButton", -44, "Journal");
    minimap->_calendarButton = SideButton(root, "CalendarButton", -84, "Trophy");
    minimap->_mapOverlayPrefab = engine::Resources::LoadTemplate(MapOverlayPath);
    // Activation comes last, so the controller wakes with the fields above already set.
    root->SetActive(true);
    return minimap;
}

}  // namespace QELT::Content
