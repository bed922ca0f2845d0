/*
 * Builds the profile window, its ten pages, its row and tile templates and the two tier icon sets.
 * RegisterProfileTemplates puts them into the resources under their paths, with the window last
 * because its builder loads the smaller templates. BuildWindow makes the frame, the tab bar and
 * the hidden pages, then one builder per page fills in the controls and stores them in the fields
 * of the ProfileMenuController, or of a view on the page itself for the rank and bandera pages.
 * MakeProfileWindow shows the registered window and passes it the design lists. Positions are
 * offsets from the parent's centre.
 */
#include "content/ProfileTemplates.h"

#include <memory>
#include <string>

#include "content/ShipParts.h"
#include "content/WindowParts.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "profile/ProfileBanderaPageView.h"
#include "profile/ProfileMenuController.h"
#include "profile/ProfileRankPageView.h"
#include "profile/ProfileViews.h"
#include "profile/RankEmblems.h"
#include "ui/RectButtonView.h"
#include "ui/UIManager.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/UiParts.h"
#include "ui/UiTextStyle.h"
#include "ui/WindowFrameView.h"

namespace QELT::Content {

namespace {

using engine::Vector2;
using UI::ProfileMenuController;
using Tab = ProfileMenuController::Tab;
namespace Parts = UI::Parts;

constexpr Vector2 WindowSize{1120, 700};
constexpr Vector2 PageSize{860, 600};
// The two columns of the standing pages.
constexpr float ColumnWidth = 410;
// With columns 410 wide, the left one covers x -420 to -10 and the right one 10 to 420. That
// leaves 20 units between them and 10 to each edge of the 860-unit page.
constexpr float LeftColumnX = -215;
constexpr float RightColumnX = 215;

using Parts::ButtonView;
using Parts::Caption;
using Parts::Picture;

UI::UiHeaderView* Header(engine::Object* parent, const std::string& name, Vector2 at, float width = PageSize.x) {
    return WindowParts::PageHeader(parent, name, at, width);
}

UI::UiEmptyStateView* Empty(engine::Object* parent, const std::string& name, Vector2 at) {
    return WindowParts::EmptyState(parent, name, at, {PageSize.x - 40, 60}, 18);
}

// A label on the left and a right-aligned value, split by labelShare. The fixed 20 units are 5 at
// each end and 10 between the texts. At the default width of 800 and a share of 0.5 both texts get
// 390: the label covers -395 to -5 and the value 5 to 395.
UI::UiKeyValueRowView* Row(engine::Object* parent, const std::string& name, Vector2 at, float width = PageSize.x - 60,
                           float height = 34, int fontSize = 17, float labelShare = 0.5f) {
    engine::Object* o = Parts::Box(parent, name, at, {width, height});
    o->AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.04f});
    auto* row = o->AddComponent<UI::UiKeyValueRowView>();
    const float label = (width - 20) * labelShare;
    const float value = width - 20 - label;
    const float left = -width / 2 + 5;
    row->_label = Caption(o, "Label", {left + label / 2, 0}, {label, height - 4}, fontSize);
    row->_value = Caption(o, "Value", {left + label + 10 + value / 2, 0}, {value, height - 4}, fontSize,
                          engine::ui::TextAnchor::MiddleRight);
    return row;
}

// An empty box with a grid on it: children added later are arranged by the grid in cells of the
// given size, whatever size they bring along.
engine::Object* Container(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size, Vector2 cell) {
    engine::Object* o = Parts::Box(parent, name, at, size);
    auto* grid = o->AddComponent<engine::ui::GridLayoutGroup>();
    grid->SetCellSize(cell);
    grid->SetSpacing({10, 10});
    return o;
}

// --- pages ------------------------------------------------------------------------------------

// The card at the top of a page: icon, title, subtitle, accent bar and three stat tiles.
UI::UiHeroCardView* HeroCard(engine::Object* page, Vector2 at, float height) {
    // The height must be above 60, since the icon's side is the height less 60: 110 on the info
    // page's card of 170, 80 on the cards of 140.
    engine::Object* card = Parts::Box(page, "Hero", at, {PageSize.x - 40, height});
    auto* hero = card->AddComponent<UI::UiHeroCardView>();
    const float top = height / 2;
    const float icon = height - 60;
    hero->_background = Picture(card, "Background", {0, 0}, {PageSize.x - 40, height}, {1, 1, 1, 0.06f});
    // The centre lies half the bar's width inside the card's left edge, -410 + 4 = -406, so the
    // 8-unit bar sits flush with that edge.
    hero->_accentBar = Picture(card, "Accent", {-(PageSize.x - 40) / 2 + 4, 0}, {8, height}, {1, 1, 1, 1});
    hero->_icon = Picture(card, "Icon", {-330, top - 65}, {icon, icon}, {1, 1, 1, 1});
    // Title and subtitle are measured down from the card's top edge and the tiles up from its
    // bottom edge, so a change of height moves the two groups apart or together.
    hero->_title = Caption(card, "Title", {40, top - 30}, {600, 36}, 28);
    hero->_subtitle = Caption(card, "Subtitle", {40, top - 65}, {600, 26}, 16);
    // The tile centres fall at x -140, 40 and 220, leaving 10 units between tiles of 170. They
    // enter _tiles from left to right, so the index there is the place on the card.
    for (int i = 0; i < 3; ++i) {
        engine::Object* t = Parts::Box(card, "Tile" + std::to_string(i),
                                       {-140.0f + 180.0f * static_cast<float>(i), -top + 40}, {170, 60});
        t->AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.05f});
        auto* tile = t->AddComponent<UI::UiStatTileView>();
        tile->_label = Caption(t, "Label", {0, 14}, {160, 22}, 14, engine::ui::TextAnchor::MiddleCenter);
        tile->_value = Caption(t, "Value", {0, -12}, {160, 28}, 20, engine::ui::TextAnchor::MiddleCenter);
        hero->_tiles.push_back(tile);
    }
    return hero;
}

// Fills the info page. Its controls belong to the window's controller, so they go straight into
// the controller's fields.
void BuildInfo(ProfileMenuController& w, engine::Object* page) {
    w._infoPageHeader = Header(page, "Header", {0, 270});
    w._infoHero = HeroCard(page, {0, 150}, 170);
    // Lies in the middle of the page, over the area of the details header, not in a space of its
    // own.
    w._infoError = Empty(page, "LoadFailed", {0, 0});
    w._detailsHeader = Header(page, "Details", {0, 30});
    const float top = -20;
    // The rows are 34 high and 40 apart, so 6 units stay free between them; the fifth is centred
    // at -180.
    w._rowFaction = Row(page, "RowFaction", {0, top});
    w._rowGuild = Row(page, "RowGuild", {0, top - 40});
    w._rowRegistered = Row(page, "RowRegistered", {0, top - 80});
    w._rowBandera = Row(page, "RowBandera", {0, top - 120});
    w._rowRank = Row(page, "RowRank", {0, top - 160});
    // Placed outside the row, to its left: the row begins at -400, and the gem, centred at -418,
    // covers -430 to -406 and so starts at the page's own left edge. As a child of the row it
    // moves and hides with it. The rank icon below follows the same sums.
    w._rowFactionGem = Picture(&w._rowFaction->GetObject(), "Gem", {-(PageSize.x - 60) / 2 - 18, 0}, {24, 24}, {1, 1, 1, 1});
    w._rowRankIcon = Picture(&w._rowRank->GetObject(), "RankIcon", {-(PageSize.x - 60) / 2 - 18, 0}, {24, 24}, {1, 1, 1, 1});
    engine::ui::Button* guild = Parts::Button(&w._rowGuild->GetObject(), "GuildButton", {(PageSize.x - 60) / 2 + 40, 0},
                                              {60, 30}, "›");
    w._rowGuildButton = guild;
    // The gem picture above is made without a sprite. The three it may show are handed over here,
    // at the picture's size of 24 units.
    w._gemSapphire = engine::ui::MakeSprite("Profile/GemSapphire", {24, 24});
    w._gemEmerald = engine::ui::MakeSprite("Profile/GemEmerald", {24, 24});
    w._gemRuby = engine::ui::MakeSprite("Profile/GemRuby", {24, 24});
}

void BuildStats(ProfileMenuController& w, engine::Object* page) {
    w._statsPageHeader = Header(page, "Header", {0, 270});
    // Addresses of the controller's fields, so that one loop can fill them. This list and the
    // names below are matched by index and must keep the same order and length as the loop's count
    // of 8.
    engine::Ref<UI::UiKeyValueRowView>* rows[] = {&w._rowHp,    &w._rowDamage, &w._rowDamagePve, &w._rowCrit,
                                                  &w._rowCritPve, &w._rowReload, &w._rowRange,     &w._rowSpeed};
    const char* names[] = {"RowHp", "RowDamage", "RowDamagePve", "RowCrit", "RowCritPve", "RowReload", "RowRange",
                           "RowSpeed"};
    // Row i is centred at 210 - 44 * i: the first at 210, the last at 210 - 308 = -98.
    for (int i = 0; i < 8; ++i) *rows[i] = Row(page, names[i], {0, 210.0f - 44.0f * static_cast<float>(i)});
}

// Shared by the four design pages; each call fills the DesignTab record of its own kind, so a
// change here shows on all of them.
void BuildDesignTab(ProfileMenuController::DesignTab& tab, engine::Object* page) {
    tab.pageHeader = Header(page, "Header", {0, 270});
    // The 820 units of width have room for five 150-unit cells with their gaps (5 * 150 + 4 * 10 =
    // 790). The box ends at y -190, 40 units above the action bar.
    tab.slotsRoot = Container(page, "Slots", {0, 20}, {PageSize.x - 40, 420}, {150, 150});
    tab.empty = Empty(page, "Empty", {0, 40});
    engine::Object* bar = Parts::Box(page, "ActionBar", {0, -260}, {PageSize.x, 60});
    // Centred at 430 - 120 = 310, the button covers 210 to 410 and stays 20 units from the page's
    // right edge.
    tab.selectButton = ButtonView(bar, "Select", {PageSize.x / 2 - 120, 0}, {200, 44});
}

void BuildItems(ProfileMenuController& w, engine::Object* page) {
    w._itemsPageHeader = Header(page, "Header", {0, 270});
    engine::Object* list = Parts::Box(page, "List", {0, -20}, {PageSize.x - 40, 500});
    auto* column = list->AddComponent<engine::ui::VerticalLayoutGroup>();
    column->SetSpacing(6);
    // The column sets the width of the rows but not their height, so each row keeps the height its
    // template gives it.
    column->SetChildControlSize(true, false);
    column->SetChildForceExpand(true, false);
    w._itemsListRoot = list;
    // The page starts with an empty list; the controller gets the template and the root to put
    // rows under.
    w._itemRowTemplate = engine::Resources::LoadTemplate(ProfileItemRowPath);
}

void BuildEmotes(ProfileMenuController& w, engine::Object* page) {
    w._emotesPageHeader = Header(page, "Header", {0, 270});
    // The wheel covers x -410 to 10 and the list of owned emotes 40 to 420, so the two halves stay
    // 30 units apart.
    engine::Object* wheel = Parts::Box(page, "Wheel", {-200, 10}, {420, 420});
    wheel->AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.03f});
    w._emoteWheelRoot = wheel->GetComponent<engine::ui::RectTransform>();
    // The separators sit beside the slots, not among them: the wheel's children are rebuilt on every render.
    engine::Object* bars = Parts::Box(page, "Separators", {-200, 10}, {420, 420});
    for (int i = 0; i < 4; ++i) {
        // All four bars start on top of each other at the centre, unturned. Their rects are handed
        // to the controller in creation order.
        engine::ui::Image* bar = Picture(bars, "Separator" + std::to_string(i), {0, 0}, {60, 2}, {0.92f, 0.78f, 0.45f, 0.5f});
        w._emoteWheelSeparators.push_back(bar->GetObject().GetComponent<engine::ui::RectTransform>());
    }
    w._emotePopMaterial = std::make_shared<engine::Material>(nullptr, "ProfileEmotePop");
    w._emoteOwnedHeader = Header(page, "OwnedHeader", {230, 200}, 380);
    // A row of the grid has room for three 110-unit tiles: 3 * 110 + 2 * 10 = 350 of the 380
    // units.
    w._emoteOwnedRoot = Container(page, "Owned", {230, 0}, {380, 340}, {110, 110});
    w._emoteEmpty = Empty(page, "Empty", {230, 40});
    // Save covers x 240 to 420 and ClearSlot 40 to 220, so together they line up with both edges
    // of the owned list above, 20 units apart.
    w._emoteSaveButton = ButtonView(page, "Save", {330, -260}, {180, 44});
    w._emoteClearButton = ButtonView(page, "ClearSlot", {130, -260}, {180, 44});
}

// A block of a standing page: a box whose children sit relative to its centre.
engine::Object* Block(engine::Object* page, const std::string& name, Vector2 at, Vector2 size) {
    return Parts::Box(page, name, at, size);
}

// A column of ladder rows, topmost first.
engine::Object* LadderList(engine::Object* block, Vector2 at, Vector2 size) {
    engine::Object* list = Parts::Box(block, "Ladder", at, size);
    auto* column = list->AddComponent<engine::ui::VerticalLayoutGroup>();
    // One unit between rows sets how many fit: 16 rank rows of 19 units take 16 * 19 + 15 = 319 of
    // their 320, and five bandera rows of 21 take 5 * 21 + 4 = 109 of their 110. A larger spacing
    // or row height needs taller lists.
    column->SetSpacing(1);
    column->SetChildControlSize(true, false);
    column->SetChildForceExpand(true, false);
    return list;
}

// A small muted line as wide as a column. Both callers place it at y -283, where its 26 units end
// at -296, just inside the page's lower edge at -300.
engine::ui::Text* Note(engine::Object* page, Vector2 at) {
    engine::ui::Text* note = Caption(page, "Note", at, {ColumnWidth, 26}, 13);
    note->GetObject().AddComponent<UI::UiTextStyle>()->SetTone(UI::UiTextTone::Muted);
    return note;
}

// Takes no window controller: the view is added to the page itself and holds all of the page's
// controls.
void BuildRank(engine::Object* page) {
    auto* view = page->AddComponent<UI::Rank::ProfileRankPageView>();
    view->_header = Header(page, "Header", {0, 270});
    view->_hero = HeroCard(page, {0, 170}, 140);
    view->_empty = Empty(page, "Empty", {0, 0});
    // Covers y -100 to 80. The ladder block on the right has the same upper edge, 20 units below
    // the hero card's end at 100.
    engine::Object* points = Block(page, "PointsBlock", {LeftColumnX, -10}, {ColumnWidth, 180});
    view->_pointsHeader = Header(points, "Header", {0, 75}, ColumnWidth);
    // Part i is centred at 45 - 26 * i. Five parts end at y -71, just above the total row, which
    // starts at -73; a sixth would land at -85, exactly on the total. A larger ComponentCount
    // therefore needs a new layout.
    for (int i = 0; i < UI::Rank::ProfileRankPageView::ComponentCount; ++i)
        view->_componentRows[static_cast<std::size_t>(i)] =
            Row(points, "Part" + std::to_string(i), {0, 45.0f - 26.0f * static_cast<float>(i)}, ColumnWidth, 24, 14);
    view->_totalRow = Row(points, "Total", {0, -85}, ColumnWidth, 24, 15);
    // The points go into a different list from the thresholds and the ladder, so the view can
    // handle them apart. A new block has to be added to one of the lists, or the view will not
    // know it.
    view->_rankedBlocks.push_back(points);
    engine::Object* thresholds = Block(page, "ThresholdsBlock", {LeftColumnX, -200}, {ColumnWidth, 130});
    view->_thresholdsHeader = Header(thresholds, "Header", {0, 50}, ColumnWidth);
    view->_nextRow = Row(thresholds, "Next", {0, 20}, ColumnWidth, 26, 14);
    view->_currentRow = Row(thresholds, "Current", {0, -8}, ColumnWidth, 26, 14);
    view->_recomputeRow = Row(thresholds, "Recompute", {0, -36}, ColumnWidth, 26, 14);
    view->_dayBlocks.push_back(thresholds);
    engine::Object* ladder = Block(page, "LadderBlock", {RightColumnX, -95}, {ColumnWidth, 350});
    view->_ladderHeader = Header(ladder, "Header", {0, 160}, ColumnWidth);
    view->_ladderRoot = LadderList(ladder, {0, -15}, {ColumnWidth, 320});
    view->_ladderRowTemplate = engine::Resources::LoadTemplate(RankLadderRowPath);
    view->_dayBlocks.push_back(ladder);
    view->_note = Note(page, {LeftColumnX, -283});
}

// Builds the skill section in the right column below the ladder. It covers y -285 to -95, while
// the ladder block ends at -70.
void BuildBanderaPvpSection(engine::Object* page) {
    engine::Object* section = Parts::Box(page, "PvpSection", {RightColumnX, -190}, {ColumnWidth, 190});
    auto* view = section->AddComponent<UI::Bandera::BanderaPvpSkillSectionView>();
    engine::Object* content = Parts::Box(section, "Content", {0, 0}, {ColumnWidth, 190});
    content->AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.04f});
    // The view sits on the outer box and everything visible on this inner one, so the content can
    // be hidden without putting the view's own object to sleep.
    view->_content = content;
    view->_header = Header(content, "Header", {0, 75}, ColumnWidth);
    view->_description = Caption(content, "Description", {0, 38}, {ColumnWidth - 20, 40}, 14);
    // The status text needs more room than its label, hence the share of 0.2: of the 390 units
    // less 20, the label gets 74 and the value 296.
    view->_statusRow = Row(content, "Status", {0, 0}, ColumnWidth - 20, 28, 15, 0.2f);
    view->_activateButton = ButtonView(content, "Activate", {0, -55}, {220, 42});
}

// Like the rank page, this one carries its own view. All three blocks go into the day list, while
// the skill section is built last with a separate view that this one holds no reference to.
void BuildBandera(engine::Object* page) {
    auto* view = page->AddComponent<UI::Bandera::ProfileBanderaPageView>();
    view->_header = Header(page, "Header", {0, 270});
    view->_hero = HeroCard(page, {0, 170}, 140);
    view->_empty = Empty(page, "Empty", {0, 0});
    // The live block and the ladder block are both centred at y 0 and 140 high, so the two columns
    // start level at 70.
    engine::Object* live = Block(page, "LiveBlock", {LeftColumnX, 0}, {ColumnWidth, 140});
    view->_liveHeader = Header(live, "Header", {0, 55}, ColumnWidth);
    view->_liveKdaRow = Row(live, "Kda", {0, 25}, ColumnWidth, 26, 14);
    view->_liveSinksRow = Row(live, "Sinks", {0, -3}, ColumnWidth, 26, 14);
    view->_liveDeathsRow = Row(live, "Deaths", {0, -31}, ColumnWidth, 26, 14);
    view->_dayBlocks.push_back(live);
    engine::Object* thresholds = Block(page, "ThresholdsBlock", {LeftColumnX, -170}, {ColumnWidth, 130});
    view->_thresholdsHeader = Header(thresholds, "Header", {0, 50}, ColumnWidth);
    view->_nextRow = Row(thresholds, "Next", {0, 20}, ColumnWidth, 26, 14);
    view->_currentRow = Row(thresholds, "Current", {0, -8}, ColumnWidth, 26, 14);
    view->_recomputeRow = Row(thresholds, "Recompute", {0, -36}, ColumnWidth, 26, 14);
    view->_dayBlocks.push_back(thresholds);
    engine::Object* ladder = Block(page, "LadderBlock", {RightColumnX, 0}, {ColumnWidth, 140});
    view->_ladderHeader = Header(ladder, "Header", {0, 55}, ColumnWidth);
    view->_ladderRoot = LadderList(ladder, {0, -15}, {ColumnWidth, 110});
    view->_ladderRowTemplate = engine::Resources::LoadTemplate(BanderaLadderRowPath);
    view->_dayBlocks.push_back(ladder);
    view->_note = Note(page, {LeftColumnX, -283});
    BuildBanderaPvpSection(page);
}

// One ladder row: icon, name, threshold and count, and the own tier's marker behind them.
template <class Row>
void BuildLadderRow(engine::Object& o, float height, engine::Ref<engine::ui::Image> Row::*icon) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({ColumnWidth, height});
    // States the height for layouts that ask for a preferred one. LadderList does not control
    // heights and goes by the size delta above, so both carry the same value.
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(height);
    o.AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.03f});
    auto* row = o.AddComponent<Row>();
    engine::ui::Image* own = Picture(&o, "Own", {0, 0}, {ColumnWidth, height}, {0.929f, 0.82f, 0.549f, 0.22f});
    // Off in the template, so a new row is unmarked until its view turns the marker on.
    own->GetObject().SetActive(false);
    row->_ownHighlight = &own->GetObject();
    // The two row types call this field _icon and _flag, so the caller passes a pointer to the
    // member. The icon is centred 14 units from the left edge, at -191, and stays clear of the
    // name at -180 for rows up to 24 units high.
    row->*icon = Picture(&o, "Icon", {-ColumnWidth / 2 + 14, 0}, {height - 2, height - 2}, {1, 1, 1, 1});
    const auto styled = [&o, height](const std::string& name, Vector2 at, float width, engine::ui::TextAnchor anchor) {
        engine::ui::Text* text = Caption(&o, name, at, {width, height}, 13, anchor);
        text->GetObject().AddComponent<UI::UiTextStyle>()->SetRole(UI::UiTextRole::Small);
        return text;
    };
    // The texts share the 410-unit row in fixed columns: name -180 to -44, threshold -40 to 124,
    // count 128 to 200. Each gap is 4 units, so widening one text means moving its neighbours.
    row->_name = styled("Name", {-112, 0}, 136, engine::ui::TextAnchor::MiddleLeft);
    row->_threshold = styled("Threshold", {42, 0}, 164, engine::ui::TextAnchor::MiddleLeft);
    row->_count = Caption(&o, "Count", {164, 0}, {72, height}, 13, engine::ui::TextAnchor::MiddleRight);
}

void BuildRankLadderRow(engine::Object& o) {
    // Template code gives both ladders the same row, differing in height, row type and the field
    // that receives the icon.
    BuildLadderRow(o, 19, &UI::Rank::RankLadderRowView::_icon);
}

void BuildBanderaLadderRow(engine::Object& o) {
    BuildLadderRow(o, 21, &UI::Bandera::BanderaLadderRowView::_flag);
}

// Builds the whole window under the root. The order matters: the frame gives the parent for tabs
// and pages, and the pages must be in _contents before the page builders look them up.
void BuildWindow(engine::Object& root) {
    Parts::FillParent(root);
    auto* w = root.AddComponent<ProfileMenuController>();
    const WindowParts::FramedWindow framed = WindowParts::MakeFramedWindow(root, WindowSize);
    w->_root = framed.shown;
    w->_backdropButton = framed.backdrop;
    engine::Object* window = framed.window;
    w->_frame = framed.frame;

    // The tab bar: the player's tabs, then the looks.
    const float barX = -WindowSize.x / 2 + 115;
    // A running position for the tab bar: each header or tab is centred at y, then y moves down.
    // It starts at 260, puts the first tab at 220 and the last of the ten at -240, well above the
    // window's lower edge at -350.
    float y = WindowSize.y / 2 - 90;
    w->_playerGroupHeader = Header(window, "PlayerGroup", {barX, y}, 200);
    y -= 40;
    // The order from top to bottom, which is independent of the Tab values. tabNames is matched to
    // it by index, so both must be changed together, along with the loop's count of 10.
    const Tab order[] = {Tab::Info, Tab::Stats, Tab::Items, Tab::Emotes, Tab::Rank, Tab::Bandera,
                         Tab::Design, Tab::Speed, Tab::Projectile, Tab::Teleport};
    const char* tabNames[] = {"InfoTab", "StatsTab", "ItemsTab", "EmotesTab", "RankTab", "BanderaTab",
                              "DesignTab", "SpeedTab", "ProjectileTab", "TeleportTab"};
    for (int i = 0; i < 10; ++i) {
        // The second heading goes in just before the Design tab, so that tab has to stay first in
        // its group. After six tabs y is -56, the heading lands at -62 and the Design tab at -102.
        if (order[i] == Tab::Design) {
            y -= 6;
            w->_looksGroupHeader = Header(window, "LooksGroup", {barX, y}, 200);
            y -= 40;
        }
        UI::RectButtonView* tab = ButtonView(window, tabNames[i], {barX, y}, {200, 40});
        // The selected tab's marker: a bar at its left edge.
        engine::ui::Image* marker = Picture(&tab->GetObject(), "Selected", {-96, 0}, {6, 34}, {0.929f, 0.82f, 0.549f, 1});
        // Hidden in the template, and handed to the tab as selectedBg so that it can be shown with
        // the selection.
        marker->GetObject().SetActive(false);
        tab->selectedBg = &marker->GetObject();
        // Stored by Tab value and not by loop index, so a reordered bar still finds the right
        // button.
        w->_tabs[static_cast<std::size_t>(order[i])] = tab;
        y -= 46;
    }

    // The page's centre is at x 560 - 430 - 20 = 110. It covers -320 to 540, leaving 20 units to
    // the window's right edge and 25 to the tabs, which end at -345.
    const Vector2 pageAt{WindowSize.x / 2 - PageSize.x / 2 - 20, -20};
    // Indexed by Tab value, unlike tabNames, and needs at least TabCount entries. The builders
    // below find a page by its Tab, so these strings decide what the objects are called and not
    // what they hold.
    const char* pageNames[] = {"InfoContent",  "StatsContent",      "DesignContent",   "ItemsContent",
                               "SpeedContent", "ProjectileContent", "TeleportContent", "EmotesContent",
                               "RankContent",  "BanderaContent"};
    for (int i = 0; i < ProfileMenuController::TabCount; ++i) {
        engine::Object* page = Parts::Box(window, pageNames[i], pageAt, PageSize);
        // All pages start hidden, so the window opens with none showing until one is chosen.
        page->SetActive(false);
        w->_contents[static_cast<std::size_t>(i)] = page;
    }
    // Reads the pages back from _contents, so it can only be used once the loop above has filled
    // them.
    auto page = [w](Tab tab) { return w->_contents[static_cast<std::size_t>(tab)].Get(); };
    BuildInfo(*w, page(Tab::Info));
    BuildStats(*w, page(Tab::Stats));
    // The Design tab shows the Ship kind; the other three design tabs bear the name of their kind.
    BuildDesignTab(w->Kind(ProfileMenuController::DesignKind::Ship), page(Tab::Design));
    BuildDesignTab(w->Kind(ProfileMenuController::DesignKind::Speed), page(Tab::Speed));
    BuildDesignTab(w->Kind(ProfileMenuController::DesignKind::Projectile), page(Tab::Projectile));
    BuildDesignTab(w->Kind(ProfileMenuController::DesignKind::Teleport), page(Tab::Teleport));
    BuildItems(*w, page(Tab::Items));
    BuildEmotes(*w, page(Tab::Emotes));
    BuildRank(page(Tab::Rank));
    BuildBandera(page(Tab::Bandera));
    // One slot template is handed over for the controller as a whole, not one for each design
    // kind.
    w->_designSlotTemplate = engine::Resources::LoadTemplate(ProfileDesignSlotPath);
}

void BuildDesignSlot(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({150, 150});
    auto* tile = o.AddComponent<UI::ProfileDesignSlotView>();
    auto* image = o.AddComponent<engine::ui::Image>();
    image->SetColor({1, 1, 1, 0.06f});
    auto* button = o.AddComponent<engine::ui::Button>();
    // The tile's background serves as the button's graphic, so the button's state shows on the
    // tile itself.
    button->SetTargetGraphic(image);
    tile->_button = button;
    // The parts follow the tile's size: the wheel draws it smaller than the lists.
    const auto span = [](engine::Object& part, Vector2 min, Vector2 max) {
        // Anchors as fractions of the tile with a zero size delta replace the fixed sizes the
        // parts are created with. The thumbnail, from 0.2 to 0.8 by 0.3 to 0.92, is 90 by 93 on a
        // 150-unit tile and 60 by 62 on one of 100.
        auto* rect = part.GetComponent<engine::ui::RectTransform>();
        rect->SetAnchors(min, max);
        rect->SetSizeDelta({0, 0});
        rect->SetAnchoredPosition({0, 0});
    };
    // Made before the thumbnail and the name, so the highlight lies behind them. It stays hidden
    // until the tile is selected.
    engine::ui::Image* frame = Picture(&o, "Selected", {0, 0}, {150, 150}, {0.92f, 0.78f, 0.45f, 0.35f});
    span(frame->GetObject(), {0, 0}, {1, 1});
    tile->_selectedFrame = &frame->GetObject();
    frame->GetObject().SetActive(false);
    engine::ui::Image* thumbnail = Picture(&o, "Thumbnail", {0, 14}, {96, 96}, {1, 1, 1, 1});
    span(thumbnail->GetObject(), {0.2f, 0.3f}, {0.8f, 0.92f});
    tile->_thumbnail = thumbnail;
    engine::ui::Text* name = Caption(&o, "Name", {0, -55}, {140, 28}, 15, engine::ui::TextAnchor::MiddleCenter);
    // Ends at 0.28 of the height, just under the thumbnail's start at 0.3, so the two do not
    // overlap at any tile size.
    span(name->GetObject(), {0.02f, 0.02f}, {0.98f, 0.28f});
    tile->_nameLabel = name;
}

// One line of the items page. The name covers x -400 to 0 and the remaining text 20 to 380,
// right-aligned, within a row that reaches from -410 to 410.
void BuildItemRow(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({PageSize.x - 40, 40});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(40);
    o.AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.04f});
    auto* row = o.AddComponent<UI::ProfileItemRowView>();
    row->_name = Caption(&o, "Name", {-200, 0}, {400, 34}, 17);
    engine::ui::Text* remaining = Caption(&o, "Remaining", {200, 0}, {360, 34}, 17, engine::ui::TextAnchor::MiddleRight);
    auto* style = remaining->GetObject().AddComponent<UI::UiTextStyle>();
    style->SetTone(UI::UiTextTone::Muted);
    row->_remaining = remaining;
}

// Coloured squares and shields, one per tier: the emblems are drawn from their names.
std::shared_ptr<UI::Rank::RankIconSet> RankIcons() {
    auto set = std::make_shared<UI::Rank::RankIconSet>();
    // Tiers count from 1 but the lists from 0, so the icon of a tier is at index tier - 1. The
    // number is padded to two digits: tier 1 gives "Rank/Tier01" and "Rank/Plate01".
    for (int tier = 1; tier <= UI::Rank::RankIconSet::TierCount; ++tier) {
        set->icons.push_back(engine::ui::MakeSprite(engine::Format("Rank/Tier{0:00}", tier), {48, 48}));
        set->plateIcons.push_back(engine::ui::MakeSprite(engine::Format("Rank/Plate{0:00}", tier), {32, 32}));
    }
    return set;
}

std::shared_ptr<UI::Bandera::BanderaIconSet> BanderaIcons() {
    auto set = std::make_shared<UI::Bandera::BanderaIconSet>();
    // The set's icons are filled by index, so tier 1, "Bandera/Flag1", goes to index 0. Here the
    // number is not padded.
    for (int tier = 1; tier <= UI::Bandera::BanderaNames::Count; ++tier)
        set->icons[static_cast<std::size_t>(tier - 1)] = engine::ui::MakeSprite(engine::Format("Bandera/Flag{0}", tier), {32, 32});
    return set;
}

}  // namespace

// Whatever is already present under a path is kept, so a second call changes nothing, and the icon
// sets are built only when they are really absent.
void RegisterProfileTemplates() {
    if (!engine::Resources::Load<UI::Rank::RankIconSet>(UI::Rank::RankIconSet::ResourcePath))
        engine::Resources::RegisterAsset<UI::Rank::RankIconSet>(std::string(UI::Rank::RankIconSet::ResourcePath),
                                                                std::shared_ptr<const UI::Rank::RankIconSet>(RankIcons()));
    if (!engine::Resources::Load<UI::Bandera::BanderaIconSet>(UI::Bandera::BanderaIconSet::ResourcePath))
        engine::Resources::RegisterAsset<UI::Bandera::BanderaIconSet>(
            std::string(UI::Bandera::BanderaIconSet::ResourcePath),
            std::shared_ptr<const UI::Bandera::BanderaIconSet>(BanderaIcons()));
    // The four small templates come before the window, whose builder loads each of them by path.
    // Registered later, they could be missing when the window is built.
    if (!engine::Resources::LoadTemplate(ProfileDesignSlotPath))
        engine::Resources::RegisterTemplate(std::string(ProfileDesignSlotPath), BuildDesignSlot);
    if (!engine::Resources::LoadTemplate(ProfileItemRowPath))
        engine::Resources::RegisterTemplate(std::string(ProfileItemRowPath), BuildItemRow);
    if (!engine::Resources::LoadTemplate(RankLadderRowPath))
        engine::Resources::RegisterTemplate(std::string(RankLadderRowPath), BuildRankLadderRow);
    if (!engine::Resources::LoadTemplate(BanderaLadderRowPath))
        engine::Resources::RegisterTemplate(std::string(BanderaLadderRowPath), BuildBanderaLadderRow);
    if (!engine::Resources::LoadTemplate(ProfileWindowPath))
        engine::Resources::RegisterTemplate(std::string(ProfileWindowPath), BuildWindow);
}

// Shows the window on the modal layer and returns it, or null when it cannot be shown, so callers
// have to check. RegisterProfileTemplates must have run before.
UI::ProfileMenuController* MakeProfileWindow() {
    const auto prefab = engine::Resources::LoadTemplate(ProfileWindowPath);
    UI::UIManager* manager = UI::UIManager::Instance();
    auto* window = prefab && manager ? manager->ShowPrefab<ProfileMenuController>(prefab.get(), UI::UILayer::Modal)
                                     : nullptr;
    // One branch for three cases: no template, no UI manager, or a call to show the window that
    // returned nothing.
    if (!window) {
        engine::Log::Warning("[ProfileMenuController] The profile window template is missing; no profile window");
        return nullptr;
    }
    // The designs are handed over only after the window has been shown, since they go to the
    // instance and not to the template. Each list belongs to one design kind, so the order of the
    // arguments matters.
    window->Init(ShipDesigns(), SpeedDesigns(), ProjectileDesigns(), TeleportDesigns());
    return window;
}

}  // namespace QELT::Content
