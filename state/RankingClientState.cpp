/*
 * Fetches the island-battle rankings and holds the last reply. A request passes through the guard,
 * the reply completes it and replaces the held list, and listeners then receive the reply itself.
 * HasData tells a reply with no events from no reply yet, as LastEvents is empty in both cases.
 */
#include "state/RankingClientState.h"

#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

struct RankingState {
    std::vector<Network::Packets::EventRanking> lastEvents;
    bool hasData = false;
    RequestGuard guard;
};

RankingState& S() {
    static RankingState state;
    return state;
}

}  // namespace

const std::vector<Network::Packets::EventRanking>& RankingClientState::LastEvents() {
    return S().lastEvents;
}
bool RankingClientState::HasData() {
    return S().hasData;
}
bool RankingClientState::InFlight() {
    return S().guard.InFlight();
}

void RankingClientState::SendIslandBattleRankingRequest() {
    GuardedSend(S().guard, Network::PacketType::IslandBattleRankingRequest,
                Network::Packets::IslandBattleRankingRequest{});
}

void RankingClientState::HandleRanking(const Network::Packets::IslandBattleRankingResponse& response) {
    RankingState& s = S();
    // The guard is completed and the list stored before the event, so a listener may read
    // LastEvents or ask again at once.
    s.guard.Complete();
    s.lastEvents = response.Events;
    s.hasData = true;
    OnRanking.Raise(response);
}

void RankingClientState::Reset() {
    RankingState& s = S();
    s.lastEvents.clear();
    s.hasData = false;
    s.guard.Reset();
}

}  // namespace QELT::State
