/*
 * Decodes the event messages that are more than a plain forward of the whole record, and registers
 * the family. Every Handle decodes its complete record first, so a body that fails to decode
 * throws before a store or the ship is touched. Status and calendar data then go to static store
 * functions, while the teleport checks its coordinates and moves the own ship.
 */
#include "handlers/EventHandlers.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "state/LocalPlayerTeleport.h"
#include "world/NetworkShipController.h"

namespace QELT::Network::Handlers {

using engine::transport::ByteReader;

void TimedEventStatusHandler::Handle(ByteReader& reader) {
    const auto status = ReadRecord<Packets::TimedEventStatus>(reader);
    TimedEventClientState::ApplyStatus(status.Open, status.MechanicKey);
}

void TimedEventTeleportHandler::Handle(ByteReader& reader) {
    const auto teleport = ReadRecord<Packets::TimedEventTeleport>(reader);
    // A point that is not a number would put the ship nowhere.
    if (!std::isfinite(teleport.X) || !std::isfinite(teleport.Z)) {
        // Only X and Z are tested; the map id is passed on as it came.
        engine::Log::Warning(engine::Format(
            "[TimedEvent] Teleport to map {0} with a position that is not a number dropped", teleport.MapId));
        return;
    }
    // Height is fixed at 0, the sea plane. Without an own ship the result is null and only the
    // release below is skipped.
    if (World::NetworkShipController* own =
            State::LocalPlayerTeleport::To(teleport.MapId, engine::Vector3{teleport.X, 0.0f, teleport.Z})) {
        // False marks a teleport and not a return after a death; the call gives the ship its
        // movement back.
        own->OnLocalPlayerRespawned(false);
    }
    engine::Log::Info(
        engine::Format("[TimedEvent] Teleport → mapa {0} ({1:F1},{2:F1})", teleport.MapId, teleport.X, teleport.Z));
}

void GameEventCalendarResponseHandler::Handle(ByteReader& reader) {
    const auto response = ReadRecord<Packets::GameEventCalendarResponse>(reader);
    // The response is a local, so a reference into Events is valid only during this call.
    GameEventCalendarClientState::Handle(response.Events);
}

// The context is unused because no handler here derives from ContextHandler; the parameter stays
// so that the function fits FamilyRegistration and the list in HandlerList.cpp.
void RegisterEventHandlers(NetworkHandlerContext& /*context*/, const HandlerSink& sink) {
    sink(PacketType::GrandBattlePanelState, std::make_unique<GrandBattlePanelStateHandler>());
    sink(PacketType::GrandBattleMyScore, std::make_unique<GrandBattleMyScoreHandler>());
    sink(PacketType::GrandBattleResultResponse, std::make_unique<GrandBattleResultResponseHandler>());
    sink(PacketType::TimedEventLobbyState, std::make_unique<TimedEventLobbyStateHandler>());
    sink(PacketType::TimedEventStatus, std::make_unique<TimedEventStatusHandler>());
    sink(PacketType::TimedEventInstanceState, std::make_unique<TimedEventInstanceStateHandler>());
    sink(PacketType::TimedEventTeleport, std::make_unique<TimedEventTeleportHandler>());
    sink(PacketType::TimedEventLava, std::make_unique<TimedEventLavaHandler>());
    sink(PacketType::GameEventCalendarResponse, std::make_unique<GameEventCalendarResponseHandler>());
    sink(PacketType::BountyRaidPanelState, std::make_unique<BountyRaidPanelStateHandler>());
    sink(PacketType::BountyRaidMyScore, std::make_unique<BountyRaidMyScoreHandler>());
    sink(PacketType::BountyRaidResultResponse, std::make_unique<BountyRaidResultResponseHandler>());
}

}  // namespace QELT::Network::Handlers
