/*
 * Builds the guild window and the row templates its lists are filled from. BuildWindow puts the
 * controller on the root, makes one tab button and one hidden page per Tab value, then hands the
 * pages to builders that create the widgets and store references to them in the controller or in a
 * view on the page. The pages load their row templates by path, so RegisterGuildTemplates
 * registers the rows first and the window last. BuildInfo also has to run before BuildFaction,
 * which takes over the gem sprites it made. Gems, rings, pips and arrows are computed as coverage
 * masks, once per name, and coloured by the image that shows them.
 */
#include "content/GuildTemplates.h"
#include "content/WindowParts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/render/MaskPictures.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "guild/BastionRowViews.h"
#include "guild/GuildFactionTabView.h"
#include "guild/GuildJoinTabs.h"
#include "guild/GuildMenuController.h"
#include "guild/GuildRowViews.h"
#include "guild/IbChallengesTabView.h"
#include "guild/IbRowViews.h"
#include "input/settings/SettingsRows.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiHoverFx.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/UiParts.h"
#include "ui/UiShaderEffects.h"
#include "ui/UiTextStyle.h"
#include "ui/WindowFrameView.h"

namespace QELT::Content {

namespace {

using engine::Vector2;
using Guild::GuildMenuController;
using Tab = GuildMenuController::Tab;
namespace Parts = UI::Parts;

constexpr Vector2 WindowSize{1120, 700};
constexpr Vector2 PageSize{860, 600};
// Works out at 820, which leaves a margin of 20 on both sides of a page. Row templates and page
// lists both use it, so changing it moves them together.
constexpr float RowWidth = PageSize.x - 40;
constexpr engine::Color Gold{0.929f, 0.82f, 0.549f, 1};
constexpr engine::Color MetaInk{0.70f, 0.60f, 0.47f, 1};

// The enumerator's value is the slot in the controller's _tabs, _contents and _pageHeaders. There
// is no range check, so pass real tabs only, not a count.
std::size_t Index(Tab tab) {
    return static_cast<std::size_t>(tab);
}

using Parts::ButtonView;
using Parts::Caption;
using Parts::Picture;

UI::UiHeaderView* Header(engine::Object* parent, const std::string& name, Vector2 at, float width = PageSize.x) {
    return WindowParts::PageHeader(parent, name, at, width);
}

// A smaller header: a list's title with its count beside it.
UI::UiHeaderView* ListHeader(engine::Object* parent, const std::string& name, Vector2 at) {
    engine::Object* o = Parts::Box(parent, name, at, {RowWidth, 32});
    auto* header = o->AddComponent<UI::UiHeaderView>();
    // In the row from -410 to 410 the title covers -400 to 160 and the count 200 to 400, so a long
    // title stops before it reaches the count.
    header->_title = Caption(o, "Title", {-120, 0}, {RowWidth - 260, 30}, 19);
    engine::ui::Text* meta = Caption(o, "Meta", {RowWidth / 2 - 110, 0}, {200, 30}, 16,
                                     engine::ui::TextAnchor::MiddleRight);
    meta->SetColor(MetaInk);
    header->_meta = meta;
    return header;
}

UI::UiEmptyStateView* Empty(engine::Object* parent, const std::string& name, Vector2 at) {
    return WindowParts::EmptyState(parent, name, at, {RowWidth, 40}, 17);
}

// The field covers -400 to 180 and the button 200 to 400. The placeholder reference is taken from
// the input itself, so both fields of the view belong to the same widget.
UI::UiInputRowView* InputRow(engine::Object* parent, const std::string& name, Vector2 at) {
    engine::Object* o = Parts::Box(parent, name, at, {RowWidth, 44});
    auto* row = o->AddComponent<UI::UiInputRowView>();
    engine::ui::InputField* input = Parts::Input(o, "Field", {-110, 0}, {RowWidth - 240, 40});
    input->GetObject().AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.08f});
    row->_input = input;
    row->_placeholder = input->PlaceholderText();
    row->_button = ButtonView(o, "Button", {RowWidth / 2 - 110, 0}, {200, 40});
    return row;
}

// A list of rows made from a template, stacked from the top, scrolled when long.
engine::Object* List(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size) {
    return Parts::VerticalScrollList(*Parts::Box(parent, name, at, size), 4.0f);
}

// A cut gem, as coverage: a diamond with a flat table on top, tinted by the image.
engine::ui::SpriteRef Gem(const std::string& name) {
    constexpr int Size = 64;
    // The mask is computed only when the name is still unknown; later calls just make another
    // sprite for it. A changed shape therefore needs a new name if the old one may already be
    // registered.
    if (!engine::MaskPictures::Find(name)) {
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(Size * Size));
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                // Samples are taken at pixel centres, so u runs from -0.984 to 0.984 and the
                // picture is symmetric. A half-pixel slip would make one side of the gem wider
                // than the other.
                const float u = (static_cast<float>(x) + 0.5f) / Size * 2 - 1;  // -1 .. 1, left to right
                // Row 0 of the mask is the top of the picture, so v is flipped to grow upwards.
                const float v = 1 - (static_cast<float>(y) + 0.5f) / Size * 2;  // -1 .. 1, bottom to top
                const float crown = v > 0.35f ? std::abs(u) - (0.55f + (0.9f - v) * 0.7f) : 0;
                const float body = std::abs(u) * 0.95f + std::abs(v + 0.1f) * 0.85f - 0.85f;
                const float edge = std::max({body, crown, v - 0.9f});
                const float inside = std::clamp(0.5f - edge * Size * 0.5f, 0.0f, 1.0f);
                coverage[static_cast<std::size_t>(y * Size + x)] = static_cast<std::uint8_t>(inside * 255.0f);
            }
        }
        engine::MaskPictures::Register(name, Size, Size, std::move(coverage));
    }
    return engine::ui::MakeSprite(name, {Size, Size});
}

// --- pages ------------------------------------------------------------------------------------

void BuildInfo(GuildMenuController& w, engine::Object* page) {
    w._pageHeaders[Index(Tab::Info)] = Header(page, "Header", {0, 270});
    engine::Object* card = Parts::Box(page, "Hero", {0, 130}, {RowWidth, 190});
    auto* hero = card->AddComponent<UI::UiHeroCardView>();
    hero->_background = Picture(card, "Background", {0, 0}, {RowWidth, 190}, {1, 1, 1, 0.06f});
    // Its centre is 4 units in from the card's left edge and it is 8 wide, so it lies flush with
    // that edge. Keep the offset at half the width if the bar changes.
    hero->_accentBar = Picture(card, "Accent", {-RowWidth / 2 + 4, 0}, {8, 190}, {1, 1, 1, 1});
    hero->_icon = Picture(card, "Icon", {-320, 30}, {100, 100}, {1, 1, 1, 1});
    hero->_title = Caption(card, "Title", {60, 60}, {600, 36}, 30);
    hero->_subtitle = Caption(card, "Subtitle", {60, 24}, {600, 26}, 17);
    // The tiles stand at x = -130, 70 and 270. With a width of 190 that leaves gaps of 10, and the
    // last one ends at 365, inside the card's 410. They are pushed from left to right, so a tile's
    // index in the hero is its place on the card.
    for (int i = 0; i < 3; ++i) {
        engine::Object* t = Parts::Box(card, "Tile" + std::to_string(i),
                                       {-130.0f + 200.0f * static_cast<float>(i), -50}, {190, 64});
        t->AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.05f});
        auto* tile = t->AddComponent<UI::UiStatTileView>();
        tile->_label = Caption(t, "Label", {0, 15}, {180, 22}, 14, engine::ui::TextAnchor::MiddleCenter);
        tile->_value = Caption(t, "Value", {0, -12}, {180, 30}, 20, engine::ui::TextAnchor::MiddleCenter);
        hero->_tiles.push_back(tile);
    }
    w._infoHero = hero;
    // Centred at 300 and 220 wide, the button ends at 410, level with the right edge of the rows.
    UI::RectButtonView* leave = ButtonView(page, "Leave", {PageSize.x / 2 - 130, -250}, {220, 44});
    w._leaveButton = leave->Button();
    w._leaveLabel = leave->Label();
    // BuildFaction copies these three sprites from the controller, so they have to be set before
    // that page is built.
    w._gemSapphire = Gem("Guild/GemSapphire");
    w._gemEmerald = Gem("Guild/GemEmerald");
    w._gemRuby = Gem("Guild/GemRuby");
}

// The empty-state note lies over the top of the list's area, where the first row would go, so it
// suits the list only while that has no rows.
void BuildMembers(GuildMenuController& w, engine::Object* page) {
    w._pageHeaders[Index(Tab::Members)] = Header(page, "Header", {0, 270});
    w._membersEmpty = Empty(page, "Empty", {0, 200});
    w._membersRoot = List(page, "Members", {0, -30}, {RowWidth, 520});
    // The page keeps two templates because its list mixes member rows with section headings.
    // Nothing is filled in here; the list starts empty.
    w._memberRowTemplate = engine::Resources::LoadTemplate(GuildMemberRowPath);
    w._memberSectionTemplate = engine::Resources::LoadTemplate(GuildSectionHeaderPath);
}

// Two blocks share the page. The applications list covers -65 to 115 and the sent invites -300 to
// -100, which ends exactly on the page's lower edge, so adding height to either needs room taken
// from the other.
void BuildInvitations(GuildMenuController& w, engine::Object* page) {
    w._pageHeaders[Index(Tab::Invitations)] = Header(page, "Header", {0, 270});
    w._inviteHeader = ListHeader(page, "InviteHeader", {0, 220});
    w._inviteRow = InputRow(page, "InviteRow", {0, 180});
    w._applicationsHeader = ListHeader(page, "ApplicationsHeader", {0, 135});
    w._applicationsEmpty = Empty(page, "ApplicationsEmpty", {0, 95});
    w._applicationsRoot = List(page, "Applications", {0, 25}, {RowWidth, 180});
    w._sentInvitesHeader = ListHeader(page, "SentInvitesHeader", {0, -90});
    w._sentInvitesEmpty = Empty(page, "SentInvitesEmpty", {0, -130});
    w._sentInvitesRoot = List(page, "SentInvites", {0, -200}, {RowWidth, 200});
    w._playerActionRowTemplate = engine::Resources::LoadTemplate(GuildPlayerActionRowPath);
}

// The view component sits on the page itself and holds the references, its page header included.
// The controller gets just the view, and its _pageHeaders slot for this tab is not set here. The
// create, faction and challenges pages work the same way.
void BuildJoin(GuildMenuController& w, engine::Object* page) {
    auto* join = page->AddComponent<Guild::GuildJoinTabView>();
    join->_pageHeader = Header(page, "Header", {0, 270});
    join->_header = ListHeader(page, "ApplyHeader", {0, 220});
    join->_applyRow = InputRow(page, "ApplyRow", {0, 180});
    join->_invitesHeader = ListHeader(page, "InvitesHeader", {0, 135});
    join->_invitesEmpty = Empty(page, "InvitesEmpty", {0, 95});
    join->_inviteListRoot = List(page, "Invites", {0, 25}, {RowWidth, 180});
    join->_myApplicationsHeader = ListHeader(page, "MyApplicationsHeader", {0, -90});
    join->_myApplicationsEmpty = Empty(page, "MyApplicationsEmpty", {0, -130});
    join->_myApplicationsRoot = List(page, "MyApplications", {0, -200}, {RowWidth, 200});
    join->_inviteRowTemplate = engine::Resources::LoadTemplate(GuildPlayerActionRowPath);
    // Invitations and own applications share one row template, so a change to the player action
    // row shows in both lists.
    join->_myApplicationRowTemplate = join->_inviteRowTemplate;
    w._joinView = join;
}

void BuildCreate(GuildMenuController& w, engine::Object* page) {
    auto* create = page->AddComponent<Guild::GuildCreateTabView>();
    create->_pageHeader = Header(page, "Header", {0, 270});
    create->_header = ListHeader(page, "TagHeader", {0, 220});
    create->_createRow = InputRow(page, "CreateRow", {0, 180});
    // The box is 240 units high and aligned to the top, so the text begins under the input row and
    // several lines of cost can follow.
    engine::ui::Text* cost = Caption(page, "CostInfo", {0, 20}, {RowWidth, 240}, 18, engine::ui::TextAnchor::UpperLeft);
    create->_costInfoText = cost;
    w._createView = create;
}

// --- Faction ----------------------------------------------------------------------------------

constexpr float ColumnWidth = RowWidth / 2 - 10;
// With a row width of 820 the columns are 400 wide and centred at -210 and 210. The left one
// covers -410 to -10 and the right one 10 to 410, with 20 between them.
constexpr float LeftX = -RowWidth / 4 - 5;
constexpr float RightX = RowWidth / 4 + 5;

// A disc or a ring (inner radius above 0) of the square, as coverage; radii in half widths.
engine::ui::SpriteRef RoundPicture(const std::string& name, int size, float outer, float inner) {
    // Pictures are kept by name alone. Asking for a known name with another size or other radii
    // gives the mask made first, so every shape needs a name of its own.
    if (!engine::MaskPictures::Find(name)) {
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(size * size));
        const float n = static_cast<float>(size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / n * 2 - 1;
                const float v = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(u * u + v * v);
                // The edge value is negative inside the shape and positive outside, whichever rim
                // is nearer. For a ring from 0.62 to 0.98 a point at 0.8 gives -0.18. An inner
                // radius of -1 can never win the maximum here, which makes a full disc.
                const float edge = std::max(r - outer, inner - r);
                // One half width is n / 2 pixels, so this turns the distance into pixels and fades
                // over one pixel. On the rim the coverage is 0.5, stored as 127; half a pixel
                // inward it is already 255.
                const float inside = std::clamp(0.5f - edge * n * 0.5f, 0.0f, 1.0f);
                coverage[static_cast<std::size_t>(y * size + x)] = static_cast<std::uint8_t>(inside * 255.0f);
            }
        }
        engine::MaskPictures::Register(name, size, size, std::move(coverage));
    }
    return engine::ui::MakeSprite(name, {static_cast<float>(size), static_cast<float>(size)});
}

// The population ring's shape; the shader (or the plain image) colours it.
engine::ui::SpriteRef RingPicture() {
    // An outer radius of 0.98 leaves about 1.3 pixels of the 128 to the picture's border, enough
    // for the soft rim not to be cut off.
    return RoundPicture("Guild/PopulationRing", 128, 0.98f, 0.62f);
}

// Returns the text, which is a child of a holder carrying the given name. Hiding the text leaves
// the holder in place, which shows nothing itself. The text starts at the top of its box, so the
// position given is the box's middle, not the first line's.
engine::ui::Text* Note(engine::Object* parent, const std::string& name, Vector2 at, Vector2 size) {
    engine::Object* holder = Parts::Box(parent, name, at, size);
    engine::ui::Text* text = Caption(holder, "Text", {0, 0}, size, 15, engine::ui::TextAnchor::UpperLeft);
    text->SetColor(MetaInk);
    return text;
}

// Label and value take one half of the width each, with the value aligned to the right. At a width
// of 400 the halves are -200 to 0 and 0 to 200, so a text longer than its half runs towards the
// other.
UI::UiKeyValueRowView* KeyValue(engine::Object* parent, const std::string& name, Vector2 at, float width) {
    engine::Object* o = Parts::Box(parent, name, at, {width, 26});
    auto* row = o->AddComponent<UI::UiKeyValueRowView>();
    row->_label = Caption(o, "Label", {-width / 4, 0}, {width / 2, 24}, 15);
    row->_label->SetColor(MetaInk);
    row->_value = Caption(o, "Value", {width / 4, 0}, {width / 2, 24}, 15, engine::ui::TextAnchor::MiddleRight);
    return row;
}

// Unlike ListHeader it makes no count text and leaves _meta unset, so code that fills such a
// header has to allow for that.
UI::UiHeaderView* ColumnHeader(engine::Object* parent, const std::string& name, Vector2 at) {
    engine::Object* o = Parts::Box(parent, name, at, {ColumnWidth, 30});
    auto* header = o->AddComponent<UI::UiHeaderView>();
    header->_title = Caption(o, "Title", {0, 0}, {ColumnWidth, 28}, 18);
    header->_title->SetColor(Gold);
    return header;
}

// The left column shows the faction and its population. The right column has two alternatives
// built over the same area, one for a player without a guild and one for a guild's vote. Both are
// made here, and choosing between them is left to the view.
void BuildFaction(GuildMenuController& w, engine::Object* page) {
    auto* view = page->AddComponent<Guild::GuildFactionTabView>();
    view->_pageHeader = Header(page, "Header", {0, 270});
    // These come from BuildInfo. If this page were built first, the view would copy unset sprites.
    view->_gemSapphire = w._gemSapphire;
    view->_gemEmerald = w._gemEmerald;
    view->_gemRuby = w._gemRuby;

    // Left: the own faction, the prompt and the population.
    engine::Object* card = Parts::Box(page, "Hero", {LeftX, 180}, {ColumnWidth, 110});
    auto* hero = card->AddComponent<UI::UiHeroCardView>();
    hero->_background = Picture(card, "Background", {0, 0}, {ColumnWidth, 110}, {1, 1, 1, 0.06f});
    hero->_accentBar = Picture(card, "Accent", {-ColumnWidth / 2 + 4, 0}, {8, 110}, {1, 1, 1, 1});
    hero->_icon = Picture(card, "Icon", {-ColumnWidth / 2 + 60, 0}, {76, 76}, {1, 1, 1, 1});
    hero->_title = Caption(card, "Title", {50, 18}, {ColumnWidth - 130, 32}, 24);
    hero->_subtitle = Caption(card, "Subtitle", {50, -20}, {ColumnWidth - 130, 26}, 15);
    view->_hero = hero;
    // The prompt lies on the same spot as the hero card, so the two are alternatives and would
    // cover each other if shown together.
    view->_promptText = Note(page, "Prompt", {LeftX, 180}, {ColumnWidth, 60});
    view->_populationHeader = ColumnHeader(page, "PopulationHeader", {LeftX, 105});
    engine::Object* ringRoot = Parts::Box(page, "Population", {LeftX, 10}, {ColumnWidth, 160});
    auto* ring = ringRoot->AddComponent<Guild::FactionPopulationRingView>();
    engine::ui::Image* ringImage = Picture(ringRoot, "Ring", {-ColumnWidth / 2 + 80, 0}, {150, 150},
                                           {1, 1, 1, 1}, RingPicture());
    // The effect goes onto the object that already has the ring's image, as that is the graphic it
    // works on. The view keeps the effect and not the image.
    ring->_ring = ringImage->GetObject().AddComponent<UI::UiPopulationRingFx>();
    // The legends start at -35, just right of the ring, which ends at -45. They are 230 wide and
    // reach 195 in a column that ends at 200.
    const float legendX = 80;
    ring->_legend1 = Caption(ringRoot, "Legend1", {legendX, 40}, {ColumnWidth - 170, 28}, 15);
    ring->_legend2 = Caption(ringRoot, "Legend2", {legendX, 0}, {ColumnWidth - 170, 28}, 15);
    ring->_legend3 = Caption(ringRoot, "Legend3", {legendX, -40}, {ColumnWidth - 170, 28}, 15);
    view->_populationRing = ring;

    // Right, without a guild: the own choice.
    engine::Object* solo = Parts::Box(page, "Solo", {RightX, 0}, {ColumnWidth, 520});
    // This holder sits in the right column itself, so its children use x = 0. The vote holder
    // below covers the whole page and its children add RightX on their own; moving a widget
    // between the two means changing its x.
    view->_soloRoot = solo;
    view->_choiceHeader = ColumnHeader(solo, "ChoiceHeader", {0, 235});
    view->_rulesNote = Note(solo, "RulesNote", {0, 185}, {ColumnWidth, 60});
    view->_choiceRoot = List(solo, "Choices", {0, 70}, {ColumnWidth, 150});
    view->_choiceRowTemplate = engine::Resources::LoadTemplate(GuildFactionChoiceRowPath);

    // Right, in a guild: the vote. The pending members run along the bottom.
    engine::Object* vote = Parts::Box(page, "Vote", {0, 0}, PageSize);
    // The holder is as large as the page because the pending members need the full row width at
    // the bottom. One switch of this object hides the vote column and that strip together.
    view->_guildVoteRoot = vote;
    view->_voteHeader = ColumnHeader(vote, "VoteHeader", {RightX, 235});
    view->_voteStatusRow = KeyValue(vote, "Status", {RightX, 205}, ColumnWidth);
    view->_myStanceRow = KeyValue(vote, "Stance", {RightX, 177}, ColumnWidth);
    view->_conditionsHeader = ColumnHeader(vote, "ConditionsHeader", {RightX, 147});
    view->_conditionsRoot = List(vote, "Conditions", {RightX, 48}, {ColumnWidth, 166});
    view->_conditionRowTemplate = engine::Resources::LoadTemplate(GuildConditionRowPath);
    // The conditions list above ends at -35, exactly where this one begins, and this one ends at
    // -155, above the buttons. Making either taller pushes into its neighbour.
    view->_voteStartRoot = List(vote, "Start", {RightX, -95}, {ColumnWidth, 120});
    engine::Object* actions = Parts::Box(vote, "Actions", {RightX, -180}, {ColumnWidth, 36});
    view->_voteActionsRow = actions;
    // With a column of 400 a button is about 127.3 wide. The centres lie at -133.3, 0 and 133.3,
    // so the gaps are 6 and the group ends at 197, inside the column's 200.
    const float button = ColumnWidth / 3 - 6;
    view->_agreeButton = ButtonView(actions, "Agree", {-button - 6, 0}, {button, 34});
    view->_cancelVoteButton = ButtonView(actions, "Cancel", {0, 0}, {button, 34});
    view->_applyButton = ButtonView(actions, "Apply", {button + 6, 0}, {button, 34});
    view->_pendingHeader = ListHeader(vote, "PendingHeader", {0, -215});
    view->_pendingRoot = List(vote, "Pending", {0, -265}, {RowWidth, 80});
    // The player action row is 820 wide, which is why its list spans the page and could not go
    // into a 400-unit column.
    view->_pendingRowTemplate = engine::Resources::LoadTemplate(GuildPlayerActionRowPath);
    // The note takes the same strip as the pending header and list, so it is meant for a state in
    // which those are not shown.
    view->_voteRulesNote = Note(vote, "VoteRulesNote", {0, -250}, {RowWidth, 70});
    w._factionView = view;
}

// --- Bastions ---------------------------------------------------------------------------------

// A round pip, filled or as a ring.
engine::ui::SpriteRef Pip(const std::string& name, bool filled) {
    // The inner radius of -1 gives a full disc and 0.6 a ring. The outer radius is the same, so
    // filled and empty pips have equal size and can be swapped without a jump.
    return RoundPicture(name, 24, 0.9f, filled ? -1.0f : 0.6f);
}

// The page header is not made here; BuildWindow adds it beforehand. The list ends at -260, where
// the abandon button's holder begins, so the button stays put under the list however many rows
// scroll.
void BuildBastions(GuildMenuController& w, engine::Object* page) {
    w._bastionsHint = Note(page, "Hint", {0, 222}, {RowWidth, 56});
    w._bastionsEmpty = Empty(page, "Empty", {0, 170});
    w._bastionsRoot = List(page, "Rows", {0, -40}, {RowWidth, 440});
    engine::Object* holder = Parts::Box(page, "Abandon", {PageSize.x / 2 - 130, -280}, {220, 40});
    w._abandonIslandButton = ButtonView(holder, "Button", {0, 0}, {220, 40});
    w._bastionRowTemplate = engine::Resources::LoadTemplate(GuildBastionRowPath);
    w._contributorRowTemplate = engine::Resources::LoadTemplate(GuildContributorRowPath);
}

// A left or right arrow, as coverage.
engine::ui::SpriteRef Arrow(const std::string& name, bool left) {
    constexpr int Size = 32;
    if (!engine::MaskPictures::Find(name)) {
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(Size * Size));
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                float u = (static_cast<float>(x) + 0.5f) / Size * 2 - 1;
                const float v = (static_cast<float>(y) + 0.5f) / Size * 2 - 1;
                // Mirroring u is all it takes for the left arrow, so both directions share one
                // shape. The v axis needs no flip, as only its absolute value is used.
                if (left) u = -u;
                // A head pointing right (x up to 0.8) on a shaft.
                const float head = std::abs(v) * 1.1f + u - 0.8f;
                // The head runs from u = -0.1 to its tip at 0.8 and is about 0.82 high to each
                // side at its base. The shaft goes on to u = 0, so the two overlap and leave no
                // seam.
                const bool inHead = u > -0.1f && head <= 0;
                const bool inShaft = u >= -0.8f && u <= 0.0f && std::abs(v) <= 0.18f;
                // Coverage is either full or nothing, without the soft rim of the round pictures.
                coverage[static_cast<std::size_t>(y * Size + x)] = inHead || inShaft ? 255 : 0;
            }
        }
        engine::MaskPictures::Register(name, Size, Size, std::move(coverage));
    }
    return engine::ui::MakeSprite(name, {Size, Size});
}

// The box is centred on the given point and the text starts at its top. A taller hint therefore
// needs its y lowered by half the added height to keep the first line in place.
engine::ui::Text* Hint(engine::Object* page, Vector2 at, float height) {
    engine::ui::Text* hint = Caption(page, "Hint", at, {RowWidth, height}, 16, engine::ui::TextAnchor::UpperLeft);
    hint->SetColor(MetaInk);
    return hint;
}

// From top to bottom the hint covers 250 to 180, the empty note 175 to 135, and the list 140 to
// -290. A longer hint has to take its room from the list, as BuildIbSignup does with a hint of 90
// and a list of 410.
void BuildIbRegister(GuildMenuController& w, engine::Object* page) {
    w._ibRegisterHint = Hint(page, {0, 215}, 70);
    w._ibRegisterEmpty = Empty(page, "Empty", {0, 155});
    w._ibSlotsRoot = List(page, "Slots", {0, -75}, {RowWidth, 430});
    w._ibRegisterRowTemplate = engine::Resources::LoadTemplate(IbRegisterRowPath);
}

void BuildIbSignup(GuildMenuController& w, engine::Object* page) {
    w._ibSignupHint = Hint(page, {0, 205}, 90);
    w._ibSignupEmpty = Empty(page, "Empty", {0, 135});
    w._ibSignupRoot = List(page, "Events", {0, -85}, {RowWidth, 410});
    w._ibSignupRowTemplate = engine::Resources::LoadTemplate(IbSignupRowPath);
}

void BuildIbRoster(GuildMenuController& w, engine::Object* page) {
    w._ibRosterPickLabel = Hint(page, {0, 215}, 70);
    // Both columns hang on this one object, so they can be hidden together while the pick label, a
    // child of the page, stays visible.
    engine::Object* columns = Parts::Box(page, "Columns", {0, -60}, {RowWidth, 460});
    w._ibRosterColumns = columns;
    constexpr float Column = RowWidth / 2 - 10;
    w._ibRosterCountLabel = Caption(columns, "RosterHeader", {-RowWidth / 4, 210}, {Column, 30}, 17);
    w._ibRosterEmpty = WindowParts::EmptyState(columns, "RosterEmpty", {-RowWidth / 4, 170}, {Column, 36}, 16);
    w._ibRosterRoot = List(columns, "Roster", {-RowWidth / 4, -20}, {Column, 400});
    w._ibPoolCountLabel = Caption(columns, "PoolHeader", {RowWidth / 4, 210}, {Column, 30}, 17);
    w._ibPoolEmpty = WindowParts::EmptyState(columns, "PoolEmpty", {RowWidth / 4, 170}, {Column, 36}, 16);
    w._ibPoolRoot = List(columns, "Pool", {RowWidth / 4, -20}, {Column, 400});
    // One row template serves both the roster and the pool. Its width of 386 fits the 400-unit
    // columns, which the 820-unit rows of the other pages would not.
    w._ibRosterRowTemplate = engine::Resources::LoadTemplate(IbRosterRowPath);
    w._ibRosterDividerTemplate = engine::Resources::LoadTemplate(IbRosterDividerPath);
}

// Reuses the settings menu's row component, so the label and the dropdown are given to its public
// fields. At 30 high, the rows stand 32 apart on the challenges page.
Settings::SettingsDropdownRow* DropdownRow(engine::Object* parent, const std::string& name, Vector2 at) {
    engine::Object* o = Parts::Box(parent, name, at, {RowWidth, 30});
    auto* row = o->AddComponent<Settings::SettingsDropdownRow>();
    row->label = Caption(o, "Label", {-RowWidth / 2 + 110, 0}, {200, 28}, 16);
    row->dropdown = Parts::Dropdown(o, "Dropdown", {60, 0}, {300, 28});
    return row;
}

// The page is packed tightly: a form with three dropdowns and a tag field, then three lists with
// their headers. Its offsets depend on each other, so adding a line to the form means moving
// everything below it.
void BuildIbChallenges(GuildMenuController& w, engine::Object* page) {
    auto* view = page->AddComponent<Guild::IbChallengesTabView>();
    view->_pageHeader = Header(page, "Header", {0, 270});
    view->_note = Hint(page, {0, 228}, 44);
    view->_formHeader = ListHeader(page, "FormHeader", {0, 188});
    view->_mapRow = DropdownRow(page, "MapRow", {0, 156});
    view->_dayRow = DropdownRow(page, "DayRow", {0, 124});
    view->_timeRow = DropdownRow(page, "TimeRow", {0, 92});
    view->_tagRow = InputRow(page, "TagRow", {0, 52});
    view->_incomingHeader = ListHeader(page, "IncomingHeader", {0, 10});
    view->_incomingEmpty = Empty(page, "IncomingEmpty", {0, -20});
    // A height of 84 shows two rows of 40 at once; further challenges are reached by scrolling.
    // The scheduled list has just 64.
    view->_incomingRoot = List(page, "Incoming", {0, -45}, {RowWidth, 84});
    view->_outgoingHeader = ListHeader(page, "OutgoingHeader", {0, -105});
    view->_outgoingEmpty = Empty(page, "OutgoingEmpty", {0, -135});
    view->_outgoingRoot = List(page, "Outgoing", {0, -160}, {RowWidth, 84});
    view->_scheduledHeader = ListHeader(page, "ScheduledHeader", {0, -215});
    view->_scheduledEmpty = Empty(page, "ScheduledEmpty", {0, -245});
    view->_scheduledRoot = List(page, "Scheduled", {0, -265}, {RowWidth, 64});
    // Incoming, outgoing and scheduled entries share this row, so its three buttons have to suit
    // each of them.
    view->_rowTemplate = engine::Resources::LoadTemplate(GuildPlayerActionRowPath);
    w._ibChallengesView = view;
}

void BuildWindow(engine::Object& root) {
    Parts::FillParent(root);
    auto* w = root.AddComponent<GuildMenuController>();
    const WindowParts::FramedWindow framed = WindowParts::MakeFramedWindow(root, WindowSize);
    // The frame helper returns two objects: the part the controller holds as its root, and the
    // window that the tabs and pages are put into. Do not swap them when adding content.
    w->_root = framed.shown;
    engine::Object* window = framed.window;
    w->_frame = framed.frame;

    // The tab bar: the guild's tabs, then the island battle's; hidden tabs leave no gap.
    engine::Object* bar = Parts::Box(window, "TabBar", {-WindowSize.x / 2 + 115, -5}, {200, 570});
    // The column places and sizes the tabs, so the positions given to them below are ignored.
    // Their order in the bar is the order in which they are created.
    auto* column = bar->AddComponent<engine::ui::VerticalLayoutGroup>();
    column->SetChildControlSize(true, true);
    column->SetChildForceExpand(true, false);
    column->SetSpacing(4.0f);
    // The column decides the heights of its children, so each one needs a preferred height; the
    // size it was created with would not hold.
    const auto stacked = [](engine::Object& o, float height) {
        o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(height);
    };
    w->_guildGroupHeader = Header(bar, "GuildGroup", {0, 0}, 200);
    stacked(w->_guildGroupHeader->GetObject(), 40);
    // This is the display order, which need not follow the enum. The names below run parallel to
    // it, and both arrays must have TabCount entries, since the loop reads that many without a
    // check.
    const Tab order[] = {Tab::Info,       Tab::Members,  Tab::Invitations, Tab::Faction,  Tab::Join,        Tab::Create,
                         Tab::Bastions,   Tab::IbRegister, Tab::IbSignup,  Tab::IbRoster, Tab::IbChallenges};
    const char* names[] = {"InfoTab",       "MembersTab",  "InvitationsTab", "FactionTab",  "JoinTab",         "CreateTab",
                           "BastionsTab",   "IbRegisterTab", "IbSignupTab",  "IbRosterTab", "IbChallengesTab"};
    for (int i = 0; i < GuildMenuController::TabCount; ++i) {
        // The second heading is created right before the first island battle tab, which places it
        // above that group. If another tab were to lead the group, this test would have to change
        // with the order.
        if (order[i] == Tab::IbRegister) {
            w->_islandBattleHeader = Header(bar, "IslandBattleGroup", {0, 0}, 200);
            stacked(w->_islandBattleHeader->GetObject(), 44);
        }
        UI::RectButtonView* tab = ButtonView(bar, names[i], {0, 0}, {200, 38});
        stacked(tab->GetObject(), 38);
        engine::ui::Image* marker = Picture(&tab->GetObject(), "Selected", {-96, 0}, {6, 32}, Gold);
        // The marker starts hidden and the tab gets it as its selectedBg, so no tab looks chosen
        // until one is selected.
        marker->GetObject().SetActive(false);
        tab->selectedBg = &marker->GetObject();
        // Stored under the enum value and not under the loop's i, so looking a tab up does not
        // depend on its place in the bar.
        w->_tabs[Index(order[i])] = tab;
    }

    // The centre comes out at x = 110, so a page covers -320 to 540 in a window that ends at 560.
    // The tab bar ends at -345, which leaves 25 between them.
    const Vector2 pageAt{WindowSize.x / 2 - PageSize.x / 2 - 20, -20};
    // Unlike the tab names these go by enum value, as the loop stores page i in slot i. An entry
    // out of step would give a page another tab's name, though its content would still be right.
    const char* pageNames[] = {"InfoContent",     "MembersContent", "InvitationsContent", "FactionContent",
                               "IbRegisterContent", "IbSignupContent", "IbRosterContent",  "JoinContent",
                               "CreateContent",   "BastionsContent", "IbChallengesContent"};
    for (int i = 0; i < GuildMenuController::TabCount; ++i) {
        engine::Object* page = Parts::Box(window, pageNames[i], pageAt, PageSize);
        // Pages are filled while inactive and none is switched on here, so the window shows no
        // page until the controller picks one.
        page->SetActive(false);
        w->_contents[static_cast<std::size_t>(i)] = page;
    }
    auto page = [w](Tab tab) { return w->_contents[Index(tab)].Get(); };
    // The info page goes first because the faction page copies its gem sprites. The other builders
    // do not depend on each other.
    BuildInfo(*w, page(Tab::Info));
    BuildMembers(*w, page(Tab::Members));
    BuildInvitations(*w, page(Tab::Invitations));
    BuildFaction(*w, page(Tab::Faction));
    BuildJoin(*w, page(Tab::Join));
    BuildCreate(*w, page(Tab::Create));
    // The builders of these four pages make no header of their own, so it is added here at the
    // same height as on the others. The remaining pages make theirs, and doing both would stack
    // two headers.
    for (Tab tab : {Tab::IbRegister, Tab::IbSignup, Tab::IbRoster, Tab::Bastions})
        w->_pageHeaders[Index(tab)] = Header(page(tab), "Header", {0, 270});
    BuildIbRegister(*w, page(Tab::IbRegister));
    BuildIbSignup(*w, page(Tab::IbSignup));
    BuildIbRoster(*w, page(Tab::IbRoster));
    BuildBastions(*w, page(Tab::Bastions));
    BuildIbChallenges(*w, page(Tab::IbChallenges));
}

// --- rows -------------------------------------------------------------------------------------

engine::ui::Button* RowButton(engine::Object* row, const std::string& name, float x, const std::string& caption) {
    // The buttons are 44 wide and the rows place them 50 apart, which leaves a gap of 6.
    return Parts::Button(row, name, {x, 0}, {44, 32}, caption);
}

// Call it first in a row builder and do not add these three components again. The height is given
// twice: as the object's own size, and as the preferred height that a layout group reads.
void Row(engine::Object& o, float height) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({RowWidth, height});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(height);
    o.AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.04f});
}

void BuildMemberRow(engine::Object& o) {
    Row(o, 40);
    auto* row = o.AddComponent<Guild::GuildMemberRowView>();
    // The dot starts in the offline colour, so a row that has not been filled yet does not show a
    // member as present.
    row->_statusIcon = Picture(&o, "Status", {-RowWidth / 2 + 16, 0}, {12, 12}, Guild::GuildMemberRowView::DefaultOffline);
    row->_label = Caption(&o, "Label", {-175, 0}, {400, 34}, 17);
    engine::ui::Text* lp = Caption(&o, "LevelPoints", {80, 0}, {200, 34}, 16, engine::ui::TextAnchor::MiddleRight);
    // The text style sets the colour by tone instead of a fixed value, so no SetColor call is
    // needed here.
    lp->GetObject().AddComponent<UI::UiTextStyle>()->SetTone(UI::UiTextTone::Muted);
    row->_lpText = lp;
    // The buttons are laid out from the right edge inwards, at 384, 334, 284 and 234. Hiding one
    // leaves its gap, as no layout group moves the others up.
    const float right = RowWidth / 2 - 26;
    row->_profileButton = RowButton(&o, "Profile", right, "›");
    row->_kickButton = RowButton(&o, "Kick", right - 50, "×");
    row->_demoteButton = RowButton(&o, "Demote", right - 100, "-");
    row->_promoteButton = RowButton(&o, "Promote", right - 150, "+");
}

// Does not use Row, as a heading has no background of its own. It still sets the preferred height,
// so that it stacks in the same list as the member rows.
void BuildSectionHeader(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({RowWidth, 32});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(32);
    auto* header = o.AddComponent<UI::UiHeaderView>();
    header->_title = Caption(&o, "Title", {-100, 0}, {RowWidth - 220, 30}, 18);
    header->_title->SetColor(Gold);
    engine::ui::Text* meta = Caption(&o, "Meta", {RowWidth / 2 - 90, 0}, {160, 30}, 16, engine::ui::TextAnchor::MiddleRight);
    meta->SetColor(MetaInk);
    header->_meta = meta;
}

// One row for applications, sent invites, pending members and challenges. The three buttons are
// always created, so each user of the row decides which of them apply.
void BuildPlayerActionRow(engine::Object& o) {
    Row(o, 40);
    auto* row = o.AddComponent<Guild::GuildPlayerActionRowView>();
    row->_label = Caption(&o, "Label", {-90, 0}, {RowWidth - 200, 34}, 17);
    const float right = RowWidth / 2 - 26;
    row->_profileButton = RowButton(&o, "Profile", right, "›");
    row->_cancelButton = RowButton(&o, "Cancel", right - 50, "×");
    row->_acceptButton = RowButton(&o, "Accept", right - 100, "+");
}

void BuildIbRegisterRow(engine::Object& o) {
    Row(o, 44);
    auto* row = o.AddComponent<Guild::IbRegisterRowView>();
    // The highlight is created before the label and the button so that it lies behind them. It
    // covers the whole row and starts hidden.
    engine::ui::Image* highlight = Picture(&o, "Highlight", {0, 0}, {RowWidth, 44}, Guild::IbRegisterRowView::Gold);
    highlight->GetObject().SetActive(false);
    row->_highlight = highlight;
    row->_label = Caption(&o, "Label", {-100, 0}, {RowWidth - 220, 40}, 17);
    row->_registerButton = ButtonView(&o, "Register", {RowWidth / 2 - 90, 0}, {160, 36});
}

// One side of a sign-up row: info button, gem, tag, role and the side's button.
void BuildSignupSide(engine::Object& row, const std::string& name, float y, engine::Ref<engine::Object>& line,
                     engine::Ref<engine::ui::Button>& info, engine::Ref<engine::ui::Image>& gem,
                     engine::Ref<engine::ui::Text>& tag, engine::Ref<engine::ui::Text>& role,
                     engine::Ref<UI::RectButtonView>& button) {
    engine::Object* o = Parts::Box(&row, name, {0, y}, {RowWidth, 36});
    // Attack and defence fill different fields of the same view, so the parts go out through
    // references. Each of them is assigned here, and a part added to one side needs a parameter
    // and an argument in both calls.
    line = o;
    info = Parts::Button(o, "Info", {-RowWidth / 2 + 30, 0}, {36, 30}, "i");
    gem = Picture(o, "Gem", {-RowWidth / 2 + 70, 0}, {26, 26}, {1, 1, 1, 1});
    tag = Caption(o, "Tag", {-RowWidth / 2 + 170, 0}, {160, 32}, 17);
    engine::ui::Text* roleText = Caption(o, "Role", {-40, 0}, {260, 32}, 16);
    roleText->SetColor(MetaInk);
    role = roleText;
    button = ButtonView(o, "Toggle", {RowWidth / 2 - 110, 0}, {200, 32});
}

void BuildIbSignupRow(engine::Object& o) {
    Row(o, 116);
    auto* row = o.AddComponent<Guild::IbSignupRowView>();
    engine::ui::Image* highlight = Picture(&o, "Highlight", {0, 0}, {RowWidth, 116}, Guild::IbSignupRowView::Green);
    highlight->GetObject().SetActive(false);
    row->_highlight = highlight;
    row->_title = Caption(&o, "Title", {0, 38}, {RowWidth - 20, 32}, 18);
    BuildSignupSide(o, "Attack", 2, row->_attackLine, row->_attackInfoButton, row->_attackGem, row->_attackTag,
                    row->_attackRole, row->_attackButton);
    BuildSignupSide(o, "Defend", -38, row->_defendLine, row->_defendInfoButton, row->_defendGem, row->_defendTag,
                    row->_defendRole, row->_defendButton);
}

// Comes to 386, which is 14 less than the roster columns and keeps the rows clear of the column's
// edge.
constexpr float RosterRowWidth = RowWidth / 2 - 24;

// Row would force the full page width, so size, preferred height and background are set here for
// the narrow column.
void BuildIbRosterRow(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({RosterRowWidth, 36});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(36);
    o.AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.04f});
    o.AddComponent<UI::UiSurfaceScope>();  // the label's tones are those of the dark window
    auto* row = o.AddComponent<Guild::IbRosterRowView>();
    row->_statusIcon =
        Picture(&o, "Status", {-RosterRowWidth / 2 + 14, 0}, {10, 10}, Guild::IbRosterRowView::DefaultOffline);
    engine::ui::Text* label = Caption(&o, "Label", {-60, 0}, {RosterRowWidth - 190, 32}, 16);
    label->GetObject().AddComponent<UI::UiTextStyle>()->SetTone(UI::UiTextTone::Ink);
    row->_label = label;
    const float right = RosterRowWidth / 2 - 20;
    row->_profileButton = Parts::Button(&o, "Profile", {right, 0}, {34, 30}, "›");
    row->_moveButton = Parts::Button(&o, "Move", {right - 40, 0}, {34, 30});
    // Both directions are stored, as the same row serves roster and pool. The masks are shared by
    // name, so building many rows computes each arrow once.
    row->_moveLeftSprite = Arrow("Guild/ArrowLeft", true);
    row->_moveRightSprite = Arrow("Guild/ArrowRight", false);
    // The icon hangs on the move button, so that button has to exist first. It starts with the
    // right arrow and is switched by replacing its sprite.
    row->_moveIcon = Picture(&row->_moveButton->GetObject(), "Icon", {0, 0}, {20, 20}, Gold, row->_moveRightSprite);
    row->_downButton = Parts::Button(&o, "Down", {right - 80, 0}, {34, 30}, "▼");
    row->_upButton = Parts::Button(&o, "Up", {right - 120, 0}, {34, 30}, "▲");
}

// No view component is added, so whoever uses the divider has to find the text through the object.
void BuildIbRosterDivider(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({RosterRowWidth, 28});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(28);
    engine::ui::Text* text = Caption(&o, "Text", {0, 0}, {RosterRowWidth, 26}, 15);
    text->SetColor(Gold);
}

void BuildFactionChoiceRow(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({ColumnWidth, 40});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(40);
    o.AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.04f});
    auto* row = o.AddComponent<Guild::GuildFactionChoiceRowView>();
    row->_gem = Picture(&o, "Gem", {-ColumnWidth / 2 + 22, 0}, {28, 28}, {1, 1, 1, 1});
    // The name covers -115 to 35 and the button begins exactly at 35, so neither can grow without
    // moving the other.
    row->_name = Caption(&o, "Name", {-40, 0}, {ColumnWidth - 250, 34}, 17);
    row->_button = ButtonView(&o, "Choose", {ColumnWidth / 2 - 85, 0}, {160, 32});
}

// The same halves as KeyValue, but built on the template's root and with a preferred height, so
// that the conditions list can stack it.
void BuildConditionRow(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({ColumnWidth, 24});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(24);
    auto* row = o.AddComponent<UI::UiKeyValueRowView>();
    row->_label = Caption(&o, "Label", {-ColumnWidth / 4, 0}, {ColumnWidth / 2, 22}, 15);
    row->_label->SetColor(MetaInk);
    row->_value = Caption(&o, "Value", {ColumnWidth / 4, 0}, {ColumnWidth / 2, 22}, 15,
                          engine::ui::TextAnchor::MiddleRight);
}

void BuildBastionRow(engine::Object& o) {
    Row(o, 44);
    auto* row = o.AddComponent<Guild::BastionRowView>();
    row->_label = Caption(&o, "Name", {-RowWidth / 2 + 110, 0}, {200, 40}, 17);
    row->_tierText = Caption(&o, "Tier", {-150, 0}, {160, 40}, 16);
    row->_tierText->SetColor(MetaInk);
    // Both pip sprites must be set before the loop, which gives the empty one to every pip.
    row->_pipFull = Pip("Guild/PipFull", true);
    row->_pipEmpty = Pip("Guild/PipEmpty", false);
    // The pips are 16 wide and 22 apart, starting at -40: -40, -18, 4 and so on. The cost text
    // begins at 80, so there is room for six before they run into it. All start as empty pips in
    // the future colour until the row is filled.
    for (int p = 0; p < GuildMenuController::MaxBastionTier; ++p)
        row->_tierPips.push_back(Picture(&o, "Pip" + std::to_string(p), {-40.0f + 22.0f * static_cast<float>(p), 0},
                                         {16, 16}, row->_pipFuture, row->_pipEmpty));
    row->_upgradeCostText = Caption(&o, "Cost", {150, 0}, {140, 40}, 16, engine::ui::TextAnchor::MiddleRight);
    UI::RectButtonView* button = ButtonView(&o, "Upgrade", {RowWidth / 2 - 90, 0}, {160, 36});
    // The view keeps the styled button and the plain one inside it; both refer to the same widget.
    row->_upgradeButtonView = button;
    row->_upgradeButton = button->Button();
}

void BuildContributorRow(engine::Object& o) {
    Row(o, 34);
    auto* row = o.AddComponent<Guild::TreasuryContributorRowView>();
    row->_hoverFx = o.AddComponent<UI::UiHoverFx>();
    row->_rankLabel = Caption(&o, "Rank", {-RowWidth / 2 + 30, 0}, {50, 30}, 16);
    row->_nameLabel = Caption(&o, "Name", {-200, 0}, {300, 30}, 16);
    // Right alignment lines the digits of the amounts up from row to row.
    const auto amount = [&](const char* name, float x) {
        return Caption(&o, name, {x, 0}, {150, 30}, 16, engine::ui::TextAnchor::MiddleRight);
    };
    row->_depositedLabel = amount("Deposited", 40);
    row->_raidLabel = amount("Raid", 200);
    row->_totalLabel = amount("Total", 340);
}

}  // namespace

// A path that already has a template is left alone, so the function can be called again. The row
// templates do not depend on each other, and their order among themselves is free.
void RegisterGuildTemplates() {
    if (!engine::Resources::LoadTemplate(IbRegisterRowPath))
        engine::Resources::RegisterTemplate(std::string(IbRegisterRowPath), BuildIbRegisterRow);
    if (!engine::Resources::LoadTemplate(IbSignupRowPath))
        engine::Resources::RegisterTemplate(std::string(IbSignupRowPath), BuildIbSignupRow);
    if (!engine::Resources::LoadTemplate(IbRosterRowPath))
        engine::Resources::RegisterTemplate(std::string(IbRosterRowPath), BuildIbRosterRow);
    if (!engine::Resources::LoadTemplate(IbRosterDividerPath))
        engine::Resources::RegisterTemplate(std::string(IbRosterDividerPath), BuildIbRosterDivider);
    if (!engine::Resources::LoadTemplate(GuildMemberRowPath))
        engine::Resources::RegisterTemplate(std::string(GuildMemberRowPath), BuildMemberRow);
    if (!engine::Resources::LoadTemplate(GuildSectionHeaderPath))
        engine::Resources::RegisterTemplate(std::string(GuildSectionHeaderPath), BuildSectionHeader);
    if (!engine::Resources::LoadTemplate(GuildPlayerActionRowPath))
        engine::Resources::RegisterTemplate(std::string(GuildPlayerActionRowPath), BuildPlayerActionRow);
    if (!engine::Resources::LoadTemplate(GuildFactionChoiceRowPath))
        engine::Resources::RegisterTemplate(std::string(GuildFactionChoiceRowPath), BuildFactionChoiceRow);
    if (!engine::Resources::LoadTemplate(GuildConditionRowPath))
        engine::Resources::RegisterTemplate(std::string(GuildConditionRowPath), BuildConditionRow);
    if (!engine::Resources::LoadTemplate(GuildBastionRowPath))
        engine::Resources::RegisterTemplate(std::string(GuildBastionRowPath), BuildBastionRow);
    if (!engine::Resources::LoadTemplate(GuildContributorRowPath))
        engine::Resources::RegisterTemplate(std::string(GuildContributorRowPath), BuildContributorRow);
    // The window stays last, as its page builders load the row templates above by path and store
    // what they get. A new row used by a page has to be registered before this point.
    if (!engine::Resources::LoadTemplate(GuildWindowPath))
        engine::Resources::RegisterTemplate(std::string(GuildWindowPath), BuildWindow);
}

}  // namespace QELT::Content
