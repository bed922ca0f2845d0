#pragma once
// RankingClientState: the island-battle guild rankings per season day, for
// the rankings window.
//
// Main thread only. Reset raises nothing.
#include <vector>

#include "engine/Event.h"
#include "protocol/IslandBattlePackets.h"

namespace QELT::State {

class RankingClientState {
public:
    RankingClientState() = delete;

    // Raised with every answer, as received.
    static inline engine::Event<const Network::Packets::IslandBattleRankingResponse&> OnRanking;

    // The rankings of the last answer; empty until one arrives.
    static const std::vector<Network::Packets::EventRanking>& LastEvents();
    static bool HasData();
    static bool InFlight();

    // Guarded IslandBattleRankingRequest.
    static void SendIslandBattleRankingRequest();
    static void HandleRanking(const Network::Packets::IslandBattleRankingResponse& response);

    // Clears what the store holds (the session reset calls it).
    static void Reset();
};

}  // namespace QELT::State
