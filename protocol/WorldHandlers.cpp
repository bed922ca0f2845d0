/*
 * Decodes world messages and applies them to the entity manager, the local player cache or the
 * day-night cycle. Each Handle reads its whole record first and only then looks up its target,
 * which may be absent. The handlers differ in what they do then: some log a warning and drop the
 * message, the area entry is queued, and the rest skip silently. RegisterWorldHandlers creates one
 * handler per packet type and gives it to the sink, building all but the day-night handler on the
 * same context.
 */
#include "protocol/WorldHandlers.h"

#include "engine/Log.h"
#include "protocol/WorldPackets.h"
#include "state/LocalPlayerCache.h"
#include "world/DayNightCycle.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network::Handlers {

using engine::Log;
using engine::transport::ByteReader;

namespace {

// T needs a default constructor and a Deserialize method that fills it from the reader.
template <class T>
T Read(ByteReader& reader) {
    T record;
    record.Deserialize(reader);
    return record;
}

// Decodes the record, then applies it to the entity manager; without one the
// message is dropped with the handler's warning.
template <class T, class Apply>
void ApplyToEntityManager(NetworkHandlerContext& context, ByteReader& reader, const char* missingWarning, Apply apply) {
    // Decoding comes before the manager check, so the reader moves past the body even when the
    // message is then dropped.
    const auto record = Read<T>(reader);
    World::NetworkEntityManager* manager = context.EntityManager.Get();
    if (!manager) {
        Log::Warning(missingWarning);
        return;
    }
    apply(*manager, record);
}

}  // namespace

void TrajectoryUpdateHandler::Handle(ByteReader& reader) {
    ApplyToEntityManager<Packets::TrajectoryUpdate>(
        _context, reader, "[TrajectoryUpdateHandler] NetworkEntityManager not found",
        [](World::NetworkEntityManager& manager, const auto& update) { manager.UpdateEntityTrajectory(update); });
}

void EntityEnterAOIHandler::Handle(ByteReader& reader) {
    const auto entry = Read<Packets::EntityEnterAOI>(reader);
    World::NetworkEntityManager* manager = _context.EntityManager.Get();
    // Spawning needs both a bound scene and a manager. If either is missing, the entry goes to the
    // context's queue instead of being lost, so there is no warning here.
    if (_context.IsGameplaySceneBound && manager) {
        manager->SpawnRemotePlayer(entry);
        return;
    }
    _context.QueueEntityEnterAOI(entry);
}

void EntityLeaveAOIHandler::Handle(ByteReader& reader) {
    ApplyToEntityManager<Packets::EntityLeaveAOI>(
        _context, reader, "[EntityLeaveAOIHandler] NetworkEntityManager not found",
        [](World::NetworkEntityManager& manager, const auto& leave) { manager.DespawnRemotePlayer(leave); });
}

void BulkNpcClearHandler::Handle(ByteReader& reader) {
    ApplyToEntityManager<Packets::BulkNpcClear>(
        _context, reader, "[BulkNpcClearHandler] NetworkEntityManager not found",
        [](World::NetworkEntityManager& manager, const auto& clear) { manager.DespawnEntities(clear.EntityIds); });
}

void EntityNameUpdateHandler::Handle(ByteReader& reader) {
    const auto update = Read<Packets::EntityNameUpdate>(reader);
    // An empty name changes nothing, so this message cannot blank a name that is already shown.
    if (update.DisplayName.empty()) return;
    // Player ids are above 0; the context holds -1 until the scene is bound,
    // which must not make a computer-controlled ship with id -1 the own one.
    if (_context.LocalPlayerId > 0 && update.EntityId == _context.LocalPlayerId) {
        State::LocalPlayerCache::SetPlayerName(update.DisplayName);
    }
    // The own ship takes this path as well. Without a manager, the cached player name has still
    // been updated above.
    if (World::NetworkEntityManager* manager = _context.EntityManager.Get()) {
        manager->UpdateDisplayName(update.EntityId, update.DisplayName);
    }
}

void NearestPortChannelStateHandler::Handle(ByteReader& reader) {
    const auto state = Read<Packets::NearestPortChannelState>(reader);
    World::NetworkEntityManager* manager = _context.EntityManager.Get();
    // A missing manager and an unknown id both end as a null ship, so past the next check the
    // manager is known to be non-null too.
    World::NetworkShipController* ship = manager ? manager->GetEntity(state.PlayerId) : nullptr;
    if (!ship) return;
    // Only Channeling passes the time on: 4000 ms while channeling sets 4000, but with None or
    // Departing the same 4000 sets 0 and so ends the channel.
    ship->SetPortChannel(state.Phase == Packets::NearestPortChannelPhase::Channeling ? state.RemainingMs : 0);
    if (state.Phase == Packets::NearestPortChannelPhase::Departing && !ship->isLocalPlayer) {
        manager->StartRemotePortDepart(*ship);
    }
}

void DayNightCycleInfoHandler::Handle(ByteReader& reader) {
    const auto info = Read<Packets::DayNightCycleInfo>(reader);
    // Without a cycle instance the decoded values are discarded.
    if (World::DayNightCycle* cycle = World::DayNightCycle::Instance()) cycle->ApplyServerCycle(info.CycleMs, info.DayMs);
}

void RegisterWorldHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::TrajectoryUpdate, std::make_unique<TrajectoryUpdateHandler>(context));
    sink(PacketType::EntityEnterAOI, std::make_unique<EntityEnterAOIHandler>(context));
    sink(PacketType::EntityLeaveAOI, std::make_unique<EntityLeaveAOIHandler>(context));
    sink(PacketType::BulkNpcClear, std::make_unique<BulkNpcClearHandler>(context));
    sink(PacketType::EntityNameUpdate, std::make_unique<EntityNameUpdateHandler>(context));
    sink(PacketType::NearestPortChannelState, std::make_unique<NearestPortChannelStateHandler>(context));
    // This handler takes no context because it reaches its target through DayNightCycle::Instance.
    sink(PacketType::DayNightCycleInfo, std::make_unique<DayNightCycleInfoHandler>());
}

}  // namespace QELT::Network::Handlers
