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
#include "guild/GuildJoinTabs.h"
#include "guild/GuildMenuController.h"
#include "guild/GuildRowViews.h"
#include "guild/IbChallengesTabView.h"
#include "guild/IbRowViews.h"
#include "input/settings/SettingsRows.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/UiParts.h"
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
constexpr float RowWidth = PageSize.x - 40;
constexpr engine::Color Gold{0.929f, 0.82f, 0.549f, 1};
constexpr engine::Color MetaInk{0.70f, 0.60f, 0.47f, 1};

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
    if (!engine::MaskPictures::Find(name)) {
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(Size * Size));
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / Size * 2 - 1;  // -1 .. 1, left to right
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
    hero->_accentBar = Picture(card, "Accent", {-RowWidth / 2 + 4, 0}, {8, 190}, {1, 1, 1, 1});
    hero->_icon = Picture(card, "Icon", {-320, 30}, {100, 100}, {1, 1, 1, 1});
    hero->_title = Caption(card, "Title", {60, 60}, {600, 36}, 30);
    hero->_subtitle = Caption(card, "Subtitle", {60, 24}, {600, 26}, 17);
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
    UI::RectButtonView* leave = ButtonView(page, "Leave", {PageSize.x / 2 - 130, -250}, {220, 44});
    w._leaveButton = leave->Button();
    w._leaveLabel = leave->Label();
    w._gemSapphire = Gem("Guild/GemSapphire");
    w._gemEmerald = Gem("Guild/GemEmerald");
    w._gemRuby = Gem("Guild/GemRuby");
}

void BuildMembers(GuildMenuController& w, engine::Object* page) {
    w._pageHeaders[Index(Tab::Members)] = Header(page, "Header", {0, 270});
    w._membersEmpty = Empty(page, "Empty", {0, 200});
    w._membersRoot = List(page, "Members", {0, -30}, {RowWidth, 520});
    w._memberRowTemplate = engine::Resources::LoadTemplate(GuildMemberRowPath);
    w._memberSectionTemplate = engine::Resources::LoadTemplate(GuildSectionHeaderPath);
}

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
    join->_myApplicationRowTemplate = join->_inviteRowTemplate;
    w._joinView = join;
}

void BuildCreate(GuildMenuController& w, engine::Object* page) {
    auto* create = page->AddComponent<Guild::GuildCreateTabView>();
    create->_pageHeader = Header(page, "Header", {0, 270});
    create->_header = ListHeader(page, "TagHeader", {0, 220});
    create->_createRow = InputRow(page, "CreateRow", {0, 180});
    engine::ui::Text* cost = Caption(page, "CostInfo", {0, 20}, {RowWidth, 240}, 18, engine::ui::TextAnchor::UpperLeft);
    create->_costInfoText = cost;
    w._createView = create;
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
                if (left) u = -u;
                // A head pointing right (x up to 0.8) on a shaft.
                const float head = std::abs(v) * 1.1f + u - 0.8f;
                const bool inHead = u > -0.1f && head <= 0;
                const bool inShaft = u >= -0.8f && u <= 0.0f && std::abs(v) <= 0.18f;
                coverage[static_cast<std::size_t>(y * Size + x)] = inHead || inShaft ? 255 : 0;
            }
        }
        engine::MaskPictures::Register(name, Size, Size, std::move(coverage));
    }
    return engine::ui::MakeSprite(name, {Size, Size});
}

engine::ui::Text* Hint(engine::Object* page, Vector2 at, float height) {
    engine::ui::Text* hint = Caption(page, "Hint", at, {RowWidth, height}, 16, engine::ui::TextAnchor::UpperLeft);
    hint->SetColor(MetaInk);
    return hint;
}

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
    engine::Object* columns = Parts::Box(page, "Columns", {0, -60}, {RowWidth, 460});
    w._ibRosterColumns = columns;
    constexpr float Column = RowWidth / 2 - 10;
    w._ibRosterCountLabel = Caption(columns, "RosterHeader", {-RowWidth / 4, 210}, {Column, 30}, 17);
    w._ibRosterEmpty = WindowParts::EmptyState(columns, "RosterEmpty", {-RowWidth / 4, 170}, {Column, 36}, 16);
    w._ibRosterRoot = List(columns, "Roster", {-RowWidth / 4, -20}, {Column, 400});
    w._ibPoolCountLabel = Caption(columns, "PoolHeader", {RowWidth / 4, 210}, {Column, 30}, 17);
    w._ibPoolEmpty = WindowParts::EmptyState(columns, "PoolEmpty", {RowWidth / 4, 170}, {Column, 36}, 16);
    w._ibPoolRoot = List(columns, "Pool", {RowWidth / 4, -20}, {Column, 400});
    w._ibRosterRowTemplate = engine::Resources::LoadTemplate(IbRosterRowPath);
    w._ibRosterDividerTemplate = engine::Resources::LoadTemplate(IbRosterDividerPath);
}

Settings::SettingsDropdownRow* DropdownRow(engine::Object* parent, const std::string& name, Vector2 at) {
    engine::Object* o = Parts::Box(parent, name, at, {RowWidth, 30});
    auto* row = o->AddComponent<Settings::SettingsDropdownRow>();
    row->label = Caption(o, "Label", {-RowWidth / 2 + 110, 0}, {200, 28}, 16);
    row->dropdown = Parts::Dropdown(o, "Dropdown", {60, 0}, {300, 28});
    return row;
}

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
    view->_incomingRoot = List(page, "Incoming", {0, -45}, {RowWidth, 84});
    view->_outgoingHeader = ListHeader(page, "OutgoingHeader", {0, -105});
    view->_outgoingEmpty = Empty(page, "OutgoingEmpty", {0, -135});
    view->_outgoingRoot = List(page, "Outgoing", {0, -160}, {RowWidth, 84});
    view->_scheduledHeader = ListHeader(page, "ScheduledHeader", {0, -215});
    view->_scheduledEmpty = Empty(page, "ScheduledEmpty", {0, -245});
    view->_scheduledRoot = List(page, "Scheduled", {0, -265}, {RowWidth, 64});
    view->_rowTemplate = engine::Resources::LoadTemplate(GuildPlayerActionRowPath);
    w._ibChallengesView = view;
}

void BuildWindow(engine::Object& root) {
    Parts::FillParent(root);
    auto* w = root.AddComponent<GuildMenuController>();
    const WindowParts::FramedWindow framed = WindowParts::MakeFramedWindow(root, WindowSize);
    w->_root = framed.shown;
    engine::Object* window = framed.window;
    w->_frame = framed.frame;

    // The tab bar: the guild's tabs, then the island battle's; hidden tabs leave no gap.
    engine::Object* bar = Parts::Box(window, "TabBar", {-WindowSize.x / 2 + 115, -5}, {200, 570});
    auto* column = bar->AddComponent<engine::ui::VerticalLayoutGroup>();
    column->SetChildControlSize(true, true);
    column->SetChildForceExpand(true, false);
    column->SetSpacing(4.0f);
    const auto stacked = [](engine::Object& o, float height) {
        o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(height);
    };
    w->_guildGroupHeader = Header(bar, "GuildGroup", {0, 0}, 200);
    stacked(w->_guildGroupHeader->GetObject(), 40);
    const Tab order[] = {Tab::Info,       Tab::Members,  Tab::Invitations, Tab::Faction,  Tab::Join,        Tab::Create,
                         Tab::Bastions,   Tab::IbRegister, Tab::IbSignup,  Tab::IbRoster, Tab::IbChallenges};
    const char* names[] = {"InfoTab",       "MembersTab",  "InvitationsTab", "FactionTab",  "JoinTab",         "CreateTab",
                           "BastionsTab",   "IbRegisterTab", "IbSignupTab",  "IbRosterTab", "IbChallengesTab"};
    for (int i = 0; i < GuildMenuController::TabCount; ++i) {
        if (order[i] == Tab::IbRegister) {
            w->_islandBattleHeader = Header(bar, "IslandBattleGroup", {0, 0}, 200);
            stacked(w->_islandBattleHeader->GetObject(), 44);
        }
        UI::RectButtonView* tab = ButtonView(bar, names[i], {0, 0}, {200, 38});
        stacked(tab->GetObject(), 38);
        engine::ui::Image* marker = Picture(&tab->GetObject(), "Selected", {-96, 0}, {6, 32}, Gold);
        marker->GetObject().SetActive(false);
        tab->selectedBg = &marker->GetObject();
        w->_tabs[Index(order[i])] = tab;
    }

    const Vector2 pageAt{WindowSize.x / 2 - PageSize.x / 2 - 20, -20};
    const char* pageNames[] = {"InfoContent",     "MembersContent", "InvitationsContent", "FactionContent",
                               "IbRegisterContent", "IbSignupContent", "IbRosterContent",  "JoinContent",
                               "CreateContent",   "BastionsContent", "IbChallengesContent"};
    for (int i = 0; i < GuildMenuController::TabCount; ++i) {
        engine::Object* page = Parts::Box(window, pageNames[i], pageAt, PageSize);
        page->SetActive(false);
        w->_contents[static_cast<std::size_t>(i)] = page;
    }
    auto page = [w](Tab tab) { return w->_contents[Index(tab)].Get(); };
    BuildInfo(*w, page(Tab::Info));
    BuildMembers(*w, page(Tab::Members));
    BuildInvitations(*w, page(Tab::Invitations));
    BuildJoin(*w, page(Tab::Join));
    BuildCreate(*w, page(Tab::Create));
    for (Tab tab : {Tab::IbRegister, Tab::IbSignup, Tab::IbRoster, Tab::Bastions})
        w->_pageHeaders[Index(tab)] = Header(page(tab), "Header", {0, 270});
    BuildIbRegister(*w, page(Tab::IbRegister));
    BuildIbSignup(*w, page(Tab::IbSignup));
    BuildIbRoster(*w, page(Tab::IbRoster));
    BuildIbChallenges(*w, page(Tab::IbChallenges));
}

// --- rows -------------------------------------------------------------------------------------

engine::ui::Button* RowButton(engine::Object* row, const std::string& name, float x, const std::string& caption) {
    return Parts::Button(row, name, {x, 0}, {44, 32}, caption);
}

void Row(engine::Object& o, float height) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({RowWidth, height});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(height);
    o.AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.04f});
}

void BuildMemberRow(engine::Object& o) {
    Row(o, 40);
    auto* row = o.AddComponent<Guild::GuildMemberRowView>();
    row->_statusIcon = Picture(&o, "Status", {-RowWidth / 2 + 16, 0}, {12, 12}, Guild::GuildMemberRowView::DefaultOffline);
    row->_label = Caption(&o, "Label", {-175, 0}, {400, 34}, 17);
    engine::ui::Text* lp = Caption(&o, "LevelPoints", {80, 0}, {200, 34}, 16, engine::ui::TextAnchor::MiddleRight);
    lp->GetObject().AddComponent<UI::UiTextStyle>()->SetTone(UI::UiTextTone::Muted);
    row->_lpText = lp;
    const float right = RowWidth / 2 - 26;
    row->_profileButton = RowButton(&o, "Profile", right, "›");
    row->_kickButton = RowButton(&o, "Kick", right - 50, "×");
    row->_demoteButton = RowButton(&o, "Demote", right - 100, "-");
    row->_promoteButton = RowButton(&o, "Promote", right - 150, "+");
}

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

constexpr float RosterRowWidth = RowWidth / 2 - 24;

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
    row->_moveLeftSprite = Arrow("Guild/ArrowLeft", true);
    row->_moveRightSprite = Arrow("Guild/ArrowRight", false);
    row->_moveIcon = Picture(&row->_moveButton->GetObject(), "Icon", {0, 0}, {20, 20}, Gold, row->_moveRightSprite);
    row->_downButton = Parts::Button(&o, "Down", {right - 80, 0}, {34, 30}, "▼");
    row->_upButton = Parts::Button(&o, "Up", {right - 120, 0}, {34, 30}, "▲");
}

void BuildIbRosterDivider(engine::Object& o) {
    o.AddComponent<engine::ui::RectTransform>()->SetSizeDelta({RosterRowWidth, 28});
    o.AddComponent<engine::ui::LayoutElement>()->SetPreferredHeight(28);
    engine::ui::Text* text = Caption(&o, "Text", {0, 0}, {RosterRowWidth, 26}, 15);
    text->SetColor(Gold);
}

}  // namespace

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
    if (!engine::Resources::LoadTemplate(GuildWindowPath))
        engine::Resources::RegisterTemplate(std::string(GuildWindowPath), BuildWindow);
}

}  // namespace QELT::Content
