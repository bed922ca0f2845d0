/*
 * Runs the guild window: it creates the single instance, decides which tabs are visible, requests
 * and draws the active one and turns server results into messages. Opening goes through
 * WindowNavigator with a tab number, and ShowTab turns such a number into SelectTab, which fetches
 * first and renders after. Store events later redraw with the answers, and Update handles polling,
 * timeouts and the Escape key. _foreignView marks that another guild's Info page is shown; it
 * hides the other tabs and stops requests for the own guild's data. InitOnce must run before the
 * window is used, and its subscriptions last until OnDestroy, also while the window is hidden.
 */
#include "guild/GuildMenuController.h"

#include <utility>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/RichText.h"
#include "guidance/TutorialAnchor.h"
#include "guild/GuildFactionTabView.h"
#include "guild/GuildJoinTabs.h"
#include "guild/GuildRowViews.h"
#include "guild/GuildRulesText.h"
#include "guild/IbChallengesTabView.h"
#include "protocol/PacketType.h"
#include "state/FactionCatalog.h"
#include "state/GuildClientState.h"
#include "state/GuildFactionVoteClientState.h"
#include "state/IslandBattleMetaClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UIManager.h"
#include "ui/UiHeaderView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/WindowFrameView.h"

namespace QELT::Guild {

namespace {

using Network::PacketType;
using Network::Packets::GuildReasonCode;
using State::GuildClientState;
using Tab = GuildMenuController::Tab;
using UI::Loc;

// A local static is built on first use, so SetTemplate works whatever the order in which other
// globals are set up.
std::shared_ptr<const engine::Template>& TemplateSlot() {
    static std::shared_ptr<const engine::Template> slot;
    return slot;
}

engine::Ref<GuildMenuController>& InstanceRef() {
    static engine::Ref<GuildMenuController> instance;
    return instance;
}

float Now() {
    return engine::Time::UnscaledTime();
}

std::size_t Index(Tab tab) {
    return static_cast<std::size_t>(tab);
}

// Indexed by the number of the tab, so the order must match the Tab enum. An entry too many does
// not compile, but a missing one would silently leave an empty key at the end.
constexpr std::array<std::string_view, GuildMenuController::TabCount> TabKeys{
    "guild.tab_info",      "guild.tab_members",   "guild.tab_invitations", "guild.tab_faction",
    "guild.tab_ib_register", "guild.tab_ib_signup", "guild.tab_ib_roster",   "guild.tab_join",
    "guild.tab_create",    "guild.tab_bastions",  "guild.tab_ib_challenges"};

// The tabs whose page title is set by ApplyLocalization. Join and Create are absent because their
// own views set their page headers.
constexpr Tab PagesWithHeaders[] = {Tab::Info,     Tab::Members,  Tab::Invitations, Tab::IbRegister,
                                    Tab::IbSignup, Tab::IbRoster, Tab::Bastions};

std::uint16_t Number(PacketType type) {
    return static_cast<std::uint16_t>(type);
}

}  // namespace

// --- static entries --------------------------------------------------------------------------

void GuildMenuController::SetTemplate(std::shared_ptr<const engine::Template> windowTemplate) {
    TemplateSlot() = std::move(windowTemplate);
}

std::shared_ptr<const engine::Template> GuildMenuController::Template() {
    return TemplateSlot();
}

GuildMenuController* GuildMenuController::Instance() {
    return InstanceRef().Get();
}

// Returns the existing window or builds one from the template. Null means that the template, the
// UI manager or the window itself could not be had, so callers must check. A new window is
// returned hidden.
GuildMenuController* GuildMenuController::EnsureInstance() {
    if (GuildMenuController* existing = Instance()) return existing;
    const std::shared_ptr<const engine::Template> source = Template();
    if (!source) {
        engine::Log::Warning(std::string(MissingTemplateWarning));
        return nullptr;
    }
    UI::UIManager* manager = UI::UIManager::Instance();
    if (!manager) return nullptr;
    GuildMenuController* window = manager->ShowPrefab<GuildMenuController>(source.get(), UI::UILayer::Modal);
    if (!window) return nullptr;
    window->GetObject().SetName(source->name);
    // Recorded before InitOnce, so that code running during the set-up already finds this window
    // through Instance().
    InstanceRef() = window;
    window->InitOnce();
    return window;
}

void GuildMenuController::Show() {
    GuildMenuController* window = EnsureInstance();
    if (!window) return;
    // Cleared ahead of navigation, so a foreign Info page left from earlier does not carry over to
    // the own guild.
    window->_foreignView = false;
    UI::WindowNavigator::Go(window, static_cast<int>(DefaultTab()), true);
}

void GuildMenuController::Close() {
    // Uses Instance() rather than EnsureInstance(), so closing never creates a window.
    if (GuildMenuController* window = Instance()) window->HideByUser();
}

bool GuildMenuController::IsOpen() {
    const GuildMenuController* window = Instance();
    return window && window->Shown();
}

bool GuildMenuController::Shown() const {
    // The root object's active flag is the only record of whether the window is open; there is no
    // separate flag that could drift from it.
    const engine::Object* root = _root.Get();
    return root && root->ActiveSelf();
}

Tab GuildMenuController::DefaultTab() {
    return GuildClientState::InGuild() ? Tab::Info : Tab::Faction;
}

// --- set-up ----------------------------------------------------------------------------------

void GuildMenuController::InitOnce() {
    // A second run would add each store subscription again, and every event would then be handled
    // twice.
    if (_inited) return;
    _inited = true;
    Wire();
    Subscribe();
    UI::WindowNavigator::Register(this);
    SetActive(_root.Get(), false);
}

void GuildMenuController::Wire() {
    if (_wired) return;
    _wired = true;
    if (UI::WindowFrameView* frame = _frame.Get()) frame->SetHelpTopic(NavId);
    // The frame's own close button wins; the separate one is used only if there is no frame or the
    // frame has none.
    engine::ui::Button* close = _frame && _frame->CloseButton() ? _frame->CloseButton() : _closeButton.Get();
    if (close) close->Clicked.Subscribe([this] { HideByUser(); });
    if (engine::ui::Button* leave = _leaveButton.Get()) leave->Clicked.Subscribe([this] { OnLeaveClicked(); });
    if (UI::UiInputRowView* row = _inviteRow.Get(); row && row->Button())
        row->Button()->Clicked.Subscribe([this] { OnInviteClicked(); });
    if (UI::RectButtonView* abandon = _abandonIslandButton.Get(); abandon && abandon->Button())
        abandon->Button()->Clicked.Subscribe([this] { OnAbandonIslandClicked(); });
    for (int i = 0; i < TabCount; ++i) {
        UI::RectButtonView* view = _tabs[static_cast<std::size_t>(i)].Get();
        engine::ui::Button* button = view ? view->Button() : nullptr;
        if (!button) continue;
        // The number is captured by value, as the loop variable is gone by the time of the click.
        button->Clicked.Subscribe([this, i] {
            // ShowTab ends the foreign view for every ordinary number. Clicking Info while another
            // guild is shown must therefore pass the special key, or the page would jump to the
            // own guild.
            const int number = i == static_cast<int>(Tab::Info) && _foreignView ? ForeignInfoTabKey : i;
            UI::WindowNavigator::Go(this, number, true);
        });
    }
    if (UI::RectButtonView* faction = _tabs[Index(Tab::Faction)].Get()) {
        // The anchor sits on the Faction tab's button and reports itself pending as long as
        // another tab is active.
        if (auto* anchor = Guidance::TutorialAnchor::Ensure(&faction->GetObject(), FactionAnchorId, true))
            anchor->PendingProvider = [this] { return _active != Tab::Faction; };
    }
}

// Runs once, from InitOnce. The events keep arriving while the window is hidden, which is why
// several handlers test Shown() before they fetch or draw.
void GuildMenuController::Subscribe() {
    _subscriptions.emplace_back(GuildClientState::OnChanged, [this] { OnStateChanged(); });
    _subscriptions.emplace_back(GuildClientState::OnMembersChanged, [this] { OnMembersChanged(); });
    _subscriptions.emplace_back(GuildClientState::OnPublicInfo,
                                [this](const Network::Packets::GuildPublicInfoResponse& i) { OnPublicInfo(i); });
    _subscriptions.emplace_back(GuildClientState::OnApplicationReceived,
                                [this](const Network::Packets::GuildApplicationNotify&) { OnApplicationsChanged(); });
    _subscriptions.emplace_back(GuildClientState::OnApplicationList, [this] { OnApplicationsChanged(); });
    _subscriptions.emplace_back(GuildClientState::OnActionResult,
                                [this](const Network::Packets::GuildActionResult& r) { OnActionResult(r); });
    _subscriptions.emplace_back(GuildClientState::OnCreateResult,
                                [this](const Network::Packets::GuildCreateResult& r) { OnCreateResult(r); });
    _subscriptions.emplace_back(GuildClientState::OnJoinedGuild, [this](std::string tag) { OnJoinedGuild(tag); });
    _subscriptions.emplace_back(GuildClientState::OnFactionJoinResult,
                                [this](const Network::Packets::FactionChangeResult& r) { OnFactionJoinResult(r); });
    _subscriptions.emplace_back(GuildClientState::OnSentInviteList, [this] { OnSentInviteList(); });
    using Network::IslandBattleMetaClientState;
    namespace Packets = Network::Packets;
    _subscriptions.emplace_back(IslandBattleMetaClientState::OnState,
                                [this](const Packets::IslandBattleStateResponse& s) { OnIslandBattleState(s); });
    _subscriptions.emplace_back(IslandBattleMetaClientState::OnRegisterResult,
                                [this](const Packets::IslandBattleRegisterResult& r) { OnIbRegisterResult(r); });
    _subscriptions.emplace_back(IslandBattleMetaClientState::OnSignupResult,
                                [this](const Packets::IslandBattleSignupResult& r) { OnIbSignupResult(r); });
    _subscriptions.emplace_back(
        IslandBattleMetaClientState::OnRoster,
        [this](const Packets::IslandBattleRosterResponse& r, bool structural) { OnIbRoster(r, structural); });
    _subscriptions.emplace_back(IslandBattleMetaClientState::OnRosterResult,
                                [this](const Packets::IslandBattleRosterResult& r) { OnIbRosterResult(r); });
    _subscriptions.emplace_back(IslandBattleMetaClientState::OnStateStale, [this] { OnIbStateStale(); });
    _subscriptions.emplace_back(IslandBattleMetaClientState::OnChallengeResult,
                                [this](const Packets::IbChallengeResult& r) { OnIbChallengeResult(r); });
    using State::IslandTreasuryClientState;
    _subscriptions.emplace_back(IslandTreasuryClientState::OnState,
                                [this](const Packets::IslandTreasuryState& st) { OnTreasuryState(st); });
    _subscriptions.emplace_back(IslandTreasuryClientState::OnResult,
                                [this](const Packets::IslandTreasuryResult& r) { OnTreasuryResult(r); });
    _subscriptions.emplace_back(engine::Localisation::Instance().OnLocaleChanged,
                                [this](const std::string&) { OnLocaleChanged(); });
}

void GuildMenuController::OnDestroy() {
    // The handlers capture this, so they go first and no event can reach a window that is being
    // taken down.
    _subscriptions.clear();
    UI::WindowNavigator::Unregister(this);
    // Compared first, so that destroying an older window does not forget a newer one.
    if (InstanceRef().Get() == this) InstanceRef() = nullptr;
}

// --- showing ---------------------------------------------------------------------------------

void GuildMenuController::ShowTab(int tab) {
    Tab chosen = Tab::Info;
    if (tab == ForeignInfoTabKey) {
        _foreignView = true;
        EnsureVisible();
        // No fallback here, since SelectTab follows below; a fallback would select, and so fetch,
        // twice.
        RefreshTabVisibility(false);
    } else {
        _foreignView = false;
        EnsureVisible();
        ApplyLocalization();
        RefreshTabVisibility(false);
        // The range is tested before the cast. A number out of range, or a tab hidden from this
        // player, ends at DefaultTab: asking for Members without a guild opens Faction.
        chosen = tab >= 0 && tab < TabCount ? static_cast<Tab>(tab) : Tab::Info;
        if (!IsTabVisible(chosen) || tab < 0 || tab >= TabCount) chosen = DefaultTab();
    }
    SelectTab(chosen);
}

void GuildMenuController::EnsureVisible() {
    // Must be read before the root is activated; afterwards Shown() would be true in any case and
    // the block below would be skipped.
    const bool wasHidden = !Shown();
    GetObject().SetAsLastSibling();
    SetActive(_root.Get(), true);
    UI::ExclusiveWindows::NotifyOpening(this);
    if (wasHidden) {
        ApplyLocalization();
        RefreshTabVisibility(false);
    }
}

// Closing by the player also resets the navigator, whereas HideInternal only hides the window and
// reports it closed.
void GuildMenuController::HideByUser() {
    HideInternal();
    UI::WindowNavigator::Reset();
}

void GuildMenuController::HideInternal() {
    UI::ExclusiveWindows::NotifyClosed(this);
    SetActive(_root.Get(), false);
}

void GuildMenuController::SelectTab(Tab tab) {
    // Set first, because FetchActive and RenderActive both read it.
    _active = tab;
    for (int i = 0; i < TabCount; ++i) {
        const bool on = i == static_cast<int>(tab);
        UI::SetActiveIfChanged(_contents[static_cast<std::size_t>(i)].Get(), on);
        if (UI::RectButtonView* button = _tabs[static_cast<std::size_t>(i)].Get()) button->SetSelected(on);
    }
    // The fetch only sends requests, so the render below shows what the store holds now, and the
    // answers redraw through their events. Restarting the timer afterwards gives the new tab a
    // full interval before its first refresh.
    FetchActive();
    RenderActive();
    _refresh.Restart();
}

bool GuildMenuController::IsTabVisible(Tab tab) const {
    // Another guild's window has just the Info page, whatever the player's own rank.
    if (_foreignView) return tab == Tab::Info;
    const bool inGuild = GuildClientState::InGuild();
    const bool officer = inGuild && GuildClientState::IsOfficer();
    switch (tab) {
    case Tab::Info:
    case Tab::Members:
    case Tab::IbSignup:
    case Tab::Bastions:
        return inGuild;
    case Tab::Invitations:
    case Tab::IbRegister:
    case Tab::IbRoster:
    case Tab::IbChallenges:
        return officer;
    case Tab::Faction:
        return true;
    case Tab::Join:
    case Tab::Create:
        // Joining and founding need a faction and no guild, so these two tabs are never shown
        // together with the member tabs.
        return GuildClientState::HasFaction() && !inGuild;
    }
    // Reached only by a value outside the enum. With no default case, compilers that check enum
    // switches can point out a tab that was added but not handled above.
    return false;
}

void GuildMenuController::RefreshTabVisibility(bool selectFallback) {
    for (int i = 0; i < TabCount; ++i) {
        if (UI::RectButtonView* button = _tabs[static_cast<std::size_t>(i)].Get())
            SetActive(&button->GetObject(), IsTabVisible(static_cast<Tab>(i)));
    }
    if (UI::UiHeaderView* header = _islandBattleHeader.Get())
        SetActive(&header->GetObject(), !_foreignView && GuildClientState::InGuild());
    // Needed when the active tab vanishes, as Members does when the player leaves the guild: the
    // window then moves to Faction. ShowTab passes false because it selects a tab itself.
    if (selectFallback && !IsTabVisible(_active)) SelectTab(DefaultTab());
}

void GuildMenuController::FetchActive() {
    // The requests below all concern the player's own data, which a foreign page does not show.
    if (_foreignView) return;
    const bool inGuild = GuildClientState::InGuild();
    switch (_active) {
    case Tab::Info:
    case Tab::Members:
        if (!inGuild) break;
        GuildClientState::SendGuildMemberListRequest(GuildClientState::OwnGuildId());
        GuildClientState::SendGuildCreateInfoRequest();
        break;
    case Tab::Invitations:
        GuildClientState::SendGuildSentInviteListRequest();
        GuildClientState::SendGuildApplicationListRequest();
        break;
    case Tab::Faction:
        if (inGuild) State::GuildFactionVoteClientState::SendStateRequest();
        break;
    case Tab::IbRegister:
    case Tab::IbSignup:
        if (inGuild) Network::IslandBattleMetaClientState::SendStateRequest();
        break;
    case Tab::IbRoster:
        if (!inGuild) break;
        Network::IslandBattleMetaClientState::SendStateRequest();
        // Opening the roster starts with a fresh count of retries, so those used up on an earlier
        // visit do not matter.
        _rosterRetries = 0;
        SyncRosterSide();
        break;
    case Tab::Join:
        if (GuildJoinTabView* join = _joinView.Get()) join->Fetch();
        GuildClientState::SendGuildCreateInfoRequest();
        break;
    case Tab::Create:
        GuildClientState::SendGuildCreateInfoRequest();
        break;
    case Tab::Bastions:
        if (inGuild) State::IslandTreasuryClientState::SendStateRequest();
        break;
    case Tab::IbChallenges:
        if (!inGuild) break;
        if (IbChallengesTabView* view = _ibChallengesView.Get()) view->Fetch();
        break;
    }
}

// Draws the active tab from the data at hand. Join, Create, Faction and the challenges leave this
// to their own views, and a view that is not set is skipped.
void GuildMenuController::RenderActive() {
    switch (_active) {
    case Tab::Info:
        RenderInfo();
        break;
    case Tab::Members:
        RenderMembers();
        break;
    case Tab::Invitations:
        RenderInvitations();
        break;
    case Tab::Join:
        if (GuildJoinTabView* join = _joinView.Get()) join->RefreshSections();
        break;
    case Tab::Create:
        if (GuildCreateTabView* create = _createView.Get()) create->RefreshSections();
        break;
    case Tab::IbRegister:
        RenderIbRegister();
        break;
    case Tab::IbSignup:
        RenderIbSignup();
        break;
    case Tab::IbRoster:
        RenderIbRoster();
        break;
    case Tab::IbChallenges:
        if (IbChallengesTabView* view = _ibChallengesView.Get()) view->Render();
        break;
    case Tab::Faction:
        if (GuildFactionTabView* faction = _factionView.Get()) faction->Refresh();
        break;
    case Tab::Bastions:
        RenderBastions();
        break;
    }
}

// The periodic refresh. It asks again for three tabs only, unlike FetchActive, which runs on
// selection; the other tabs rely on store events.
void GuildMenuController::RefreshActive() {
    if (!Shown()) return;
    if (_active == Tab::Bastions) State::IslandTreasuryClientState::SendStateRequest();
    if (_active == Tab::Faction && GuildClientState::InGuild()) State::GuildFactionVoteClientState::SendStateRequest();
    // Left out while RosterPending() holds, so that a refresh does not overlap with a roster
    // change under way.
    if (_active == Tab::IbRoster && _rosterActive && !RosterPending())
        Network::IslandBattleMetaClientState::SendRosterRequest(_rosterEventId, _rosterSide);
}

// Sets fixed labels only and sends nothing, so it can be repeated on every state change and every
// time the window opens.
void GuildMenuController::ApplyLocalization() {
    // As with the close button, the frame's title is preferred and the separate text is the
    // fallback.
    engine::ui::Text* title = _frame && _frame->Title() ? _frame->Title() : _titleText.Get();
    if (title) title->SetText(Loc::L("guild.menu_title"));
    for (int i = 0; i < TabCount; ++i) {
        if (UI::RectButtonView* button = _tabs[static_cast<std::size_t>(i)].Get())
            button->SetLabel(Loc::L(TabKeys[static_cast<std::size_t>(i)]));
    }
    if (UI::UiHeaderView* h = _guildGroupHeader.Get()) h->SetTitle(Loc::L("guild.menu_title"));
    if (UI::UiHeaderView* h = _islandBattleHeader.Get()) h->SetTitle(Loc::L("guild.tab_island_battle"));
    // Only the title is replaced here; the text beside it belongs to the render methods, such as
    // the member count written by RenderMembers.
    for (Tab tab : PagesWithHeaders) {
        if (UI::UiHeaderView* h = _pageHeaders[Index(tab)].Get()) h->SetTitle(Loc::L(TabKeys[Index(tab)]));
    }
    if (engine::ui::Text* leave = _leaveLabel.Get()) leave->SetText(Loc::L("guild.leave"));
    if (UI::UiHeaderView* h = _inviteHeader.Get()) h->Set(Loc::L("guild.invite_header"), "");
    if (UI::UiInputRowView* row = _inviteRow.Get()) {
        row->SetButtonLabel(Loc::L("guild.invite_button"));
        row->SetPlaceholder(Loc::L("guild.invite_placeholder"));
    }
    if (UI::UiHeaderView* h = _applicationsHeader.Get()) h->SetTitle(Loc::L("guild.join_requests_header"));
    if (UI::UiHeaderView* h = _sentInvitesHeader.Get()) h->SetTitle(Loc::L("guild.sent_invites_header"));
}

// --- small helpers ---------------------------------------------------------------------------

void GuildMenuController::ClearRoot(engine::Object* container) {
    if (!container) return;
    // Goes from the last child to the first, so the remaining indexes hold even if a child leaves
    // the list at once: with three children it takes 2, 1, 0. Using i - 1 keeps the unsigned
    // counter from wrapping below zero.
    for (std::size_t i = container->ChildCount(); i > 0; --i) engine::Destroy(container->GetChild(i - 1));
}

void GuildMenuController::SetHintVisible(engine::ui::Text* text, bool on) {
    if (!text) return;
    // Switches the parent, so that whatever surrounds the text disappears with it. A text without
    // a parent is switched itself.
    engine::Object* holder = text->GetObject().Parent() ? text->GetObject().Parent() : &text->GetObject();
    UI::SetActiveIfChanged(holder, on);
}

void GuildMenuController::SetActive(engine::Object* o, bool on) {
    UI::SetActiveIfChanged(o, on);
}

// --- per frame -------------------------------------------------------------------------------

void GuildMenuController::Update() {
    const float now = Now();
    // Ahead of the test for Shown(), so these timeouts also run while the window is closed.
    UpdateIbTimeouts(now);
    if (!Shown()) return;
    if (_active == Tab::Invitations) {
        // A flag that differs from the one drawn means the rows carry outdated actions. Comparing
        // it each frame redraws once per change and not on every frame.
        if (GuildClientState::ApplicationDecisionPending() != _applicationsDrawnPending) RenderApplications();
        if (GuildClientState::InviteCancelPending() != _sentInvitesDrawnPending || now >= _nextSentInvitesExpiryTick)
            RenderSentInvites();
    }
    // Applies only while the answer for the viewed guild is still missing. _foreignTimedOut makes
    // it happen once; without it the dialog would be shown again on every frame after the
    // deadline.
    if (_foreignView && !_foreignTimedOut && !GuildClientState::PublicInfoFor(_foreignGuildId) &&
        now >= _foreignDeadline) {
        _foreignTimedOut = true;
        UI::ResultDialog::Show(Loc::L("ib.reason.failed"));
        if (_active == Tab::Info) RenderInfo();
    }
    if (_active == Tab::Bastions && now >= _nextBastionNearPoll) {
        // Moved on before the check, so that the position is tested once per interval and not on
        // each frame.
        _nextBastionNearPoll = now + BastionNearPollSeconds;
        // Read before the call, so that the comparison is with the earlier result; the page is
        // drawn again only if the answer changed.
        const bool was = _nearOwnBastions;
        if (ComputeNearOwnBastions() != was) RenderBastions();
    }
    if (_refresh.Due()) RefreshActive();
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // While a confirmation is open, Escape does not close the window behind it.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !UI::ConfirmDialog::IsOpen()) HideByUser();
}

// --- store events ----------------------------------------------------------------------------

void GuildMenuController::OnStateChanged() {
    // Comes before the foreign view is tested, since the notice about joining is due whichever
    // guild is on screen.
    if (_joinedNoticeTag && GuildClientState::CreateInfo()) ShowJoinedNotice();
    if (_foreignView) return;
    // True after joining, leaving or changing guilds. What was remembered for the former guild is
    // dropped before anything is drawn.
    if (GuildClientState::OwnGuildId() != _seenGuildId) {
        // Stored before the resets below, so that a state change raised by them would not enter
        // this block again.
        _seenGuildId = GuildClientState::OwnGuildId();
        _leaveAwaitsMembers = false;
        ClearIbState();
        Network::IslandBattleMetaClientState::Reset();
        State::GuildFactionVoteClientState::Reset();
        if (GuildClientState::InGuild() && Shown()) FetchActive();
    }
    ApplyLocalization();
    // May select another tab if the active one has just become invisible, so the render below must
    // come after it.
    RefreshTabVisibility(true);
    if (Shown()) RenderActive();
}

void GuildMenuController::OnMembersChanged() {
    // Leaving was asked for before the members were known, and the click is now carried out again
    // with the list at hand. The flag is cleared first, so the click can set it anew without being
    // repeated forever.
    if (_leaveAwaitsMembers && GuildClientState::OwnMembers()) {
        _leaveAwaitsMembers = false;
        OnLeaveClicked();
    }
    if (_foreignView) return;
    if (_active == Tab::Info) RenderInfo();
    if (_active == Tab::Members) RenderMembers();
}

void GuildMenuController::OnPublicInfo(const Network::Packets::GuildPublicInfoResponse& info) {
    // A late answer for a guild viewed earlier is ignored: while guild 7 is on screen, an answer
    // for guild 5 draws nothing.
    if (_foreignView && info.GuildId == _foreignGuildId && _active == Tab::Info && Shown()) RenderInfo();
}

void GuildMenuController::OnApplicationsChanged() {
    if (_active == Tab::Invitations) RenderApplications();
}

void GuildMenuController::OnSentInviteList() {
    if (_active == Tab::Invitations) RenderSentInvites();
}

void GuildMenuController::OnLocaleChanged() {
    ApplyLocalization();
    // Texts built during a render, such as counts and section titles, are not covered by
    // ApplyLocalization, so the page is drawn again as well.
    RenderActive();
}

// --- results ---------------------------------------------------------------------------------

std::string GuildMenuController::ReasonMsg(std::uint8_t code, std::uint8_t thresholdPct) {
    switch (static_cast<GuildReasonCode>(code)) {
    case GuildReasonCode::AlreadyInGuild:
    case GuildReasonCode::TargetAlreadyInGuild:
        return Loc::L("guild.err.already_in_guild");
    case GuildReasonCode::GuildFull:
        return Loc::L("guild.err.guild_full");
    case GuildReasonCode::NotSameFaction:
        return Loc::L("guild.err.diff_faction");
    case GuildReasonCode::NoPermission:
        return Loc::L("guild.err.no_permission");
    case GuildReasonCode::NotFound:
        return Loc::L("guild.err.not_found");
    case GuildReasonCode::AlreadyInvited:
        return Loc::L("guild.err.already_invited");
    case GuildReasonCode::AlreadyApplied:
        return Loc::L("guild.err.already_applied");
    case GuildReasonCode::CannotTargetSelf:
        return Loc::L("guild.err.self");
    case GuildReasonCode::TooManyPending:
        return Loc::L("guild.err.invite_limit", MaxSentInvites);
    case GuildReasonCode::SignedUpForIslandBattle:
        return Loc::L("guild.err.ib_signed_up");
    case GuildReasonCode::GuildIsBattleChallenger:
        return Loc::L("guild.err.ib_guild_challenger");
    default:
        return State::FactionCatalog::ReasonMessage(code, thresholdPct);
    }
}

// No text means that no dialog is shown. That is the case for a successful action not listed here;
// a failure gives a text in every case.
std::optional<std::string> GuildMenuController::ActionResultText(const Network::Packets::GuildActionResult& r) {
    if (r.Success) {
        switch (static_cast<PacketType>(r.Action)) {
        case PacketType::GuildInviteRequest: {
            const std::string sent = Loc::L("guild.invite_sent");
            // A time of zero or less means that no cooldown came with the result, so the note
            // about it is left out.
            if (r.AvailableAtUnixMs <= 0) return sent;
            return GuildRulesText::WithRules(
                sent, Loc::L("guild.invite_sent_cooldown", GuildRulesText::FormatUtc(r.AvailableAtUnixMs)));
        }
        case PacketType::GuildInviteCancelRequest:
            return Loc::L("guild.invite_cancelled");
        case PacketType::GuildApplyByTagRequest:
            return GuildRulesText::WithRules(Loc::L("guild.application_sent"),
                                             GuildRulesText::ApplicationCooldownNote().value_or(""));
        case PacketType::GuildApplicationCancelRequest:
            return Loc::L("guild.application_cancelled");
        default:
            return std::nullopt;
        }
    }
    const auto code = static_cast<std::uint8_t>(r.ReasonCode);
    // Taken before the general table, because this message can name the time at which joining is
    // possible again, which ReasonMsg is not given.
    if (r.ReasonCode == GuildReasonCode::JoinCooldown) return GuildRulesText::JoinCooldownMessage(r.AvailableAtUnixMs);
    // Without a time this falls through to ReasonMsg, as there would be no date to put into the
    // text.
    if (r.ReasonCode == GuildReasonCode::ApplicantJoinCooldown && r.AvailableAtUnixMs > 0)
        return Loc::L("guild.reason.applicant_join_cooldown_at", GuildRulesText::FormatUtc(r.AvailableAtUnixMs));
    return ReasonMsg(code, r.ThresholdPct);
}

std::string GuildMenuController::CreateResultText(const Network::Packets::GuildCreateResult& r) {
    if (r.Success) return Loc::L("guild.created", engine::ui::RichText::Escape(r.Tag));
    // The zero stands in the place of the time that ActionResultText passes to the same message.
    if (r.ReasonCode == GuildReasonCode::JoinCooldown) return GuildRulesText::JoinCooldownMessage(0);
    return State::FactionCatalog::ReasonMessage(static_cast<std::uint8_t>(r.ReasonCode), 0);
}

std::string GuildMenuController::FactionJoinResultText(const Network::Packets::FactionChangeResult& r) {
    constexpr std::string_view Joined[] = {"chat.sys.faction_joined_1", "chat.sys.faction_joined_2",
                                           "chat.sys.faction_joined_3"};
    // The range test keeps the index within the three texts: faction 2 reads Joined[1]. A success
    // with any other number goes on to the error text below.
    if (r.Success && r.FactionId >= 1 && r.FactionId <= 3) return Loc::L(Joined[r.FactionId - 1]);
    // A faction the client does not know counts as the server's error.
    if (r.Success || r.ReasonCode == GuildReasonCode::NotFound || r.ReasonCode == GuildReasonCode::ServerError)
        return Loc::L("chat.sys.faction_error");
    return State::FactionCatalog::ReasonMessage(static_cast<std::uint8_t>(r.ReasonCode), r.ThresholdPct);
}

void GuildMenuController::OnActionResult(const Network::Packets::GuildActionResult& result) {
    if (const std::optional<std::string> text = ActionResultText(result)) UI::ResultDialog::Show(*text);
    // A refused invitation leaves the sent list as it was, so it is requested again only after a
    // success. A cancellation asks for it either way, which also corrects a list that was out of
    // date.
    const bool inviteSent = result.Success && result.Action == Number(PacketType::GuildInviteRequest);
    if (inviteSent || result.Action == Number(PacketType::GuildInviteCancelRequest))
        GuildClientState::SendGuildSentInviteListRequest();
}

void GuildMenuController::OnCreateResult(const Network::Packets::GuildCreateResult& result) {
    UI::ResultDialog::Show(CreateResultText(result));
}

void GuildMenuController::OnFactionJoinResult(const Network::Packets::FactionChangeResult& result) {
    UI::ResultDialog::Show(FactionJoinResultText(result));
}

void GuildMenuController::OnJoinedGuild(const std::string& tag) {
    // Kept until the notice is shown, because its text needs the create info. If that is missing
    // it is requested here, and OnStateChanged shows the notice once it has arrived.
    _joinedNoticeTag = tag;
    if (GuildClientState::CreateInfo())
        ShowJoinedNotice();
    else
        GuildClientState::SendGuildCreateInfoRequest();
}

void GuildMenuController::ShowJoinedNotice() {
    const std::string text = GuildRulesText::JoinedNotice(engine::ui::RichText::Escape(_joinedNoticeTag.value_or("")));
    // Cleared after the text is built and before the dialog opens, so that the next state change
    // does not show the notice a second time. An empty text opens no dialog but still uses up the
    // tag.
    _joinedNoticeTag.reset();
    if (!text.empty()) UI::ResultDialog::Show(text);
}

}  // namespace QELT::Guild
