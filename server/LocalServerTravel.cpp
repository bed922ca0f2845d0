/*
 * Decides whether a ship may leave its map, by an edge or by a gate, and has the world move it
 * when it may. Handle reads a request and passes it to one method, which answers with a response
 * packet. Edge crossings check everything again at the crossing itself, so their pre-authorisation
 * stores nothing. Gate trips work in two steps: GatePreAuth leaves an entry in _grants, and
 * MapChange uses it up. Both ways read the same combat tag through CombatLeftMs.
 */
#include "server/LocalServerTravel.h"

#include <algorithm>

#include "maps/ClusterConfig.h"
#include "maps/MapAccess.h"
#include "maps/MapExits.h"
#include "maps/MapLayoutDef.h"
#include "protocol/PacketType.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerWorld.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Maps::MapEdge;
using Network::PacketType;

// Both arguments are kept as references, so the world and the output must outlive this object.
LocalServerTravel::LocalServerTravel(LocalServerWorld& world, ServerOutput& output) : _world(world), _output(output) {}

// True means the type belongs to travel, even when the request is dropped: a player outside the
// world gets no answer. The body is read before that check.
bool LocalServerTravel::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
        case PacketType::EdgePreAuthRequest: {
            Packets::EdgePreAuthRequest request;
            request.Deserialize(body);
            if (connection.InWorld && connection.Account) EdgePreAuth(connection, request.ToMapId);
            return true;
        }
        case PacketType::EdgeTransitionRequest: {
            Packets::EdgeTransitionRequest request;
            request.Deserialize(body);
            if (connection.InWorld && connection.Account) EdgeTransition(connection, request.NewMapId);
            return true;
        }
        case PacketType::GatePreAuthRequest: {
            Packets::GatePreAuthRequest request;
            request.Deserialize(body);
            if (connection.InWorld && connection.Account) GatePreAuth(connection, request.ToMapId);
            return true;
        }
        case PacketType::MapChangeRequest: {
            Packets::MapChangeRequest request;
            request.Deserialize(body);
            if (connection.InWorld && connection.Account) MapChange(connection, request.NewMapId);
            return true;
        }
        default:
            return false;
    }
}

// A last combat time of 0 stands for no combat at all, not for a fight at time 0. With combat at
// 50000 and the clock at 53000, 50000 + 10000 - 53000 leaves 7000 ms; from 60000 on the result is
// held at 0.
std::int64_t LocalServerTravel::CombatLeftMs(const ServerConnection& connection) const {
    if (connection.LastCombatAtMs == 0) return 0;
    return std::max<std::int64_t>(0, connection.LastCombatAtMs + CombatTagMs - _output.NowMs());
}

// Uses the ship's position at the server's present time, not one sent by the client. On success x
// and y hold that position, which EdgeTransition needs for the arrival point; on false the caller
// must not rely on them.
bool LocalServerTravel::AtExitTo(const ServerConnection& connection, std::int32_t mapId, float& x, float& y) const {
    Maps::RoomDef room;
    if (!Maps::MapLayoutDef::TryGetRoom(connection.Account->MapId, room)) return false;
    connection.Ship.PositionAt(_output.NowMs(), x, y);
    std::int32_t neighbor = 0;
    MapEdge edge = MapEdge::North;
    // The leeway widens the exit zone a little, so a ship right at its border is still accepted.
    return Maps::MapExits::TryExitAt(room, {x, 0.0f, y}, Maps::MapExits::ExitZoneDepth + ExitLeeway, neighbor,
                                     edge) &&
           neighbor == mapId;
}

// Only informs the client. EdgeTransition does not ask whether this was granted and runs the same
// two checks itself.
void LocalServerTravel::EdgePreAuth(ServerConnection& connection, std::int32_t toMapId) {
    float x = 0.0f, y = 0.0f;
    const bool granted =
        AtExitTo(connection, toMapId, x, y) && Maps::MapAccess::IsUnlocked(toMapId, connection.Account->Level);
    _output.Send(connection, PacketType::EdgePreAuthResponse, Packets::EdgePreAuthResponse{granted, toMapId});
}

void LocalServerTravel::EdgeTransition(ServerConnection& connection, std::int32_t toMapId) {
    Packets::EdgeTransitionResponse response;
    response.NewMapId = toMapId;
    float x = 0.0f, y = 0.0f;
    Maps::RoomDef from, to;
    // AtExitTo comes first because it also fills in x and y. This refusal keeps the response's
    // default deny reason; only combat below sets one, along with the time to wait.
    if (!AtExitTo(connection, toMapId, x, y) || !Maps::MapAccess::IsUnlocked(toMapId, connection.Account->Level) ||
        !Maps::MapLayoutDef::TryGetRoom(connection.Account->MapId, from) ||
        !Maps::MapLayoutDef::TryGetRoom(toMapId, to)) {
        _output.Send(connection, PacketType::EdgeTransitionResponse, response);
        return;
    }
    if (const std::int64_t left = CombatLeftMs(connection); left > 0) {
        response.DenyReason = Packets::EdgeTransitionDenyReason::InCombat;
        response.RetryAfterMs = static_cast<std::int32_t>(left);
        _output.Send(connection, PacketType::EdgeTransitionResponse, response);
        return;
    }
    // The same chart point, seen from the new room, then held just inside it.
    const float chartX = from.X + from.W * 0.5f + x;
    // Positions in a room count from its centre, while the room's X and Y mark its low corner on
    // the chart. Example: a room at X 0, 100 wide, with the ship at x 48 gives chart x 98. In a
    // neighbour at X 100, also 100 wide, that is 98 - 150 = -52, which the clamp holds at -40, 10
    // units inside the edge. The coordinate along the edge goes through the same steps and keeps
    // its chart place unless it is too near a corner.
    const float chartY = from.Y + from.H * 0.5f + y;
    // The clamp needs a low bound that is not above the high one, so a room must measure at least
    // twice ArrivalInset each way.
    const float halfW = to.W * 0.5f - ArrivalInset, halfH = to.H * 0.5f - ArrivalInset;
    response.Success = true;
    response.EntryX = std::clamp(chartX - (to.X + to.W * 0.5f), -halfW, halfW);
    response.EntryY = std::clamp(chartY - (to.Y + to.H * 0.5f), -halfH, halfH);
    _world.MoveTo(connection, toMapId, response.EntryX, response.EntryY);
    _output.Send(connection, PacketType::EdgeTransitionResponse, response);
}

void LocalServerTravel::GatePreAuth(ServerConnection& connection, std::int32_t toMapId) {
    using Reason = Packets::GatePreAuthReasonCode;
    Packets::GatePreAuthResponse response;
    response.ToMapId = toMapId;
    const std::int32_t here = connection.Account->MapId;
    const std::int32_t other = here == 1 ? 12 : 1;
    // The first check that fails gives the reason, so the client learns one cause at a time. The
    // level is reported before the combat tag, since waiting would not help a player of too low a
    // level.
    if (!Maps::ClusterConfig::IsSafeHaven(here) || toMapId != other) {
        response.ReasonCode = Reason::Unavailable;
    } else if (!Maps::MapAccess::IsReleased(toMapId)) {
        response.ReasonCode = Reason::ZoneClosed;
    } else if (!Maps::MapAccess::IsUnlocked(toMapId, connection.Account->Level)) {
        response.ReasonCode = Reason::LevelTooLow;
        response.RequiredLevel = Maps::MapAccess::RequiredLevel(toMapId);
    } else if (const std::int64_t left = CombatLeftMs(connection); left > 0) {
        response.ReasonCode = Reason::InCombat;
        response.CombatLeftMs = static_cast<std::int32_t>(left);
    }
    // Relies on the response starting with Reason::None; a new refusal only has to set another
    // code.
    response.Granted = response.ReasonCode == Reason::None;
    const std::int32_t playerId = connection.PlayerId();
    // Drops the player's earlier grant even when this request is refused, so a player holds one
    // grant at most. Expired grants of other players go too, which keeps the list short without a
    // timer.
    std::erase_if(_grants, [&](const GateGrant& g) { return g.PlayerId == playerId || g.ExpiresAtMs < _output.NowMs(); });
    if (response.Granted) _grants.push_back({playerId, toMapId, _output.NowMs() + GateGrantLifetimeMs});
    _output.Send(connection, PacketType::GatePreAuthResponse, response);
}

void LocalServerTravel::MapChange(ServerConnection& connection, std::int32_t toMapId) {
    const std::int32_t playerId = connection.PlayerId();
    const auto grant = std::find_if(_grants.begin(), _grants.end(), [&](const GateGrant& g) {
        // A grant is still good at the very millisecond it expires, in line with the clean-up in
        // GatePreAuth: one given at 100000 works up to and including 160000.
        return g.PlayerId == playerId && g.MapId == toMapId && g.ExpiresAtMs >= _output.NowMs();
    });
    // Returning here leaves the grant in the list, so nothing is spent or moved by an unanswered
    // request.
    if (!answerMapChanges) return;
    Packets::MapChangeResponse response;
    response.NewMapId = toMapId;
    if (grant == _grants.end()) {
        _output.Send(connection, PacketType::MapChangeResponse, response);
        return;
    }
    // One grant pays for one trip: a repeated request finds none and is refused. The iterator is
    // not valid after this.
    _grants.erase(grant);
    // The trip is free unless both callbacks are set.
    if (GatePriceOf && ChargeSilver) ChargeSilver(connection, GatePriceOf(playerId));
    response.Success = true;
    response.EntryX = GateArrivalX;
    response.EntryY = GateArrivalY;
    _world.MoveTo(connection, toMapId, response.EntryX, response.EntryY);
    _output.Send(connection, PacketType::MapChangeResponse, response);
}

}  // namespace QELT::Server
