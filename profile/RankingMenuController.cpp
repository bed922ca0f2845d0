/*
 * Drives the ranking window: player and guild leaderboards, four island-battle rankings, a player
 * search and the local player's battle history. Opening and tab clicks go through WindowNavigator;
 * ShowTab makes the window visible, and SelectTab stores the active tab, sends the request for its
 * data and calls Render. Replies are held in client state classes, whose events call Render again
 * when the tab on screen is concerned, so rendering reads held state and shows a loading text
 * until data is there. Render brackets the row pools with Begin and End and hands over to one
 * method per kind of tab. InitOnce sets an instance up once, and OnDestroy drops the subscriptions
 * that capture it.
 */
#include "profile/RankingMenuController.h"

#include <algorithm>
#include <utility>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "guild/GuildMenuController.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "profile/IbHistoryViews.h"
#include "profile/ProfileMenuController.h"
#include "profile/RankingRowViews.h"
#include "state/GuildClientState.h"
#include "state/IbHistoryClientState.h"
#include "state/LeaderboardClientState.h"
#include "state/PlayerSearchClientState.h"
#include "state/RankingClientState.h"
#include "profile/FullWindowSlot.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UIManager.h"
#include "ui/UiFormat.h"
#include "ui/UiHeaderView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/WindowFrameView.h"

namespace QELT::UI::Ranking {

namespace {

using Slot = FullWindowSlot<RankingMenuController>;

namespace Packets = Network::Packets;
using Packets::LeaderboardCategory;
using engine::ui::RichText;
using State::LeaderboardClientState;
using State::PlayerSearchClientState;
using State::RankingClientState;
using IbHistory = Network::IbHistoryClientState;

// Tab keys by tab number; empty for the island-battle tabs and the slots without a tab.
constexpr std::array<std::string_view, RankingMenuController::TabCount> TabKeys{
    "ranking.tab_players_lp",
    "ranking.tab_guilds_lp",
    "",
    "",
    "",
    "",
    "ranking.tab_my_battles",
    "",
    "ranking.tab_players_bp",
    "ranking.tab_guilds_bp",
    "ranking.tab_players_season_lp",
    "ranking.tab_players_season_prev_lp",
    "ranking.tab_search",
    "ranking.tab_players_rank",
    "ranking.tab_players_ib_played",
    "ranking.tab_players_ib_won",
    "ranking.tab_players_raid_top3",
    ""};

// Covers the category boards alone. The island-battle tabs also rank guilds but have no category,
// so callers have to treat them separately.
bool IsGuildBoard(LeaderboardCategory category) {
    return category == LeaderboardCategory::GuildTotalLp || category == LeaderboardCategory::GuildTotalBp;
}

// Numbers 7 and 17 lie inside the range but have no button and no page to select, so they are
// refused along with numbers outside it.
bool HasTab(int tab) {
    return tab >= 0 && tab < RankingMenuController::TabCount && tab != 7 && tab != 17;
}

std::string DateUtc(std::int64_t ms) {
    return engine::Format("{0:yyyy-MM-dd HH:mm}", engine::DateTimeUtc::FromUnixMs(ms));
}

// A side other than 0 or 1 gives a dash, so a row can still be drawn for a battle in which the
// player's side is not known.
std::string SideName(int side) {
    if (side == 0) return Loc::L("ib.hud.side_attack_short");
    if (side == 1) return Loc::L("ib.hud.side_defend_short");
    return "-";
}

// The tag is escaped before the brackets go round it, because the result ends up in rich text and
// markup inside a tag must not take effect. A side without a tag is named by its role instead.
std::string TeamName(std::string_view tag, int side) {
    return tag.empty() ? SideName(side) : "[" + RichText::Escape(tag) + "]";
}

// Without a client the result is -1. Callers compare it with player ids to find the local player's
// own row, so it serves as an id that matches nobody.
std::int32_t LocalPlayerId() {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client ? client->LocalPlayerId() : -1;
}

}  // namespace

// --- static entries --------------------------------------------------------------------------

void RankingMenuController::SetTemplate(std::shared_ptr<const engine::Template> windowTemplate) {
    Slot::Template() = std::move(windowTemplate);
}

std::shared_ptr<const engine::Template> RankingMenuController::Template() {
    return Slot::Template();
}

RankingMenuController* RankingMenuController::Instance() {
    return Slot::Live().Get();
}

RankingMenuController* RankingMenuController::EnsureInstance() {
    // Has to be read before Slot::Ensure, which may create the instance; afterwards a new window
    // could not be told from an existing one.
    const bool made = !Instance();
    RankingMenuController* window = Slot::Ensure(MissingTemplateWarning);
    if (window && made) window->InitOnce();
    return window;
}

void RankingMenuController::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Show();
    }
}

void RankingMenuController::Show() {
    // When no instance can be had, the call does nothing. Otherwise the window opens on the
    // current season's player board.
    if (RankingMenuController* window = EnsureInstance()) WindowNavigator::Go(window, PlayersSeasonLp, true);
}

void RankingMenuController::Close() {
    if (RankingMenuController* window = Instance()) window->HideByUser();
}

// Asks Instance rather than EnsureInstance, so a query about visibility does not create the
// window.
bool RankingMenuController::IsOpen() {
    const RankingMenuController* window = Instance();
    return window && window->Shown();
}

bool RankingMenuController::Shown() const {
    const engine::Object* root = _root.Get();
    return root && root->ActiveSelf();
}

// An empty result marks a tab that is not a category leaderboard: island battles, own battles,
// search and the unused numbers. SelectTab, Render and ApplyLocalization branch on this, so a new
// leaderboard tab needs its case here to be requested and drawn.
std::optional<LeaderboardCategory> RankingMenuController::CategoryOf(int tab) {
    switch (tab) {
    case PlayersLp:
        return LeaderboardCategory::PlayerTotalLp;
    case GuildsLp:
        return LeaderboardCategory::GuildTotalLp;
    case PlayersBp:
        return LeaderboardCategory::PlayerTotalBp;
    case GuildsBp:
        return LeaderboardCategory::GuildTotalBp;
    case PlayersSeasonLp:
        return LeaderboardCategory::PlayerSeasonLp;
    case PlayersSeasonPrevLp:
        return LeaderboardCategory::PlayerSeasonLpPrev;
    case PlayersRank:
        return LeaderboardCategory::PlayerRankPoints;
    case PlayersIbPlayed:
        return LeaderboardCategory::PlayerIbPlayed;
    case PlayersIbWon:
        return LeaderboardCategory::PlayerIbWon;
    case PlayersRaidTop3:
        return LeaderboardCategory::PlayerRaidTop3;
    default:
        return std::nullopt;
    }
}

// Works on the numeric values of the enum, so renumbering LeaderboardCategory changes which boards
// get which unit. The views returned point at string literals and stay valid.
std::string_view RankingMenuController::SuffixOf(LeaderboardCategory category) {
    const int value = static_cast<int>(category);
    if (value == 3 || value == 4) return " BP";
    if (value >= 7 && value <= 10) return {};
    return " LP";
}

// An empty key means that no rank line applies, while a rank of 0 or less means that the player or
// guild is not on the board. The render methods start from rank 0, so a list without an own entry
// ends up as unranked.
std::string RankingMenuController::MyRankMeta(std::string_view key, int rank) {
    if (key.empty()) return {};
    if (rank <= 0) return Loc::L("ranking.meta_unranked");
    return Loc::L(key, rank);
}

// --- set-up ----------------------------------------------------------------------------------

void RankingMenuController::InitOnce() {
    if (_inited) return;
    _inited = true;
    Wire();
    _subscriptions.emplace_back(LeaderboardClientState::OnLeaderboard, [this](LeaderboardCategory category) {
        // For a tab without a category the optional is empty and equals no category, so a
        // leaderboard reply cannot redraw the search or the battle pages.
        if (CategoryOf(_active) == category) Render();
    });
    _subscriptions.emplace_back(RankingClientState::OnRanking, [this](const Packets::IslandBattleRankingResponse&) {
        // Runs whichever tab is active, because the labels of the island-battle tabs contain the
        // season day taken from this reply. The rows are redrawn just when one of those tabs is on
        // screen.
        ApplyLocalization();
        if (_active >= Ib0 && _active <= Ib3) Render();
    });
    _subscriptions.emplace_back(IbHistory::OnList, [this] { OnHistoryList(); });
    _subscriptions.emplace_back(IbHistory::OnScoreboard, [this](std::int64_t id) { OnHistoryScoreboard(id); });
    _subscriptions.emplace_back(PlayerSearchClientState::OnChanged, [this] {
        if (_active == PlayersSearch) Render();
    });
    // Both calls are needed: ApplyLocalization renews the fixed labels and headers, while row
    // texts, empty messages and rank lines are composed during Render.
    _subscriptions.emplace_back(engine::Localisation::Instance().OnLocaleChanged, [this](const std::string&) {
        ApplyLocalization();
        Render();
    });
    WindowNavigator::Register(this);
    SetActiveIfChanged(_root.Get(), false);
}

// Null means that the number has no tab or that its button is not assigned, so callers check the
// result. The loops over TabCount rely on this to pass over the unused numbers.
RectButtonView* RankingMenuController::TabButton(int tab) const {
    switch (tab) {
    case PlayersLp:
        return _playersTab.Get();
    case GuildsLp:
        return _guildsTab.Get();
    case Ib0:
    case Ib1:
    case Ib2:
    case Ib3:
        // The four island-battle buttons sit in their own array counted from 0, hence the offset:
        // Ib2 reads element 2.
        return _ibTabs[static_cast<std::size_t>(tab - Ib0)].Get();
    case MyBattles:
        return _myBattlesTab.Get();
    case PlayersBp:
        return _playersBpTab.Get();
    case GuildsBp:
        return _guildsBpTab.Get();
    case PlayersSeasonLp:
        return _playersSeasonLpTab.Get();
    case PlayersSeasonPrevLp:
        return _playersSeasonPrevLpTab.Get();
    case PlayersSearch:
        return _playersSearchTab.Get();
    case PlayersRank:
        return _playersRankTab.Get();
    case PlayersIbPlayed:
        return _playersIbPlayedTab.Get();
    case PlayersIbWon:
        return _playersIbWonTab.Get();
    case PlayersRaidTop3:
        return _playersRaidTop3Tab.Get();
    default:
        return nullptr;
    }
}

void RankingMenuController::Wire() {
    // A second run would subscribe the handlers again, and one click would then act twice.
    if (_wired) return;
    _wired = true;
    if (WindowFrameView* frame = _frame.Get()) frame->SetHelpTopic(NavId);
    // The close button of the window frame takes precedence; the separately assigned one is used
    // when there is no frame or the frame has none.
    engine::ui::Button* close = _frame && _frame->CloseButton() ? _frame->CloseButton() : _closeButton.Get();
    if (close) close->Clicked.Subscribe([this] { HideByUser(); });
    for (int tab = 0; tab < TabCount; ++tab) {
        RectButtonView* view = TabButton(tab);
        engine::ui::Button* button = view ? view->Button() : nullptr;
        // The tab number is captured by value because the loop variable is gone by the time of the
        // click. The click goes to the navigator and not straight to SelectTab, so tab changes
        // take the same route as opening the window.
        if (button) button->Clicked.Subscribe([this, tab] { WindowNavigator::Go(this, tab, true); });
    }
    if (UiInputRowView* row = _searchRow.Get()) {
        if (engine::ui::InputField* input = row->Input()) {
            input->SetCharacterLimit(static_cast<int>(PlayerSearchClientState::MaxQueryLength));
            input->Submitted.Subscribe([this](const std::string&) { SubmitSearch(); });
        }
        if (engine::ui::Button* button = row->Button()) button->Clicked.Subscribe([this] { SubmitSearch(); });
    }
    if (engine::ui::Button* back = _battle.backButton.Get()) back->Clicked.Subscribe([this] { CloseBattle(); });
    if (IbResultSortHeaderView* sort = _battle.sortHeader.Get())
        sort->Clicked.Subscribe([this](int column) { OnSortClicked(column); });
}

void RankingMenuController::OnDestroy() {
    // These callbacks capture this, so they must go before the object does; a later state event
    // would otherwise call into a destroyed window.
    _subscriptions.clear();
    WindowNavigator::Unregister(this);
    // The live reference is cleared just when it still points here, so destroying an old instance
    // cannot detach a newer one.
    if (Slot::Live().Get() == this) Slot::Live() = nullptr;
}

// --- showing ---------------------------------------------------------------------------------

void RankingMenuController::ShowTab(int tab) {
    EnsureVisible();
    // A number without a tab, such as 7 or -1, falls back to the season board, so _active holds a
    // number that has a tab after this call.
    SelectTab(HasTab(tab) ? tab : PlayersSeasonLp);
}

void RankingMenuController::EnsureVisible() {
    // Must be read before the root is activated below, since it decides whether this call is a
    // real opening or a tab change in a window already on screen.
    const bool wasHidden = !Shown();
    GetObject().SetAsLastSibling();
    SetActiveIfChanged(_root.Get(), true);
    ExclusiveWindows::NotifyOpening(this);
    // A window that was already visible keeps its labels. Texts and the island-battle request are
    // renewed just on the change from hidden to visible.
    if (!wasHidden) return;
    ApplyLocalization();
    // Sent on opening whatever the tab, because the reply also supplies the days shown on the
    // island-battle tab labels.
    RankingClientState::SendIslandBattleRankingRequest();
}

// Closing on behalf of another window leaves the navigator alone; HideByUser is the variant that
// resets it as well.
void RankingMenuController::CloseExclusive() {
    HideInternal();
}

void RankingMenuController::HideByUser() {
    HideInternal();
    WindowNavigator::Reset();
}

void RankingMenuController::HideInternal() {
    ExclusiveWindows::NotifyClosed(this);
    SetActiveIfChanged(_root.Get(), false);
}

// Expects a number below TabCount and not negative, as ShowTab ensures. The active tab is stored
// first because Render and the reply handlers compare against it.
void RankingMenuController::SelectTab(int tab) {
    _active = tab;
    for (int i = 0; i < TabCount; ++i) {
        if (RectButtonView* button = TabButton(i)) button->SetSelected(i == tab);
        SetActiveIfChanged(_tabContents[static_cast<std::size_t>(i)].Get(), i == tab);
    }
    if (const auto category = CategoryOf(tab)) {
        LeaderboardClientState::SendRequest(*category);
    } else if (tab >= Ib0 && tab <= Ib3) {
        RankingClientState::SendIslandBattleRankingRequest();
    } else if (tab == MyBattles) {
        // Choosing the tab returns to the list of battles, even if a single battle was open when
        // the player left it.
        _openBattleId = 0;
        IbHistory::RequestList();
    }
    // Draws what is already held, or a loading text, without waiting for the request just sent.
    // The reply triggers a further Render through its subscription.
    Render();
}

void RankingMenuController::Update() {
    if (!Shown()) return;
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // Escape is left to the confirm dialog while one is open, so a single key press does not close
    // the dialog and this window together.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !ConfirmDialog::IsOpen()) {
        HideByUser();
        return;
    }
    // Replaces the loading text once the search is no longer in flight, also when it ended without
    // a reply, in which case the error text appears. RenderSearch clears the flag when it starts,
    // so this does not redraw in each frame.
    if (_active == PlayersSearch && _searchShowsLoading && !PlayerSearchClientState::InFlight()) Render();
}

// --- texts -----------------------------------------------------------------------------------

std::string RankingMenuController::IbTabLabel(int slot) const {
    const auto& events = RankingClientState::LastEvents();
    if (slot >= 0 && static_cast<std::size_t>(slot) < events.size())
        return Loc::L("ranking.tab_ib_day", static_cast<int>(events[static_cast<std::size_t>(slot)].SeasonDay));
    return Loc::L("ranking.tab_ib_index", slot + 1);
}

void RankingMenuController::ApplyLocalization() {
    // The cached rank line is in the old language. Its key and rank may be unchanged, so without
    // this SetMeta would go on using the old text.
    _metaValid = false;
    const std::string title = Loc::L("ranking.menu_title");
    if (WindowFrameView* frame = _frame.Get(); frame && frame->Title()) {
        frame->Title()->SetText(title);
    } else if (engine::ui::Text* text = _titleText.Get()) {
        text->SetText(title);
    }
    for (int tab = 0; tab < TabCount; ++tab) {
        // Passes over the island-battle tabs, which are labelled in the next loop from the event
        // days, and the numbers without a tab.
        if (TabKeys[static_cast<std::size_t>(tab)].empty()) continue;
        const std::string label = Loc::L(TabKeys[static_cast<std::size_t>(tab)]);
        if (RectButtonView* button = TabButton(tab)) button->SetLabel(label);
        if (RankingPageView* page = _pages[static_cast<std::size_t>(tab)].Get()) page->SetTitle(label);
    }
    for (int slot = 0; slot < IbTabCount; ++slot) {
        const std::string label = IbTabLabel(slot);
        if (RectButtonView* button = _ibTabs[static_cast<std::size_t>(slot)].Get()) button->SetLabel(label);
        if (RankingPageView* page = _pages[static_cast<std::size_t>(Ib0 + slot)].Get()) page->SetTitle(label);
    }
    if (engine::ui::Text* t = _sectionHeaderPlayers.Get()) t->SetText(Loc::L("ranking.section_players"));
    if (engine::ui::Text* t = _sectionHeaderGuilds.Get()) t->SetText(Loc::L("ranking.section_guilds"));
    if (engine::ui::Text* t = _sectionHeaderIb.Get()) t->SetText(Loc::L("ranking.section_ib"));
    if (UiInputRowView* row = _searchRow.Get()) {
        row->SetPlaceholder(Loc::L("ranking.search_placeholder"));
        row->SetButtonLabel(Loc::L("ranking.search_button"));
    }
    for (int tab = 0; tab < TabCount; ++tab) {
        RankingPageView* page = _pages[static_cast<std::size_t>(tab)].Get();
        if (!page) continue;
        if (tab == PlayersSearch) {
            page->BindIdColumnHeader("ID", Loc::L("ib.hud.col_player"));
            continue;
        }
        const auto category = CategoryOf(tab);
        // Decides between the guild and the player column title. Island-battle tabs have no
        // category, so they are recognised by their range.
        const bool guild = (category && IsGuildBoard(*category)) || (tab >= Ib0 && tab <= Ib3);
        // What is left here is the battle history, which has header rows of its own, and the
        // numbers without a tab.
        if (!category && !guild) continue;
        // LP is the default, also for the island-battle tabs; the switch names just the tabs that
        // count something else.
        std::string score = "LP";
        switch (tab) {
        case PlayersBp:
        case GuildsBp:
            score = "BP";
            break;
        case PlayersRank:
            score = Loc::L("ranking.col_rank_points");
            break;
        case PlayersIbPlayed:
            score = Loc::L("ranking.col_ib_played");
            break;
        case PlayersIbWon:
            score = Loc::L("ranking.col_ib_won");
            break;
        case PlayersRaidTop3:
            score = Loc::L("ranking.col_raid_top3");
            break;
        default:
            break;
        }
        page->BindColumnHeader("#", Loc::L(guild ? "ranking.col_guild" : "ib.hud.col_player"), score, true);
    }
    if (engine::ui::Button* back = _battle.backButton.Get()) {
        // The back button is a plain button without a label setter in use here, so its caption is
        // found as the first text component below it.
        auto texts = back->GetObject().GetComponentsInChildren<engine::ui::Text>(true);
        if (!texts.empty()) texts.front()->SetText(Loc::L("ranking.my_battles_back"));
    }
    if (IbHistoryRowView* header = _battle.historyHeader.Get())
        header->BindHeader(Loc::L("ranking.col_date"), Loc::L("ranking.col_map"), Loc::L("ranking.col_result"),
                           Loc::L("ranking.col_mine"));
    if (IbResultRowView* header = _battle.resultHeader.Get())
        header->BindHeader("#", Loc::L("ib.hud.col_player"), Loc::L("ib.hud.col_total"), Loc::L("ib.hud.col_sinks"),
                           Loc::L("ib.hud.col_deaths"), Loc::L("ib.hud.col_kills"), Loc::L("ib.hud.col_bastions"));
}

// --- the render pass -------------------------------------------------------------------------

RankingPageView* RankingMenuController::Page() const {
    return _active >= 0 && _active < TabCount ? _pages[static_cast<std::size_t>(_active)].Get() : nullptr;
}

// The rank line is cleared too, so that a message such as the loading text does not stand beside a
// rank from an earlier pass.
void RankingMenuController::ShowEmpty(RankingPageView* page, std::string_view text) {
    if (!page) return;
    page->SetMeta("");
    page->ShowEmpty(text);
}

void RankingMenuController::Render() {
    // The pools of the other tabs take part as well. The methods below take rows with Next between
    // Begin and End, and since End is called here they may return early without breaking the pair.
    for (auto& [key, pool] : _rowPools) pool->Begin();
    engine::Object* parent =
        _active >= 0 && _active < TabCount ? _tabListRoots[static_cast<std::size_t>(_active)].Get() : nullptr;
    if (parent) {
        RankingPageView* page = Page();
        if (const auto category = CategoryOf(_active)) {
            RenderLeaderboard(page, parent, *category, IsGuildBoard(*category) ? _guildRowTemplate : _playerRowTemplate);
        } else if (_active == MyBattles) {
            RenderMyBattles(page, parent);
        } else if (_active == PlayersSearch) {
            RenderSearch(page, parent);
        } else {
            // Remaining tabs are taken as island battles. A number outside that range gives a slot
            // that RenderIbEvent checks against the event list before use.
            RenderIbEvent(page, parent, _active - Ib0);
        }
    }
    for (auto& [key, pool] : _rowPools) pool->End();
}

void RankingMenuController::RenderLeaderboard(RankingPageView* page, engine::Object* parent,
                                              LeaderboardCategory category,
                                              const std::shared_ptr<const engine::Template>& rowTemplate) {
    // False means that no data is held yet, which differs from a board that was received and is
    // empty; the two get different messages.
    if (!LeaderboardClientState::TryGet(category, _entries)) {
        ShowEmpty(page, Loc::L("ranking.loading"));
        return;
    }
    if (_entries.empty()) {
        ShowEmpty(page, Loc::L("ranking.empty"));
        return;
    }
    if (page) page->HideEmpty();
    const std::int32_t own = LocalPlayerId();
    const bool guildBoard = IsGuildBoard(category);
    const std::int32_t ownGuild = State::GuildClientState::OwnGuildId();
    const std::string_view suffix = SuffixOf(category);
    UiRowPool<RankingRowView>* rows = Rows<RankingRowView>(parent, rowTemplate);
    int myRank = 0;
    bool pinned = false;
    for (const Packets::LeaderboardEntry& entry : _entries) {
        // Composed in the window's two reused texts: a pass over a board already shown allocates nothing.
        _name.clear();
        if (guildBoard) _name += '[';
        RichText::AppendEscaped(_name, entry.Name);
        if (guildBoard) _name += ']';
        _score = UiFormat::Thousands(entry.Score);
        _score += suffix;
        const std::int32_t id = entry.Id;
        RowAction action = guildBoard ? RowAction([id] { Guild::GuildMenuController::InspectGuild(id); })
                                      : RowAction([id] { ProfileMenuController::InspectPlayer(id); });
        // Own guild id 0 means no guild, so it must not match an entry. Player boards need no such
        // check, as a missing client yields -1.
        const bool highlight = guildBoard ? ownGuild != 0 && id == ownGuild : id == own;
        // The first own entry supplies the pinned line and the rank. A repeated entry would still
        // be highlighted in the list but would not replace them.
        if (highlight && !pinned) {
            pinned = true;
            myRank = entry.Rank;
            // Has to come before the list row is bound, because that call moves the action away
            // and the pinned line would get an empty one.
            if (page) page->SetPinnedFormatted(entry.Rank, _name, _score, action, entry.RankTier);
        }
        // The pool may be null or give no row. The entry is then not drawn, but its pinned line
        // and rank have already been handled above.
        if (RankingRowView* row = rows ? rows->Next() : nullptr)
            row->BindFormatted(entry.Rank, _name, _score, highlight, std::move(action), entry.RankTier);
    }
    if (!page) return;
    if (!pinned) page->HidePinned();
    if (!guildBoard) {
        SetMeta(page, "ranking.meta_my_rank", myRank);
    } else {
        // A player without a guild gets an empty key and so a blank line. With a guild that is not
        // on the board, rank stays 0 and the line says unranked.
        SetMeta(page, ownGuild != 0 ? "ranking.meta_my_guild_rank" : std::string_view(), myRank);
    }
}

// Needs a page that is not null; RenderLeaderboard returns before this call when it has none.
// ApplyLocalization invalidates the cache, as a change of language alters neither key nor rank.
void RankingMenuController::SetMeta(RankingPageView* page, std::string_view key, int rank) {
    // The meta text is made again only when what it says changes.
    if (!_metaValid || key != _metaKey || rank != _metaRank) {
        _metaKey = key;
        _metaRank = rank;
        _metaText = MyRankMeta(key, rank);
        _metaValid = true;
    }
    page->SetMeta(_metaText);
}

// --- the search ------------------------------------------------------------------------------

void RankingMenuController::SubmitSearch() {
    const std::string raw = _searchRow ? _searchRow->Text() : std::string();
    const std::string query = PlayerSearchClientState::Normalize(raw);
    // The flag outlasts this call: after an invalid entry RenderSearch keeps showing the hint,
    // even over earlier results, until a valid query is submitted.
    _searchInvalidInput = !PlayerSearchClientState::IsValidQuery(query);
    if (!_searchInvalidInput) {
        // No drawing here. After a valid query the page is redrawn by the OnChanged subscription
        // or by the check in Update.
        PlayerSearchClientState::SendSearch(query);
    } else if (_active == PlayersSearch) {
        Render();
    }
}

void RankingMenuController::RenderSearch(RankingPageView* page, engine::Object* parent) {
    // Reset on each pass and set again just in the branch that shows the loading text, so that
    // Update knows whether such a text is on screen.
    _searchShowsLoading = false;
    const bool inFlight = PlayerSearchClientState::InFlight();
    if (UiInputRowView* row = _searchRow.Get()) {
        // Blocks the button while a request is running. The text field's submit event is not
        // blocked by this and still reaches SubmitSearch.
        if (RectButtonView* button = row->_button.Get()) button->SetInteractable(!inFlight);
    }
    if (page) page->SetMeta("");
    const std::optional<std::string>& requested = PlayerSearchClientState::Requested();
    if (!requested || _searchInvalidInput) {
        ShowEmpty(page, Loc::L("ranking.search_hint"));
        return;
    }
    Packets::PlayerSearchResponse reply;
    // The answer is looked up by the query last requested, not by the text now in the field, so
    // typing does not change the results on display.
    if (!PlayerSearchClientState::TryGet(*requested, reply)) {
        if (inFlight) {
            ShowEmpty(page, Loc::L("ranking.loading"));
            _searchShowsLoading = true;
        } else {
            // Something was requested, nothing is in flight and no reply is held, so the search is
            // reported as failed.
            ShowEmpty(page, Loc::L("ranking.search_error"));
        }
        return;
    }
    switch (reply.Result) {
    case Packets::PlayerSearchResult::Ok:
        break;
    case Packets::PlayerSearchResult::RateLimited:
    case Packets::PlayerSearchResult::Busy:
        ShowEmpty(page, Loc::L("ranking.search_busy"));
        return;
    case Packets::PlayerSearchResult::InvalidQuery:
        ShowEmpty(page, Loc::L("ranking.search_hint"));
        return;
    default:
        ShowEmpty(page, Loc::L("ranking.search_error"));
        return;
    }
    if (reply.Entries.empty()) {
        ShowEmpty(page, Loc::L("ranking.search_empty"));
        return;
    }
    if (page) {
        page->HideEmpty();
        page->HidePinned();
    }
    UiRowPool<RankingRowView>* rows = Rows<RankingRowView>(parent, _playerRowTemplate);
    for (const Packets::PlayerSearchEntry& entry : reply.Entries) {
        const std::int32_t id = entry.Id;
        if (RankingRowView* row = rows ? rows->Next() : nullptr)
            row->BindPlayerInfo(id, RichText::Escape(entry.Name), [id] { ProfileMenuController::InspectPlayer(id); });
    }
}

// --- island-battle rankings ------------------------------------------------------------------

void RankingMenuController::RenderIbEvent(RankingPageView* page, engine::Object* parent, int slot) {
    // One reply covers the four tabs, so without it the tab is loading. A missing event or one
    // without entries is reported below as empty instead.
    if (!RankingClientState::HasData()) {
        ShowEmpty(page, Loc::L("ranking.loading"));
        return;
    }
    const auto& events = RankingClientState::LastEvents();
    if (slot < 0 || static_cast<std::size_t>(slot) >= events.size() ||
        events[static_cast<std::size_t>(slot)].Entries.empty()) {
        ShowEmpty(page, Loc::L("ranking.empty"));
        return;
    }
    if (page) page->HideEmpty();
    const std::int32_t ownGuild = State::GuildClientState::OwnGuildId();
    UiRowPool<RankingRowView>* rows = Rows<RankingRowView>(parent, _guildRowTemplate);
    int myRank = 0;
    bool pinned = false;
    for (const Packets::RankingEntry& entry : events[static_cast<std::size_t>(slot)].Entries) {
        const std::string name = "[" + RichText::Escape(entry.Tag) + "]";
        const std::int32_t id = entry.GuildId;
        RowAction action = [id] { Guild::GuildMenuController::InspectGuild(id); };
        const bool highlight = ownGuild != 0 && id == ownGuild;
        if (RankingRowView* row = rows ? rows->Next() : nullptr)
            row->Bind(entry.Rank, name, entry.Score, highlight, action, " LP");
        // The order of list row and pinned line does not matter here, since the action is passed
        // to both without being moved.
        if (highlight && !pinned) {
            pinned = true;
            myRank = entry.Rank;
            if (page) page->SetPinned(entry.Rank, name, entry.Score, action, " LP");
        }
    }
    if (!page) return;
    if (!pinned) page->HidePinned();
    page->SetMeta(ownGuild != 0 ? MyRankMeta("ranking.meta_my_guild_rank", myRank) : std::string());
}

// --- my battles ------------------------------------------------------------------------------

void RankingMenuController::RenderMyBattles(RankingPageView* page, engine::Object* parent) {
    // Id 0 stands for no open battle and selects the list; another value selects the scoreboard of
    // that battle.
    if (_openBattleId == 0) {
        RenderBattleList(page, parent);
    } else {
        RenderBattle(page, parent);
    }
}

void RankingMenuController::RenderBattleList(RankingPageView* page, engine::Object* parent) {
    // List and scoreboard share one page, so each first sets the header rows, action bar and note
    // that the other may have left switched.
    SetActiveIfChanged(_battle.historyHeaderRow.Get(), true);
    SetActiveIfChanged(_battle.resultHeaderRow.Get(), false);
    SetActiveIfChanged(_battle.actionBar.Get(), false);
    SetActiveIfChanged(_battle.note.Get(), false);
    // An opened battle replaces the page title with its map name, so the list has to put its own
    // title back.
    if (page) page->SetTitle(Loc::L("ranking.tab_my_battles"));
    const auto& entries = IbHistory::Entries();
    // Both an unfetched and an empty list end here, and the message tells them apart. The column
    // header is hidden again since there is nothing under it.
    if (!IbHistory::ListFetched() || entries.empty()) {
        ShowEmpty(page, Loc::L(IbHistory::ListFetched() ? "ranking.my_battles_none" : "ranking.loading"));
        SetActiveIfChanged(_battle.historyHeaderRow.Get(), false);
        return;
    }
    if (page) {
        page->HideEmpty();
        page->HidePinned();
        page->SetMeta("");
    }
    UiRowPool<IbHistoryRowView>* rows = Rows<IbHistoryRowView>(parent, _historyRowTemplate);
    for (const Packets::IbHistoryEntry& e : entries) {
        IbHistoryRowView* row = rows ? rows->Next() : nullptr;
        if (!row) continue;
        const std::string sides = TeamName(e.AttackerTag, 0) + " " + UiFormat::Thousands(e.AttackerScore) + " — " +
                                  TeamName(e.DefenderTag, 1) + " " + UiFormat::Thousands(e.DefenderScore);
        const std::int64_t id = e.EventId;
        // A void result, or a winner that is no side, is nobody's win.
        const bool won = e.MySide == e.WinnerSide && !e.Void && e.WinnerSide <= 1;
        row->Bind(DateUtc(e.FinishedAtMs), Maps::MapTileLoader::GetDisplayName(e.MapId), sides,
                  Loc::L("ranking.my_battles_mine", SideName(e.MySide), UiFormat::Thousands(e.MyTotalPoints)), won,
                  [this, id] { OpenBattle(id); });
    }
}

// Sorting starts afresh for each battle, with the highest total on top. The id is stored before
// the request so that OnHistoryScoreboard can recognise the reply.
void RankingMenuController::OpenBattle(std::int64_t eventId) {
    _openBattleId = eventId;
    _sortColumn = IbResultSortHeaderView::Total;
    _sortFlipped = false;
    IbHistory::RequestScoreboard(eventId);
    Render();
}

void RankingMenuController::CloseBattle() {
    if (_openBattleId == 0) return;
    _openBattleId = 0;
    Render();
}

// A click on the current column reverses it, and a click on another starts in that column's own
// order. Kills clicked twice shows the highest first and then the lowest; Deaths shows the fewest
// first and then the most.
void RankingMenuController::OnSortClicked(int column) {
    if (column == _sortColumn) {
        _sortFlipped = !_sortFlipped;
    } else {
        _sortColumn = column;
        _sortFlipped = false;
    }
    Render();
}

// A list that arrives while a battle is open causes no redraw; CloseBattle draws the list from the
// held entries later.
void RankingMenuController::OnHistoryList() {
    if (_active == MyBattles && _openBattleId == 0) Render();
}

void RankingMenuController::OnHistoryScoreboard(std::int64_t eventId) {
    // The id check drops the redraw for a scoreboard that arrives after the player has gone back
    // or opened another battle.
    if (_active == MyBattles && _openBattleId != 0 && _openBattleId == eventId) Render();
}

// Higher total first, then more sinks, then fewer deaths. With 500 points and 3 sinks each, a
// player with 1 death stands above one with 2. The player id settles full ties, so the order does
// not change between passes.
bool RankingMenuController::ByClassification(const Packets::IbResultRow& a, const Packets::IbResultRow& b) {
    if (a.TotalPoints != b.TotalPoints) return a.TotalPoints > b.TotalPoints;
    if (a.Sinks != b.Sinks) return a.Sinks > b.Sinks;
    if (a.Deaths != b.Deaths) return a.Deaths < b.Deaths;
    return a.PlayerId < b.PlayerId;
}

// Sorts by classification first to fix the places, then again if another order is chosen. Totals
// of 10, 30 and 20 give the positions 1, 2, 0, so the second row takes place 1, the third place 2
// and the first place 3. These places hold whatever column is shown.
void RankingMenuController::SortBattleRows(const std::vector<Packets::IbResultRow>& rows) {
    // Positions are sorted, not rows; the rows are copied once, in display order, into the reused list.
    _order.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) _order[i] = i;
    const auto classified = [&rows](std::size_t a, std::size_t b) { return ByClassification(rows[a], rows[b]); };
    std::sort(_order.begin(), _order.end(), classified);
    _placeByPlayer.clear();
    for (std::size_t i = 0; i < _order.size(); ++i)
        _placeByPlayer.emplace_back(rows[_order[i]].PlayerId, static_cast<int>(i + 1));
    // Sorted by player id, because PlaceOf searches this list by halves and gives wrong answers on
    // an unsorted one.
    std::sort(_placeByPlayer.begin(), _placeByPlayer.end());
    // Total in its normal direction is the classification itself, so the second sort is left out.
    if (_sortColumn != IbResultSortHeaderView::Total || _sortFlipped) {
        const int column = _sortColumn;
        const bool flipped = _sortFlipped;
        // The column's own order (ascending only for deaths); equal values keep the classification order.
        const auto key = [column](const Packets::IbResultRow& r) -> std::int64_t {
            switch (column) {
            case IbResultSortHeaderView::Sinks:
                return r.Sinks;
            case IbResultSortHeaderView::Deaths:
                // Negated so that a larger key ranks first in this column as in the others: 2
                // deaths give -2, which is above -5. Widening comes before the minus, so the
                // smallest 32-bit value does not overflow.
                return -static_cast<std::int64_t>(r.Deaths);
            case IbResultSortHeaderView::Kills:
                return r.KillPoints;
            case IbResultSortHeaderView::Bastions:
                return r.BastionPoints;
            default:
                return r.TotalPoints;
            }
        };
        std::sort(_order.begin(), _order.end(), [&](std::size_t a, std::size_t b) {
            const std::int64_t ka = key(rows[a]), kb = key(rows[b]);
            // Reversing affects the column value alone. Rows with equal values fall through to the
            // classification, so ties are not turned round with the column.
            if (ka != kb) return flipped ? ka < kb : ka > kb;
            return classified(a, b);
        });
    }
    _sortedRows.resize(rows.size());
    for (std::size_t i = 0; i < _order.size(); ++i) _sortedRows[i] = rows[_order[i]];
}

// Places start at 1, so a search for the id paired with 0 lands on that player's first entry. With
// (7, 2) and (9, 1) held, id 9 gives 1; id 8 lands on (9, 1), whose id differs, and gives 0 for no
// place.
int RankingMenuController::PlaceOf(std::int32_t playerId) const {
    const auto it = std::lower_bound(_placeByPlayer.begin(), _placeByPlayer.end(), std::pair{playerId, 0});
    return it != _placeByPlayer.end() && it->first == playerId ? it->second : 0;
}

void RankingMenuController::BindBattleSummary(RankingPageView* page, const Packets::IslandBattleLastResultResponse& b) {
    // Void results and winners that are no side are handled first. Otherwise a player whose side
    // has the same out-of-range value would be shown as the winner.
    const std::string result = b.Void || b.WinnerSide > 1 ? Loc::L("ranking.battle_void")
                               : b.WinnerSide == b.MySide ? Loc::L("ranking.battle_won")
                                                          : Loc::L("ranking.battle_lost");
    if (page) {
        page->SetTitle(Maps::MapTileLoader::GetDisplayName(b.MapId));
        page->SetMeta(DateUtc(b.FinishedAtMs) + " UTC");
    }
    engine::ui::Text* note = _battle.noteText.Get();
    if (!note) return;
    // Marks the player's own side in the line below. It appears at neither score when the player's
    // side is not 0 or 1.
    const std::string marker = " <size=80%>" + Loc::L("ranking.you_marker") + "</size>";
    note->SetText(result + "  ·  " + Loc::L("ib.side_attack") + (b.MySide == 0 ? marker : std::string()) + " " +
                  UiFormat::Thousands(b.AttackerScore) + "  —  " + Loc::L("ib.side_defend") +
                  (b.MySide == 1 ? marker : std::string()) + " " + UiFormat::Thousands(b.DefenderScore));
}

void RankingMenuController::RenderBattle(RankingPageView* page, engine::Object* parent) {
    // Assumes that the board can be drawn; the branch below hides the result header and the note
    // again if it cannot, while the action bar stays visible in both cases.
    SetActiveIfChanged(_battle.historyHeaderRow.Get(), false);
    SetActiveIfChanged(_battle.resultHeaderRow.Get(), true);
    SetActiveIfChanged(_battle.actionBar.Get(), true);
    SetActiveIfChanged(_battle.note.Get(), true);
    // A board that is held but has no result yet is treated like one that has not arrived, and
    // shows the loading text.
    if (!IbHistory::TryGetScoreboard(_openBattleId, _board) || !_board.HasResult) {
        SetActiveIfChanged(_battle.resultHeaderRow.Get(), false);
        SetActiveIfChanged(_battle.note.Get(), false);
        if (page) page->SetTitle(Loc::L("ranking.tab_my_battles"));
        ShowEmpty(page, Loc::L("ranking.loading"));
        return;
    }
    if (page) {
        page->HideEmpty();
        page->HidePinned();
    }
    BindBattleSummary(page, _board);
    // The summary above is still shown for a battle without rows; just the table is left out.
    if (_board.Rows.empty()) return;
    // Must run before the loop, which reads both the display order and the places that PlaceOf
    // looks up.
    SortBattleRows(_board.Rows);
    // The second argument is true when the largest values are on top. Total unreversed gives true;
    // Deaths unreversed gives false, because its own order starts with the fewest, and true once
    // reversed.
    if (IbResultSortHeaderView* sort = _battle.sortHeader.Get())
        sort->Show(_sortColumn, !_sortFlipped != (_sortColumn == IbResultSortHeaderView::Deaths));
    const std::int32_t own = LocalPlayerId();
    UiRowPool<IbResultRowView>* rows = Rows<IbResultRowView>(parent, _resultRowTemplate);
    for (const Packets::IbResultRow& r : _sortedRows) {
        IbResultRowView* row = rows ? rows->Next() : nullptr;
        if (!row) continue;
        IbRowData data;
        // The place in the classification, not the position on screen: sorted by kills, the player
        // with the best total still carries 1.
        data.Rank = PlaceOf(r.PlayerId);
        data.Tag = r.Tag;
        data.Nick = r.Nick;
        data.SideColor = IbResultRowView::SideColor(r.Side, _board.MySide);
        data.Sinks = r.Sinks;
        data.CombatPoints = r.KillPoints;
        data.BastionPoints = r.BastionPoints;
        data.Total = r.TotalPoints;
        data.Deaths = r.Deaths;
        data.Mine = r.PlayerId == own;
        // Copied out because r refers to the reused row list, which the next sort overwrites while
        // the click handler lives on.
        const std::int32_t id = r.PlayerId;
        row->Bind(data, [id] { ProfileMenuController::InspectPlayer(id); });
    }
}

}  // namespace QELT::UI::Ranking
