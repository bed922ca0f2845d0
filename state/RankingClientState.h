#pragma once
// RankingClientState: the island-battle guild rankings per season day.
// Static store; its state lives for the run of the program.
#include <vector>

#include "engine/Event.h"
#include "protocol/IslandBattlePackets.h"

namespace QELT::State {

class RankingClientState {
public:
    RankingClientState() = delete;

    // Raised with the ranking reply as received.
    static inline engine::Event<const Network::Packets::IslandBattleRankingResponse&> OnRanking;

    // The ranking per season day; empty before the first reply.
    static const std::vector<Network::Packets::EventRanking>& LastEvents();
    static bool HasData();
    static bool InFlight();

    // Guarded IslandBattleRankingRequest (95).
    static void SendIslandBattleRankingRequest();
    // The ranking reply (96).
    static void HandleRanking(const Network::Packets::IslandBattleRankingResponse& response);

    // Clears what the store holds (the session reset calls it).
    static void Reset();
};

}  // namespace QELT::State
