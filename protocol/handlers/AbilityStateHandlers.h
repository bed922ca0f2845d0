#pragma once
// The receive handlers of the ability-state family (so far the bandera
// holder's PvP skill: its state and the answer to an activation).
#include "protocol/AbilityStatePackets.h"
#include "protocol/handlers/HandlerSupport.h"
#include "state/BanderaPvpSkillClientState.h"

namespace QELT::Network::Handlers {

// 241 -> BanderaPvpSkillClientState::HandleState.
class BanderaPvpSkillStateHandler final
    : public DecodeAndApply<Packets::BanderaPvpSkillState, &State::BanderaPvpSkillClientState::HandleState> {};

// 244: one reason byte -> BanderaPvpSkillClientState::HandleActivateResponse.
class BanderaPvpActivateResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// Builds the handlers above and hands each to sink with its packet type.
void RegisterAbilityStateHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
