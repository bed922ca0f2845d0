#pragma once
// The receive handlers of the faction, island and world-map family. Each reads
// its whole record and hands it (or its one list) to its store.
#include "protocol/FactionPackets.h"
#include "handlers/HandlerSupport.h"
#include "state/FactionIslandClientState.h"
#include "state/FactionPopulationClientState.h"
#include "state/GuildClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "state/WorldMapClientState.h"

namespace QELT::Network::Handlers {

// 18 -> FactionIslandClientState::OnState.
class FactionIslandStateHandler final
    : public DecodeAndApply<Packets::FactionIslandState, &State::FactionIslandClientState::OnState> {};

// 68 -> GuildClientState::HandleFactionResult.
class FactionChangeResultHandler final
    : public DecodeAndApply<Packets::FactionChangeResult, &State::GuildClientState::HandleFactionResult> {};

// 144 -> IslandTreasuryClientState::HandleState.
class IslandTreasuryStateHandler final
    : public DecodeAndApply<Packets::IslandTreasuryState, &State::IslandTreasuryClientState::HandleState> {};

// 164 -> FactionPopulationClientState::HandleState.
class FactionPopulationStateHandler final
    : public DecodeAndApply<Packets::FactionPopulationState, &State::FactionPopulationClientState::HandleState> {};

// 198 -> IslandTreasuryClientState::HandleResult.
class IslandTreasuryResultHandler final
    : public DecodeAndApply<Packets::IslandTreasuryResult, &State::IslandTreasuryClientState::HandleResult> {};

// 192 -> WorldMapClientState::OnSnapshot with the islands.
class WorldMapOwnersHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// 193 -> WorldMapClientState::OnLiveEvents with the events.
class WorldMapLiveEventsHandler final : public IPacketHandler {
public:
    void Handle(engine::transport::ByteReader& reader) override;
};

// Builds the handlers above and hands each to sink with its packet type.
void RegisterFactionHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
