/*
 * Settles fights between players and patrol ships, along with the boost, repair, slow field, port
 * teleport and respawn that go with them. A command takes effect through Handle, while what has to
 * wait is left as an end time that Tick checks against the server clock: on the connection or
 * account for a player, in a list for patrols, zones and return fire. The lists hold ids, not
 * pointers, and look ships up at each pass, so an entry whose player or patrol is gone is dropped.
 * Fees and other outcomes outside combat go through callbacks that may be unset.
 */
#include "server/LocalServerCombat.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "maps/ClusterConfig.h"
#include "protocol/CombatPackets.h"
#include "protocol/PacketType.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerWorld.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;

LocalServerCombat::LocalServerCombat(LocalServerWorld& world, ServerOutput& output) : _world(world), _output(output) {}

template <class Type, class Record>
void LocalServerCombat::ToAll(Type type, const Record& record) {
    for (ServerConnection* player : _world.PlayersOnMap(0, nullptr)) _output.Send(*player, type, record);
}

bool LocalServerCombat::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::AttackCommand:
        HandleAttack(connection, body);
        return true;
    case PacketType::SpeedBoostCommand:
        HandleSpeedBoost(connection, body);
        return true;
    case PacketType::RegenToggleCommand:
        HandleRegenToggle(connection, body);
        return true;
    case PacketType::HealRequestCommand:
        HandleHeal(connection);
        return true;
    case PacketType::SlowFieldCommand:
        HandleSlowField(connection, body);
        return true;
    case PacketType::NearestPortTeleportRequest:
        HandleNearestPort(connection, body);
        return true;
    case PacketType::RespawnRequest:
        HandleRespawnRequest(connection);
        return true;
    default:
        return false;
    }
}

void LocalServerCombat::HandleAttack(ServerConnection& connection, ByteReader& body) {
    Packets::AttackCommand command;
    command.Deserialize(body);
    if (!connection.InWorld) return;
    const std::int64_t now = _output.NowMs();
    const std::int32_t own = connection.PlayerId();
    // Only the sender's own ship attacks; everything else is refused.
    LocalServerWorld::Npc* npc = _world.FindNpc(command.TargetId);
    float x = 0.0f, y = 0.0f, nx = 0.0f, ny = 0.0f;
    connection.Ship.PositionAt(now, x, y);
    // Positions are worked out from each ship's motion at the moment of the shot, both at the same
    // now, so the range is judged where the ships are and not where they last changed course.
    if (npc) npc->Motion.PositionAt(now, nx, ny);
    const bool inRange = npc && std::hypot(nx - x, ny - y) <= AttackRange;
    // Each cause of refusal gets the same answer, and none of them starts the reload. A shot at
    // exactly NextAttackAtMs is allowed.
    if (command.AttackerId != own || connection.Hp <= 0 || !npc || npc->Sunk() || !inRange ||
        now < connection.NextAttackAtMs) {
        _output.Send(connection, PacketType::AttackRejected, Packets::AttackRejected{own});
        return;
    }
    connection.NextAttackAtMs = now + ReloadMs;
    connection.LastCombatAtMs = now;
    if (ReturnFire) {
        // A patrol has at most one entry. A new attacker takes over the existing one, but its next
        // shot time stays, so changing targets neither speeds up nor delays the patrol's fire. The
        // first shot comes a full NpcReloadMs after the hit that made the entry.
        const auto grudge = std::find_if(_returnFire.begin(), _returnFire.end(),
                                         [&](const ReturnShot& shot) { return shot.NpcId == npc->Id; });
        if (grudge == _returnFire.end()) {
            _returnFire.push_back({npc->Id, own, now + NpcReloadMs});
        } else {
            grudge->PlayerId = own;
        }
    }
    npc->Hp = std::max(0, npc->Hp - AttackDamage);
    // The low 32 bits of the server time in ms; they start over about every 49.7 days (2^32 ms).
    const auto stamp = static_cast<std::uint32_t>(now & 0xFFFFFFFF);
    ToAll(PacketType::HitEvent,
          Packets::HitEvent{own, npc->Id, AttackDamage, npc->Hp, LocalServerWorld::NpcMaxHp, stamp, false, 1, 1});
    // A patrol that was already sunk was refused above, so only the hit that sinks it gets past
    // here: one kill is announced and one respawn queued.
    if (!npc->Sunk()) return;
    ToAll(PacketType::KillEvent, Packets::KillEvent{own, npc->Id, false, stamp});
    npc->Motion = ShipMotion::At(nx, ny, now);
    _respawns.push_back({npc->Id, now + NpcRespawnMs});
    engine::Log::Info("[LocalServer] Player " + std::to_string(own) + " sank " + npc->Name);
    if (OnPatrolSunk) OnPatrolSunk(connection);
}

void LocalServerCombat::HandleSpeedBoost(ServerConnection& connection, ByteReader& body) {
    Packets::SpeedBoostCommand command;
    command.Deserialize(body);
    if (!connection.InWorld || command.PlayerId != connection.PlayerId()) return;
    const std::int64_t now = _output.NowMs();
    // During the cooldown the multiplier is confirmed to the sender alone and no
    // boost starts: only a boost that starts reaches the other players.
    const bool ready = now >= connection.BoostReadyAtMs;
    if (ready) connection.BoostReadyAtMs = now + BoostCooldownMs;
    const Packets::SpeedModifierUpdate update{connection.PlayerId(), BoostMultiplier, ready ? BoostSeconds : 0.0f};
    if (ready) {
        ToAll(PacketType::SpeedModifierUpdate, update);
    } else {
        _output.Send(connection, PacketType::SpeedModifierUpdate, update);
    }
}

void LocalServerCombat::HandleRegenToggle(ServerConnection& connection, ByteReader& body) {
    Packets::RegenToggleCommand command;
    command.Deserialize(body);
    if (!connection.InWorld) return;
    // Only sets the flag; hit points come back one HandleHeal request at a time, and only while
    // the flag is on.
    connection.RegenOn = command.Enabled;
    _output.Send(connection, PacketType::RegenStateUpdate, Packets::RegenStateUpdate{command.Enabled});
}

void LocalServerCombat::HandleHeal(ServerConnection& connection) {
    // A sunk ship is not repaired back afloat: only the respawn brings it back.
    if (!connection.InWorld || !connection.RegenOn || connection.Hp <= 0 ||
        connection.Hp >= LocalServerWorld::ShipMaxHp)
        return;
    connection.Hp = std::min(LocalServerWorld::ShipMaxHp, connection.Hp + RegenAmount);
    ToAll(PacketType::HpRegenEvent,
          Packets::HpRegenEvent{connection.PlayerId(), connection.Hp, LocalServerWorld::ShipMaxHp});
}

void LocalServerCombat::HandleSlowField(ServerConnection& connection, ByteReader& body) {
    Packets::SlowFieldCommand command;
    command.Deserialize(body);
    const std::int64_t now = _output.NowMs();
    if (!connection.InWorld || command.PlayerId != connection.PlayerId() || now < connection.SlowFieldReadyAtMs) return;
    connection.SlowFieldReadyAtMs = now + SlowFieldCooldownMs;
    float x = 0.0f, y = 0.0f;
    connection.Ship.PositionAt(now, x, y);
    // Only the id and the end time are kept, since all Tick has to do is announce the expiry. The
    // centre is sent once and stays where the ship was.
    const Zone zone{_nextZoneId++, now + SlowFieldMs};
    _zones.push_back(zone);
    ToAll(PacketType::AoeZoneCreated, Packets::AoeZoneCreated{zone.Id, connection.PlayerId(), x, y, SlowFieldRadius,
                                                              zone.ExpiresAtMs, 0.5f, SlowFieldMs, 0, false});
}

void LocalServerCombat::HandleNearestPort(ServerConnection& connection, ByteReader& body) {
    Packets::NearestPortTeleportRequest request;
    request.Deserialize(body);
    if (!connection.InWorld) return;
    const std::int64_t now = _output.NowMs();
    Packets::NearestPortTeleportUpdate update;
    update.TargetMapId = PortMapId;
    if (request.Cancel) {
        // Only the channel can be cancelled. TickPortTeleport clears this time when the departure
        // begins, so a cancel after that changes nothing and gets no answer.
        if (!connection.PortChannelEndsAtMs) return;
        connection.PortChannelEndsAtMs.reset();
        update.State = Packets::NearestPortState::Cancelled;
        update.Reason = Packets::NearestPortReason::Interrupted;
        _output.Send(connection, PacketType::NearestPortTeleportUpdate, update);
        for (ServerConnection* other : _world.PlayersOnMap(0, &connection)) {
            _output.Send(
                *other, PacketType::NearestPortChannelState,
                Packets::NearestPortChannelState{connection.PlayerId(), Packets::NearestPortChannelPhase::None, 0});
        }
        return;
    }
    // The first check that applies gives the reason, so a sunk ship in an island battle is told
    // Dead. The refusals come before the timer is set, so they change nothing on the connection.
    const auto refuse = [&](Packets::NearestPortReason reason) {
        update.State = Packets::NearestPortState::Rejected;
        update.Reason = reason;
        _output.Send(connection, PacketType::NearestPortTeleportUpdate, update);
    };
    if (connection.PortChannelEndsAtMs || connection.PortDepartEndsAtMs) {
        refuse(Packets::NearestPortReason::Interrupted);
        return;
    }
    if (connection.Hp <= 0) {
        refuse(Packets::NearestPortReason::Dead);
        return;
    }
    if (InIslandBattle && InIslandBattle(connection.PlayerId())) {
        refuse(Packets::NearestPortReason::InIslandBattle);
        return;
    }
    if (connection.Account && Maps::ClusterConfig::IsSafeHaven(connection.Account->MapId)) {
        refuse(Packets::NearestPortReason::AlreadyInPort);
        return;
    }
    connection.PortChannelEndsAtMs = now + PortChannelMs;
    update.State = Packets::NearestPortState::Started;
    update.EndsAtMs = *connection.PortChannelEndsAtMs;
    _output.Send(connection, PacketType::NearestPortTeleportUpdate, update);
    for (ServerConnection* other : _world.PlayersOnMap(0, &connection)) {
        _output.Send(
            *other, PacketType::NearestPortChannelState,
            Packets::NearestPortChannelState{connection.PlayerId(), Packets::NearestPortChannelPhase::Channeling,
                                             static_cast<std::int32_t>(PortChannelMs)});
    }
}

void LocalServerCombat::TickPortTeleport(ServerConnection& connection, std::int64_t now) {
    Packets::NearestPortTeleportUpdate update;
    update.TargetMapId = PortMapId;
    if (connection.PortChannelEndsAtMs && now >= *connection.PortChannelEndsAtMs) {
        connection.PortChannelEndsAtMs.reset();
        // Counted from this tick and not from the planned end: a channel due at 10000 and seen at
        // 10040 departs until 10040 plus PortDepartMs. The else below keeps the two phases in
        // separate ticks, so the departure is announced before the arrival.
        connection.PortDepartEndsAtMs = now + PortDepartMs;
        update.State = Packets::NearestPortState::Departing;
        _output.Send(connection, PacketType::NearestPortTeleportUpdate, update);
        for (ServerConnection* other : _world.PlayersOnMap(0, &connection)) {
            _output.Send(*other, PacketType::NearestPortChannelState,
                         Packets::NearestPortChannelState{connection.PlayerId(),
                                                          Packets::NearestPortChannelPhase::Departing, 0});
        }
    } else if (connection.PortDepartEndsAtMs && now >= *connection.PortDepartEndsAtMs) {
        connection.PortDepartEndsAtMs.reset();
        update.State = Packets::NearestPortState::Completed;
        _output.Send(connection, PacketType::NearestPortTeleportUpdate, update);
        // The ship arrives at the port's entry point, and the port sees it come in.
        if (connection.Account && connection.Account->MapId != PortMapId) {
            _world.MoveTo(connection, PortMapId, 0.0f, 0.0f);
        } else {
            connection.Ship = ShipMotion::At(0.0f, 0.0f, now);
        }
        // The fee is due on arrival, so a trip that was cancelled or ended by sinking costs
        // nothing. Without both callbacks there is no fee.
        if (ChargeSilver && PortFeeOf) ChargeFee(connection, PortFeeOf(connection.PlayerId()), "nearest_port");
    }
}

// Null when the player has left the world or logged out, which callers take as the sign to drop
// their entry.
ServerConnection* LocalServerCombat::PlayerInWorld(std::int32_t playerId) const {
    for (const auto& connection : _output.Connections()) {
        if (connection->InWorld && connection->IsLoggedIn() && connection->PlayerId() == playerId)
            return connection.get();
    }
    return nullptr;
}

void LocalServerCombat::TickReturnFire(std::int64_t now) {
    for (auto it = _returnFire.begin(); it != _returnFire.end();) {
        LocalServerWorld::Npc* npc = _world.FindNpc(it->NpcId);
        ServerConnection* player = PlayerInWorld(it->PlayerId);
        // A sunk patrol or a player who left or sank ends the fight.
        if (!npc || npc->Sunk() || !player || player->Hp <= 0) {
            it = _returnFire.erase(it);
            continue;
        }
        float x = 0.0f, y = 0.0f, nx = 0.0f, ny = 0.0f;
        player->Ship.PositionAt(now, x, y);
        npc->Motion.PositionAt(now, nx, ny);
        // Out of range, the entry stays and its shot time is not moved, so a shot that has come
        // due is fired on the first tick that finds the player within range again.
        if (now < it->NextShotAtMs || std::hypot(nx - x, ny - y) > AttackRange) {
            ++it;
            continue;
        }
        it->NextShotAtMs = now + NpcReloadMs;
        player->Hp = std::max(0, player->Hp - NpcDamage);
        player->LastCombatAtMs = now;
        ToAll(PacketType::HitEvent,
              Packets::HitEvent{npc->Id, player->PlayerId(), NpcDamage, player->Hp, LocalServerWorld::ShipMaxHp,
                                static_cast<std::uint32_t>(now & 0xFFFFFFFF), false, 1, 1});
        if (player->Hp > 0) {
            ++it;
            continue;
        }
        // The iterator stays in use while Sink calls OnSunk, so that callback must not cause
        // changes to _returnFire. Other patrols' entries for this player are dropped once a pass
        // finds the player without hit points.
        Sink(*player, npc->Id, now);
        it = _returnFire.erase(it);
    }
}

void LocalServerCombat::Sink(ServerConnection& player, std::int32_t killerId, std::int64_t now) {
    float x = 0.0f, y = 0.0f;
    player.Ship.PositionAt(now, x, y);
    // The ship is held where it went down and both port timers are cleared, so a sunk ship cannot
    // finish a trip to port.
    player.Ship = ShipMotion::At(x, y, now);
    player.PortChannelEndsAtMs.reset();
    player.PortDepartEndsAtMs.reset();
    // Nonzero marks the ship as sunk. The end of the wait is not enough to bring it back: the
    // player must also ask, through HandleRespawnRequest.
    if (player.Account) player.Account->RespawnAtMs = now + RespawnWaitMs;
    ToAll(PacketType::KillEvent,
          Packets::KillEvent{killerId, player.PlayerId(), false, static_cast<std::uint32_t>(now & 0xFFFFFFFF)});
    engine::Log::Info("[LocalServer] Player " + std::to_string(player.PlayerId()) + " was sunk");
    if (OnSunk) OnSunk(player, killerId);
}

// The caller must have checked that ChargeSilver is set; only OnFeeCharged is tested here.
void LocalServerCombat::ChargeFee(ServerConnection& connection, std::int64_t silver, std::string_view fee) {
    ChargeSilver(connection, silver);
    if (OnFeeCharged) OnFeeCharged(connection, silver, fee);
}

void LocalServerCombat::HandleRespawnRequest(ServerConnection& connection) {
    if (!connection.InWorld || !connection.Account || connection.Account->RespawnAtMs == 0) return;
    const std::int32_t id = connection.PlayerId();
    // Repeated requests are queued once. One that comes before the wait is over stays queued and
    // is served when it ends; one that comes later is served by the call below without waiting for
    // the next Tick.
    if (std::find(_respawnRequests.begin(), _respawnRequests.end(), id) == _respawnRequests.end())
        _respawnRequests.push_back(id);
    TickRespawns(_output.NowMs());
}

void LocalServerCombat::TickRespawns(std::int64_t now) {
    for (auto it = _respawnRequests.begin(); it != _respawnRequests.end();) {
        ServerConnection* player = PlayerInWorld(*it);
        // 0 means the ship is afloat again, so a leftover request is discarded and cannot send it
        // to port a second time.
        if (!player || !player->Account || player->Account->RespawnAtMs == 0) {
            it = _respawnRequests.erase(it);
            continue;
        }
        if (now < player->Account->RespawnAtMs) {
            ++it;
            continue;
        }
        it = _respawnRequests.erase(it);
        Respawn(*player, now);
    }
}

void LocalServerCombat::Respawn(ServerConnection& player, std::int64_t now) {
    // Without this reset a further request would pass the checks and bring the ship to port, and
    // charge for it, again.
    player.Account->RespawnAtMs = 0;
    player.Hp = LocalServerWorld::ShipMaxHp;
    const std::int32_t id = player.PlayerId();
    if (player.Account->MapId != PortMapId) {
        _world.MoveTo(player, PortMapId, 0.0f, 0.0f);
    } else {
        player.Ship = ShipMotion::At(0.0f, 0.0f, now);
    }
    ToAll(PacketType::RespawnEvent, Packets::RespawnEvent{id, 0.0f, 0.0f, player.Hp, player.Hp, PortMapId,
                                                          static_cast<std::uint32_t>(now & 0xFFFFFFFF)});
    // A player in an island battle is brought back to port all the same, but without the fee.
    const bool inBattle = InIslandBattle && InIslandBattle(id);
    if (!inBattle && ChargeSilver && PortFeeOf) ChargeFee(player, PortFeeOf(id), "safe_port");
    engine::Log::Info("[LocalServer] Player " + std::to_string(id) + " respawned in port");
}

void LocalServerCombat::Tick() {
    // One clock reading serves the whole pass. Return fire comes first, so a player sunk in this
    // tick has its port timers cleared before the last loop could complete the trip.
    const std::int64_t now = _output.NowMs();
    if (ReturnFire) TickReturnFire(now);
    if (!_respawnRequests.empty()) TickRespawns(now);
    for (auto it = _respawns.begin(); it != _respawns.end();) {
        LocalServerWorld::Npc* npc = _world.FindNpc(it->NpcId);
        // An entry whose patrol no longer exists is dropped at once, due or not; one that is not
        // yet due stays. Only a patrol that is both found and due goes on below.
        if (now < it->AtMs || !npc) {
            it = npc ? std::next(it) : _respawns.erase(it);
            continue;
        }
        npc->Hp = LocalServerWorld::NpcMaxHp;
        // The patrol does not go on from where it sank but starts its leg again from now; TowardsB
        // has to be set with it to match.
        npc->Motion = {npc->AX, npc->AY, npc->BX, npc->BY, _world.NpcSpeed(), now};
        npc->TowardsB = true;
        ToAll(PacketType::RespawnEvent, Packets::RespawnEvent{npc->Id, npc->AX, npc->AY, npc->Hp, npc->Hp, 0,
                                                              static_cast<std::uint32_t>(now & 0xFFFFFFFF)});
        _world.BroadcastNpcEntry(*npc);
        it = _respawns.erase(it);
    }
    for (auto it = _zones.begin(); it != _zones.end();) {
        if (now < it->ExpiresAtMs) {
            ++it;
            continue;
        }
        ToAll(PacketType::AoeZoneExpired, Packets::AoeZoneExpired{it->Id});
        it = _zones.erase(it);
    }
    for (const auto& connection : _output.Connections()) {
        if (connection->InWorld) TickPortTeleport(*connection, now);
    }
}

}  // namespace QELT::Server
