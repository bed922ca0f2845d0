#pragma once
// The rankings window: the server's leaderboards of players and guilds in ten
// categories, the island-battle guild rankings of up to four season days, the
// own past island battles with the scoreboard of each, and the player search.
// Every row of another player or guild opens that player's profile or that
// guild's public card.
//
// One full window (exclusive, navigator id "ranking"), made on the first Show
// from the template the menu bar hands over, on the Modal layer; hidden, never
// destroyed, when closed. Every opening asks for the island-battle rankings;
// every selection of a tab asks for its list again, while the page shows what
// is held. Rows are pooled per (list parent, row template) for the window's
// life; a render pass releases every row it does not hand out. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/ProfilePackets.h"
#include "ui/ExclusiveWindows.h"
#include "ui/UiRowPool.h"
#include "ui/WindowNavigator.h"

namespace QELT::UI {
class RectButtonView;
class UiInputRowView;
class WindowFrameView;
}  // namespace QELT::UI

namespace QELT::UI::Ranking {

class IbHistoryRowView;
class IbResultRowView;
class IbResultSortHeaderView;
class RankingPageView;
class RankingRowView;

class RankingMenuController : public engine::Component, public IExclusiveWindow, public INavWindow {
public:
    enum Tab : int {
        PlayersLp = 0,
        GuildsLp = 1,
        Ib0 = 2,
        Ib1 = 3,
        Ib2 = 4,
        Ib3 = 5,
        MyBattles = 6,
        PlayersBp = 8,
        GuildsBp = 9,
        PlayersSeasonLp = 10,
        PlayersSeasonPrevLp = 11,
        PlayersSearch = 12,
        PlayersRank = 13,
        PlayersIbPlayed = 14,
        PlayersIbWon = 15,
        PlayersRaidTop3 = 16,
    };
    static constexpr int TabCount = 18;
    static constexpr int IbTabCount = 4;
    static constexpr std::string_view NavId = "ranking";
    static constexpr std::string_view MissingTemplateWarning =
        "[RankingMenu] The rankings window template is missing; assign it on the menu bar";

    // The references of the my-battles page.
    struct BattlePage {
        engine::Ref<IbHistoryRowView> historyHeader;
        engine::Ref<engine::Object> historyHeaderRow;
        engine::Ref<IbResultRowView> resultHeader;
        engine::Ref<engine::Object> resultHeaderRow;
        engine::Ref<engine::Object> actionBar;
        engine::Ref<engine::ui::Button> backButton;
        engine::Ref<IbResultSortHeaderView> sortHeader;
        engine::Ref<engine::Object> note;
        engine::Ref<engine::ui::Text> noteText;
    };

    std::string_view TypeName() const override { return "RankingMenuController"; }

    // --- template parts (each may be missing) ---
    engine::Ref<engine::Object> _root;
    engine::Ref<WindowFrameView> _frame;
    engine::Ref<engine::ui::Text> _titleText;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<RectButtonView> _playersTab, _guildsTab, _myBattlesTab, _playersBpTab, _guildsBpTab,
        _playersSeasonLpTab, _playersSeasonPrevLpTab, _playersSearchTab, _playersRankTab, _playersIbPlayedTab,
        _playersIbWonTab, _playersRaidTop3Tab;
    std::array<engine::Ref<RectButtonView>, IbTabCount> _ibTabs;
    engine::Ref<engine::ui::Text> _sectionHeaderPlayers, _sectionHeaderGuilds, _sectionHeaderIb;
    std::array<engine::Ref<engine::Object>, TabCount> _tabContents;
    std::array<engine::Ref<engine::Object>, TabCount> _tabListRoots;
    std::array<engine::Ref<RankingPageView>, TabCount> _pages;
    std::shared_ptr<const engine::Template> _playerRowTemplate, _guildRowTemplate, _historyRowTemplate,
        _resultRowTemplate;
    engine::Ref<UiInputRowView> _searchRow;
    BattlePage _battle;

    // --- static entries (the menu bar) ---
    static void SetTemplate(std::shared_ptr<const engine::Template> windowTemplate);
    static std::shared_ptr<const engine::Template> Template();
    // The window, made on first need; none (warned) without a template, none without a UIManager.
    static RankingMenuController* EnsureInstance();
    static RankingMenuController* Instance();
    static void Toggle();
    static void Show();
    static void Close();
    static bool IsOpen();

    // --- navigator and exclusive windows ---
    std::string WindowId() const override { return std::string(NavId); }
    // An empty or out-of-range tab shows PlayersSeasonLp.
    void ShowTab(int tab) override;
    void CloseExclusive() override;
    void HideByUser();

    // --- what the tabs use ---
    void SelectTab(int tab);
    void Render();
    void ApplyLocalization();
    void SubmitSearch();
    void OpenBattle(std::int64_t eventId);
    void CloseBattle();
    void OnSortClicked(int column);
    int ActiveTab() const { return _active; }
    std::int64_t OpenBattleId() const { return _openBattleId; }
    bool Shown() const;

    // The leaderboard category of a tab; none for the tabs without one.
    static std::optional<Network::Packets::LeaderboardCategory> CategoryOf(int tab);
    // " BP" for categories 3 and 4, none for 7 to 10, else " LP".
    static std::string_view SuffixOf(Network::Packets::LeaderboardCategory category);
    // L(key) with the rank, or the unranked text for 0 or less; empty without a key.
    static std::string MyRankMeta(std::string_view key, int rank);
    // The classification order of a scoreboard: total points down, sinks down, deaths up, player id up.
    static bool ByClassification(const Network::Packets::IbResultRow& a, const Network::Packets::IbResultRow& b);
    // Sorts the rows into _sortedRows (by the column) and fills _placeByPlayer (by classification).
    void SortBattleRows(const std::vector<Network::Packets::IbResultRow>& rows);
    const std::vector<Network::Packets::IbResultRow>& SortedRows() const { return _sortedRows; }
    int PlaceOf(std::int32_t playerId) const;
    // The rows of a (list parent, row template) pair, made on first use.
    template <class T>
    UiRowPool<T>* Rows(engine::Object* parent, const std::shared_ptr<const engine::Template>& rowTemplate);

    void Update() override;
    void OnDestroy() override;

private:
    void InitOnce();
    void Wire();
    void EnsureVisible();
    void HideInternal();
    RankingPageView* Page() const;
    void ShowEmpty(RankingPageView* page, std::string_view text);
    void SetMeta(RankingPageView* page, std::string_view key, int rank);
    void RenderLeaderboard(RankingPageView* page, engine::Object* parent, Network::Packets::LeaderboardCategory category,
                           const std::shared_ptr<const engine::Template>& rowTemplate);
    void RenderSearch(RankingPageView* page, engine::Object* parent);
    void RenderIbEvent(RankingPageView* page, engine::Object* parent, int slot);
    void RenderMyBattles(RankingPageView* page, engine::Object* parent);
    void RenderBattleList(RankingPageView* page, engine::Object* parent);
    void RenderBattle(RankingPageView* page, engine::Object* parent);
    void BindBattleSummary(RankingPageView* page, const Network::Packets::IslandBattleLastResultResponse& board);
    std::string IbTabLabel(int slot) const;
    RectButtonView* TabButton(int tab) const;
    void OnHistoryList();
    void OnHistoryScoreboard(std::int64_t eventId);

    struct PoolKey {
        const engine::Object* parent;
        const engine::Template* rowTemplate;
        auto operator<=>(const PoolKey&) const = default;
    };
    std::map<PoolKey, std::unique_ptr<IUiRowPool>> _rowPools;
    int _active = PlayersSeasonLp;
    std::int64_t _openBattleId = 0;
    int _sortColumn = 0;
    bool _sortFlipped = false;
    std::vector<Network::Packets::IbResultRow> _sortedRows;
    std::vector<std::size_t> _order;  // positions in the response, in display order
    std::vector<std::pair<std::int32_t, int>> _placeByPlayer;  // player id to place, sorted by id
    Network::Packets::IslandBattleLastResultResponse _board;  // the open battle's scoreboard, reused
    std::vector<Network::Packets::LeaderboardEntry> _entries;  // the shown board, reused
    std::string _name, _score;                                 // one row's texts, reused
    std::string _metaKey, _metaText;
    int _metaRank = 0;
    bool _metaValid = false;
    bool _searchInvalidInput = false;
    bool _searchShowsLoading = false;
    bool _wired = false;
    bool _inited = false;
    std::vector<engine::EventSubscription> _subscriptions;
};

template <class T>
UiRowPool<T>* RankingMenuController::Rows(engine::Object* parent,
                                           const std::shared_ptr<const engine::Template>& rowTemplate) {
    if (!parent || !rowTemplate) return nullptr;
    std::unique_ptr<IUiRowPool>& slot = _rowPools[PoolKey{parent, rowTemplate.get()}];
    if (!slot) slot = std::make_unique<UiRowPool<T>>(rowTemplate, parent);
    return static_cast<UiRowPool<T>*>(slot.get());
}

}  // namespace QELT::UI::Ranking
