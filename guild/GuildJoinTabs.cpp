/*
 * Lets a player without a guild apply by tag, answer invitations, withdraw applications or found a
 * guild, with GuildClientState as the data source. Enabling a view subscribes it to store events,
 * clicks only send requests, and the answers come back through those events and cause the redraw.
 * A list render in the Join tab clears its rows, counts the live offers, builds new rows and then
 * calls RefreshSections, which prints the counts left by that render. Update covers what is
 * noticed by polling: a changed pending flag and offers that run out. Store subscriptions end with
 * OnDisable, while the locale subscription lasts from Awake to OnDestroy.
 */
#include "guild/GuildJoinTabs.h"

#include <algorithm>

#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/RichText.h"
#include "guild/GuildMenuController.h"
#include "guild/GuildRowViews.h"
#include "guild/GuildRulesText.h"
#include "protocol/PacketType.h"
#include "state/GuildClientState.h"
#include "ui/Loc.h"
#include "ui/LoginFieldFocus.h"
#include "ui/ResultDialog.h"
#include "ui/UiHeaderView.h"
#include "ui/UiKeyValueRowView.h"

namespace QELT::Guild {

namespace {

using State::GuildClientState;
using UI::Loc;
using Network::PacketType;

// Counted in code points, not bytes: three Cyrillic letters pass although they take six bytes in
// UTF-8.
constexpr std::size_t TagLength = 3;

// _nextExpiryTick is both set and checked against this clock, so the two must keep using the same
// source.
float Now() {
    return engine::Time::UnscaledTime();
}

// Skips UTF-8 continuation bytes (binary 10xxxxxx), so a character counts once, by its first byte.
// The bytes C3 A9 give 1, because A9 & C0 is 80.
std::size_t CodePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The row's tag, or the refusal shown to the player.
std::optional<std::string> TagOrRefuse(const UI::UiInputRowView* row) {
    // A missing row is read as empty text, which has zero code points and is therefore refused
    // like any tag of the wrong length.
    std::optional<std::string> tag = TypedTag(row ? row->Text() : std::string());
    if (!tag) UI::ResultDialog::Show(Loc::L("guild.tag_must_be_3"));
    return tag;
}

std::string Escaped(std::string_view text) {
    return engine::ui::RichText::Escape(text);
}

}  // namespace

std::optional<std::string> TypedTag(std::string_view text) {
    std::string tag = UI::TrimmedField(text);
    if (CodePoints(tag) != TagLength) return std::nullopt;
    return tag;
}

// --- Join ----------------------------------------------------------------------------------------

std::optional<std::string> GuildJoinTabView::CountMeta(int count) {
    // A negative count means the list has not arrived, so no number is shown; an empty list that
    // has arrived gives "0".
    if (count < 0) return std::nullopt;
    return std::to_string(count);
}

// Only sends the two requests. The rows change later, when OnInviteList and OnMyApplicationList
// fire.
void GuildJoinTabView::Fetch() {
    GuildClientState::SendGuildMyApplicationListRequest();
    GuildClientState::SendGuildInviteListRequest();
}

// Updates texts and placeholders but leaves the rows alone, so it can run on any store change. The
// counts are those of the last render, and a reference that is not set is skipped.
void GuildJoinTabView::RefreshSections() {
    if (UI::UiHeaderView* h = _pageHeader.Get()) h->Set(Loc::L("guild.tab_join"), GuildRulesText::JoinCountdown().value_or(""));
    if (UI::UiHeaderView* h = _header.Get()) h->Set(Loc::L("guild.join_tag_label"), "");
    if (UI::UiInputRowView* row = _applyRow.Get()) {
        row->SetPlaceholder(Loc::L("guild.join_tag_placeholder"));
        row->SetButtonLabel(Loc::L("guild.send_application_button"));
    }
    if (UI::UiHeaderView* h = _myApplicationsHeader.Get())
        h->Set(Loc::L("guild.my_applications_header"), CountMeta(_appCount).value_or(""));
    if (UI::UiHeaderView* h = _invitesHeader.Get())
        h->Set(Loc::L("guild.invites_for_me_header"), CountMeta(_inviteCount).value_or(""));
    // Three cases from one number: -1 shows the loading text, 0 shows the text for an empty list,
    // and 1 or more hides the placeholder.
    const auto placeholder = [](UI::UiEmptyStateView* empty, int count, std::string_view emptyKey) {
        if (!empty) return;
        empty->ShowIf(count <= 0, Loc::L(count < 0 ? std::string_view("guild.loading") : emptyKey));
    };
    placeholder(_myApplicationsEmpty.Get(), _appCount, "guild.my_applications_empty");
    placeholder(_invitesEmpty.Get(), _inviteCount, "guild.invites_for_me_empty");
}

// Destroys just the rows recorded by this view, so other children of the list root stay. A
// reference that yields null is skipped.
void GuildJoinTabView::ClearRows(std::vector<engine::Ref<engine::Object>>& rows) {
    for (auto& row : rows)
        if (engine::Object* o = row.Get()) engine::Destroy(o);
    rows.clear();
}

void GuildJoinTabView::RenderInvites() {
    ClearRows(_inviteRows);
    // Read once per pass, so that the rows and _drawnInvitePending agree. Update compares the flag
    // with the store and renders again when it flips.
    const bool pending = GuildClientState::InviteResponsePending();
    _drawnInvitePending = pending;
    // The tick is shared with RenderMyApplications: a render at second 100 moves the next one to
    // 130, whichever list it drew.
    _nextExpiryTick = Now() + ExpiryTickSec;
    const auto& list = GuildClientState::LastInviteList();
    if (!list) {
        _inviteCount = -1;
    } else {
        _inviteCount = 0;
        for (const auto& invite : list->Invites) {
            // Dropped before counting, so the number in the header covers live offers only, even
            // if the store still holds expired ones.
            if (!GuildRulesText::OfferAlive(invite.ExpiresAt)) continue;
            // Counted before the row is made, so the header stays right when Make yields no row.
            ++_inviteCount;
            GuildPlayerActionRowView* row = GuildPlayerActionRowView::Make(_inviteRowTemplate, _inviteListRoot.Get());
            if (!row) continue;
            const std::int32_t guildId = invite.GuildId;
            RowAction accept, decline;
            // While an answer is under way the rows get empty actions, so a second answer cannot
            // be sent from them.
            if (!pending) {
                accept = [guildId] { GuildClientState::SendGuildInviteResponse(guildId, true); };
                decline = [guildId] { GuildClientState::SendGuildInviteResponse(guildId, false); };
            }
            // Tag and name are typed by players; escaping keeps markup in them from being read as
            // rich text.
            const std::string label =
                Loc::L("guild.invite", Escaped(invite.Tag), Escaped(invite.InviterName));
            row->Bind(GuildRulesText::WithExpiry(label, invite.ExpiresAt), std::move(accept), std::move(decline),
                      [guildId] { GuildMenuController::InspectGuild(guildId); });
            _inviteRows.emplace_back(&row->GetObject());
        }
    }
    // Must come last, because it prints the count set above.
    RefreshSections();
}

void GuildJoinTabView::RenderMyApplications() {
    ClearRows(_appRows);
    const bool pending = GuildClientState::ApplicationCancelPending();
    _drawnAppCancelPending = pending;
    _nextExpiryTick = Now() + ExpiryTickSec;
    const auto& list = GuildClientState::LastMyApplications();
    if (!list) {
        _appCount = -1;
    } else {
        _appCount = 0;
        for (const auto& application : list->Applications) {
            if (!GuildRulesText::OfferAlive(application.ExpiresAt)) continue;
            ++_appCount;
            GuildPlayerActionRowView* row =
                GuildPlayerActionRowView::Make(_myApplicationRowTemplate, _myApplicationsRoot.Get());
            if (!row) continue;
            const std::int32_t guildId = application.GuildId;
            RowAction cancel;
            if (!pending) cancel = [guildId] { GuildClientState::SendGuildApplicationCancel(guildId); };
            // The accept slot stays empty, since an applicant can only withdraw; the withdrawal
            // uses the decline slot.
            row->Bind(GuildRulesText::WithExpiry("[" + Escaped(application.Tag) + "]", application.ExpiresAt),
                      RowAction{}, std::move(cancel), [guildId] { GuildMenuController::InspectGuild(guildId); });
            _appRows.emplace_back(&row->GetObject());
        }
    }
    RefreshSections();
}

void GuildJoinTabView::OnApplyClicked() {
    const std::optional<std::string> tag = TagOrRefuse(_applyRow.Get());
    // The field is not cleared here but in OnActionResult after a success, so a refused tag can be
    // corrected.
    if (tag) GuildClientState::SendGuildApplyByTag(*tag);
}

void GuildJoinTabView::OnActionResult(const Network::Packets::GuildActionResult& result) {
    switch (static_cast<PacketType>(result.Action)) {
    case PacketType::GuildApplicationCancelRequest:
        // Asked for after a failure too. The answer comes later, so the render below works with
        // the list at hand and the current pending flag.
        GuildClientState::SendGuildMyApplicationListRequest();
        RenderMyApplications();
        break;
    case PacketType::GuildInviteResponse:
        GuildClientState::SendGuildInviteListRequest();
        RenderInvites();
        break;
    case PacketType::GuildApplyByTagRequest:
        if (result.Success) {
            if (UI::UiInputRowView* row = _applyRow.Get()) row->Clear();
            GuildClientState::SendGuildMyApplicationListRequest();
        }
        break;
    default:
        break;
    }
}

void GuildJoinTabView::Awake() {
    _locale = engine::EventSubscription(engine::Localisation::Instance().OnLocaleChanged,
                                        [this](const std::string&) { RenderAll(); });
}

void GuildJoinTabView::OnEnable() {
    // OnEnable can run many times, and this click handler is not kept in _subscriptions. Without
    // the flag each enabling would add a handler and one click would send several applications.
    if (!_wired) {
        _wired = true;
        if (UI::UiInputRowView* row = _applyRow.Get(); row && row->Button())
            row->Button()->Clicked.Subscribe([this] { OnApplyClicked(); });
    }
    _subscriptions.clear();
    _subscriptions.emplace_back(GuildClientState::OnChanged, [this] { RefreshSections(); });
    _subscriptions.emplace_back(GuildClientState::OnInviteList,
                                [this](const Network::Packets::GuildInviteListResponse&) { RenderInvites(); });
    _subscriptions.emplace_back(GuildClientState::OnMyApplicationList, [this] { RenderMyApplications(); });
    _subscriptions.emplace_back(GuildClientState::OnActionResult,
                                [this](const Network::Packets::GuildActionResult& r) { OnActionResult(r); });
    // Store events that fired while the view was disabled were missed, so everything is drawn from
    // the current state.
    RenderAll();
}

void GuildJoinTabView::OnDisable() {
    _subscriptions.clear();
}

void GuildJoinTabView::OnDestroy() {
    _subscriptions.clear();
    _locale.Reset();
}

void GuildJoinTabView::Update() {
    if (GuildClientState::InviteResponsePending() != _drawnInvitePending) RenderInvites();
    if (GuildClientState::ApplicationCancelPending() != _drawnAppCancelPending) RenderMyApplications();
    // Offers run out by time alone, without a store event. RenderAll sets the next tick itself.
    if (Now() >= _nextExpiryTick) RenderAll();
}

// --- Create --------------------------------------------------------------------------------------

void GuildCreateTabView::RefreshSections() {
    if (UI::UiHeaderView* h = _pageHeader.Get()) h->Set(Loc::L("guild.tab_create"), "");
    if (UI::UiHeaderView* h = _header.Get()) h->Set(Loc::L("guild.create_tag_label"), "");
    if (UI::UiInputRowView* row = _createRow.Get()) {
        row->SetPlaceholder(Loc::L("guild.join_tag_placeholder"));
        row->SetButtonLabel(Loc::L("guild.create_button"));
    }
    engine::ui::Text* cost = _costInfoText.Get();
    if (!cost) return;
    const auto& info = GuildClientState::CreateInfo();
    // Stays empty until the create info has arrived, which also wipes an older text.
    std::string text;
    if (info) {
        // The cost comes first, then the join rules, then the countdown, which is passed as empty
        // text if there is none.
        text = GuildRulesText::WithRules(Loc::L("guild.create_cost_info", info->MinLevel, info->GoldCost),
                                         GuildRulesText::JoinRules());
        text = GuildRulesText::WithRules(text, GuildRulesText::JoinCountdown().value_or(""));
    }
    cost->SetText(text);
}

void GuildCreateTabView::OnCreateClicked() {
    const std::optional<std::string> tag = TagOrRefuse(_createRow.Get());
    if (tag) GuildClientState::SendGuildCreate(*tag);
}

void GuildCreateTabView::OnCreateResult(const Network::Packets::GuildCreateResult& result) {
    // After a failure the typed tag stays in the field for another try.
    if (!result.Success) return;
    if (UI::UiInputRowView* row = _createRow.Get()) row->Clear();
    RefreshSections();
}

void GuildCreateTabView::Awake() {
    _locale = engine::EventSubscription(engine::Localisation::Instance().OnLocaleChanged,
                                        [this](const std::string&) { RefreshSections(); });
}

void GuildCreateTabView::OnEnable() {
    if (!_wired) {
        _wired = true;
        if (UI::UiInputRowView* row = _createRow.Get(); row && row->Button())
            row->Button()->Clicked.Subscribe([this] { OnCreateClicked(); });
    }
    _subscriptions.clear();
    _subscriptions.emplace_back(GuildClientState::OnChanged, [this] { RefreshSections(); });
    _subscriptions.emplace_back(GuildClientState::OnCreateResult,
                                [this](const Network::Packets::GuildCreateResult& r) { OnCreateResult(r); });
    RefreshSections();
}

void GuildCreateTabView::OnDisable() {
    _subscriptions.clear();
}

void GuildCreateTabView::OnDestroy() {
    _subscriptions.clear();
    _locale.Reset();
}

}  // namespace QELT::Guild
