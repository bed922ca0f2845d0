/*
 * Builds the bounty-raid HUD, the grand-battle HUD and the faction-island window in code and
 * registers each one that is absent. All three share BuildBoard, a template that fills fields of
 * the same names on whichever view type it is given. The HUDs also get a side panel, while the
 * island window gets an upgrade icon instead. Each builder must set the view's row template before
 * it calls BuildBoard, because the board's column header is made from it.
 */
#include "content/EventHudTemplates.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/MaskPictures.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "hud/EventHudControllers.h"
#include "hud/FactionIslandWindowController.h"
#include "profile/RankingRowViews.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiHoverFx.h"
#include "ui/UiParts.h"
#include "ui/UiScreenLooks.h"

namespace QELT::Content {
namespace {

namespace Parts = UI::Parts;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using UI::Ranking::RankingRowView;

constexpr float BoardWidth = 760.0f;
constexpr float BoardHeight = 620.0f;
// 700 units, which leaves 30 on each side of the board. The table's offsets in BuildBoard use the
// same 30 and must change with it.
constexpr float RowWidth = BoardWidth - 60.0f;
constexpr float RowHeight = 34.0f;

RectTransform* Rect(engine::Object* o) {
    return o->GetComponent<RectTransform>();
}

// One ranked row: place, name, score and an action button at the right.
void BuildRow(engine::Object& o) {
    o.AddComponent<RectTransform>()->SetSizeDelta({RowWidth, RowHeight});
    // Repeats the row's height for the layout of the scroll list, which works from preferred
    // sizes.
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(RowHeight);
    o.AddComponent<Image>()->SetColor({1, 1, 1, 0.04f});
    auto* row = o.AddComponent<RankingRowView>();
    row->_hoverFx = o.AddComponent<UI::UiHoverFx>();
    // Offsets run from the row's centre, so the left edge is -350 and the rank sits at -310. On
    // the right, the score ends at 200 + 90 = 290 and the action button starts at 324 - 22 = 302.
    const float left = -RowWidth / 2;
    row->_rankLabel = Parts::Caption(&o, "Rank", {left + 40, 0}, {60, RowHeight}, 16, TextAnchor::MiddleCenter);
    row->_rankIcon = Parts::Picture(&o, "RankIcon", {left + 86, 0}, {24, 24}, {1, 1, 1, 1});
    row->_nameLabel = Parts::Caption(&o, "Name", {-60, 0}, {400, RowHeight}, 16);
    row->_scoreLabel = Parts::Caption(&o, "Score", {RowWidth / 2 - 150, 0}, {180, RowHeight}, 16,
                                      TextAnchor::MiddleRight);
    engine::ui::Button* action = Parts::Button(&o, "Action", {RowWidth / 2 - 26, 0}, {44, 30});
    Parts::Picture(&action->GetObject(), "Icon", {0, 0}, {22, 22}, {1, 1, 1, 1});
    row->_profileButton = action;
}

// Makes a template that is not registered with the resources; the view that receives it keeps it
// alive through the shared pointer. The path is the owner's path with "#Row" added, which tells
// the views' row templates apart.
std::shared_ptr<engine::Template> RowTemplate(std::string_view owner) {
    auto row = std::make_shared<engine::Template>();
    row->path = std::string(owner) + "#Row";
    row->name = "Row";
    row->builder = BuildRow;
    return row;
}

// The card of the live board: title, subtitle and three tiles.
UI::UiHeroCardView* LiveCard(engine::Object* parent) {
    // Centred 20 above the middle of the live section, the card reaches from 105 down to -65. That
    // leaves room for the hint, which BuildBoard places at -92.
    engine::Object* o = Parts::Box(parent, "Card", {0, 20}, {RowWidth, 170});
    auto* card = o->AddComponent<UI::UiHeroCardView>();
    card->_background = Parts::Picture(o, "Background", {0, 0}, {RowWidth, 170}, {1, 1, 1, 0.06f});
    card->_accentBar = Parts::Picture(o, "Accent", {-RowWidth / 2 + 4, 0}, {8, 170}, {1, 1, 1, 1});
    card->_title = Parts::Caption(o, "Title", {0, 60}, {RowWidth - 40, 32}, 24, TextAnchor::MiddleCenter);
    card->_subtitle = Parts::Caption(o, "Subtitle", {0, 28}, {RowWidth - 40, 24}, 15, TextAnchor::MiddleCenter);
    card->_subtitle->SetWrapping(true);
    for (int i = 0; i < 3; ++i) {
        // The centres fall at -210, 0 and 210. Tiles 190 wide leave a gap of 20 between them.
        engine::Object* t =
            Parts::Box(o, "Tile" + std::to_string(i), {-210.0f + 210.0f * static_cast<float>(i), -40}, {190, 64});
        t->AddComponent<Image>()->SetColor({1, 1, 1, 0.05f});
        auto* tile = t->AddComponent<UI::UiStatTileView>();
        tile->_label = Parts::Caption(t, "Label", {0, 16}, {180, 22}, 14, TextAnchor::MiddleCenter);
        tile->_value = Parts::Caption(t, "Value", {0, -12}, {180, 30}, 22, TextAnchor::MiddleCenter);
        // Appended from left to right, so the index in the list is also the tile's place on the
        // card.
        card->_tiles.push_back(tile);
    }
    return card;
}

// The board every event view shares: title, map, close button, the live
// section, the table with its column header, the summary and the timer.
template <class T>
void BuildBoard(T& view, engine::Object& top) {
    engine::Object* board = Parts::Box(&top, "Board", {0, 0}, {BoardWidth, BoardHeight});
    view._board = board;
    UI::Looks::Backing(*board, {0, 0}, {BoardWidth, BoardHeight});
    // Every part hangs from the board's top or bottom edge: the live board is shorter.
    const auto pin = [](engine::Object* o, float y, bool top) {
        // Keeps the x the part was created with and replaces its y, which is why the parts below
        // are created with y 0. With top set, -28 means 28 below the top edge, and the part
        // follows that edge when the board's height changes.
        RectTransform* rt = Rect(o);
        const float edge = top ? 1.0f : 0.0f;
        rt->SetAnchors({0.5f, edge}, {0.5f, edge});
        rt->SetAnchoredPosition({rt->AnchoredPosition().x, y});
    };
    view._boardTitle = Parts::Caption(board, "Title", {0, 0}, {BoardWidth - 120, 32}, 24, TextAnchor::MiddleCenter);
    pin(&view._boardTitle->GetObject(), -28, true);
    view._boardInfo = Parts::Caption(board, "Info", {0, 0}, {BoardWidth - 120, 22}, 15, TextAnchor::MiddleCenter);
    pin(&view._boardInfo->GetObject(), -54, true);
    engine::ui::Button* close = Parts::Button(board, "Close", {BoardWidth / 2 - 32, 0}, {44, 44}, "X");
    pin(&close->GetObject(), -30, true);
    view._boardClose = close;

    engine::Object* live = Parts::Box(board, "Live", {0, 0}, {RowWidth, 230});
    // The section covers 75 to 305 below the top edge, the same area as the header and the start
    // of the table. Both are left active here, so which one shows is up to the view.
    pin(live, -190, true);
    view._live = live;
    // Decided at compile time for each view type: one without a _liveCard field gets an empty live
    // section, and one that declares it must declare _liveHint too.
    if constexpr (requires { view._liveCard; }) {
        view._liveCard = LiveCard(live);
        view._liveHint = Parts::Caption(live, "Hint", {0, -92}, {RowWidth, 24}, 14, TextAnchor::MiddleCenter);
    }

    // The header is an ordinary row, so its columns line up with those of the table. It hangs from
    // the board and not from the scrolled content, so it stays in place and is not among the
    // children of _rowsRoot. The row template must not be null here.
    engine::Object* header = engine::Instantiate(*view._rowTemplate, board);
    header->SetName("Header");
    pin(header, -90, true);
    view._resultHeader = header->GetComponent<RankingRowView>();
    engine::Object* scroll = Parts::Box(board, "Table", {0, 0}, {RowWidth, 0});
    RectTransform* scrollRect = Rect(scroll);
    // Stretched to the board, so the offsets decide the size and the one given to Box no longer
    // counts. The header's centre is 90 below the top and half its height is 17; with a gap of 4
    // the table starts at 111. On a board 620 high that leaves 620 - 111 - 90 = 419 units.
    scrollRect->SetAnchors({0, 0}, {1, 1});
    scrollRect->SetOffsetMin({30, 90});
    scrollRect->SetOffsetMax({-30, -(90 + RowHeight / 2 + 4)});
    engine::Object* content = Parts::VerticalScrollList(*scroll, 2.0f);
    view._resultScroll = scroll->GetComponent<engine::ui::ScrollRect>();
    view._rowsRoot = Rect(content);
    view._resultSummary = Parts::Caption(board, "Summary", {0, 0}, {BoardWidth - 60, 44}, 16, TextAnchor::MiddleCenter);
    view._resultSummary->SetWrapping(true);
    // The summary takes 36 to 80 above the bottom edge and the timer 11 to 33, so both stay below
    // the table, which ends at 90.
    pin(&view._resultSummary->GetObject(), 58, false);
    view._boardTimer = Parts::Caption(board, "Timer", {0, 0}, {BoardWidth - 60, 22}, 15, TextAnchor::MiddleCenter);
    pin(&view._boardTimer->GetObject(), 22, false);
}

// The panel at the right edge: title, status, timer and the results button,
// over a clear button that toggles the board in the results phase.
void BuildPanel(Hud::EventHudBase& hud, engine::Object& top) {
    engine::Object* panel = Parts::Box(&top, "Panel", {0, 0}, {340, 150});
    RectTransform* rt = Rect(panel);
    rt->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    // With the pivot on the right edge, the -24 below is the gap to the edge of the screen
    // whatever the panel's width.
    rt->SetPivot({1.0f, 0.5f});
    rt->SetAnchoredPosition({-24, -40});
    hud._panel = panel;
    engine::Object* overObject = Parts::Box(panel, "PanelButton", {0, 0}, {340, 150});
    auto* overImage = overObject->AddComponent<Image>();
    // Fully transparent: the image is there to give the button a target graphic, not to be seen.
    overImage->SetColor({0, 0, 0, 0});
    auto* over = overObject->AddComponent<engine::ui::Button>();
    over->SetTargetGraphic(overImage);
    hud._panelButton = over;
    UI::Looks::Backing(*panel, {0, 0}, {340, 150});
    hud._panelTitle = Parts::Caption(panel, "Title", {0, 50}, {310, 28}, 19, TextAnchor::MiddleCenter);
    hud._panelInfo = Parts::Caption(panel, "Info", {0, 20}, {310, 24}, 15, TextAnchor::MiddleCenter);
    hud._panelTimer = Parts::Caption(panel, "Timer", {0, -6}, {310, 22}, 15, TextAnchor::MiddleCenter);
    // Created after the clear button, so it lies above it and receives its own presses.
    hud._resultsButton = Parts::ButtonView(panel, "Results", {0, -46}, {200, 44});
}

// Works for a controller that derives from EventHudBase and has the fields BuildBoard fills. The
// board is built after the panel and so draws over it where they overlap.
template <class T>
void BuildHud(engine::Object& top) {
    Parts::FillParent(top);
    auto* hud = top.AddComponent<T>();
    hud->_rowTemplate = RowTemplate(T::TemplatePath);
    BuildPanel(*hud, top);
    BuildBoard(*hud, top);
}

// An upward chevron, as coverage: the upgrade button's icon.
engine::ui::SpriteRef UpgradeIcon() {
    constexpr int Size = 20;
    constexpr const char* Name = "FactionIslandUpgrade";
    // The pixels are computed once per name; later calls find the registered picture and just make
    // a sprite for it.
    if (!engine::MaskPictures::Find(Name)) {
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(Size * Size));
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                // u is the distance from the vertical middle line, near 0 at the centre and near 1
                // at the sides. The upper edge of the shape falls as u grows, and the band below
                // it is 0.4 high. In column 10, u is 0.05 and the edge 0.95, so rows 1 to 8 are
                // filled; in column 0 the edge is 0.05 and just the bottom row is.
                const float u = std::abs((static_cast<float>(x) + 0.5f) / Size * 2 - 1);
                const float v = (static_cast<float>(Size - 1 - y) + 0.5f) / Size;  // 0 at the bottom
                const float edge = 1 - u;
                coverage[static_cast<std::size_t>(y * Size + x)] = v <= edge && v >= edge - 0.4f ? 255 : 0;
            }
        }
        engine::MaskPictures::Register(Name, Size, Size, std::move(coverage));
    }
    return engine::ui::MakeSprite(Name, {Size, Size});
}

void BuildIslandWindow(engine::Object& top) {
    Parts::FillParent(top);
    auto* window = top.AddComponent<Hud::FactionIslandWindowController>();
    window->_rowTemplate = RowTemplate(Hud::FactionIslandWindowController::TemplatePath);
    // This window does not use BuildPanel. Its _panel is a small box to which nothing is added
    // here, so the field still points to an object.
    window->_panel = Parts::Box(&top, "Panel", {0, 0}, {10, 10});
    window->_upgradeIcon = UpgradeIcon();
    BuildBoard(*window, top);
}

}  // namespace

void RegisterEventHudTemplates() {
    if (!engine::Resources::LoadTemplate(Hud::FactionIslandWindowController::TemplatePath))
        engine::Resources::RegisterTemplate(std::string(Hud::FactionIslandWindowController::TemplatePath),
                                            BuildIslandWindow);
    if (!engine::Resources::LoadTemplate(Hud::BountyRaidHudController::TemplatePath))
        engine::Resources::RegisterTemplate(std::string(Hud::BountyRaidHudController::TemplatePath),
                                            BuildHud<Hud::BountyRaidHudController>);
    if (!engine::Resources::LoadTemplate(Hud::GrandBattleHudController::TemplatePath))
        engine::Resources::RegisterTemplate(std::string(Hud::GrandBattleHudController::TemplatePath),
                                            BuildHud<Hud::GrandBattleHudController>);
}

}  // namespace QELT::Content
