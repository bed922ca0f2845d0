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
    if (npc) npc->Motion.PositionAt(now, nx, ny);
    const bool inRange = npc && std::hypot(nx - x, ny - y) <= AttackRange;
    if (command.AttackerId != own || !npc || npc->Sunk() || !inRange || now < connection.NextAttackAtMs) {
        _output.Send(connection, PacketType::AttackRejected, Packets::AttackRejected{own});
        return;
    }
    connection.NextAttackAtMs = now + ReloadMs;
    connection.LastCombatAtMs = now;
    npc->Hp = std::max(0, npc->Hp - AttackDamage);
    const auto stamp = static_cast<std::uint32_t>(now & 0xFFFFFFFF);
    ToAll(PacketType::HitEvent,
          Packets::HitEvent{own, npc->Id, AttackDamage, npc->Hp, LocalServerWorld::NpcMaxHp, stamp, false, 1, 1});
    if (!npc->Sunk()) return;
    ToAll(PacketType::KillEvent, Packets::KillEvent{own, npc->Id, false, stamp});
    npc->Motion = ShipMotion::At(nx, ny, now);
    _respawns.push_back({npc->Id, now + NpcRespawnMs});
    engine::Log::Info("[LocalServer] Player " + std::to_string(own) + " sank " + npc->Name);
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
    connection.RegenOn = command.Enabled;
    _output.Send(connection, PacketType::RegenStateUpdate, Packets::RegenStateUpdate{command.Enabled});
}

void LocalServerCombat::HandleHeal(ServerConnection& connection) {
    if (!connection.InWorld || !connection.RegenOn || connection.Hp >= LocalServerWorld::ShipMaxHp) return;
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
        if (ChargeSilver && PortFeeOf) ChargeSilver(connection, PortFeeOf(connection.PlayerId()));
    }
}

void LocalServerCombat::Tick() {
    const std::int64_t now = _output.NowMs();
    for (auto it = _respawns.begin(); it != _respawns.end();) {
        LocalServerWorld::Npc* npc = _world.FindNpc(it->NpcId);
        if (now < it->AtMs || !npc) {
            it = npc ? std::next(it) : _respawns.erase(it);
            continue;
        }
        npc->Hp = LocalServerWorld::NpcMaxHp;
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
