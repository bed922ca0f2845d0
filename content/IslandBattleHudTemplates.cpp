/*
 * Builds the island-battle HUD as an object tree and hands the pieces to the controller and the
 * bar views through their fields. Registration stores a builder; when it runs, it adds the
 * controller, gives it a row template, then makes the top bar, the entry panel and the scoreboard.
 * The scoreboard's header is an instance of that row template, so the template has to be set
 * before the board is built. One bar builder serves both the live bar and the scaled-down result
 * bar.
 */
#include "content/IslandBattleHudTemplates.h"

#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "hud/IbTopBarView.h"
#include "hud/IslandBattleHudController.h"
#include "hud/UiHpBarFx.h"
#include "profile/RankingRowViews.h"
#include "ui/RectButtonView.h"
#include "ui/UiHoverFx.h"
#include "ui/UiParts.h"
#include "ui/UiScreenLooks.h"

namespace QELT::Content {
namespace {

namespace Parts = UI::Parts;
using engine::Color;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;
using UI::Ranking::IbResultRowView;

constexpr float BoardWidth = 1040.0f;
constexpr float BoardHeight = 760.0f;
constexpr float RowHeight = 34.0f;
constexpr Color Gold{0.922f, 0.78f, 0.451f, 1.0f};
constexpr Color Rust{0.62f, 0.16f, 0.1f, 1.0f};
// Kept as a share of the bar's width because it is used as an anchor: 130 / 820 is about 0.159.
constexpr float LeadInset = 130.0f / 820.0f;  // the lead bar leaves 130 on each side of the bar

RectTransform* Rect(engine::Object* o) {
    return o->GetComponent<RectTransform>();
}

// Anchors a part to the top of its parent, its y measured down from that edge.
void PinTop(engine::Object* o, float y) {
    RectTransform* rt = Rect(o);
    rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rt->SetPivot({0.5f, 1.0f});
    // Only y is replaced, so a centred part stays centred. Callers pass a negative y to go down:
    // -12 puts the part's top edge 12 units below its parent's.
    rt->SetAnchoredPosition({rt->AnchoredPosition().x, y});
}

// Makes a picture that is drawn by its fill amount along the given method, and starts it full.
Image* Filled(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size, Color color,
              Image::FillMethod method) {
    Image* image = Parts::Picture(parent, name, at, size, color);
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(method);
    image->SetFillAmount(1.0f);
    return image;
}

// The bar's own side sits on the left; the names, scores and the lead bar's
// backing swap sides when the own side is drawn on the right.
void BuildTopBar(Hud::IbTopBarView& bar, engine::Object* o) {
    Parts::Picture(o, "Backing", {0, 0}, {820, 120}, {0.06f, 0.05f, 0.04f, 0.82f});
    bar._ownName = Parts::Caption(o, "OwnName", {-250, 38}, {300, 28}, 20.0f, TextAnchor::MiddleLeft);
    bar._enemyName = Parts::Caption(o, "EnemyName", {250, 38}, {300, 28}, 20.0f, TextAnchor::MiddleRight);
    bar._ownScore = Parts::Caption(o, "OwnScore", {-300, 4}, {200, 36}, 28.0f, TextAnchor::MiddleLeft);
    bar._enemyScore = Parts::Caption(o, "EnemyScore", {300, 4}, {200, 36}, 28.0f, TextAnchor::MiddleRight);
    bar._clock = Parts::Caption(o, "Clock", {0, 20}, {160, 44}, 30.0f, TextAnchor::MiddleCenter);
    // Stretched across the middle of the bar, so that mirroring turns it round
    // and the own share grows from the own side.
    engine::Object* leadBack = &Parts::Picture(o, "LeadBack", {0, -26}, {0, 12}, Rust)->GetObject();
    // The size has a width of 0, so the anchors alone give the width: 820 - 2 * 130 = 560 units.
    Rect(leadBack)->SetAnchors({LeadInset, 0.5f}, {1.0f - LeadInset, 0.5f});
    Image* lead = Parts::Picture(leadBack, "Lead", {0, 0}, {0, 0}, Gold);
    // Anchored to all four sides with no size of its own, the fill covers its backing exactly.
    Rect(&lead->GetObject())->SetAnchors({0, 0}, {1, 1});
    lead->SetType(Image::Type::Filled);
    lead->SetFillMethod(Image::FillMethod::Horizontal);
    // Half full stands for an even contest until the first real share is set.
    lead->SetFillAmount(0.5f);
    bar._lead = lead->GetObject().AddComponent<UI::UiHpBarFx>();
    // Listing the backing is enough: the fill is its child and is shown or hidden with it.
    bar._combatOnly.emplace_back(leadBack);
    bar._hint = Parts::Caption(o, "Hint", {0, -46}, {600, 22}, 15.0f, TextAnchor::MiddleCenter);
    // The clock and the hint are left out of the mirrored parts: both are centred at x 0, so
    // swapping sides would not move them.
    for (engine::ui::Text* text :
         {bar._ownName.Get(), bar._enemyName.Get(), bar._ownScore.Get(), bar._enemyScore.Get()}) {
        bar._sideMirror.emplace_back(Rect(&text->GetObject()));
    }
    bar._sideMirror.emplace_back(Rect(leadBack));
    // The bar's lower edge is at -60. The gauges are 30 high around -86, so they hang below the
    // bar with a gap of 11.
    engine::Object* gauges = Parts::Box(o, "Bastions", {0, -86}, {260, 30});
    bar._bastionsRoot = gauges;
    for (int i = 0; i < 5; ++i) {
        // Five frames 52 apart, centred on the bar: -104, -52, 0, 52 and 104. Each is 40 wide,
        // which leaves gaps of 12.
        const float x = -104.0f + 52.0f * static_cast<float>(i);
        Image* frame = Parts::Picture(gauges, "Frame" + std::to_string(i), {x, 0}, {40, 26}, bar._bastionAlive);
        // The fill is 6 smaller than its frame both ways, so a border of 3 units in the frame's
        // colour stays visible round it.
        Image* fill = Filled(&frame->GetObject(), "Fill", {0, 0}, {34, 20}, {0.55f, 0.85f, 0.45f, 1.0f},
                             Image::FillMethod::Horizontal);
        // Frame and fill are added in the same pass, so one index finds both parts of the same
        // bastion.
        bar._bastionFrames.emplace_back(frame);
        bar._bastionFills.emplace_back(fill);
    }
    // The gauges start hidden; the bar view reaches them through _bastionsRoot.
    gauges->SetActive(false);
}

// One row of the table: rank, the side's stripe, the name, then the numbers.
void BuildRow(engine::Object& root) {
    root.AddComponent<RectTransform>()->SetSizeDelta({BoardWidth - 80.0f, RowHeight});
    auto* element = root.AddComponent<engine::ui::LayoutElement>();
    // The list's layout sizes rows by the preferred height, so it repeats the height set on the
    // rect.
    element->SetPreferredHeight(RowHeight);
    auto* row = root.AddComponent<IbResultRowView>();
    row->_hoverFx = root.AddComponent<UI::UiHoverFx>();
    // The row is 960 wide, so its left edge is at -480. The stripe, rank and name are placed from
    // that edge, while the number columns below are placed from the row's centre.
    const float left = -(BoardWidth - 80.0f) * 0.5f;
    row->_sideStripe = Parts::Picture(&root, "Stripe", {left + 3, 0}, {6, RowHeight - 6}, {1, 1, 1, 1});
    row->_rankLabel = Parts::Caption(&root, "Rank", {left + 40, 0}, {52, RowHeight}, 17.0f, TextAnchor::MiddleCenter);
    row->_nameLabel = Parts::Caption(&root, "Name", {left + 250, 0}, {360, RowHeight}, 17.0f);
    // Each entry ties a label field of the row view to its caption's name and x, so that one loop
    // makes all the number columns alike. A further column needs a field in the view and an entry
    // here.
    const struct {
        engine::Ref<Text> IbResultRowView::*label;
        const char* name;
        float x;
    } columns[] = {{&IbResultRowView::_totalLabel, "Total", 70},
                   {&IbResultRowView::_sinksLabel, "Sinks", 170},
                   {&IbResultRowView::_deathsLabel, "Deaths", 260},
                   {&IbResultRowView::_killsLabel, "Kills", 350},
                   {&IbResultRowView::_bastionsLabel, "Bastions", 440}};
    for (const auto& c : columns) {
        row->*c.label = Parts::Caption(&root, c.name, {c.x, 0}, {90, RowHeight}, 17.0f, TextAnchor::MiddleCenter);
    }
}

// Needs the controller's row template to be set already, and reads its _liveTableTop for where the
// table starts.
void BuildBoard(Hud::IslandBattleHudController& hud, engine::Object& top) {
    engine::Object* board = Parts::Box(&top, "Scoreboard", {0, -20}, {BoardWidth, BoardHeight});
    hud._board = board;
    UI::Looks::Backing(*board, {0, 0}, {BoardWidth, BoardHeight});
    hud._boardTitle =
        Parts::Caption(board, "Title", {0, BoardHeight * 0.5f - 26}, {800, 34}, 26.0f, TextAnchor::MiddleCenter);
    hud._boardSideInfo =
        Parts::Caption(board, "Side", {0, BoardHeight * 0.5f - 51}, {800, 22}, 15.0f, TextAnchor::MiddleCenter);
    engine::ui::Button* close =
        Parts::Button(board, "Close", {BoardWidth * 0.5f - 34, BoardHeight * 0.5f - 30}, {44, 44}, "X");
    hud._boardClose = close;

    // The result bar, outcome and reason fit above the result board's table top.
    engine::Object* resultBar = Parts::Box(board, "ResultBar", {0, BoardHeight * 0.5f - 106}, {820, 120});
    // The whole bar is scaled, to about 590 by 86, so BuildTopBar can keep one set of positions
    // for both bars.
    resultBar->SetLocalScale({0.72f, 0.72f, 1.0f});
    auto* bar = resultBar->AddComponent<Hud::IbTopBarView>();
    BuildTopBar(*bar, resultBar);
    hud._boardBar = bar;
    hud._boardOutcome =
        Parts::Caption(board, "Outcome", {-250, BoardHeight * 0.5f - 160}, {260, 30}, 22.0f, TextAnchor::MiddleRight);
    hud._boardReason =
        Parts::Caption(board, "Reason", {150, BoardHeight * 0.5f - 160}, {520, 26}, 16.0f, TextAnchor::MiddleLeft);
    hud._boardRules =
        Parts::Caption(board, "Rules", {0, BoardHeight * 0.5f - 74}, {940, 22}, 14.0f, TextAnchor::MiddleCenter);

    // The column header and the scroll view hang from the board's top edge:
    // the board moves both down on the result board.
    engine::Object* headerObject = engine::Instantiate(*hud._rowTemplate, board);
    headerObject->SetName("Header");
    PinTop(headerObject, -hud._liveTableTop);
    // The header is a plain row from the same template, so its columns line up with those of the
    // rows under it.
    hud._boardHeader = headerObject->GetComponent<IbResultRowView>();
    engine::Object* scrollObject = Parts::Box(board, "Table", {0, 0}, {BoardWidth - 60.0f, 0});
    RectTransform* scrollRect = Rect(scrollObject);
    scrollRect->SetAnchors({0, 0}, {1, 1});
    scrollRect->SetOffsetMin({30, 70});
    // The list starts below the header's row with a gap of 4. With a _liveTableTop of 100, the
    // header takes 100 to 134 and the list begins at 138. The 70 kept free at the bottom clears
    // the legend, whose top edge is 59 above the board's lower edge.
    scrollRect->SetOffsetMax({-30, -(hud._liveTableTop + RowHeight + 4)});
    engine::Object* content = Parts::VerticalScrollList(*scrollObject, 2.0f);
    // Looked up on the box after VerticalScrollList has run, since that call is what turns the
    // plain box into a scroll view.
    hud._boardScroll = scrollObject->GetComponent<engine::ui::ScrollRect>();
    hud._rowsRoot = Rect(content);
    hud._boardLegend =
        Parts::Caption(board, "Legend", {0, -BoardHeight * 0.5f + 48}, {960, 22}, 14.0f, TextAnchor::MiddleCenter);
    hud._boardMessage = Parts::Caption(board, "Message", {0, 0}, {800, 40}, 22.0f, TextAnchor::MiddleCenter);
    hud._boardTimer =
        Parts::Caption(board, "Timer", {0, -BoardHeight * 0.5f + 22}, {800, 24}, 15.0f, TextAnchor::MiddleCenter);
}

void BuildEntryPanel(Hud::IslandBattleHudController& hud, engine::Object& top) {
    engine::Object* panel = Parts::Box(&top, "EntryPanel", {0, 0}, {380, 200});
    RectTransform* rt = Rect(panel);
    rt->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    // Anchor and pivot both sit at the middle of the right edge, so the panel keeps its gap of 24
    // to that edge at any screen width, and 140 raises it above the middle.
    rt->SetPivot({1.0f, 0.5f});
    rt->SetAnchoredPosition({-24, 140});
    hud._entry = panel;
    // Under the texts and the buttons, so that they keep their clicks.
    // Clear: the panel's backing shows through it.
    engine::Object* overObject = Parts::Box(panel, "PanelButton", {0, 0}, {380, 200});
    auto* overImage = overObject->AddComponent<Image>();
    overImage->SetColor({0, 0, 0, 0});
    auto* over = overObject->AddComponent<engine::ui::Button>();
    over->SetTargetGraphic(overImage);
    hud._entryPanelButton = over;
    UI::Looks::Backing(*panel, {0, 0}, {380, 200});
    hud._entryTitle = Parts::Caption(panel, "Title", {0, 74}, {340, 30}, 20.0f, TextAnchor::MiddleCenter);
    hud._entryInfo = Parts::Caption(panel, "Info", {0, 38}, {340, 40}, 15.0f, TextAnchor::MiddleCenter);
    // The info box is 40 high for text of size 15, which leaves room for a second line.
    hud._entryInfo->SetWrapping(true);
    hud._entryTimer = Parts::Caption(panel, "Timer", {0, 6}, {340, 24}, 15.0f, TextAnchor::MiddleCenter);
    // Main spans -170 to 30 and Cancel 50 to 170: a gap of 20 between them, and 20 to the panel's
    // edge on either side.
    hud._entryButton = Parts::ButtonView(panel, "Main", {-70, -56}, {200, 52});
    hud._entryCancel = Parts::ButtonView(panel, "Cancel", {110, -56}, {120, 52});
}

void BuildHud(engine::Object& top) {
    Parts::FillParent(top);
    auto* hud = top.AddComponent<Hud::IslandBattleHudController>();
    auto row = std::make_shared<engine::Template>();
    // The row's path is derived from the HUD's own. The row is not registered under it; the
    // controller gets the template directly.
    row->path = std::string(Hud::IslandBattleHudController::TemplatePath) + "#Row";
    row->name = "Row";
    row->builder = BuildRow;
    hud->_rowTemplate = row;

    engine::Object* barObject = Parts::Box(&top, "TopBar", {0, 0}, {820, 120});
    PinTop(barObject, -12);
    auto* bar = barObject->AddComponent<Hud::IbTopBarView>();
    BuildTopBar(*bar, barObject);
    hud->_topBar = bar;
    BuildEntryPanel(*hud, top);
    BuildBoard(*hud, top);
}

}  // namespace

void RegisterIslandBattleHudTemplates() {
    // A template already found under the path is kept, so a repeated call changes nothing.
    if (engine::Resources::LoadTemplate(Hud::IslandBattleHudController::TemplatePath)) return;
    engine::Resources::RegisterTemplate(std::string(Hud::IslandBattleHudController::TemplatePath), BuildHud);
}

}  // namespace QELT::Content
