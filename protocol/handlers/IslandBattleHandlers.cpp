/*
 * Registers the ranking handler, which is built without the context, so that parameter stays
 * unnamed.
 */
#include "protocol/handlers/IslandBattleHandlers.h"

namespace QELT::Network::Handlers {

void RegisterIslandBattleHandlers(NetworkHandlerContext& /*context*/, const HandlerSink& sink) {
    sink(PacketType::IslandBattleRankingResponse, std::make_unique<IslandBattleRankingResponseHandler>());
}

}  // namespace QELT::Network::Handlers
