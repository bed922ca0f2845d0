/*
 * Keeps one process-wide record, reached through S(), that the reply handlers write and the
 * getters read. State and challenge-list requests each pass a guard that the matching Handle
 * method completes; the other sends are unguarded. Handlers that store a reply do so before
 * raising their event, so a listener that calls the getters sees the new data. Roster replies take
 * the longest path: HandleRoster finds the view for the reply's event and side, then either
 * patches its online flags or refills its three sorted lists.
 */
#include "state/IslandBattleMetaClientState.h"

#include <algorithm>
#include <unordered_map>

#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::Network {

using Packets::IbRosterMember;
using Packets::IslandBattleRosterResponse;

namespace {

// Views are keyed by event and side together: a side byte other than 0 or 1,
// or an event id near the ends of the range, never lands on another event's view.
using RosterKey = std::pair<std::int64_t, std::uint8_t>;

// The has flags tell a reply that happens to be empty from no reply at all, which lastState and
// lastChallenges cannot show by themselves. The views are shared pointers, so clearing the map
// does not destroy one that a window still holds.
struct MetaState {
    Packets::IslandBattleStateResponse lastState;
    bool hasState = false;
    State::RequestGuard stateGuard;
    Packets::IbChallengeListResponse lastChallenges;
    bool hasChallenges = false;
    State::RequestGuard challengeGuard;
    std::map<RosterKey, std::shared_ptr<IslandBattleMetaClientState::RosterView>> rosterViews;
};

MetaState& S() {
    static MetaState state;
    return state;
}

// Comparing columns instead of raw priorities is what lets SameExceptOnlineAndLp ignore a
// reshuffle inside one group.
enum Column : std::uint8_t { ActiveColumn = 0, ReserveColumn = 1, PoolColumn = 2 };

// Priorities are signed: a negative one is active.
bool IsActive(const IbRosterMember& member, std::uint8_t teamSize) {
    // With a team size of 10, priority 9 is active and priority 10 is reserve; with a team size of
    // 0 only negative priorities are active.
    return member.Priority < teamSize;
}

// Member points into the reply passed to AddColumns, so the map is usable only while that reply
// lives and its vectors are unchanged.
struct Placed {
    const IbRosterMember* Member;
    Column Where;
};

// Player id -> (member, column): the roster first, then the pool, a pool entry
// replacing a roster entry with the same id (and a later duplicate an earlier one).
std::unordered_map<std::int32_t, Placed> AddColumns(const IslandBattleRosterResponse& reply) {
    std::unordered_map<std::int32_t, Placed> placed;
    for (const auto& member : reply.Roster) {
        placed[member.PlayerId] = {&member, IsActive(member, reply.TeamSize) ? ActiveColumn : ReserveColumn};
    }
    for (const auto& member : reply.Pool) placed[member.PlayerId] = {&member, PoolColumn};
    return placed;
}

void SetOnline(std::vector<IbRosterMember>& members, const std::unordered_map<std::int32_t, bool>& online) {
    for (auto& member : members) {
        if (const auto it = online.find(member.PlayerId); it != online.end()) member.Online = it->second;
    }
}

// Takes the online flags of the reply into every list of the view; members the
// reply does not name keep theirs.
void PatchOnline(IslandBattleMetaClientState::RosterView& view, const IslandBattleRosterResponse& reply) {
    // Collecting the flags by id first makes the patch independent of the list a member stands in.
    // The pool is read last, so its flag wins for an id in both lists, the same precedence as in
    // AddColumns.
    std::unordered_map<std::int32_t, bool> online;
    for (const auto& member : reply.Roster) online[member.PlayerId] = member.Online;
    for (const auto& member : reply.Pool) online[member.PlayerId] = member.Online;
    SetOnline(view.Active, online);
    SetOnline(view.Reserve, online);
    SetOnline(view.Pool, online);
    // The kept reply is patched too, so that it agrees with the lists. Its level points and
    // priorities stay those of the last rebuild: a member going from 300 to 500 points in a
    // patch-only reply keeps both the old value and the old place.
    SetOnline(view.Packet.Roster, online);
    SetOnline(view.Packet.Pool, online);
}

// Refills the same view object instead of replacing it, so everyone holding it from GetRoster sees
// the new lists. Pointers and iterators into the old lists are invalid afterwards.
void Rebuild(IslandBattleMetaClientState::RosterView& view, const IslandBattleRosterResponse& reply) {
    view.Packet = reply;
    view.Active.clear();
    view.Reserve.clear();
    view.Pool.clear();
    // A reply without Ok leaves the three lists empty, while Packet still carries its reason code
    // for the view's accessors.
    if (!reply.Ok) return;
    for (const auto& member : reply.Roster) {
        (IsActive(member, reply.TeamSize) ? view.Active : view.Reserve).push_back(member);
    }
    view.Pool = reply.Pool;
    IslandBattleMetaClientState::SortByLpDesc(view.Active);
    IslandBattleMetaClientState::SortByLpDesc(view.Reserve);
    IslandBattleMetaClientState::SortByLpDesc(view.Pool);
}

}  // namespace

bool IslandBattleMetaClientState::RosterView::IsOnline(std::int32_t playerId) const {
    for (const auto* list : {&Active, &Reserve, &Pool}) {
        for (const auto& member : *list) {
            if (member.PlayerId == playerId) return member.Online;
        }
    }
    return false;
}

// The reference is to the stored reply itself, which HandleState overwrites and Reset clears, so
// copy it to keep a snapshot. Before the first reply it is a default object; HasState tells the
// two apart.
const Packets::IslandBattleStateResponse& IslandBattleMetaClientState::LastState() {
    return S().lastState;
}
bool IslandBattleMetaClientState::HasState() {
    return S().hasState;
}
const Packets::IbChallengeListResponse& IslandBattleMetaClientState::LastChallenges() {
    return S().lastChallenges;
}
bool IslandBattleMetaClientState::HasChallenges() {
    return S().hasChallenges;
}
bool IslandBattleMetaClientState::StateInFlight() {
    return S().stateGuard.InFlight();
}
bool IslandBattleMetaClientState::ChallengesInFlight() {
    return S().challengeGuard.InFlight();
}

void IslandBattleMetaClientState::SendStateRequest() {
    State::GuardedSend(S().stateGuard, PacketType::IslandBattleStateRequest, Packets::IslandBattleStateRequest{});
}

void IslandBattleMetaClientState::SendRegister(std::int64_t eventId, bool registerGuild) {
    State::SendToServer(PacketType::IslandBattleRegisterRequest,
                        Packets::IslandBattleRegisterRequest{eventId, registerGuild});
}

void IslandBattleMetaClientState::SendSignup(std::int64_t eventId, std::uint8_t side, bool registerPlayer) {
    State::SendToServer(PacketType::IslandBattleSignupRequest,
                        Packets::IslandBattleSignupRequest{eventId, side, registerPlayer});
}

void IslandBattleMetaClientState::SendRosterRequest(std::int64_t eventId, std::uint8_t side) {
    State::SendToServer(PacketType::IslandBattleRosterRequest, Packets::IslandBattleRosterRequest{eventId, side});
}

void IslandBattleMetaClientState::SendRosterSet(std::int64_t eventId, std::uint8_t side, std::uint8_t activeCount,
                                                const std::vector<std::int32_t>& orderedPlayerIds) {
    State::SendToServer(PacketType::IslandBattleRosterSetRequest,
                        Packets::IslandBattleRosterSetRequest{eventId, side, activeCount, orderedPlayerIds});
}

void IslandBattleMetaClientState::SendChallengeListRequest() {
    State::QueuedSend(S().challengeGuard, PacketType::IbChallengeListRequest, Packets::IbChallengeListRequest{});
}

void IslandBattleMetaClientState::SendChallengeCreate(const std::string& targetTag, std::int32_t mapId,
                                                      std::int64_t startUnixMs) {
    State::SendToServer(PacketType::IbChallengeCreateRequest,
                        Packets::IbChallengeCreateRequest{targetTag, mapId, startUnixMs});
}

void IslandBattleMetaClientState::SendChallengeRespond(std::int64_t challengeId, bool accept) {
    State::SendToServer(PacketType::IbChallengeRespondRequest, Packets::IbChallengeRespondRequest{challengeId, accept});
}

void IslandBattleMetaClientState::SendChallengeCancel(std::int64_t id, bool isEvent) {
    State::SendToServer(PacketType::IbChallengeCancelRequest, Packets::IbChallengeCancelRequest{id, isEvent});
}

void IslandBattleMetaClientState::HandleState(const Packets::IslandBattleStateResponse& response) {
    MetaState& s = S();
    // Completed before the event is raised, so a listener of OnState can already send the next
    // state request.
    s.stateGuard.Complete();
    s.lastState = response;
    s.hasState = true;
    OnState.Raise(response);
}

void IslandBattleMetaClientState::HandleRegisterResult(bool success, bool registerGuild, std::uint8_t reasonCode) {
    // The result is a temporary that ends with this statement; a listener that needs it later has
    // to copy it.
    OnRegisterResult.Raise(Packets::IslandBattleRegisterResult{success, registerGuild, reasonCode});
}

void IslandBattleMetaClientState::HandleSignupResult(bool success, bool registerPlayer, std::uint8_t reasonCode) {
    OnSignupResult.Raise(Packets::IslandBattleSignupResult{success, registerPlayer, reasonCode});
}

void IslandBattleMetaClientState::HandleRoster(const IslandBattleRosterResponse& response) {
    // For a key seen for the first time, operator[] inserts a null pointer, so a null slot means
    // the first reply of that event and side. It is filled below before the event goes out.
    auto& slot = S().rosterViews[RosterKey{response.EventId, response.Side}];
    // The null test has to come first, because the comparison reads slot->Packet.
    if (slot && SameExceptOnlineAndLp(slot->Packet, response)) {
        PatchOnline(*slot, response);
        OnRoster.Raise(response, false);
        return;
    }
    if (!slot) slot = std::make_shared<RosterView>();
    Rebuild(*slot, response);
    OnRoster.Raise(response, true);
}

void IslandBattleMetaClientState::HandleRosterResult(bool success, std::uint8_t reasonCode) {
    OnRosterResult.Raise(Packets::IslandBattleRosterResult{success, reasonCode});
}

void IslandBattleMetaClientState::HandleStateStale() {
    OnStateStale.Raise();
}

// The guard is completed before the queued request is sent; otherwise SendChallengeListRequest
// would still find one in flight and only mark another re-send.
void IslandBattleMetaClientState::HandleChallenges(const Packets::IbChallengeListResponse& response) {
    MetaState& s = S();
    // The queued re-send goes out before this reply is stored and announced.
    if (s.challengeGuard.CompleteAndTakeQueued()) SendChallengeListRequest();
    const bool rateLimited =
        response.ReasonCode == static_cast<std::uint8_t>(Packets::IslandBattleReasonCode::RateLimited);
    // Without a held list even a rate-limited reply is stored and announced, so the first reply of
    // either kind sets hasChallenges.
    if (rateLimited && s.hasChallenges) {
        // The window keeps showing the last good list.
        OnChallenges.Raise(s.lastChallenges);
        return;
    }
    s.lastChallenges = response;
    s.hasChallenges = true;
    OnChallenges.Raise(response);
}

void IslandBattleMetaClientState::HandleChallengeResult(std::uint8_t action, std::uint8_t reasonCode) {
    OnChallengeResult.Raise(Packets::IbChallengeResult{action, reasonCode});
}

void IslandBattleMetaClientState::HandleChallengesStale() {
    OnChallengesStale.Raise();
}

std::shared_ptr<const IslandBattleMetaClientState::RosterView> IslandBattleMetaClientState::GetRoster(
    std::int64_t eventId, std::uint8_t side) {
    // Uses find, not operator[], so that asking for an unknown roster adds no null slot. The
    // returned view is const for the caller but still changes when HandleRoster takes a later
    // reply.
    const auto it = S().rosterViews.find(RosterKey{eventId, side});
    return it == S().rosterViews.end() ? nullptr : it->second;
}

// The player id breaks ties, which makes the order the same on every run although std::sort is not
// stable. Ids 7, 2 and 3 with 300, 500 and 300 points come out as 2, 3, 7.
void IslandBattleMetaClientState::SortByLpDesc(std::vector<IbRosterMember>& members) {
    std::sort(members.begin(), members.end(), [](const IbRosterMember& a, const IbRosterMember& b) {
        if (a.LevelPoints != b.LevelPoints) return a.LevelPoints > b.LevelPoints;
        return a.PlayerId < b.PlayerId;
    });
}

bool IslandBattleMetaClientState::SameExceptOnlineAndLp(const IslandBattleRosterResponse& a,
                                                        const IslandBattleRosterResponse& b) {
    // EventId and Side are not compared here: HandleRoster has already matched both through the
    // key of the view.
    if (a.Ok != b.Ok || a.ReasonCode != b.ReasonCode || a.EditMode != b.EditMode || a.TeamSize != b.TeamSize ||
        a.MinOwnGuild != b.MinOwnGuild || a.OwnShareNum != b.OwnShareNum || a.OwnShareDen != b.OwnShareDen) {
        return false;
    }
    const auto before = AddColumns(a);
    const auto after = AddColumns(b);
    // Equal sizes, together with each new id being found among the old ones, prove that both
    // replies name the same players. If one leaves and another joins, the sizes still match but
    // the lookup of the newcomer fails.
    if (before.size() != after.size()) return false;
    for (const auto& [id, now] : after) {
        const auto it = before.find(id);
        if (it == before.end()) return false;
        const Placed& was = it->second;
        // With a team size of 10, a move from priority 3 to 7 stays in the active column and
        // passes, while 9 to 10 changes the column and forces a rebuild.
        if (was.Where != now.Where || was.Member->Name != now.Member->Name || was.Member->Tag != now.Member->Tag ||
            was.Member->Role != now.Member->Role || was.Member->IsOwnGuild != now.Member->IsOwnGuild ||
            was.Member->TenurePending != now.Member->TenurePending) {
            return false;
        }
    }
    return true;
}

// A view still held elsewhere gets no more updates after this, since the next reply for its key
// creates a new one; holders have to call GetRoster again. The guards are reset with the data, so
// an unanswered request does not hold back the next one.
void IslandBattleMetaClientState::Reset() {
    MetaState& s = S();
    s.lastState = {};
    s.hasState = false;
    s.stateGuard.Reset();
    s.rosterViews.clear();
    s.lastChallenges = {};
    s.hasChallenges = false;
    s.challengeGuard.Reset();
}

}  // namespace QELT::Network
