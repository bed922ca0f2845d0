/*
 * Applies the bandera activation answer to static client state and registers both handlers of the
 * family, neither of which is given the context.
 */
#include "protocol/handlers/AbilityStateHandlers.h"

namespace QELT::Network::Handlers {

void BanderaPvpActivateResponseHandler::Handle(engine::transport::ByteReader& reader) {
    // If decoding throws, the state call is never made.
    State::BanderaPvpSkillClientState::HandleActivateResponse(
        ReadRecord<Packets::BanderaPvpActivateResponse>(reader).Reason);
}

void RegisterAbilityStateHandlers(NetworkHandlerContext& /*context*/, const HandlerSink& sink) {
    sink(PacketType::BanderaPvpSkillState, std::make_unique<BanderaPvpSkillStateHandler>());
    sink(PacketType::BanderaPvpActivateResponse, std::make_unique<BanderaPvpActivateResponseHandler>());
}

}  // namespace QELT::Network::Handlers
