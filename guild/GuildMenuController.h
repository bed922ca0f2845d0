#pragma once
// The guild window: one full window of eleven tabs in two groups (the guild's
// Info, Members, Invitations, Faction, Join, Create and Bastions, and the
// island battle's IbRegister, IbSignup, IbRoster and IbChallenges), and a
// second mode, the foreign view, which shows another guild's public card on
// the Info tab.
//
// Which tabs show follows the player's faction, guild and role. A tab is a
// content root, a fetch step (run when it is selected) and a render step (run
// when it is selected, when a store event concerns it and when the locale
// changes). Every request goes through the stores; every result of a guild
// action reaches the player as one result dialog.
//
// At most one window: made from the template the menu bar hands over, on the
// first Show or InspectGuild, on the Modal layer; it starts hidden and never
// destroys itself. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "protocol/FactionPackets.h"
#include "protocol/GuildPackets.h"
#include "protocol/IslandBattlePackets.h"
#include "state/IslandBattleMetaClientState.h"
#include "ui/ExclusiveWindows.h"
#include "ui/UiRowPool.h"
#include "ui/ViewRefreshTicker.h"
#include "ui/WindowNavigator.h"

namespace QELT::UI {
class RectButtonView;
class UiEmptyStateView;
class UiHeaderView;
class UiHeroCardView;
class UiInputRowView;
class WindowFrameView;
}  // namespace QELT::UI

namespace QELT::World {
class NetworkEntityManager;
}  // namespace QELT::World

namespace QELT::Guild {

class GuildCreateTabView;
class GuildFactionTabView;
class GuildJoinTabView;
class GuildMemberRowView;
class IbChallengesTabView;
class IbRosterRowView;

class GuildMenuController : public engine::Component, public UI::IExclusiveWindow, public UI::INavWindow {
public:
    enum class Tab : std::int32_t {
        Info = 0,
        Members = 1,
        Invitations = 2,
        Faction = 3,
        IbRegister = 4,
        IbSignup = 5,
        IbRoster = 6,
        Join = 7,
        Create = 8,
        Bastions = 9,
        IbChallenges = 10,
    };
    static constexpr int TabCount = 11;

    static constexpr int MaxMembers = 50;
    static constexpr int MaxSentInvites = 20;
    static constexpr int MaxBastionTier = 5;
    static constexpr float BastionUpgradeRange = 23.0f;
    static constexpr float BastionNearPollSeconds = 0.5f;
    static constexpr int ForeignInfoTabKey = 100;
    static constexpr float ForeignInfoTimeoutSec = 10.0f;
    static constexpr float SentInvitesExpiryTickSec = 30.0f;
    static constexpr std::string_view NavId = "guild";
    static constexpr std::string_view FactionAnchorId = "guild.tab.faction";
    static constexpr std::string_view MissingTemplateWarning =
        "[GuildMenu] The guild window template is missing; assign it on the menu bar";
    static constexpr float IbWriteTimeout = 5.0f;
    static constexpr float RosterPendingTimeout = 5.0f;
    static constexpr int MaxRosterRetries = 2;
    static constexpr std::string_view Ellipsis = "\xE2\x80\xA6";
    static constexpr std::string_view Dash = "-";

    enum class RosterWait : std::int32_t { None = 0, Read = 1, Write = 2 };
    enum class PoolAdd : std::int32_t { None = 0, Active = 1, Reserve = 2 };
    using EventEntry = Network::Packets::IslandBattleEventEntry;
    using RosterView = Network::IslandBattleMetaClientState::RosterView;
    using Members = std::vector<Network::Packets::IbRosterMember>;
    // One battle side the own guild holds: the event and the side (0 attack, 1 defend).
    struct ManagedSide {
        EventEntry Event;
        std::uint8_t Side = 0;
    };

    std::string_view TypeName() const override { return "GuildMenuController"; }

    // --- template parts (each may be missing; a missing one switches its part off) ---
    engine::Ref<engine::Object> _root;
    engine::Ref<UI::WindowFrameView> _frame;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<engine::ui::Text> _titleText;
    std::array<engine::Ref<UI::RectButtonView>, TabCount> _tabs;     // by Tab value
    std::array<engine::Ref<engine::Object>, TabCount> _contents;     // by Tab value
    std::array<engine::Ref<UI::UiHeaderView>, TabCount> _pageHeaders;  // by Tab value; some tabs have none
    engine::Ref<UI::UiHeaderView> _guildGroupHeader;
    engine::Ref<UI::UiHeaderView> _islandBattleHeader;
    // Info
    engine::Ref<UI::UiHeroCardView> _infoHero;
    engine::ui::SpriteRef _gemSapphire, _gemEmerald, _gemRuby;
    engine::Ref<engine::ui::Button> _leaveButton;
    engine::Ref<engine::ui::Text> _leaveLabel;
    // Members
    engine::Ref<engine::Object> _membersRoot;
    std::shared_ptr<const engine::Template> _memberRowTemplate;
    std::shared_ptr<const engine::Template> _memberSectionTemplate;
    engine::Ref<UI::UiEmptyStateView> _membersEmpty;
    // Invitations
    engine::Ref<UI::UiHeaderView> _inviteHeader;
    engine::Ref<UI::UiInputRowView> _inviteRow;
    engine::Ref<UI::UiHeaderView> _sentInvitesHeader;
    engine::Ref<engine::Object> _sentInvitesRoot;
    engine::Ref<UI::UiEmptyStateView> _sentInvitesEmpty;
    engine::Ref<UI::UiHeaderView> _applicationsHeader;
    engine::Ref<engine::Object> _applicationsRoot;
    engine::Ref<UI::UiEmptyStateView> _applicationsEmpty;
    std::shared_ptr<const engine::Template> _playerActionRowTemplate;
    // Island battle: registration and sign-up
    engine::Ref<engine::ui::Text> _ibRegisterHint;
    engine::Ref<engine::Object> _ibSlotsRoot;
    std::shared_ptr<const engine::Template> _ibRegisterRowTemplate;
    engine::Ref<UI::UiEmptyStateView> _ibRegisterEmpty;
    engine::Ref<engine::ui::Text> _ibSignupHint;
    engine::Ref<engine::Object> _ibSignupRoot;
    std::shared_ptr<const engine::Template> _ibSignupRowTemplate;
    engine::Ref<UI::UiEmptyStateView> _ibSignupEmpty;
    // Island battle: the roster editor
    engine::Ref<engine::ui::Text> _ibRosterPickLabel;
    engine::Ref<engine::Object> _ibRosterColumns;
    engine::Ref<engine::ui::Text> _ibRosterCountLabel;
    engine::Ref<engine::Object> _ibRosterRoot;
    engine::Ref<UI::UiEmptyStateView> _ibRosterEmpty;
    std::shared_ptr<const engine::Template> _ibRosterRowTemplate;
    std::shared_ptr<const engine::Template> _ibRosterDividerTemplate;
    engine::Ref<engine::ui::Text> _ibPoolCountLabel;
    engine::Ref<engine::Object> _ibPoolRoot;
    engine::Ref<UI::UiEmptyStateView> _ibPoolEmpty;
    // Bastions (the page header is _pageHeaders[Bastions])
    engine::Ref<engine::ui::Text> _bastionsHint;
    engine::Ref<UI::UiEmptyStateView> _bastionsEmpty;
    engine::Ref<engine::Object> _bastionsRoot;
    std::shared_ptr<const engine::Template> _bastionRowTemplate;
    std::shared_ptr<const engine::Template> _contributorRowTemplate;
    engine::Ref<UI::RectButtonView> _abandonIslandButton;  // inside its holder object
    // Tabs with a component of their own
    engine::Ref<GuildFactionTabView> _factionView;
    engine::Ref<GuildJoinTabView> _joinView;
    engine::Ref<GuildCreateTabView> _createView;
    engine::Ref<IbChallengesTabView> _ibChallengesView;

    // --- static entries ---
    static void SetTemplate(std::shared_ptr<const engine::Template> windowTemplate);
    static std::shared_ptr<const engine::Template> Template();
    // The window, made on first need; none (warned) without a template, none without a UIManager.
    static GuildMenuController* EnsureInstance();
    // The window when it exists.
    static GuildMenuController* Instance();
    static void Show();
    static void Close();
    static bool IsOpen();
    static Tab DefaultTab();
    // Opens another guild's public card.
    static void InspectGuild(std::int32_t guildId);

    // --- texts of the results ---
    static std::string ReasonMsg(std::uint8_t code, std::uint8_t thresholdPct);
    // The dialog text of a guild action result; none when nothing is shown.
    static std::optional<std::string> ActionResultText(const Network::Packets::GuildActionResult& result);
    static std::string CreateResultText(const Network::Packets::GuildCreateResult& result);
    static std::string FactionJoinResultText(const Network::Packets::FactionChangeResult& result);
    static std::string RoleSectionTitle(Network::Packets::GuildRole role);
    // The typed invite query names a player who applied to the own guild.
    static bool MatchesPendingApplicant(std::string_view query);
    // The first captain of a list.
    static bool TryFindCaptain(const std::vector<Network::Packets::GuildMemberEntry>& members, std::string& name,
                               std::int32_t& playerId);

    // --- navigator and exclusive windows ---
    std::string WindowId() const override { return std::string(NavId); }
    void ShowTab(int tab) override;
    void CloseExclusive() override { HideInternal(); }

    // --- the frame ---
    void SelectTab(Tab tab);
    void RefreshTabVisibility(bool selectFallback);
    bool IsTabVisible(Tab tab) const;
    void FetchActive();
    void RenderActive();
    void RefreshActive();
    void ApplyLocalization();
    void EnsureVisible();
    void HideByUser();
    void HideInternal();
    bool Shown() const;
    Tab ActiveTab() const { return _active; }
    bool ForeignView() const { return _foreignView; }
    std::int32_t ForeignGuildId() const { return _foreignGuildId; }
    bool ForeignTimedOut() const { return _foreignTimedOut; }

    static void ClearRoot(engine::Object* container);
    static void SetHintVisible(engine::ui::Text* text, bool on);
    static void SetActive(engine::Object* o, bool on);

    // --- Info ---
    void RenderInfo();
    void RenderForeignInfo();
    void BindInfoHero(std::uint8_t factionId, std::string_view title, std::string_view members,
                      std::optional<std::string_view> role, std::string_view captain);
    engine::ui::SpriteRef GemFor(std::uint8_t factionId) const;
    void OnLeaveClicked();
    // A captain's leave click waits for the member list.
    bool LeaveAwaitsMembers() const { return _leaveAwaitsMembers; }

    // --- Members and Invitations ---
    void RenderMembers();
    void BindMemberRows(const std::vector<Network::Packets::GuildMemberEntry>& members);
    void RenderApplications();
    void RenderSentInvites();
    void RenderInvitations() {
        RenderApplications();
        RenderSentInvites();
    }
    void DecideApplication(const Network::Packets::GuildApplicationNotify& application, bool accept);
    void OnInviteClicked();
    UI::UiRowPool<GuildMemberRowView>* MemberRows() const { return _memberRows.get(); }
    UI::UiRowPool<UI::UiHeaderView>* MemberSections() const { return _memberSections.get(); }
    // Opens a player's profile (the own id the own profile).
    static void OpenProfile(std::int32_t playerId);

    // --- island battle: registration and sign-up ---
    void RenderIbRegister();
    void RenderIbSignup();
    static std::string SlotLabel(const EventEntry& entry);
    static std::string IbExplain(std::string_view key);
    static std::string BuildExplainText(const std::vector<Network::Packets::IbRecentResult>& recent);
    void SetSignupHint(std::string_view hint, bool tenurePending);
    void ShowSignupNotice(std::string_view text);
    // The battle sides the own guild holds, the first live one first.
    static std::vector<ManagedSide> ManagedSides();
    static std::string ReasonIb(std::uint8_t code);
    void BeginIbWrite();
    bool IbWritePending() const { return _ibWritePending; }
    bool IbWriteResultSeen() const { return _ibWriteResultSeen; }

    // --- island battle: the roster editor ---
    void SyncRosterSide();
    void RenderIbRoster();
    void RenderRosterEditor(const RosterView& v);
    static int ReserveMax(const RosterView& v);
    static int CountOwn(const Members& list);
    static bool ActiveOk(const RosterView& v, int own, int n);
    static bool ReserveOk(const RosterView& v, int own, int n);
    bool CanSwapNow(const RosterView& v) const;
    bool CanPoolNow(const RosterView& v) const;
    bool CanPromote(const RosterView& v, int i) const;
    bool CanDemote(const RosterView& v, int i) const;
    bool CanRemoveActive(const RosterView& v, int i) const;
    bool CanRemoveReserve(const RosterView& v, int i) const;
    PoolAdd PoolTarget(const RosterView& v, int i) const;
    void RosterPromote(int i);
    void RosterDemote(int i);
    void RosterRemoveActive(int i);
    void RosterRemoveReserve(int i);
    void RosterAdd(int i);
    void SendProposedRoster(Members active, Members reserve);
    IbRosterRowView* SpawnRosterRow(engine::Object* container, std::int32_t playerId);
    static std::optional<std::string> TenureNote(const Network::Packets::IbRosterMember& member);
    void RefreshRosterDots();
    std::shared_ptr<const RosterView> CurrentRoster() const;
    bool RosterPending() const { return _rosterWait != RosterWait::None; }
    RosterWait RosterWaitState() const { return _rosterWait; }
    bool RosterActive() const { return _rosterActive; }
    std::int64_t RosterEventId() const { return _rosterEventId; }
    std::uint8_t RosterSide() const { return _rosterSide; }
    int RosterRetries() const { return _rosterRetries; }
    bool RosterLoadFailed() const { return _rosterLoadFailed; }
    const std::map<std::int32_t, std::vector<engine::Ref<IbRosterRowView>>>& RosterRowsByPlayer() const {
        return _rosterRowsByPlayer;
    }

    // --- bastions and treasury ---
    void RenderBastions();
    // The own ship is within BastionUpgradeRange (over x and z) of a bastion of the own guild.
    bool ComputeNearOwnBastions();
    void RenderIslandBonus(const Network::Packets::IslandTreasuryState& st);
    void RenderTreasuryContributors(const Network::Packets::IslandTreasuryState& st);
    static std::string_view IslandBonusNameKey(Network::Packets::IslandOwnerBonusKind kind);
    void OnAbandonIslandClicked();
    void OnTreasuryState(const Network::Packets::IslandTreasuryState& st);
    void OnTreasuryResult(const Network::Packets::IslandTreasuryResult& result);
    bool NearOwnBastions() const { return _nearOwnBastions; }

    // --- island battle: challenges ---
    // The dialog text of a challenge action's result.
    static std::string ChallengeResultText(const Network::Packets::IbChallengeResult& result);

    void Update() override;
    void OnDestroy() override;

private:
    void InitOnce();
    void Wire();
    void Subscribe();
    void OnStateChanged();
    void OnMembersChanged();
    void OnPublicInfo(const Network::Packets::GuildPublicInfoResponse& info);
    void OnApplicationsChanged();
    void OnSentInviteList();
    void OnLocaleChanged();
    void OnActionResult(const Network::Packets::GuildActionResult& result);
    void OnCreateResult(const Network::Packets::GuildCreateResult& result);
    void OnJoinedGuild(const std::string& tag);
    void OnFactionJoinResult(const Network::Packets::FactionChangeResult& result);
    void ShowJoinedNotice();
    void OnIslandBattleState(const Network::Packets::IslandBattleStateResponse& state);
    void OnIbStateStale();
    void OnIbRegisterResult(const Network::Packets::IslandBattleRegisterResult& result);
    void OnIbSignupResult(const Network::Packets::IslandBattleSignupResult& result);
    void OnIbRoster(const Network::Packets::IslandBattleRosterResponse& reply, bool structural);
    void OnIbRosterResult(const Network::Packets::IslandBattleRosterResult& result);
    void OnIbChallengeResult(const Network::Packets::IbChallengeResult& result);
    // The per-frame time-outs of the roster wait and the write latch (also while hidden).
    void UpdateIbTimeouts(float now);
    void ClearIbState();
    bool IbTabActive() const;
    // A roster move: the copies of the current lists, changed by the move, go out as the new order.
    template <class Move>
    void ProposeRoster(Move&& move);
    std::int32_t ViewerId() const;

    bool _inited = false;
    bool _wired = false;
    Tab _active = Tab::Info;
    bool _foreignView = false;
    std::int32_t _foreignGuildId = 0;
    float _foreignDeadline = 0.0f;
    bool _foreignTimedOut = false;
    std::int32_t _seenGuildId = 0;
    bool _applicationsDrawnPending = false;
    bool _sentInvitesDrawnPending = false;
    float _nextSentInvitesExpiryTick = 0.0f;
    std::unique_ptr<UI::UiRowPool<GuildMemberRowView>> _memberRows;
    std::unique_ptr<UI::UiRowPool<UI::UiHeaderView>> _memberSections;
    UI::ViewRefreshTicker _refresh;
    std::optional<std::string> _joinedNoticeTag;
    bool _leaveAwaitsMembers = false;
    // island battle
    bool _ibWritePending = false;
    float _ibWritePendingSince = 0.0f;
    bool _ibWriteResultSeen = false;
    bool _rosterActive = false;
    std::int64_t _rosterEventId = 0;
    std::uint8_t _rosterSide = 0;
    std::map<std::int32_t, std::vector<engine::Ref<IbRosterRowView>>> _rosterRowsByPlayer;
    RosterWait _rosterWait = RosterWait::None;
    float _rosterPendingSince = 0.0f;
    bool _rosterResultSeen = false;
    int _rosterRetries = 0;
    bool _rosterLoadFailed = false;
    // bastions
    engine::Ref<World::NetworkEntityManager> _entityManager;
    bool _nearOwnBastions = false;
    float _nextBastionNearPoll = 0.0f;
    std::vector<engine::EventSubscription> _subscriptions;
};

}  // namespace QELT::Guild
