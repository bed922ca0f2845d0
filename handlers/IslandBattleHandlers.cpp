/*
 * Applies the island-battle messages that need unpacking, a fixed order of steps or the world, and
 * registers the family. Result messages are split into their fields for the meta or match store.
 * The teleport, start, end and exit messages drive the own ship, the start zone and the match
 * store together, and their order matters to whatever listens to the store. The scoreboard is
 * routed by who asked for it, and the spawn buff updates both the own status and the ship in the
 * world.
 */
#include "handlers/IslandBattleHandlers.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "input/audio/Sfx.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/battle/IslandBattleZone.h"
#include "state/LocalPlayerTeleport.h"
#include "state/SelfStatusClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Network::Handlers {

using engine::transport::ByteReader;
using Maps::IslandBattleZone;
using Match = IslandBattleMatchClientState;
using Meta = IslandBattleMetaClientState;

namespace {

// The own ship to a map and point of the sea plane; when it exists it gets its
// movement back (a teleport, not a respawn after a death).
void PlaceOwnShip(std::int32_t mapId, float x, float z) {
    // A point that is not a number would put the ship nowhere; the rest of the
    // sequence still runs.
    if (!std::isfinite(x) || !std::isfinite(z)) {
        // This returns to the calling handler instead of throwing, so the zone and match store
        // still follow the phase even though the ship stays where it is.
        engine::Log::Warning(
            engine::Format("[IslandBattle] Teleport to map {0} with a position that is not a number dropped", mapId));
        return;
    }
    // The result is null when there is no own ship; the movement release is then skipped.
    if (World::NetworkShipController* own = State::LocalPlayerTeleport::To(mapId, engine::Vector3{x, 0.0f, z})) {
        own->OnLocalPlayerRespawned(false);
    }
}

}  // namespace

// --- the organisational half ---

void IslandBattleRegisterResultHandler::Handle(ByteReader& reader) {
    const auto result = ReadRecord<Packets::IslandBattleRegisterResult>(reader);
    // Register tells which request is being answered, so one message serves both directions;
    // signup below works the same way.
    Meta::HandleRegisterResult(result.Success, result.Register, result.ReasonCode);
}

void IslandBattleSignupResultHandler::Handle(ByteReader& reader) {
    const auto result = ReadRecord<Packets::IslandBattleSignupResult>(reader);
    Meta::HandleSignupResult(result.Success, result.Register, result.ReasonCode);
}

void IslandBattleRosterResultHandler::Handle(ByteReader& reader) {
    const auto result = ReadRecord<Packets::IslandBattleRosterResult>(reader);
    Meta::HandleRosterResult(result.Success, result.ReasonCode);
}

void IbChallengeResultHandler::Handle(ByteReader& reader) {
    const auto result = ReadRecord<Packets::IbChallengeResult>(reader);
    // This record is handed on without a separate success flag: the store gets just the action and
    // the reason code.
    Meta::HandleChallengeResult(result.Action, result.ReasonCode);
}

// --- the match ---

void IslandBattleMatchTeleportHandler::Handle(ByteReader& reader) {
    const auto teleport = ReadRecord<Packets::IslandBattleMatchTeleport>(reader);
    // The ship is moved before the store hears of the match, so code that reacts to OnTeleport
    // runs after the move.
    PlaceOwnShip(teleport.MapId, teleport.EntryX, teleport.EntryZ);
    Match::OnTeleport(teleport);
    // The markers are shown whether or not combat has started, unlike the start zone below.
    IslandBattleZone::ShowRespawnMarkers(teleport.MapId, teleport.Side);
    // A player who arrives before combat gets the zone with the freeze time that is left. With
    // CombatStarted set, the zone is not activated, since the start message that would lift it
    // belongs to a phase already begun.
    if (!teleport.CombatStarted) IslandBattleZone::Activate(teleport.MapId, teleport.Side, teleport.FreezeRemainingMs);
    engine::Log::Info(
        engine::Format("[IslandBattle] Teleport → map {0} pos ({1:F1},{2:F1}) side {3}, combatStarted={4}",
                       teleport.MapId, teleport.EntryX, teleport.EntryZ, teleport.Side, teleport.CombatStarted));
}

void IslandBattleMatchStartHandler::Handle(ByteReader& reader) {
    const auto start = ReadRecord<Packets::IslandBattleMatchStart>(reader);
    Match::OnCombatStart(start.EndsAtMs);
    // Ends the zone that the teleport handler activated; the end and exit handlers do the same, so
    // leaving before the start also lifts it.
    IslandBattleZone::Deactivate();
}

void IslandBattleBastionStateHandler::Handle(ByteReader& reader) {
    // The temporary record lasts until this statement ends, so the list may be read during the
    // call only.
    Match::OnBastions(ReadRecord<Packets::IslandBattleBastionState>(reader).Bastions);
}

void IslandBattleMatchEndHandler::Handle(ByteReader& reader) {
    const auto end = ReadRecord<Packets::IslandBattleMatchEnd>(reader);
    IslandBattleZone::Deactivate();
    PlaceOwnShip(end.ExitMapId, end.ExitX, end.ExitZ);
    // Comes last on purpose: listeners to the match reset must already find the ship at the exit
    // point.
    Match::OnEnd(end);
}

void IslandBattleLastResultResponseHandler::Handle(ByteReader& reader) {
    const auto result = ReadRecord<Packets::IslandBattleLastResultResponse>(reader);
    // Both the history view (with an event id) and the match store (with 0)
    // ask with 138; the history store knows which ids it asked for.
    const bool forHistory = IbHistoryClientState::ClaimPending(result.EventId);
    // Runs after the claim above, so the routing rests on the requests that were pending when the
    // answer arrived.
    IbHistoryClientState::HandleResult(result);
    if (forHistory) {
        // The match store learns that an answer came but not its content. If event 42 was claimed
        // by the history view, its scoreboard does not replace the last result; an unclaimed
        // answer goes to SetLastResult.
        Match::OnForeignResult();
    } else {
        Match::SetLastResult(result);
    }
}

void IslandBattleEntryResultHandler::Handle(ByteReader& reader) {
    const auto result = ReadRecord<Packets::IslandBattleEntryResult>(reader);
    Match::OnEntryResult(result.Action, result.Success, result.ReasonCode);
}

void IslandBattleExitTeleportHandler::Handle(ByteReader& reader) {
    const auto exit = ReadRecord<Packets::IslandBattleExitTeleport>(reader);
    // Same order as at the match end: zone, ship, then store, which here gets OnExit because the
    // battle goes on without this player.
    IslandBattleZone::Deactivate();
    PlaceOwnShip(exit.MapId, exit.X, exit.Z);
    Match::OnExit();
    engine::Log::Info(
        engine::Format("[IslandBattle] Wyjście z bitwy → mapa {0} ({1:F1},{2:F1})", exit.MapId, exit.X, exit.Z));
}

void IslandBattleHistoryResponseHandler::Handle(ByteReader& reader) {
    IbHistoryClientState::HandleHistory(ReadRecord<Packets::IslandBattleHistoryResponse>(reader).Entries);
}

void IbSpawnBuffStateHandler::Handle(ByteReader& reader) {
    const auto buff = ReadRecord<Packets::IbSpawnBuffState>(reader);
    // Zero remaining time means that no buff is running.
    const bool running = buff.RemainingMs != 0;
    if (_context.IsOwnPlayerId(buff.PlayerId)) {
        // Sounds only on the change from no buff to a buff. Own messages with 5000, 4000, 0 and
        // 5000 ms play it at the first and the last.
        if (running && !_localHadBuff) Audio::Sfx::Play(Audio::SfxId::SpawnBuff);
        // Must follow the sound check, which compares with the previous message.
        _localHadBuff = running;
        // Sent for zero as well, so the end of the buff reaches the status store too.
        State::SelfStatusClientState::Set(State::SelfStatusId::IbSpawnBuff, buff.RemainingMs, 0.0f);
    }
    // The own ship takes this path too, as the branch above does not return. If the manager or the
    // entry is absent, only the display on the ship is skipped; the own status is already set.
    World::NetworkEntityManager* entities = _context.EntityManager.Get();
    if (!entities) return;
    const auto it = entities->Entities().find(buff.PlayerId);
    if (it == entities->Entities().end()) return;
    // An entry can exist while its handle yields no ship, hence the second check.
    if (World::NetworkShipController* ship = it->second.Get()) ship->SetIbSpawnBuff(buff.RemainingMs);
}

void IslandBattleFinaleHandler::Handle(ByteReader& reader) {
    Maps::IslandBattleFinaleSequence::Play(ReadRecord<Packets::IslandBattleFinale>(reader));
}

// The sink receives each handler as a unique_ptr paired with the packet type it serves.
void RegisterIslandBattleHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::IslandBattleStateResponse, std::make_unique<IslandBattleStateResponseHandler>());
    sink(PacketType::IslandBattleRegisterResult, std::make_unique<IslandBattleRegisterResultHandler>());
    sink(PacketType::IslandBattleRankingResponse, std::make_unique<IslandBattleRankingResponseHandler>());
    sink(PacketType::IslandBattleSignupResult, std::make_unique<IslandBattleSignupResultHandler>());
    sink(PacketType::IslandBattleRosterResponse, std::make_unique<IslandBattleRosterResponseHandler>());
    sink(PacketType::IslandBattleRosterResult, std::make_unique<IslandBattleRosterResultHandler>());
    sink(PacketType::IslandBattleMatchTeleport, std::make_unique<IslandBattleMatchTeleportHandler>());
    sink(PacketType::IslandBattleMatchStart, std::make_unique<IslandBattleMatchStartHandler>());
    sink(PacketType::IslandBattleScoreUpdate, std::make_unique<IslandBattleScoreUpdateHandler>());
    sink(PacketType::IslandBattleBastionState, std::make_unique<IslandBattleBastionStateHandler>());
    sink(PacketType::IslandBattleMatchEnd, std::make_unique<IslandBattleMatchEndHandler>());
    sink(PacketType::IslandBattleLastResultResponse, std::make_unique<IslandBattleLastResultResponseHandler>());
    sink(PacketType::IslandBattleStandings, std::make_unique<IslandBattleStandingsHandler>());
    sink(PacketType::IslandBattlePanelState, std::make_unique<IslandBattlePanelStateHandler>());
    sink(PacketType::IslandBattleEntryResult, std::make_unique<IslandBattleEntryResultHandler>());
    sink(PacketType::IslandBattleExitTeleport, std::make_unique<IslandBattleExitTeleportHandler>());
    sink(PacketType::IslandBattleHistoryResponse, std::make_unique<IslandBattleHistoryResponseHandler>());
    sink(PacketType::IslandBattleStateStale, std::make_unique<IslandBattleStateStaleHandler>());
    // The only handler here that takes the context, which it holds by reference. It also remembers
    // the last own buff state, so this one instance must serve all messages of its type.
    sink(PacketType::IbSpawnBuffState, std::make_unique<IbSpawnBuffStateHandler>(context));
    sink(PacketType::IbChallengeListResponse, std::make_unique<IbChallengeListResponseHandler>());
    sink(PacketType::IbChallengeResult, std::make_unique<IbChallengeResultHandler>());
    sink(PacketType::IbChallengeNotify, std::make_unique<IbChallengeNotifyHandler>());
    sink(PacketType::IslandBattleFinale, std::make_unique<IslandBattleFinaleHandler>());
}

}  // namespace QELT::Network::Handlers
