/*
 * Caches the battle history list and one scoreboard per event id, and throttles the requests for
 * both. The list has a RequestGuard, while scoreboards use a map of send times so that several ids
 * can be outstanding at once. An answer leaves the pending map and enters the cache, after which
 * that id is not requested again until Reset.
 */
#include "state/IbHistoryClientState.h"

#include "engine/Time.h"
#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::Network {
namespace {

struct HistoryState {
    std::vector<Packets::IbHistoryEntry> entries;
    bool listFetched = false;
    std::map<std::int64_t, Packets::IslandBattleLastResultResponse> scoreboards;
    std::map<std::int64_t, double> pending;  // event id -> unscaled time of the request
    State::RequestGuard listGuard;
};

HistoryState& S() {
    static HistoryState state;
    return state;
}

}  // namespace

const std::vector<Packets::IbHistoryEntry>& IbHistoryClientState::Entries() {
    return S().entries;
}
bool IbHistoryClientState::ListFetched() {
    return S().listFetched;
}
bool IbHistoryClientState::ListInFlight() {
    return S().listGuard.InFlight();
}

void IbHistoryClientState::RequestList() {
    State::GuardedSend(S().listGuard, PacketType::IslandBattleHistoryRequest, Packets::IslandBattleHistoryRequest{});
}

void IbHistoryClientState::RequestScoreboard(std::int64_t eventId) {
    HistoryState& s = S();
    if (eventId == 0 || s.scoreboards.contains(eventId)) return;
    const double now = engine::Time::UnscaledTimeAsDouble();
    // With a request sent at 100.0, a repeat at 104.9 is dropped and one at 105.0 goes out and
    // restarts the time.
    if (auto it = s.pending.find(eventId); it != s.pending.end() && now - it->second < ScoreboardTimeoutSec) return;
    s.pending[eventId] = now;
    State::SendToServer(PacketType::IslandBattleLastResultRequest, Packets::IslandBattleLastResultRequest{eventId});
}

bool IbHistoryClientState::TryGetScoreboard(std::int64_t eventId, Packets::IslandBattleLastResultResponse& out) {
    const auto it = S().scoreboards.find(eventId);
    if (it == S().scoreboards.end()) return false;
    // Copies the cached entry; out is left untouched when nothing is found.
    out = it->second;
    return true;
}

bool IbHistoryClientState::ClaimPending(std::int64_t eventId) {
    if (eventId == 0) return false;
    // HandleResult erases the same entry, so this must be asked before the result is handed over,
    // or it returns false.
    return S().pending.erase(eventId) > 0;
}

void IbHistoryClientState::HandleHistory(const std::vector<Packets::IbHistoryEntry>& entries) {
    HistoryState& s = S();
    s.listGuard.Complete();
    s.entries = entries;
    s.listFetched = true;
    OnList.Raise();
}

void IbHistoryClientState::HandleResult(const Packets::IslandBattleLastResultResponse& response) {
    // An answer without a result is not cached, so the battle can be asked for again.
    if (!response.HasResult || response.EventId == 0) return;
    HistoryState& s = S();
    s.pending.erase(response.EventId);
    s.scoreboards[response.EventId] = response;
    OnScoreboard.Raise(response.EventId);
}

void IbHistoryClientState::Reset() {
    HistoryState& s = S();
    s.entries.clear();
    s.listFetched = false;
    s.listGuard.Reset();
    s.scoreboards.clear();
    s.pending.clear();
}

}  // namespace QELT::Network
