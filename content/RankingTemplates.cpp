/*
 * Builds the rankings window and its rows as object trees and registers each builder under a
 * template path. The window builder instantiates the player, history and result row templates for
 * its fixed header rows, so those must be registered by the time it runs. BuildWindow adds the
 * controller first and passes it to the page builders, which write the parts they make into its
 * fields; the tab number is the shared index for contents, pages and list roots. Positions count
 * from the centre of the parent, so half a width marks an edge.
 */
#include "content/RankingTemplates.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/WindowParts.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/MaskPictures.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/IbHistoryViews.h"
#include "profile/RankingMenuController.h"
#include "profile/RankingRowViews.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHoverFx.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/UiParts.h"
#include "ui/UiTextStyle.h"
#include "ui/WindowFrameView.h"

namespace QELT::Content {

namespace {

using engine::Vector2;
using UI::Ranking::RankingMenuController;
namespace Parts = UI::Parts;
using Parts::ButtonView;
using Parts::Caption;
using Parts::Picture;
using Anchor = engine::ui::TextAnchor;

constexpr Vector2 WindowSize{1120, 700};
constexpr Vector2 PageSize{860, 600};
// The ranking and history rows derive their column offsets from this width, with the edges at -410
// and 410. ResultColumns holds plain numbers instead, so a new width means changing those by hand.
constexpr float RowWidth = 820;
constexpr float RowHeight = 36;
constexpr engine::Color Gold{0.929f, 0.82f, 0.549f, 1};

// Hands the text back so that the call can wrap an expression. Each call adds another style
// component, so call it once per text.
engine::ui::Text* Muted(engine::ui::Text* text) {
    text->GetObject().AddComponent<UI::UiTextStyle>()->SetTone(UI::UiTextTone::Muted);
    return text;
}

// A triangle pointing down or up, as coverage.
engine::ui::SpriteRef Arrow(const std::string& name, bool down) {
    constexpr int Size = 20;
    // The name is the key: once a picture is registered under it, later calls reuse that one and
    // the value of down no longer matters. Each direction therefore needs its own name.
    if (!engine::MaskPictures::Find(name)) {
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(Size * Size));
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                // Samples at pixel centres. For down, v grows with y, so row 0 is the wide base;
                // otherwise the rows are flipped and the last one is the base.
                const float v = (static_cast<float>(down ? y : Size - 1 - y) + 0.5f) / Size;  // 0 at the base
                const float u = std::abs((static_cast<float>(x) + 0.5f) / Size * 2 - 1);
                // u is the distance from the middle column, 0 to 1, and the covered half width
                // shrinks as v grows. For down, row 0 has v = 0.025 and covers all 20 pixels (the
                // largest u is 0.95), row 10 has v = 0.525 and covers 10, and row 19 covers none
                // because the smallest u, 0.05, exceeds 0.025.
                coverage[static_cast<std::size_t>(y * Size + x)] = u <= 1 - v ? 255 : 0;
            }
        }
        engine::MaskPictures::Register(name, Size, Size, std::move(coverage));
    }
    return engine::ui::MakeSprite(name, {Size, Size});
}

// A row's background, the hover look, and its size in a list.
void RowBase(engine::Object& o, UI::Ranking::RankingRowView* ranking) {
    // The size delta serves rows placed by hand in a box, such as the column headers; the
    // preferred height below tells a list's layout the same height.
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({RowWidth, RowHeight});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(RowHeight);
    o.AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.04f});
    // The hover field belongs to the concrete view type, so the history and result builders pass
    // null here and add the effect themselves.
    if (ranking) ranking->_hoverFx = o.AddComponent<UI::UiHoverFx>();
}

// Serves both the player and the guild template. The view goes on first because RowBase stores the
// hover effect in it.
void BuildRankingRow(engine::Object& o) {
    auto* row = o.AddComponent<UI::Ranking::RankingRowView>();
    RowBase(o, row);
    const float left = -RowWidth / 2;
    // A caption is placed by its centre, so the offset is the left edge, a margin of 10 and half
    // the width of 84: -410 + 10 + 42 = -358, which spans -400 to -316.
    row->_rankLabel = Caption(&o, "Rank", {left + 10 + 42, 0}, {84, 32}, 16, Anchor::MiddleLeft);
    row->_rankIcon = Picture(&o, "RankIcon", {left + 112, 0}, {26, 26}, {1, 1, 1, 1});
    row->_nameLabel = Caption(&o, "Name", {-40, 0}, {440, 32}, 16, Anchor::MiddleLeft);
    row->_scoreLabel = Caption(&o, "Score", {RowWidth / 2 - 150, 0}, {180, 32}, 16, Anchor::MiddleRight);
    row->_profileButton = Parts::Button(&o, "Action", {RowWidth / 2 - 26, 0}, {44, 30}, "›");
}

// Each centre is written as the column's left offset plus half its width, with 10 units between
// columns: the date spans -400 to -250, the map -240 to -100, the sides -90 to 190 and the last
// caption 200 to 350. The button starts at 362.
void BuildHistoryRow(engine::Object& o) {
    auto* row = o.AddComponent<UI::Ranking::IbHistoryRowView>();
    RowBase(o, nullptr);
    row->_hoverFx = o.AddComponent<UI::UiHoverFx>();
    const float left = -RowWidth / 2;
    row->_dateLabel = Caption(&o, "Date", {left + 10 + 75, 0}, {150, 32}, 15, Anchor::MiddleLeft);
    row->_mapLabel = Caption(&o, "Map", {left + 170 + 70, 0}, {140, 32}, 15, Anchor::MiddleLeft);
    row->_scoreLabel = Caption(&o, "Sides", {left + 320 + 140, 0}, {280, 32}, 15, Anchor::MiddleLeft);
    row->_mineLabel = Caption(&o, "Mine", {left + 610 + 75, 0}, {150, 32}, 15, Anchor::MiddleLeft);
    row->_openButton = Parts::Button(&o, "Open", {RowWidth / 2 - 26, 0}, {44, 30}, "›");
}

// Rank, name, total, sinks, deaths, kills, bastions: the x of each column's centre and its width.
struct ResultColumn {
    const char* name;
    float x, width;
};
// The order must match the texts array in BuildResultRow, which pairs the two by index.
constexpr ResultColumn ResultColumns[] = {{"Rank", -370, 60},   {"Name", -180, 300}, {"Total", 40, 100},
                                          {"Sinks", 140, 90},   {"Deaths", 230, 90}, {"Kills", 320, 90},
                                          {"Bastions", 400, 70}};

void BuildResultRow(engine::Object& o) {
    auto* row = o.AddComponent<UI::Ranking::IbResultRowView>();
    RowBase(o, nullptr);
    row->_hoverFx = o.AddComponent<UI::UiHoverFx>();
    // Six units wide and centred 3 in from the edge, so it covers -410 to -404 and stays clear of
    // the rank column, which starts at -400.
    row->_sideStripe = Picture(&o, "Side", {-RowWidth / 2 + 3, 0}, {6, RowHeight}, {1, 1, 1, 1});
    engine::Ref<engine::ui::Text>* texts[] = {&row->_rankLabel,  &row->_nameLabel,   &row->_totalLabel,
                                              &row->_sinksLabel, &row->_deathsLabel, &row->_killsLabel,
                                              &row->_bastionsLabel};
    // The count is written out, so a new column needs an entry in ResultColumns, one in texts and
    // a new limit here. Index 1 is the name, the one column aligned left.
    for (int i = 0; i < 7; ++i) {
        const ResultColumn& c = ResultColumns[i];
        *texts[i] = Caption(&o, c.name, {c.x, 0}, {c.width, 32}, 15, i == 1 ? Anchor::MiddleLeft : Anchor::MiddleCenter);
    }
    row->_profileButton = Parts::Button(&o, "Profile", {RowWidth / 2 + 22, 0}, {36, 30}, "›");
}

// --- the window ------------------------------------------------------------------------------

// The page of one tab: header, pinned row, column header, placeholder and the list.
UI::Ranking::RankingPageView* BuildPage(RankingMenuController& w, int tab, engine::Object* page) {
    auto* view = page->AddComponent<UI::Ranking::RankingPageView>();
    view->_header = WindowParts::PageHeader(page, "Header", {0, 270}, PageSize.x);
    // Puts a player row inside a holder box and returns both. The holder is what gets shown or
    // hidden, while the view is what gets filled. The template is dereferenced without a test, so
    // it has to be registered already.
    const auto fixedRow = [page](const std::string& name, float y) {
        engine::Object* holder = Parts::Box(page, name, {0, y}, {RowWidth, RowHeight});
        engine::Object* o = engine::Instantiate(*engine::Resources::LoadTemplate(RankingPlayerRowPath), holder);
        o->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0, 0});
        return std::pair{holder, o->GetComponent<UI::Ranking::RankingRowView>()};
    };
    auto [pinnedRoot, pinned] = fixedRow("Pinned", 222);
    // The pinned row starts hidden through its holder. Its band at y = 222 is also where the
    // search row or the my-battles action bar and note go.
    pinnedRoot->SetActive(false);
    view->_pinnedRoot = pinnedRoot;
    view->_pinned = pinned;
    auto [headerRoot, header] = fixedRow("ColumnHeader", 182);
    view->_columnHeaderRoot = headerRoot;
    view->_columnHeader = header;
    view->_empty = WindowParts::EmptyState(page, "Empty", {0, 40}, {RowWidth, 50}, 18);
    // The box spans y from -287 to 163, just under the column header, whose lower edge is at 182 -
    // 18 = 164. Moving or enlarging either one needs the other checked.
    engine::Object* list = Parts::VerticalScrollList(*Parts::Box(page, "List", {0, -62}, {RowWidth + 20, 450}), 4.0f);
    w._tabListRoots[static_cast<std::size_t>(tab)] = list;
    w._pages[static_cast<std::size_t>(tab)] = view;
    return view;
}

// Runs after BuildPage on the same page and fills the band of the pinned row. The field spans -400
// to 180 and the button 200 to 400, which leaves 20 units between them.
void BuildSearch(RankingMenuController& w, engine::Object* page) {
    engine::Object* o = Parts::Box(page, "SearchRow", {0, 222}, {RowWidth, 40});
    auto* row = o->AddComponent<UI::UiInputRowView>();
    engine::ui::InputField* input = Parts::Input(o, "Field", {-110, 0}, {RowWidth - 240, 38});
    input->GetObject().AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.08f});
    row->_input = input;
    row->_placeholder = input->PlaceholderText();
    row->_button = ButtonView(o, "Button", {RowWidth / 2 - 110, 0}, {200, 38});
    w._searchRow = row;
}

void BuildMyBattles(RankingMenuController& w, engine::Object* page) {
    RankingMenuController::BattlePage& b = w._battle;
    // The list's column captions and the scoreboard's, in the place of the ranked pages' header row.
    engine::Object* historyRow = Parts::Box(page, "HistoryHeader", {0, 182}, {RowWidth, RowHeight});
    // The caption row is an instance of the same template as the list's rows, so captions and
    // values share their column positions.
    engine::Object* history = engine::Instantiate(*engine::Resources::LoadTemplate(RankingHistoryRowPath), historyRow);
    history->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0, 0});
    b.historyHeaderRow = historyRow;
    b.historyHeader = history->GetComponent<UI::Ranking::IbHistoryRowView>();
    // Sits at the same place as the history header. The two take turns, so this one is hidden at
    // the end and the history captions are what a new page shows.
    engine::Object* resultRow = Parts::Box(page, "ResultHeader", {0, 182}, {RowWidth, RowHeight});
    engine::Object* result = engine::Instantiate(*engine::Resources::LoadTemplate(RankingResultRowPath), resultRow);
    result->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0, 0});
    b.resultHeaderRow = resultRow;
    auto* resultView = result->GetComponent<UI::Ranking::IbResultRowView>();
    b.resultHeader = resultView;
    // The sortable captions: total, sinks, deaths, kills, bastions, each with its arrow.
    auto* sort = result->AddComponent<UI::Ranking::IbResultSortHeaderView>();
    const engine::Ref<engine::ui::Text>* labels[] = {&resultView->_totalLabel, &resultView->_sinksLabel,
                                                     &resultView->_deathsLabel, &resultView->_killsLabel,
                                                     &resultView->_bastionsLabel};
    // The index is the sort column's number in the header view, so labels, _labels and _arrows
    // share one order. The array has five entries, and ColumnCount must not exceed that.
    for (int i = 0; i < UI::Ranking::IbResultSortHeaderView::ColumnCount; ++i) {
        engine::ui::Text* label = labels[i]->Get();
        Muted(label);
        sort->_labels[static_cast<std::size_t>(i)] = label;
        // The arrow is a child of its label, so it moves and hides with it. It starts hidden, and
        // the view receives both pictures below.
        engine::ui::Image* arrow = Picture(&label->GetObject(), "Arrow", {0, 0}, {10, 10}, Gold);
        arrow->GetObject().SetActive(false);
        sort->_arrows[static_cast<std::size_t>(i)] = arrow;
    }
    sort->_arrowDown = Arrow("Ranking/ArrowDown", true);
    sort->_arrowUp = Arrow("Ranking/ArrowUp", false);
    b.sortHeader = sort;
    resultRow->SetActive(false);

    // The bar spans -410 to -250 and the note -230 to 410, so both fit side by side in the band
    // above the captions. Both start hidden.
    engine::Object* bar = Parts::Box(page, "ActionBar", {-RowWidth / 2 + 80, 222}, {160, 38});
    UI::RectButtonView* back = ButtonView(bar, "Back", {0, 0}, {160, 38});
    b.actionBar = bar;
    b.backButton = back->Button();
    bar->SetActive(false);
    engine::Object* note = Parts::Box(page, "Note", {90, 222}, {RowWidth - 180, 38});
    b.note = note;
    b.noteText = Caption(note, "Text", {0, 0}, {RowWidth - 190, 34}, 16, Anchor::MiddleRight);
    note->SetActive(false);
}

void BuildWindow(engine::Object& root) {
    Parts::FillParent(root);
    auto* w = root.AddComponent<RankingMenuController>();
    const WindowParts::FramedWindow framed = WindowParts::MakeFramedWindow(root, WindowSize);
    w->_root = framed.shown;
    w->_frame = framed.frame;
    engine::Object* window = framed.window;

    // The tab strip: the players' boards, the guilds' and the island battles'.
    using Tab = RankingMenuController::Tab;
    const float barX = -WindowSize.x / 2 + 115;
    float y = WindowSize.y / 2 - 88;
    // This helper and tabButton capture y by reference and move it down after each part, so the
    // order of the calls below is the order on screen. The first title sits at 262, the first tab
    // at 234 and the next at 202.
    const auto section = [&](const std::string& name) {
        engine::ui::Text* text = Caption(window, name, {barX, y}, {200, 24}, 15, Anchor::MiddleLeft);
        text->SetColor(Gold);
        y -= 28;
        return text;
    };
    const auto tabButton = [&](const std::string& name) {
        UI::RectButtonView* tab = ButtonView(window, name, {barX, y}, {200, 30});
        engine::ui::Image* marker = Picture(&tab->GetObject(), "Selected", {-96, 0}, {6, 26}, Gold);
        marker->GetObject().SetActive(false);
        // The controller's tab buttons carry their gold marker as the selected background, hidden
        // until a tab is selected.
        tab->selectedBg = &marker->GetObject();
        y -= 32;
        return tab;
    };
    w->_sectionHeaderPlayers = section("SectionPlayers");
    w->_playersSeasonLpTab = tabButton("PlayersSeasonLpTab");
    w->_playersSeasonPrevLpTab = tabButton("PlayersSeasonPrevLpTab");
    w->_playersTab = tabButton("PlayersLpTab");
    w->_playersBpTab = tabButton("PlayersBpTab");
    w->_playersRankTab = tabButton("PlayersRankTab");
    w->_playersIbPlayedTab = tabButton("PlayersIbPlayedTab");
    w->_playersIbWonTab = tabButton("PlayersIbWonTab");
    w->_playersRaidTop3Tab = tabButton("PlayersRaidTop3Tab");
    w->_playersSearchTab = tabButton("PlayersSearchTab");
    y -= 4;
    w->_sectionHeaderGuilds = section("SectionGuilds");
    w->_guildsTab = tabButton("GuildsLpTab");
    w->_guildsBpTab = tabButton("GuildsBpTab");
    y -= 4;
    w->_sectionHeaderIb = section("SectionIb");
    for (int i = 0; i < RankingMenuController::IbTabCount; ++i)
        w->_ibTabs[static_cast<std::size_t>(i)] = tabButton("IbTab" + std::to_string(i));
    w->_myBattlesTab = tabButton("MyBattlesTab");

    // The centre comes to x = 560 - 430 - 20 = 110, so a page covers -320 to 540. The tab buttons
    // end at -345, which leaves 25 units between strip and page.
    const Vector2 pageAt{WindowSize.x / 2 - PageSize.x / 2 - 20, -20};
    for (int tab = 0; tab < RankingMenuController::TabCount; ++tab) {
        // These two numbers get no page, so their slots in _tabContents, _pages and _tabListRoots
        // are left unset here. Code that walks those arrays has to allow for the gaps.
        if (tab == 7 || tab == 17) continue;
        engine::Object* page = Parts::Box(window, "Tab" + std::to_string(tab) + "Content", pageAt, PageSize);
        page->SetActive(false);
        w->_tabContents[static_cast<std::size_t>(tab)] = page;
        BuildPage(*w, tab, page);
        if (tab == Tab::PlayersSearch) BuildSearch(*w, page);
        if (tab == Tab::MyBattles) BuildMyBattles(*w, page);
    }
    // The my-battles page has its own captions instead of the ranked header row.
    if (auto* page = w->_pages[Tab::MyBattles].Get()) {
        // Hide the row before dropping the reference, since this field is the handle used to reach
        // the holder. Left visible, it would lie under the history and result captions, which
        // share its y of 182.
        page->_columnHeaderRoot->SetActive(false);
        page->_columnHeaderRoot = nullptr;
    }
    w->_playerRowTemplate = engine::Resources::LoadTemplate(RankingPlayerRowPath);
    w->_guildRowTemplate = engine::Resources::LoadTemplate(RankingGuildRowPath);
    w->_historyRowTemplate = engine::Resources::LoadTemplate(RankingHistoryRowPath);
    w->_resultRowTemplate = engine::Resources::LoadTemplate(RankingResultRowPath);
}

}  // namespace

// Each path is tested first, so a repeated call changes nothing and a template already registered
// under a path is kept. The rows go in ahead of the window, whose builder needs them.
void RegisterRankingTemplates() {
    if (!engine::Resources::LoadTemplate(RankingPlayerRowPath))
        engine::Resources::RegisterTemplate(std::string(RankingPlayerRowPath), BuildRankingRow);
    if (!engine::Resources::LoadTemplate(RankingGuildRowPath))
        engine::Resources::RegisterTemplate(std::string(RankingGuildRowPath), BuildRankingRow);
    if (!engine::Resources::LoadTemplate(RankingHistoryRowPath))
        engine::Resources::RegisterTemplate(std::string(RankingHistoryRowPath), BuildHistoryRow);
    if (!engine::Resources::LoadTemplate(RankingResultRowPath))
        engine::Resources::RegisterTemplate(std::string(RankingResultRowPath), BuildResultRow);
    if (!engine::Resources::LoadTemplate(RankingWindowPath))
        engine::Resources::RegisterTemplate(std::string(RankingWindowPath), BuildWindow);
}

}  // namespace QELT::Content
