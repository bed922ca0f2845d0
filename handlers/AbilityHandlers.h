#pragma once
// The receive handlers of the ability-state and ship-effect family:
// invisibility, the book stance, self heal, the own status effects, the
// visible effects on ships, the bandera PvP skill and the port PvP window.
#include "protocol/AbilityPackets.h"
#include "handlers/HandlerSupport.h"
#include "state/BanderaPvpSkillClientState.h"
#include "state/InvisibilityClientState.h"
#include "state/PortPvpClientState.h"
#include "state/SelfHealClientState.h"

namespace QELT::Network::Handlers {

// 36: InvisibilityClientState::Apply.
class InvisibilityStateHandler final
    : public DecodeAndApply<Packets::InvisibilityState, &State::InvisibilityClientState::Apply> {};
// 225: SelfHealClientState::Apply.
class SelfHealStateHandler final : public DecodeAndApply<Packets::SelfHealState, &State::SelfHealClientState::Apply> {};
// 241: BanderaPvpSkillClientState::HandleState.
class BanderaPvpSkillStateHandler final
    : public DecodeAndApply<Packets::BanderaPvpSkillState, &State::BanderaPvpSkillClientState::HandleState> {};
// 243: PortPvpClientState::HandleState.
class PortPvpStateHandler final
    : public DecodeAndApply<Packets::PortPvpState, &State::PortPvpClientState::HandleState> {};

// 244: the one reason byte, to BanderaPvpSkillClientState::HandleActivateResponse.
class BanderaPvpActivateResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 208: the active book to BookClientState::ApplyChanged, and the sound of an
// acknowledged choice.
class BookStanceChangedEventHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 212: the wire kind to the store's status id, then SelfStatusClientState::Set;
// an unknown kind is logged and dropped.
class SelfStatusUpdateHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 226: the effect on a ship in view, or kept for the own ship until it spawns.
class ShipEffectStateHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// Builds the family's handlers and hands each to sink.
void RegisterAbilityHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
