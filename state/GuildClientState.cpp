/*
 * Keeps the player's own faction and guild, with the lists of the guild screens, in one static
 * record that server replies and pushes write and the getters read. Many Send methods first take a
 * guard, which the matching Handle method frees before it raises its event. Own membership is
 * written from several sides: ship data, a create result, a roster, a leave result and the faction
 * and tag push. The member and sent-invite lists therefore carry the id of their guild and are
 * checked against the own guild id when read.
 */
#include "state/GuildClientState.h"

#include <algorithm>

#include "input/audio/Sfx.h"
#include "protocol/PacketType.h"
#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

using namespace Network::Packets;
using Network::PacketType;

// Reset clears this record field by field, so a field added here needs its own line there unless
// it is meant to outlive the session.
struct GuildState {
    std::uint8_t ownFactionId = 0;
    std::int32_t ownGuildId = 0;
    std::string ownGuildTag;
    GuildRole ownGuildRole = GuildRole::None;
    std::int64_t factionChangeAvailableAtMs = 0;
    std::int64_t factionChangeCooldownMs = 0;
    std::vector<GuildApplicationNotify> pendingApplications;
    // No value means that no list arrived since the reset, which is not the same as an empty list;
    // HandleInviteList needs the difference to choose its sound.
    std::optional<GuildInviteListResponse> lastInviteList;
    std::optional<GuildMyApplicationListResponse> lastMyApplications;
    std::optional<GuildCreateInfoResponse> createInfo;

    RequestGuard factionJoinGuard;
    // The guard only says whether another join may be sent. This flag marks that a join of the
    // player is unanswered, and it stays set until a faction result or Reset.
    bool factionJoinAwaiting = false;
    RequestGuard applicationDecisionGuard;
    RequestGuard inviteResponseGuard;
    RequestGuard applicationCancelGuard;
    RequestGuard inviteCancelGuard;
    RequestGuard createInfoGuard;
    RequestGuard inviteListGuard;
    RequestGuard sentInviteListGuard;
    RequestGuard applicationListGuard;
    RequestGuard myApplicationListGuard;
    KeyedRequestGuard<std::int32_t> memberListGuard;
    KeyedRequestGuard<std::int32_t> publicInfoGuard;

    std::vector<GuildMemberEntry> members;
    // The guild that the member list belongs to; 0 when no roster is held.
    std::int32_t membersGuildId = 0;
    std::optional<GuildPublicInfoResponse> publicInfo;
    std::vector<GuildSentInviteEntry> sentInvites;
    // The own guild id at the moment the list arrived; 0 when none is held.
    std::int32_t sentInvitesGuildId = 0;
    // False until the first ship data after a reset, which describes a membership the player
    // already had rather than a new one.
    bool shipDataSeeded = false;
};

GuildState& S() {
    static GuildState state;
    return state;
}

// Leaves the faction alone, since a player without a guild can still have one. The member and
// sent-invite lists stay in memory, but their getters return nullptr because the own id is now 0.
void ClearOwnGuild() {
    S().ownGuildTag.clear();
    S().ownGuildId = 0;
    S().ownGuildRole = GuildRole::None;
}

// Raises OnJoinedGuild when the player went from no guild into one, other than as its captain.
void RunJoinedTest(std::int32_t previousGuildId) {
    // Callers must save the old id before they write the new membership. Going from 0 to 7 as a
    // sailor raises the event; going from 7 to 9, or from 0 to 7 as captain, does not.
    if (previousGuildId == 0 && S().ownGuildId != 0 && S().ownGuildRole != GuildRole::Captain)
        GuildClientState::OnJoinedGuild.Raise(S().ownGuildTag);
}

// Takes the own membership from a roster that lists (or no longer lists) the local player.
void ReconcileOwnMembership(const GuildMemberListResponse& roster) {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    // Without a client or a valid local id the player can't be looked up, and taking that for
    // absence from the roster would wrongly clear the own guild.
    if (!client || client->LocalPlayerId() < 0) return;
    const std::int32_t localId = client->LocalPlayerId();
    const std::int32_t previousGuildId = S().ownGuildId;

    // Three outcomes: a roster that lists the player sets id, tag and role; a roster of the own
    // guild without the player clears them; a roster of some other guild without the player
    // changes nothing.
    const auto self = std::find_if(roster.Members.begin(), roster.Members.end(),
                                   [localId](const GuildMemberEntry& m) { return m.PlayerId == localId; });
    if (self != roster.Members.end()) {
        S().ownGuildId = roster.GuildId;
        S().ownGuildTag = roster.Tag;
        S().ownGuildRole = self->Role;
    } else if (roster.GuildId == S().ownGuildId) {
        ClearOwnGuild();
    }
    // Raised in all three cases, so listeners must accept an OnChanged with nothing new. The join
    // event follows it, when views have already seen the new guild.
    GuildClientState::OnChanged.Raise();
    RunJoinedTest(previousGuildId);
}

// Without an applicant id this removes every application to the guild; with one, just that
// player's. Applications to other guilds are kept.
void EraseApplications(std::int32_t guildId, std::optional<std::int32_t> applicantId) {
    auto& list = S().pendingApplications;
    std::erase_if(list, [&](const GuildApplicationNotify& a) {
        return a.GuildId == guildId && (!applicantId || a.ApplicantPlayerId == *applicantId);
    });
}

}  // namespace

std::uint8_t GuildClientState::OwnFactionId() {
    return S().ownFactionId;
}
std::uint8_t GuildClientState::SetOwnFactionId(std::uint8_t factionId) {
    const std::uint8_t previous = S().ownFactionId;
    if (previous == factionId) return previous;
    S().ownFactionId = factionId;
    OnChanged.Raise();
    return previous;
}
std::int32_t GuildClientState::OwnGuildId() {
    return S().ownGuildId;
}
const std::string& GuildClientState::OwnGuildTag() {
    return S().ownGuildTag;
}
GuildRole GuildClientState::OwnGuildRole() {
    return S().ownGuildRole;
}
std::int64_t GuildClientState::FactionChangeAvailableAtMs() {
    return S().factionChangeAvailableAtMs;
}
std::int64_t GuildClientState::FactionChangeCooldownMs() {
    return S().factionChangeCooldownMs;
}

bool GuildClientState::IsOfficer() {
    // Compares the numeric values of the roles, so the order of the values in GuildRole matters
    // here: a role placed above Sailor counts as an officer.
    return static_cast<std::uint8_t>(S().ownGuildRole) > static_cast<std::uint8_t>(GuildRole::Sailor);
}
bool GuildClientState::IsCaptain() {
    return S().ownGuildRole == GuildRole::Captain;
}

const std::vector<GuildApplicationNotify>& GuildClientState::PendingApplications() {
    return S().pendingApplications;
}
const std::optional<GuildInviteListResponse>& GuildClientState::LastInviteList() {
    return S().lastInviteList;
}
const std::optional<GuildMyApplicationListResponse>& GuildClientState::LastMyApplications() {
    return S().lastMyApplications;
}
const std::optional<GuildCreateInfoResponse>& GuildClientState::CreateInfo() {
    return S().createInfo;
}

const std::vector<GuildMemberEntry>* GuildClientState::OwnMembers() {
    // The list counts only while its guild is still the own one. With a roster of guild 7 held and
    // the own id now 9 or 0, the caller gets nullptr instead of the old members. The test for 0
    // keeps an unset list from matching a player without a guild.
    if (S().membersGuildId == 0 || S().membersGuildId != S().ownGuildId) return nullptr;
    return &S().members;
}
const std::vector<GuildSentInviteEntry>* GuildClientState::OwnSentInvites() {
    if (S().sentInvitesGuildId == 0 || S().sentInvitesGuildId != S().ownGuildId) return nullptr;
    return &S().sentInvites;
}
const GuildPublicInfoResponse* GuildClientState::PublicInfoFor(std::int32_t guildId) {
    // One info is held at a time, so asking for guild 7 after the info of guild 9 arrived gives
    // nullptr. The pointer leads into the store and should not be kept across a later reply or
    // Reset.
    if (!S().publicInfo || S().publicInfo->GuildId != guildId) return nullptr;
    return &*S().publicInfo;
}

bool GuildClientState::FactionJoinPending() {
    return S().factionJoinGuard.InFlight();
}
bool GuildClientState::ApplicationDecisionPending() {
    return S().applicationDecisionGuard.InFlight();
}
bool GuildClientState::InviteResponsePending() {
    return S().inviteResponseGuard.InFlight();
}
bool GuildClientState::ApplicationCancelPending() {
    return S().applicationCancelGuard.InFlight();
}
bool GuildClientState::InviteCancelPending() {
    return S().inviteCancelGuard.InFlight();
}

// --- requests ------------------------------------------------------------------------------

void GuildClientState::SendFactionJoin(std::uint8_t factionId) {
    // While a join is in flight a second one is dropped without an event or a return value;
    // FactionJoinPending tells a view beforehand.
    if (!S().factionJoinGuard.TryBegin()) return;
    S().factionJoinAwaiting = true;
    SendToServer(PacketType::FactionJoinRequest, FactionJoinRequest{factionId});
    // Raised after the guard is taken, so that views which read FactionJoinPending see the join as
    // pending.
    OnChanged.Raise();
}

void GuildClientState::SendGuildCreateInfoRequest() {
    GuardedSend(S().createInfoGuard, PacketType::GuildCreateInfoRequest, GuildCreateInfoRequest{});
}

void GuildClientState::SendGuildCreate(const std::string& tag) {
    SendToServer(PacketType::GuildCreateRequest, GuildCreateRequest{tag});
}

void GuildClientState::SendGuildInvite(std::int32_t targetPlayerId) {
    SendToServer(PacketType::GuildInviteRequest, GuildInviteRequest{targetPlayerId});
}

void GuildClientState::SendGuildInviteByKey(const std::string& query) {
    SendToServer(PacketType::GuildInviteByKeyRequest, GuildInviteByKeyRequest{query});
}

bool GuildClientState::SendGuildInviteCancel(std::int32_t targetPlayerId) {
    return GuardedSend(S().inviteCancelGuard, PacketType::GuildInviteCancelRequest,
                       GuildInviteCancelRequest{targetPlayerId});
}

bool GuildClientState::SendGuildInviteResponse(std::int32_t guildId, bool accept) {
    return GuardedSend(S().inviteResponseGuard, PacketType::GuildInviteResponse, GuildInviteResponse{guildId, accept});
}

void GuildClientState::SendGuildApply(std::int32_t guildId) {
    SendToServer(PacketType::GuildApplyRequest, GuildApplyRequest{guildId});
}

void GuildClientState::SendGuildApplyByTag(const std::string& tag) {
    SendToServer(PacketType::GuildApplyByTagRequest, GuildApplyByTagRequest{tag});
}

void GuildClientState::SendGuildMyApplicationListRequest() {
    // A queued send differs from a guarded one: a request made while another is in flight is
    // noted, and the list handler sends it once the reply is in. This way a change that happened
    // after the first request still gets fetched.
    QueuedSend(S().myApplicationListGuard, PacketType::GuildMyApplicationListRequest, GuildMyApplicationListRequest{});
}

bool GuildClientState::SendGuildApplicationCancel(std::int32_t guildId) {
    return GuardedSend(S().applicationCancelGuard, PacketType::GuildApplicationCancelRequest,
                       GuildApplicationCancelRequest{guildId});
}

bool GuildClientState::SendGuildApplicationDecision(std::int32_t guildId, std::int32_t applicantId, bool accept) {
    // One guard serves all applicants, so a decision on a second applicant returns false until the
    // first is answered.
    return GuardedSend(S().applicationDecisionGuard, PacketType::GuildApplicationDecision,
                       GuildApplicationDecision{guildId, applicantId, accept});
}

void GuildClientState::SendGuildKick(std::int32_t targetPlayerId) {
    SendToServer(PacketType::GuildKickRequest, GuildKickRequest{targetPlayerId});
}

void GuildClientState::SendGuildRoleChange(std::int32_t targetPlayerId, std::uint8_t newRole) {
    SendToServer(PacketType::GuildRoleChangeRequest,
                 GuildRoleChangeRequest{targetPlayerId, static_cast<GuildRole>(newRole)});
}

void GuildClientState::SendGuildLeave() {
    SendToServer(PacketType::GuildLeaveRequest, GuildLeaveRequest{});
}

void GuildClientState::SendGuildTransferCaptain(std::int32_t targetPlayerId) {
    SendToServer(PacketType::GuildTransferCaptainRequest, GuildTransferCaptainRequest{targetPlayerId});
}

void GuildClientState::SendGuildMemberListRequest(std::int32_t guildId) {
    // Keyed by guild id: a repeat for the same guild is dropped while its request is pending.
    if (!S().memberListGuard.TryBegin(guildId)) return;
    SendToServer(PacketType::GuildMemberListRequest, GuildMemberListRequest{guildId});
}

void GuildClientState::SendGuildPublicInfoRequest(std::int32_t guildId) {
    if (!S().publicInfoGuard.TryBegin(guildId)) return;
    SendToServer(PacketType::GuildPublicInfoRequest, GuildPublicInfoRequest{guildId});
}

void GuildClientState::SendGuildInviteListRequest() {
    QueuedSend(S().inviteListGuard, PacketType::GuildInviteListRequest, GuildInviteListRequest{});
}

void GuildClientState::SendGuildSentInviteListRequest() {
    QueuedSend(S().sentInviteListGuard, PacketType::GuildSentInviteListRequest, GuildSentInviteListRequest{});
}

void GuildClientState::SendGuildApplicationListRequest() {
    QueuedSend(S().applicationListGuard, PacketType::GuildApplicationListRequest, GuildApplicationListRequest{});
}

// --- replies and pushes -----------------------------------------------------------------------

void GuildClientState::ApplyShipData(const PlayerShipDataResponse& data) {
    // Saved before the fields are overwritten, because the join test compares the old id with the
    // new one.
    const std::int32_t previousGuildId = S().ownGuildId;
    S().ownFactionId = data.FactionId;
    S().ownGuildId = data.GuildId;
    S().ownGuildTag = data.GuildTag;
    S().ownGuildRole = static_cast<GuildRole>(data.GuildRole);
    S().factionChangeAvailableAtMs = data.FactionChangeAvailableAtUnixMs;
    S().factionChangeCooldownMs = data.FactionChangeCooldownMs;
    OnChanged.Raise();
    // The first ship data of a session is skipped: the id goes from 0 to, say, 7 just because the
    // store was empty, and a long-standing member would be announced as newly joined.
    if (S().shipDataSeeded) RunJoinedTest(previousGuildId);
    S().shipDataSeeded = true;
}

void GuildClientState::HandleFactionResult(const FactionChangeResult& result) {
    S().factionJoinGuard.Complete();
    // Copied and cleared before the event, so a listener that sends a new join from inside it does
    // not lose the flag of that new request.
    const bool awaited = S().factionJoinAwaiting;
    S().factionJoinAwaiting = false;
    // A refusal leaves the faction as it was, but may still bring a new time for the next change
    // below.
    if (result.Success) S().ownFactionId = result.FactionId;
    // A time of 0 or less is taken as not given and keeps the stored one.
    if (result.AvailableAtUnixMs > 0) S().factionChangeAvailableAtMs = result.AvailableAtUnixMs;
    // Results that no join of the player was waiting for still update the state and raise
    // OnChanged, but not the join event.
    if (awaited) OnFactionJoinResult.Raise(result);
    OnChanged.Raise();
}

void GuildClientState::HandleCreateResult(const GuildCreateResult& result) {
    // The founder becomes captain at once, without waiting for ship data. OnJoinedGuild stays
    // silent, also when ship data with the same guild follows, because the previous id is then no
    // longer 0.
    if (result.Success) {
        S().ownGuildId = result.GuildId;
        S().ownGuildTag = result.Tag;
        S().ownGuildRole = GuildRole::Captain;
    }
    // A refusal for the join cooldown makes the held create info out of date, so it is fetched
    // again; the guard drops this if a fetch is already pending.
    if (result.ReasonCode == GuildReasonCode::JoinCooldown) SendGuildCreateInfoRequest();
    OnCreateResult.Raise(result);
    OnChanged.Raise();
}

void GuildClientState::HandleActionResult(const GuildActionResult& result) {
    // Action holds the packet type number of the request being answered. A successful leave clears
    // the guild before any event, so listeners of OnActionResult already find the player without
    // one.
    if (result.Action == static_cast<std::uint16_t>(PacketType::GuildLeaveRequest) && result.Success) {
        ClearOwnGuild();
        OnChanged.Raise();
    }
    // Frees the guard on success and on failure alike, otherwise the button of a refused request
    // would stay blocked. Actions sent without a guard fall to the default.
    switch (static_cast<PacketType>(result.Action)) {
    case PacketType::GuildInviteResponse:
        S().inviteResponseGuard.Complete();
        break;
    case PacketType::GuildApplicationDecision:
        S().applicationDecisionGuard.Complete();
        // The list is fetched again whatever the outcome, since this handler does not remove the
        // decided application itself.
        SendGuildApplicationListRequest();
        break;
    case PacketType::GuildInviteCancelRequest:
        S().inviteCancelGuard.Complete();
        break;
    case PacketType::GuildApplicationCancelRequest:
        S().applicationCancelGuard.Complete();
        break;
    default:
        break;
    }
    if (result.ReasonCode == GuildReasonCode::JoinCooldown) SendGuildCreateInfoRequest();
    OnActionResult.Raise(result);
}

void GuildClientState::HandleMemberList(const GuildMemberListResponse& list) {
    S().memberListGuard.CompleteFor(list.GuildId);
    // Must run before the comparison below, as it can change the own guild id. If the player had
    // no guild and the roster of guild 7 lists them, the own id becomes 7 and the roster is kept.
    // If the roster of the own guild 7 no longer lists them, the id becomes 0 and the roster is
    // dropped.
    ReconcileOwnMembership(list);
    if (list.GuildId != S().ownGuildId) return;
    S().membersGuildId = list.GuildId;
    S().members = list.Members;
    OnMembersChanged.Raise();
}

void GuildClientState::HandleMemberPresence(const GuildMemberPresence& presence) {
    // A presence push only touches a roster already held for the own guild; it never starts one.
    if (!OwnMembers() || S().membersGuildId != presence.GuildId) return;
    auto& members = S().members;
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const GuildMemberEntry& m) { return m.PlayerId == presence.PlayerId; });
    // An unknown player or an unchanged flag raises no event, which spares the views a rebuild.
    if (it == members.end() || it->Online == presence.Online) return;
    it->Online = presence.Online;
    OnMembersChanged.Raise();
}

void GuildClientState::HandleCreateInfo(const GuildCreateInfoResponse& info) {
    S().createInfoGuard.Complete();
    S().createInfo = info;
    OnChanged.Raise();
}

void GuildClientState::HandlePublicInfo(const GuildPublicInfoResponse& info) {
    // Frees only the request for this guild; one pending for another guild stays in flight.
    S().publicInfoGuard.CompleteFor(info.GuildId);
    S().publicInfo = info;
    OnPublicInfo.Raise(info);
}

void GuildClientState::HandleInviteList(const GuildInviteListResponse& list) {
    // Completes the guard before sending, so the repeated request is admitted. The present list is
    // still stored and shown below while the newer one is on its way.
    if (S().inviteListGuard.CompleteAndTakeQueued()) SendGuildInviteListRequest();
    // -1 stands for no earlier list, which is different from an earlier list of 0 entries.
    const long long previous = S().lastInviteList ? static_cast<long long>(S().lastInviteList->Invites.size()) : -1;
    const auto count = static_cast<long long>(list.Invites.size());
    // Sounds only when the count grows: 0 to 1 plays, the first list after a reset (-1) does not,
    // and neither does 3 to 3, even if one invitation replaced another.
    if (previous >= 0 && previous < count) Audio::Sfx::Play(Audio::SfxId::GuildInvite);
    S().lastInviteList = list;
    OnInviteList.Raise(list);
}

void GuildClientState::HandleSentInviteList(const GuildSentInviteListResponse& list) {
    if (S().sentInviteListGuard.CompleteAndTakeQueued()) SendGuildSentInviteListRequest();
    S().sentInvites = list.Invites;
    // Filed under the own guild of this moment, so that OwnSentInvites stops returning it once the
    // player changes guild.
    S().sentInvitesGuildId = S().ownGuildId;
    OnSentInviteList.Raise();
}

void GuildClientState::HandleApplicationList(const GuildApplicationListResponse& list) {
    if (S().applicationListGuard.CompleteAndTakeQueued()) SendGuildApplicationListRequest();
    // The reply is the full list for its guild, so the old entries go first; an empty reply leaves
    // none for that guild. Entries for other guilds stay.
    EraseApplications(list.GuildId, std::nullopt);
    for (const auto& entry : list.Applications)
        S().pendingApplications.push_back(GuildApplicationNotify{list.GuildId, entry.PlayerId, entry.Name});
    OnApplicationList.Raise();
}

void GuildClientState::HandleMyApplicationList(const GuildMyApplicationListResponse& list) {
    if (S().myApplicationListGuard.CompleteAndTakeQueued()) SendGuildMyApplicationListRequest();
    S().lastMyApplications = list;
    OnMyApplicationList.Raise();
}

void GuildClientState::HandleApplicationNotify(const GuildApplicationNotify& notify) {
    // A repeated notice from the same applicant replaces the earlier one and moves to the end, so
    // the player is not listed twice.
    EraseApplications(notify.GuildId, notify.ApplicantPlayerId);
    S().pendingApplications.push_back(notify);
    OnApplicationReceived.Raise(notify);
}

void GuildClientState::HandleSelfFactionGuildUpdate(std::uint8_t factionId, const std::string& guildTag) {
    S().ownFactionId = factionId;
    // An empty tag means no guild and clears id and role too. A tag alone says nothing about id or
    // role, so otherwise both keep their values until ship data or a roster brings them.
    if (guildTag.empty())
        ClearOwnGuild();
    else
        S().ownGuildTag = guildTag;
    OnChanged.Raise();
}

void GuildClientState::Reset() {
    // Cleared one by one rather than replaced by a fresh record, because the faction-change
    // cooldown length has to survive.
    GuildState& s = S();
    s.ownFactionId = 0;
    ClearOwnGuild();
    s.factionChangeAvailableAtMs = 0;
    s.pendingApplications.clear();
    // Resetting the guards matters as much as the data: a request left pending from the old
    // session would hold back the first one of the next.
    s.factionJoinGuard.Reset();
    s.factionJoinAwaiting = false;
    s.applicationDecisionGuard.Reset();
    s.inviteResponseGuard.Reset();
    s.applicationCancelGuard.Reset();
    s.inviteCancelGuard.Reset();
    s.sentInvites.clear();
    s.sentInvitesGuildId = 0;
    s.lastMyApplications.reset();
    s.memberListGuard.Reset();
    s.members.clear();
    s.membersGuildId = 0;
    s.publicInfoGuard.Reset();
    s.publicInfo.reset();
    s.inviteListGuard.Reset();
    s.lastInviteList.reset();
    s.sentInviteListGuard.Reset();
    s.applicationListGuard.Reset();
    s.myApplicationListGuard.Reset();
    s.createInfo.reset();
    s.createInfoGuard.Reset();
    // Makes the next ship data count as the first again, so the next login announces no join.
    s.shipDataSeeded = false;
}

}  // namespace QELT::State
