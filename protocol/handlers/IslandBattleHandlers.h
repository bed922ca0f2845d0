#pragma once
// The receive handlers of the island-battle family (so far the guild
// rankings per season day).
#include "protocol/IslandBattlePackets.h"
#include "protocol/handlers/HandlerSupport.h"
#include "state/RankingClientState.h"

namespace QELT::Network::Handlers {

// 96 -> RankingClientState::HandleRanking.
class IslandBattleRankingResponseHandler final
    : public DecodeAndApply<Packets::IslandBattleRankingResponse, &State::RankingClientState::HandleRanking> {};

// Builds the handlers above and hands each to sink with its packet type.
void RegisterIslandBattleHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
