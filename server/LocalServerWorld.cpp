/*
 * Ships are held as timed segments (from, to, speed, start) whose position is worked out on
 * demand, so nothing is stepped between events. A move order replaces the player's segment, and
 * Tick replaces a patrol's when it ends; both send the new segment to the players concerned.
 * Clients learn of a ship from an entry, which must reach them before its trajectory updates mean
 * anything. Patrols belong to no map and are filtered by distance, with NpcsInView on each
 * connection remembering what was announced, while players are filtered by map alone.
 */
#include "server/LocalServerWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "protocol/PacketType.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConfig.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;

namespace {

// Distance from the origin to the middle of a patrol's line. The ends lie 20 units to either side,
// about 63.2 from the origin.
constexpr float PatrolRadius = 60.0f;
// Patrol ids run from -1 down to -1000 at this limit, which keeps them clear of the bastion ids
// that count down from -2001.
constexpr int MaxNpcs = 1000;

// A NaN passes through std::clamp unchanged, so callers must rule it out first.
float ClampCoordinate(float value) {
    return std::clamp(value, -LocalServerWorld::MapHalfExtent, LocalServerWorld::MapHalfExtent);
}

bool Finite(const engine::Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

Packets::TrajectoryUpdate TrajectoryOf(std::int32_t entityId, const ShipMotion& motion, std::uint64_t ackMs) {
    Packets::TrajectoryUpdate update;
    update.PlayerId = entityId;
    update.CurrentPos = {motion.FromX, motion.FromY};
    update.EndPos = {motion.ToX, motion.ToY};
    update.NewSpeed = motion.Speed;
    // A negative start would wrap to a huge value in the unsigned field.
    update.Timestamp = static_cast<std::uint64_t>(std::max<std::int64_t>(0, motion.StartMs));
    update.AckCommandMs = ackMs;
    return update;
}

}  // namespace

// Both arguments are kept as references and must outlive this object; settings are read on each
// use.
LocalServerWorld::LocalServerWorld(const LocalServerConfig& config, ServerOutput& output)
    : _config(config), _output(output) {}

// Refilling the list invalidates the pointers FindNpc handed out earlier.
void LocalServerWorld::Start(std::int64_t nowMs) {
    _npcs.clear();
    const int count = std::clamp(_config.NpcCount, 0, MaxNpcs);
    for (int i = 0; i < count; ++i) {
        Npc npc;
        npc.Id = -(i + 1);
        npc.Name = "Patrol " + std::to_string(i + 1);
        // Spread the patrols around the origin, each along its own diameter.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(std::max(count, 1));
        const float cx = std::cos(angle) * PatrolRadius;
        const float cy = std::sin(angle) * PatrolRadius;
        // The line runs at right angles to the radius. For i = 0 the middle is (60, 0), A is (60,
        // 20) and B is (60, -20).
        npc.AX = cx - std::sin(angle) * 20.0f;
        npc.AY = cy + std::cos(angle) * 20.0f;
        npc.BX = cx + std::sin(angle) * 20.0f;
        npc.BY = cy - std::cos(angle) * 20.0f;
        // The first segment runs from A to B to match TowardsB, which starts true; Tick relies on
        // the two agreeing.
        npc.Motion = {npc.AX, npc.AY, npc.BX, npc.BY, NpcSpeed(), nowMs};
        _npcs.push_back(std::move(npc));
    }
}

float LocalServerWorld::NpcSpeed() const {
    // Zero, negative and NaN settings all fail this test and give 4, so a patrol's speed is above
    // 0.
    return _config.NpcSpeed > 0.0f ? _config.NpcSpeed : 4.0f;
}

bool LocalServerWorld::UsesAoi() const {
    return _config.AoiRadius > 0.0f;
}

// Both ships are placed at the same instant, and the edge counts as inside: with a radius of 50, a
// ship at (30, 0) sees a patrol at (60, 40).
bool LocalServerWorld::InView(const ServerConnection& connection, const Npc& npc, std::int64_t nowMs) const {
    if (!UsesAoi()) return true;
    float px = 0.0f, py = 0.0f, nx = 0.0f, ny = 0.0f;
    connection.Ship.PositionAt(nowMs, px, py);
    npc.Motion.PositionAt(nowMs, nx, ny);
    return std::hypot(nx - px, ny - py) <= _config.AoiRadius;
}

// Sends differences only, by comparing what each player was last shown with what is in range now.
void LocalServerWorld::UpdateViews() {
    const std::int64_t now = _output.NowMs();
    for (ServerConnection* player : PlayersOnMap(0, nullptr)) {
        for (const auto& npc : _npcs) {
            // A sunk patrol stays as it is until its respawn entry.
            if (npc.Sunk()) continue;
            const bool seen = player->NpcsInView.contains(npc.Id);
            const bool inView = InView(*player, npc, now);
            if (inView && !seen) {
                SendNpcEntry(*player, npc);
            } else if (!inView && seen) {
                // Without this the leave would be sent again on each pass, and a returning patrol
                // would get no new entry.
                player->NpcsInView.erase(npc.Id);
                Packets::EntityLeaveAOI leave;
                leave.EntityId = npc.Id;
                _output.Send(*player, PacketType::EntityLeaveAOI, leave);
            }
        }
    }
}

// True means the type belongs here, even when the move itself was dropped.
bool LocalServerWorld::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::MoveCommand:
        HandleMove(connection, body);
        return true;
    case PacketType::AoiViewPreference: {
        Packets::AoiViewPreference preference;
        preference.Deserialize(body);  // nothing here is a battle participant
        return true;
    }
    default:
        return false;
    }
}

void LocalServerWorld::Tick() {
    const std::int64_t now = _output.NowMs();
    for (auto& npc : _npcs) {
        if (npc.Sunk() || now < npc.Motion.EndMs()) continue;
        // Flipped before the ends are picked: a patrol arriving at B now has false, so it goes
        // from B to A.
        npc.TowardsB = !npc.TowardsB;
        const float fromX = npc.TowardsB ? npc.AX : npc.BX;
        const float fromY = npc.TowardsB ? npc.AY : npc.BY;
        const float toX = npc.TowardsB ? npc.BX : npc.AX;
        const float toY = npc.TowardsB ? npc.BY : npc.AY;
        npc.Motion = {fromX, fromY, toX, toY, NpcSpeed(), now};
        const auto update = TrajectoryOf(npc.Id, npc.Motion, 0);
        for (ServerConnection* player : PlayersOnMap(0, nullptr)) {
            // A player without the entry misses nothing, since a later entry carries the current
            // position, destination and speed.
            if (!UsesAoi() || player->NpcsInView.contains(npc.Id)) {
                _output.Send(*player, PacketType::TrajectoryUpdate, update);
            }
        }
    }
    // Comes after the turns so that new entries carry the new destinations.
    if (UsesAoi()) UpdateViews();
}

void LocalServerWorld::HandleMove(ServerConnection& connection, ByteReader& body) {
    Packets::MoveCommand command;
    command.Deserialize(body);
    if (!connection.InWorld) return;
    // A NaN would survive the clamps below and reach every player on the map.
    if (!Finite(command.StartPos) || !Finite(command.EndPos) || !std::isfinite(command.Speed)) {
        engine::Log::Warning("[LocalServer] MoveCommand with a non-finite value dropped");
        return;
    }
    // Movement travels unreliably: an order older than the last one is stale.
    if (command.Timestamp != 0 && command.Timestamp <= connection.LastMoveStampMs) return;
    // An equal stamp counts as stale too: with 500 stored, 480 and 500 are dropped and 520 passes.
    // A stamp of 0 skips the comparison.
    connection.LastMoveStampMs = command.Timestamp;
    // Runs for accepted orders only, while Ship still holds the old segment.
    if (OnMoveOrdered) OnMoveOrdered(connection);

    // The server's own account of where the ship is wins over the client's start.
    const std::int64_t now = _output.NowMs();
    float x = 0.0f;
    float y = 0.0f;
    // Must read the old segment before it is overwritten below, or the ship would jump.
    connection.Ship.PositionAt(now, x, y);
    // The cap is 8 * 1.5 = 12, so 20 becomes 12. A request of 0 or less ends as 0 here and is
    // replaced by ShipSpeed below.
    const float speed = std::clamp(command.Speed, 0.0f, ShipSpeed * BoostMultiplier);
    connection.Ship = {
        x,  y, ClampCoordinate(command.EndPos.x), ClampCoordinate(command.EndPos.y), speed > 0.0f ? speed : ShipSpeed,
        now};

    // The mover gets its own stamp back to match the answer to its order. The broadcast leaves it
    // out, as that copy carries an acknowledgement of 0.
    _output.Send(connection, PacketType::TrajectoryUpdate,
                 TrajectoryOf(connection.PlayerId(), connection.Ship, command.Timestamp));
    BroadcastTrajectory(connection.PlayerId(), connection.Ship, connection.Account->MapId, &connection);
}

// A repeated call while in the world only resends the entries; the hook and the announcement to
// others belong to the first.
void LocalServerWorld::Enter(ServerConnection& connection) {
    const bool first = !connection.InWorld;
    connection.InWorld = true;
    if (first) connection.NpcsInView.clear();
    Resend(connection, {});
    if (!first) return;
    if (OnEntered) OnEntered(connection);
    for (ServerConnection* other : PlayersOnMap(connection.Account->MapId, &connection)) {
        SendPlayerEntry(*other, connection);
    }
    engine::Log::Info("[LocalServer] Player " + std::to_string(connection.PlayerId()) + " entered map " +
                      std::to_string(connection.Account->MapId));
}

// Needs the old MapId still in place to find who must be told. A second call does nothing because
// InWorld is already false.
void LocalServerWorld::Leave(ServerConnection& connection) {
    if (!connection.InWorld || connection.Account == nullptr) return;
    Packets::EntityLeaveAOI leave;
    leave.EntityId = connection.PlayerId();
    for (ServerConnection* other : PlayersOnMap(connection.Account->MapId, &connection)) {
        _output.Send(*other, PacketType::EntityLeaveAOI, leave);
    }
    connection.InWorld = false;
    connection.NpcsInView.clear();
}

void LocalServerWorld::MoveTo(ServerConnection& connection, std::int32_t mapId, float x, float y) {
    if (!connection.InWorld || connection.Account == nullptr) return;
    Leave(connection);
    // Changed only after Leave, which would otherwise tell the new map's players instead of the
    // old one's.
    connection.Account->MapId = mapId;
    connection.Ship = ShipMotion::At(ClampCoordinate(x), ClampCoordinate(y), _output.NowMs());
    connection.InWorld = true;
    // Leave emptied NpcsInView, so the patrols are judged afresh from the new position.
    Resend(connection, {});
    if (OnEntered) OnEntered(connection);
    for (ServerConnection* other : PlayersOnMap(mapId, &connection)) SendPlayerEntry(*other, connection);
}

// Ids that are unknown, sunk, out of view or on another map are skipped silently.
void LocalServerWorld::Resend(ServerConnection& connection, const std::vector<std::int32_t>& ids) {
    auto wanted = [&](std::int32_t id) { return ids.empty() || std::find(ids.begin(), ids.end(), id) != ids.end(); };
    for (const auto& npc : _npcs) {
        if (wanted(npc.Id) && !npc.Sunk() && InView(connection, npc, _output.NowMs())) SendNpcEntry(connection, npc);
    }
    for (ServerConnection* other : PlayersOnMap(connection.Account->MapId, &connection)) {
        if (wanted(other->PlayerId())) SendPlayerEntry(connection, *other);
    }
}

void LocalServerWorld::SendNpcEntry(ServerConnection& connection, const Npc& npc) {
    const std::int64_t now = _output.NowMs();
    Packets::EntityEnterAOI entry;
    entry.EntityId = npc.Id;
    // Position and Timestamp share one instant, so the receiver can carry the movement on from
    // there.
    npc.Motion.PositionAt(now, entry.Position.x, entry.Position.y);
    entry.Destination = {npc.Motion.ToX, npc.Motion.ToY};
    entry.Speed = npc.Motion.Speed;
    entry.DesignId = NpcDesignId;
    entry.Timestamp = static_cast<std::uint64_t>(now);
    entry.BaseSpeed = NpcSpeed();
    entry.CurrentHp = npc.Hp;
    entry.MaxHp = NpcMaxHp;
    entry.DisplayName = npc.Name;
    entry.Attackable = true;
    entry.IbSide = 255;
    _output.Send(connection, PacketType::EntityEnterAOI, entry);
    // Recorded here so that each path that shows a patrol keeps the view set in step.
    connection.NpcsInView.insert(npc.Id);
}

void LocalServerWorld::SendPlayerEntry(ServerConnection& to, const ServerConnection& player) {
    const std::int64_t now = _output.NowMs();
    const LocalAccount& account = *player.Account;
    Packets::EntityEnterAOI entry;
    entry.EntityId = account.PlayerId;
    player.Ship.PositionAt(now, entry.Position.x, entry.Position.y);
    entry.Destination = {player.Ship.ToX, player.Ship.ToY};
    // The segment keeps its speed after arrival, so a ship at rest is reported with 0 instead.
    entry.Speed = player.Ship.IsMoving(now) ? player.Ship.Speed : 0.0f;
    entry.DesignId = account.DesignId;
    entry.Timestamp = static_cast<std::uint64_t>(now);
    entry.BaseSpeed = ShipSpeed;
    entry.CurrentHp = ShipMaxHp;
    entry.MaxHp = ShipMaxHp;
    entry.DisplayName = account.Nickname;
    entry.FactionId = account.FactionId;
    entry.GuildTag = account.GuildTag;
    entry.IbSide = 255;
    _output.Send(to, PacketType::EntityEnterAOI, entry);
}

void LocalServerWorld::BroadcastTrajectory(std::int32_t entityId, const ShipMotion& motion, std::int32_t mapId,
                                           const ServerConnection* except) {
    const auto update = TrajectoryOf(entityId, motion, 0);
    for (ServerConnection* player : PlayersOnMap(mapId, except)) {
        _output.Send(*player, PacketType::TrajectoryUpdate, update);
    }
}

// The pointer goes into _npcs and holds until Start runs again.
LocalServerWorld::Npc* LocalServerWorld::FindNpc(std::int32_t id) {
    for (auto& npc : _npcs) {
        if (npc.Id == id) return &npc;
    }
    return nullptr;
}

// Hp must be restored before this call, since sunk patrols are not filtered out here. Players out
// of range get their entry from UpdateViews later.
void LocalServerWorld::BroadcastNpcEntry(const Npc& npc) {
    const std::int64_t now = _output.NowMs();
    for (ServerConnection* player : PlayersOnMap(0, nullptr)) {
        if (InView(*player, npc, now)) SendNpcEntry(*player, npc);
    }
}

std::vector<ServerConnection*> LocalServerWorld::PlayersOnMap(std::int32_t mapId,
                                                              const ServerConnection* except) const {
    std::vector<ServerConnection*> players;
    for (const auto& connection : _output.Connections()) {
        // Callers dereference Account on the results without a check, so this filter must keep
        // excluding null.
        if (connection.get() == except || !connection->InWorld || connection->Account == nullptr ||
            connection->State != ServerConnection::Phase::Secure) {
            continue;
        }
        // Map 0 stands for every map (the patrols are shown everywhere).
        if (mapId == 0 || connection->Account->MapId == mapId) players.push_back(connection.get());
    }
    // These are plain pointers to connections that the output owns; use them at once rather than
    // storing them.
    return players;
}

}  // namespace QELT::Server
