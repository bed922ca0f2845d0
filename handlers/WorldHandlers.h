#pragma once
// Receive handlers of the world messages: the area of interest, movement
// segments, names, the nearest-port channel and salvage lines of ships
// around, and the day-night cycle. Each reads its whole record before it changes anything.
//
// The handlers that touch the world hold the client's shared handler context
// and reach the entity manager only through it.
#include "protocol/WorldPackets.h"
#include "handlers/HandlerSupport.h"
#include "state/LootClientState.h"
#include "state/NearestPortTeleportClientState.h"

namespace QELT::Network::Handlers {

// 11: a ship's new segment, to NetworkEntityManager::UpdateEntityTrajectory.
class TrajectoryUpdateHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// 20: spawns or updates the entity, or queues it until the gameplay scene is bound.
class EntityEnterAOIHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// 21: NetworkEntityManager::DespawnRemotePlayer.
class EntityLeaveAOIHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// 127: NetworkEntityManager::DespawnEntities.
class BulkNpcClearHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// 189: the own name into the player cache, and the entity's name on its ship.
class EntityNameUpdateHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// 201: the port-channel visual of a ship, and the departure of a remote ship.
class NearestPortChannelStateHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// 236: another player's salvage line between ship and wreck.
class WreckChannelVisualHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// 252: DayNightCycle::ApplyServerCycle (kept for a cycle made later).
class DayNightCycleInfoHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 55: MapTransition::OnPreAuthResponse, when the component exists.
class EdgePreAuthResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 56: MapTransition::OnTransitionResponse, when the component exists.
class EdgeTransitionResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 57: GateInteractionManager::OnMapChangeResponse, when the manager exists.
class MapChangeResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 59: GateInteractionManager::OnGatePreAuthResponse, when the manager exists.
class GatePreAuthResponseHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 197: NearestPortTeleportClientState::Apply.
class NearestPortTeleportUpdateHandler final
    : public DecodeAndApply<Packets::NearestPortTeleportUpdate, &State::NearestPortTeleportClientState::Apply> {};

// 142: WreckLootClientState::Apply.
class WreckLootUpdateHandler final
    : public DecodeAndApply<Packets::WreckLootUpdate, &State::WreckLootClientState::Apply> {};

// 251: TreasureClientState::Apply (built with the context, which it does not use).
class TreasureOpenUpdateHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// Builds the world family's handlers (with the context where they need it)
// and hands each to the sink.
void RegisterWorldHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
