/*
 * Turns world messages from the server into changes of the scene, the client state and the
 * map-change components. Handlers decode first and look up their target afterwards, at each
 * packet, since the scene's objects come and go between packets. A message whose target is absent
 * is usually dropped, with a warning where the shared helper is used; an entity entering the area
 * of interest is queued in the context instead, for Bind to spawn.
 */
#include "handlers/WorldHandlers.h"

#include "effects/WreckChannelVfx.h"
#include "engine/Log.h"
#include "maps/GateInteractionManager.h"
#include "maps/MapTransition.h"
#include "protocol/WorldPackets.h"
#include "state/AccountClientState.h"
#include "state/LocalPlayerCache.h"
#include "world/DayNightCycle.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network::Handlers {

using engine::Log;
using engine::transport::ByteReader;

namespace {

// Decodes the record, then applies it to the entity manager; without one the
// message is dropped with the handler's warning.
template <class T, class Apply>
void ApplyToEntityManager(NetworkHandlerContext& context, ByteReader& reader, const char* missingWarning, Apply apply) {
    // Read before the lookup, so the reader has moved past the record even when the message is
    // then dropped.
    const auto record = ReadRecord<T>(reader);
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
    const auto entry = ReadRecord<Packets::EntityEnterAOI>(reader);
    World::NetworkEntityManager* manager = _context.EntityManager.Get();
    // Both conditions are needed: a manager set through SetEntityManager before Bind does not
    // count yet, and a bound scene can lack one. In either case the entry is queued for the next
    // Bind, which walks the queue.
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
    const auto update = ReadRecord<Packets::EntityNameUpdate>(reader);
    // An empty name changes nothing, so a name already shown is not blanked.
    if (update.DisplayName.empty()) return;
    // The own name goes to the player cache and the account state besides the ship. The test is
    // false while no scene is bound.
    if (_context.IsOwnPlayerId(update.EntityId)) {
        State::LocalPlayerCache::SetPlayerName(update.DisplayName);
        State::AccountClientState::OnOwnNameChanged(update.DisplayName);
    }
    if (World::NetworkEntityManager* manager = _context.EntityManager.Get()) {
        manager->UpdateDisplayName(update.EntityId, update.DisplayName);
    }
}

void NearestPortChannelStateHandler::Handle(ByteReader& reader) {
    const auto state = ReadRecord<Packets::NearestPortChannelState>(reader);
    World::NetworkEntityManager* manager = _context.EntityManager.Get();
    // Null covers both a missing manager and an unknown player, so past the check below the
    // manager is known to exist too.
    World::NetworkShipController* ship = manager ? manager->GetEntity(state.PlayerId) : nullptr;
    if (!ship) return;
    // The remaining time counts only while channeling: Channeling with 4000 passes 4000, another
    // phase passes 0 whatever RemainingMs holds.
    ship->SetPortChannel(state.Phase == Packets::NearestPortChannelPhase::Channeling ? state.RemainingMs : 0);
    // The channel has just been set to 0 when a remote ship starts to depart; the own ship is left
    // out here.
    if (state.Phase == Packets::NearestPortChannelPhase::Departing && !ship->isLocalPlayer) {
        manager->StartRemotePortDepart(*ship);
    }
}

// Inside this method State names the packet's enum and hides the State namespace that other
// handlers use.
void WreckChannelVisualHandler::Handle(ByteReader& reader) {
    using State = Packets::WreckChannelVisualState;
    const auto visual = ReadRecord<Packets::WreckChannelVisual>(reader);
    // The own salvage is shown from WreckLootUpdate.
    if (_context.IsOwnPlayerId(visual.LooterId)) return;
    switch (visual.State) {
    case State::Looted:
    case State::Ended:
        // Needs neither the entity manager nor the ships: the looter's id alone names the effect
        // to end. Looted passes true, Ended passes false.
        VFX::Wreck::WreckChannelVfx::EndRemote(visual.LooterId, visual.State == State::Looted);
        return;
    case State::Started: {
        World::NetworkEntityManager* manager = _context.EntityManager.Get();
        World::NetworkShipController* wreck = manager ? manager->GetEntity(visual.WreckId) : nullptr;
        World::NetworkShipController* looter = manager ? manager->GetEntity(visual.LooterId) : nullptr;
        // The effect joins two objects, so it starts only when the manager knows both the wreck
        // and the looter.
        if (wreck && looter) {
            // Milliseconds become seconds; the cast comes before the division to keep the
            // fraction, so 2500 gives 2.5.
            VFX::Wreck::WreckChannelVfx::BeginRemote(visual.LooterId, &wreck->GetObject(), &looter->GetObject(),
                                                  static_cast<float>(visual.RemainingMs) / 1000.0f);
        }
        return;
    }
    }
}

void DayNightCycleInfoHandler::Handle(ByteReader& reader) {
    const auto info = ReadRecord<Packets::DayNightCycleInfo>(reader);
    World::DayNightCycle::ApplyServerCycle(info.CycleMs, info.DayMs);
}

void EdgePreAuthResponseHandler::Handle(ByteReader& reader) {
    const auto response = ReadRecord<Packets::EdgePreAuthResponse>(reader);
    // Without a MapTransition the decoded response is dropped, with no warning.
    if (Maps::MapTransition* transition = Maps::MapTransition::Instance()) transition->OnPreAuthResponse(response);
}

void EdgeTransitionResponseHandler::Handle(ByteReader& reader) {
    const auto response = ReadRecord<Packets::EdgeTransitionResponse>(reader);
    if (Maps::MapTransition* transition = Maps::MapTransition::Instance()) transition->OnTransitionResponse(response);
}

void MapChangeResponseHandler::Handle(ByteReader& reader) {
    const auto response = ReadRecord<Packets::MapChangeResponse>(reader);
    // The same manager also takes the gate pre-auth responses; while it does not exist, both kinds
    // are decoded and dropped.
    if (Maps::GateInteractionManager* gates = Maps::GateInteractionManager::Instance())
        gates->OnMapChangeResponse(response);
}

void GatePreAuthResponseHandler::Handle(ByteReader& reader) {
    const auto response = ReadRecord<Packets::GatePreAuthResponse>(reader);
    if (Maps::GateInteractionManager* gates = Maps::GateInteractionManager::Instance())
        gates->OnGatePreAuthResponse(response);
}

void TreasureOpenUpdateHandler::Handle(ByteReader& reader) {
    State::TreasureClientState::Apply(ReadRecord<Packets::TreasureOpenUpdate>(reader));
}

// The context is used again on later packets, so it must outlive the handlers that work through
// it.
void RegisterWorldHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::TrajectoryUpdate, std::make_unique<TrajectoryUpdateHandler>(context));
    sink(PacketType::EntityEnterAOI, std::make_unique<EntityEnterAOIHandler>(context));
    sink(PacketType::EntityLeaveAOI, std::make_unique<EntityLeaveAOIHandler>(context));
    sink(PacketType::BulkNpcClear, std::make_unique<BulkNpcClearHandler>(context));
    sink(PacketType::EntityNameUpdate, std::make_unique<EntityNameUpdateHandler>(context));
    sink(PacketType::NearestPortChannelState, std::make_unique<NearestPortChannelStateHandler>(context));
    sink(PacketType::WreckChannelVisual, std::make_unique<WreckChannelVisualHandler>(context));
    sink(PacketType::DayNightCycleInfo, std::make_unique<DayNightCycleInfoHandler>());
    sink(PacketType::EdgePreAuthResponse, std::make_unique<EdgePreAuthResponseHandler>());
    sink(PacketType::EdgeTransitionResponse, std::make_unique<EdgeTransitionResponseHandler>());
    sink(PacketType::MapChangeResponse, std::make_unique<MapChangeResponseHandler>());
    sink(PacketType::GatePreAuthResponse, std::make_unique<GatePreAuthResponseHandler>());
    sink(PacketType::NearestPortTeleportUpdate, std::make_unique<NearestPortTeleportUpdateHandler>());
    sink(PacketType::WreckLootUpdate, std::make_unique<WreckLootUpdateHandler>());
    sink(PacketType::TreasureOpenUpdate, std::make_unique<TreasureOpenUpdateHandler>(context));
}

}  // namespace QELT::Network::Handlers
