/*
 * Passes the lists of the two world-map messages to their store and registers the faction family,
 * whose other handlers are one-line forwards in the header.
 */
#include "handlers/FactionHandlers.h"

namespace QELT::Network::Handlers {

void WorldMapOwnersHandler::Handle(engine::transport::ByteReader& reader) {
    // The decoded record is a temporary that lives until the end of this statement, so Islands is
    // valid for the call and not after it.
    State::WorldMapClientState::OnSnapshot(ReadRecord<Packets::WorldMapOwners>(reader).Islands);
}

void WorldMapLiveEventsHandler::Handle(engine::transport::ByteReader& reader) {
    State::WorldMapClientState::OnLiveEvents(ReadRecord<Packets::WorldMapLiveEvents>(reader).Events);
}

// No handler here needs the context; the parameter only keeps the common registration signature.
void RegisterFactionHandlers(NetworkHandlerContext& /*context*/, const HandlerSink& sink) {
    sink(PacketType::FactionIslandState, std::make_unique<FactionIslandStateHandler>());
    sink(PacketType::FactionChangeResult, std::make_unique<FactionChangeResultHandler>());
    sink(PacketType::IslandTreasuryState, std::make_unique<IslandTreasuryStateHandler>());
    sink(PacketType::FactionPopulationState, std::make_unique<FactionPopulationStateHandler>());
    sink(PacketType::WorldMapOwners, std::make_unique<WorldMapOwnersHandler>());
    sink(PacketType::WorldMapLiveEvents, std::make_unique<WorldMapLiveEventsHandler>());
    sink(PacketType::IslandTreasuryResult, std::make_unique<IslandTreasuryResultHandler>());
}

}  // namespace QELT::Network::Handlers
