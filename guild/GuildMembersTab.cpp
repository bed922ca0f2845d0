// The Members and Invitations tabs of the guild window: the own guild's
// members by role with their role buttons, the invite row, the applications
// to the guild and the invitations it sent.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/RichText.h"
#include "guild/GuildMenuController.h"
#include "guild/GuildRowViews.h"
#include "guild/GuildRulesText.h"
#include "net/NetworkClient.h"
#include "profile/ProfileMenuController.h"
#include "state/GuildClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/LoginFieldFocus.h"
#include "ui/ResultDialog.h"
#include "ui/UiHeaderView.h"
#include "ui/UiKeyValueRowView.h"

namespace QELT::Guild {

namespace {

using Network::Packets::GuildMemberEntry;
using Network::Packets::GuildRole;
using State::GuildClientState;
using UI::Loc;

// The plain number serves both as the value sent with a role change and as the rank in the member
// order, where a larger number stands higher.
std::uint8_t Raw(GuildRole role) {
    return static_cast<std::uint8_t>(role);
}

// Compares byte by byte, so in the default C locale only ASCII letters match across case. The
// casts are needed because std::tolower is undefined for negative values other than EOF, which a
// signed char can hold.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Accepts a text only if the whole of it is a number that fits: "42" gives 42, while "", " 42",
// "+42", "42a" and "3000000000" give none.
std::optional<std::int32_t> DecimalId(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Every application to the own guild, in the store's order.
template <class Fn>
void ForOwnApplications(Fn&& fn) {
    // The store's list is walked in place, so fn must not change it. RenderApplications first
    // collects copies for that reason.
    const std::int32_t own = GuildClientState::OwnGuildId();
    for (const auto& application : GuildClientState::PendingApplications())
        if (application.GuildId == own) fn(application);
}

}  // namespace

std::int32_t GuildMenuController::ViewerId() const {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    // Without a network client the id is -1.
    return client ? client->LocalPlayerId() : -1;
}

std::string GuildMenuController::RoleSectionTitle(GuildRole role) {
    switch (role) {
    case GuildRole::Captain:
        return Loc::L("guild.role_captain");
    case GuildRole::Lieutenant:
        return Loc::L("guild.section_lieutenants");
    // A role that is neither captain nor lieutenant falls under the sailors' title.
    default:
        return Loc::L("guild.section_sailors");
    }
}

// --- Members ---------------------------------------------------------------------------------

void GuildMenuController::RenderMembers() {
    // Null until the member list has arrived. The header then has no count and the loading text is
    // shown, which differs from a list that is merely empty.
    const auto* list = GuildClientState::OwnMembers();
    if (UI::UiHeaderView* header = _pageHeaders[static_cast<std::size_t>(Tab::Members)].Get()) {
        if (list) {
            const auto online = std::count_if(list->begin(), list->end(), [](const auto& m) { return m.Online; });
            header->SetMeta(Loc::L("guild.members_meta", static_cast<std::int64_t>(list->size()), MaxMembers,
                                   static_cast<std::int64_t>(online)));
        } else {
            header->SetMeta("");
        }
    }
    if (UI::UiEmptyStateView* empty = _membersEmpty.Get()) empty->ShowIf(!list, Loc::L("guild.loading"));
    if (!_membersRoot || !_memberRowTemplate) return;
    // The pools are made on the first render that has a root and a template and are then kept, so
    // later renders take rows from them again.
    if (!_memberRows) _memberRows = std::make_unique<UI::UiRowPool<GuildMemberRowView>>(_memberRowTemplate, _membersRoot.Get());
    if (!_memberSections && _memberSectionTemplate)
        _memberSections = std::make_unique<UI::UiRowPool<UI::UiHeaderView>>(_memberSectionTemplate, _membersRoot.Get());
    // Begin and End bracket the pass even without a list; in that case no row is taken between
    // them.
    _memberRows->Begin();
    if (_memberSections) _memberSections->Begin();
    if (list) BindMemberRows(*list);
    _memberRows->End();
    if (_memberSections) _memberSections->End();
}

void GuildMenuController::BindMemberRows(const std::vector<GuildMemberEntry>& members) {
    const std::int32_t viewerId = ViewerId();
    const GuildRole viewerRole = GuildClientState::OwnGuildRole();
    // Sorting pointers leaves the store's list in its own order and copies no entries. They are
    // only good during this call, which is why the row actions below capture the id and name
    // instead.
    std::vector<const GuildMemberEntry*> ordered;
    ordered.reserve(members.size());
    for (const auto& m : members) ordered.push_back(&m);
    std::sort(ordered.begin(), ordered.end(), [](const GuildMemberEntry* a, const GuildMemberEntry* b) {
        // Higher role first, then online before offline, then more points. Sailors with 50 online,
        // 200 offline and 80 online come out as 80, 50, 200. The player id breaks the remaining
        // ties, so equal members do not swap places between renders.
        if (a->Role != b->Role) return Raw(a->Role) > Raw(b->Role);
        if (a->Online != b->Online) return a->Online;
        if (a->LevelPoints != b->LevelPoints) return a->LevelPoints > b->LevelPoints;
        return a->PlayerId < b->PlayerId;
    });

    std::size_t position = 0;
    std::uint8_t previousRole = 0;
    for (const GuildMemberEntry* m : ordered) {
        // The order is by role, so a change of role marks the start of a section. Without a
        // section pool the rows are still placed, just without titles.
        if (Raw(m->Role) != previousRole && _memberSections) {
            if (UI::UiHeaderView* section = _memberSections->Next()) {
                // Counts members of that role in the full list, online or not.
                const auto size = std::count_if(members.begin(), members.end(),
                                                [&](const GuildMemberEntry& e) { return e.Role == m->Role; });
                section->Set(RoleSectionTitle(m->Role), std::to_string(size));
                // Titles and rows share one parent and one running position, which interleaves
                // them: with one captain, the title gets 0, the captain 1 and the lieutenants'
                // title 2.
                section->GetObject().SetSiblingIndex(position++);
            }
            previousRole = Raw(m->Role);
        }
        GuildMemberRowView* row = _memberRows->Next();
        if (!row) continue;
        row->GetObject().SetSiblingIndex(position++);
        const std::int32_t id = m->PlayerId;
        const std::string name = engine::ui::RichText::Escape(m->Name);
        const bool own = id == viewerId;
        // Promotion is sent at once, as is the demotion of another member. Transfer, kick and
        // demoting oneself ask for confirmation first.
        RowAction promote = [id] { GuildClientState::SendGuildRoleChange(id, Raw(GuildRole::Lieutenant)); };
        // Id and name are held by value, since the dialog can still be open after the member list
        // has been replaced.
        RowAction transfer = [id, name] {
            UI::ConfirmDialog::Show(Loc::L("guild.transfer_confirm", name),
                                    [id] { GuildClientState::SendGuildTransferCaptain(id); }, Loc::L("common.yes"),
                                    Loc::L("common.cancel"));
        };
        RowAction demote;
        if (own) {
            demote = [id] {
                UI::ConfirmDialog::Show(Loc::L("guild.self_demote_confirm"),
                                        [id] { GuildClientState::SendGuildRoleChange(id, Raw(GuildRole::Sailor)); },
                                        Loc::L("common.yes"), Loc::L("common.cancel"));
            };
        } else {
            demote = [id] { GuildClientState::SendGuildRoleChange(id, Raw(GuildRole::Sailor)); };
        }
        RowAction kick = [id, name] {
            UI::ConfirmDialog::Show(Loc::L("guild.kick_confirm", name), [id] { GuildClientState::SendGuildKick(id); },
                                    Loc::L("common.yes"), Loc::L("common.cancel"));
        };
        row->Bind(*m, viewerRole, viewerId, std::move(promote), std::move(demote), std::move(transfer), std::move(kick),
                  [id] { OpenProfile(id); });
    }
}

// --- Invitations -----------------------------------------------------------------------------

bool GuildMenuController::MatchesPendingApplicant(std::string_view query) {
    bool found = false;
    // A query that is a number is compared with applicant ids only; anything else is compared with
    // names, ignoring case.
    if (const std::optional<std::int32_t> id = DecimalId(query)) {
        ForOwnApplications([&](const auto& a) { found = found || a.ApplicantPlayerId == *id; });
    } else {
        ForOwnApplications([&](const auto& a) { found = found || SameIgnoringCase(a.ApplicantName, query); });
    }
    return found;
}

void GuildMenuController::OnInviteClicked() {
    UI::UiInputRowView* row = _inviteRow.Get();
    if (!row) return;
    const std::string query = UI::TrimmedField(row->Text());
    if (query.empty()) {
        UI::ResultDialog::Show(Loc::L("guild.invalid_id"));
        return;
    }
    // Someone who has already applied is refused here without asking the server; the application
    // can be decided in the list instead.
    if (MatchesPendingApplicant(query)) {
        UI::ResultDialog::Show(Loc::L("guild.err.already_applied"));
        return;
    }
    GuildClientState::SendGuildInviteByKey(query);
    // Cleared right after sending, without waiting for the result. The refusals above leave the
    // text in place.
    row->Clear();
}

void GuildMenuController::RenderApplications() {
    ClearRoot(_applicationsRoot.Get());
    const bool pending = GuildClientState::ApplicationDecisionPending();
    // Kept so that Update can tell when the store's flag no longer matches the drawn rows.
    _applicationsDrawnPending = pending;
    int count = 0;
    // Counted ahead of the early return below, so the header and the placeholder are right even
    // without a list root or row template.
    ForOwnApplications([&](const auto&) { ++count; });
    if (UI::UiHeaderView* header = _applicationsHeader.Get()) header->SetMeta(std::to_string(count));
    if (UI::UiEmptyStateView* empty = _applicationsEmpty.Get())
        empty->ShowIf(count == 0, Loc::L("guild.applications_empty"));
    engine::Object* root = _applicationsRoot.Get();
    if (!root || !_playerActionRowTemplate) return;
    // A copy: deciding re-renders this list.
    std::vector<Network::Packets::GuildApplicationNotify> own;
    ForOwnApplications([&](const auto& a) { own.push_back(a); });
    for (const auto& application : own) {
        GuildPlayerActionRowView* view = GuildPlayerActionRowView::Make(_playerActionRowTemplate, root);
        if (!view) continue;
        RowAction accept, reject;
        if (!pending) {
            // Captures the whole application by value, because the local copy ends with this
            // method while the row stays.
            accept = [this, application] { DecideApplication(application, true); };
            reject = [this, application] { DecideApplication(application, false); };
        }
        const std::int32_t id = application.ApplicantPlayerId;
        view->Bind(application.ApplicantName, id, std::move(accept), std::move(reject), [id] { OpenProfile(id); });
    }
}

void GuildMenuController::DecideApplication(const Network::Packets::GuildApplicationNotify& application, bool accept) {
    // Only a request that was really sent causes a redraw, which builds the rows with the pending
    // flag as it stands then.
    if (GuildClientState::SendGuildApplicationDecision(application.GuildId, application.ApplicantPlayerId, accept))
        RenderApplications();
}

void GuildMenuController::RenderSentInvites() {
    ClearRoot(_sentInvitesRoot.Get());
    const bool pending = GuildClientState::InviteCancelPending();
    _sentInvitesDrawnPending = pending;
    // A regular redraw lets invitations that have run out disappear, since time passing raises no
    // store event.
    _nextSentInvitesExpiryTick = engine::Time::UnscaledTime() + SentInvitesExpiryTickSec;
    const auto* list = GuildClientState::OwnSentInvites();
    int alive = 0;
    if (list)
        alive = static_cast<int>(std::count_if(list->begin(), list->end(), [](const auto& entry) {
            return GuildRulesText::OfferAlive(entry.ExpiresAt);
        }));
    if (UI::UiHeaderView* header = _sentInvitesHeader.Get())
        header->Set(Loc::L("guild.sent_invites_header"), Loc::L("guild.invites_count", alive, MaxSentInvites));
    // A missing list also leaves alive at 0, so the text depends on the list: loading if it is
    // null, empty if it has arrived.
    if (UI::UiEmptyStateView* empty = _sentInvitesEmpty.Get())
        empty->ShowIf(alive == 0, Loc::L(list ? "guild.sent_invites_empty" : "guild.loading"));
    engine::Object* root = _sentInvitesRoot.Get();
    if (!root || !list || !_playerActionRowTemplate) return;
    for (const auto& entry : *list) {
        if (!GuildRulesText::OfferAlive(entry.ExpiresAt)) continue;
        GuildPlayerActionRowView* view = GuildPlayerActionRowView::Make(_playerActionRowTemplate, root);
        if (!view) continue;
        const std::int32_t id = entry.PlayerId;
        RowAction cancel;
        // While a cancellation is pending the rows get an empty action, so no second one can be
        // sent from them.
        if (!pending) cancel = [id] { GuildClientState::SendGuildInviteCancel(id); };
        view->Bind(entry.Name, id, RowAction{}, std::move(cancel), [id] { OpenProfile(id); });
        view->SetExpiry(entry.ExpiresAt);
    }
}

void GuildMenuController::OpenProfile(std::int32_t playerId) {
    UI::ProfileMenuController::InspectPlayer(playerId);
}

}  // namespace QELT::Guild
