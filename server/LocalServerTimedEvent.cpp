/*
 * Runs a boss event for small groups: players gather in lobby rooms, and a room's founder turns
 * the room into an instance that moves through timed phases. Requests come in through Handle,
 * while Tick moves the clock-driven part: Countdown to Fight, then Won or Wipe. A wipe goes back
 * to Countdown when all remaining members vote for it, otherwise the instance ends when its time
 * is up. Rooms and instances hold player ids and look connections up at each send, so a lost
 * session leaves no dangling pointer. EnterPhase is the one place that changes a phase, sets its
 * deadline and tells the members.
 */
#include "server/LocalServerTimedEvent.h"

#include <algorithm>
#include <cmath>

#include "maps/ClusterConfig.h"
#include "protocol/CombatPackets.h"
#include "protocol/PacketType.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerAccounts.h"
#include "state/TimedEventCatalog.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;
using Packets::TimedEventInstancePhase;
using Packets::TimedEventLavaKind;
using Packets::TimedEventLobbyAction;
using Packets::TimedEventLobbyResult;

namespace {

// Dividing the server clock by this gives a day number, so a new day starts at a multiple of
// 86,400,000 ms and not 24 hours after a claim.
constexpr std::int64_t DayMs = 86'400'000;
constexpr float BossOffset = 14.0f;  // north of the founder's ship

// The account test comes first, so a connection without an account counts as outside a haven
// instead of being dereferenced.
bool OnHaven(const ServerConnection& connection) {
    return connection.Account && Maps::ClusterConfig::IsSafeHaven(connection.Account->MapId);
}

}  // namespace

LocalServerTimedEvent::LocalServerTimedEvent(ServerOutput& output) : _output(output) {}

// Returns null for a player who is offline or whose connection is already closing, so callers must
// test the result.
ServerConnection* LocalServerTimedEvent::Player(std::int32_t playerId) const {
    for (const auto& c : _output.Connections())
        if (c->IsLoggedIn() && c->State != ServerConnection::Phase::Closing && c->PlayerId() == playerId)
            return c.get();
    return nullptr;
}

// Create and Join refuse a player who already has a room, so the first match is the only one. The
// pointer leads into _rooms and must not be used once that room is erased.
LocalServerTimedEvent::Room* LocalServerTimedEvent::RoomOf(std::int32_t playerId) {
    for (auto& room : _rooms)
        if (std::find(room.Members.begin(), room.Members.end(), playerId) != room.Members.end()) return &room;
    return nullptr;
}

LocalServerTimedEvent::Room* LocalServerTimedEvent::FindRoom(std::int32_t roomId) {
    for (auto& room : _rooms)
        if (room.Id == roomId) return &room;
    return nullptr;
}

// A player has at most one instance, because Lobby refuses Create, Join and Start to anyone in a
// running one.
LocalServerTimedEvent::Instance* LocalServerTimedEvent::InstanceOf(std::int32_t playerId) {
    for (auto& instance : _instances)
        for (const auto& m : instance.Members)
            if (m.PlayerId == playerId) return &instance;
    return nullptr;
}

void LocalServerTimedEvent::OnLoggedIn(ServerConnection& connection) {
    _output.Send(connection, PacketType::TimedEventStatus,
                 Packets::TimedEventStatus{true, std::string(Network::TimedEventCatalog::QuellVolcano)});
}

// True means only that the type belongs to this family. A request from a session that is not
// logged in is read and dropped, yet still counts as handled.
bool LocalServerTimedEvent::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::TimedEventLobbyRequest: {
        Packets::TimedEventLobbyRequest request;
        request.Deserialize(body);
        if (connection.IsLoggedIn()) Lobby(connection, request);
        return true;
    }
    case PacketType::TimedEventInstanceRequest: {
        Packets::TimedEventInstanceRequest request;
        request.Deserialize(body);
        if (connection.IsLoggedIn()) InstanceAction(connection, request.Action);
        return true;
    }
    default:
        return false;
    }
}

// --- the lobby -------------------------------------------------------------------

void LocalServerTimedEvent::Lobby(ServerConnection& connection, const Packets::TimedEventLobbyRequest& request) {
    const std::int32_t id = connection.PlayerId();
    TimedEventLobbyResult result = TimedEventLobbyResult::None;
    switch (static_cast<TimedEventLobbyAction>(request.Action)) {
    case TimedEventLobbyAction::Watch:
        // Watching answers with the current lobby at once and returns, since nothing changed that
        // other watchers need to hear.
        _watchers.insert(id);
        SendLobby(connection, TimedEventLobbyResult::None);
        return;
    case TimedEventLobbyAction::Unwatch:
        _watchers.erase(id);
        return;
    case TimedEventLobbyAction::Leave:
        // Leaving needs no haven, so a member who has sailed off can still give up the place in
        // the room.
        result = Leave(id);
        break;
    case TimedEventLobbyAction::Create:
    case TimedEventLobbyAction::Join:
    case TimedEventLobbyAction::Start:
        // The place is tested before the running instance, so a player who fails both is told
        // TooFar.
        if (!OnHaven(connection)) {
            result = TimedEventLobbyResult::TooFar;
        } else if (InstanceOf(id)) {
            result = TimedEventLobbyResult::Ineligible;
        } else if (request.Action == static_cast<std::uint8_t>(TimedEventLobbyAction::Create)) {
            result = Create(id);
        } else if (request.Action == static_cast<std::uint8_t>(TimedEventLobbyAction::Join)) {
            result = Join(id, request.RoomId);
        } else {
            // Only Start can get here, because the case labels above let in just the three
            // actions.
            result = Start(id);
        }
        break;
    default:
        result = static_cast<TimedEventLobbyResult>(255);
        break;
    }
    // The requester gets an answer for refusals too. Watchers are updated only after a change, and
    // the requester is left out there so the same state is not sent twice.
    SendLobby(connection, result);
    if (result == TimedEventLobbyResult::None) SendLobbyToWatchers(&connection);
}

TimedEventLobbyResult LocalServerTimedEvent::Create(std::int32_t playerId) {
    if (RoomOf(playerId)) return TimedEventLobbyResult::AlreadyInRoom;
    // The creator is the first member, and being first is what makes a founder. Room ids come from
    // a counter and are not taken back when a room closes.
    _rooms.push_back({_nextRoomId++, {playerId}});
    return TimedEventLobbyResult::None;
}

TimedEventLobbyResult LocalServerTimedEvent::Join(std::int32_t playerId, std::int32_t roomId) {
    if (RoomOf(playerId)) return TimedEventLobbyResult::AlreadyInRoom;
    Room* room = FindRoom(roomId);
    if (!room) return TimedEventLobbyResult::RoomGone;
    if (room->Members.size() >= MaxPlayers) return TimedEventLobbyResult::RoomFull;
    room->Members.push_back(playerId);
    return TimedEventLobbyResult::None;
}

TimedEventLobbyResult LocalServerTimedEvent::Leave(std::int32_t playerId) {
    if (!RoomOf(playerId)) return TimedEventLobbyResult::RoomGone;
    RemoveFromRoom(playerId);
    return TimedEventLobbyResult::None;
}

void LocalServerTimedEvent::RemoveFromRoom(std::int32_t playerId) {
    Room* room = RoomOf(playerId);
    if (!room) return;
    // Members keep their joining order: when 7 leaves a room of 7, 9, 4, player 9 becomes the
    // founder.
    std::erase(room->Members, playerId);  // the next member founds it now
    if (!room->Members.empty()) return;
    // The id is copied because room points into the container being erased from; the predicate
    // must not read through it while elements move.
    const std::int32_t roomId = room->Id;
    std::erase_if(_rooms, [roomId](const Room& r) { return r.Id == roomId; });
}

TimedEventLobbyResult LocalServerTimedEvent::Start(std::int32_t playerId) {
    Room* room = RoomOf(playerId);
    // Only the first member may start. A player without a room gets the same answer as a member
    // who is not the founder.
    if (!room || room->Members.front() != playerId) return TimedEventLobbyResult::NotFounder;
    if (room->Members.size() < MinPlayers || room->Members.size() > MaxPlayers) return TimedEventLobbyResult::WrongSize;
    ServerConnection* founder = Player(playerId);
    Instance instance;
    // Boss ids count down from BossIdBase, one per start, so instances running side by side have
    // different bosses.
    instance.BossId = BossIdBase - _nextBoss++;
    instance.MapId = founder && founder->Account ? founder->Account->MapId : 1;
    // PositionAt writes the ship's position at this moment into the boss coordinates, and the
    // offset is then added to Y: a founder at (10, 20) puts the boss at (10, 34). The boss stays
    // there for the whole instance.
    if (founder) founder->Ship.PositionAt(_output.NowMs(), instance.BossX, instance.BossY);
    instance.BossY += BossOffset;
    for (std::int32_t id : room->Members) {
        ServerConnection* c = Player(id);
        Member m;
        m.PlayerId = id;
        m.Nickname = c && c->Account ? c->Account->Nickname : std::string();
        instance.Members.push_back(std::move(m));
    }
    // The room goes away before the instance is stored, so its members are never in both. The id
    // is copied first because room dies with the erase.
    const std::int32_t roomId = room->Id;
    std::erase_if(_rooms, [&](const Room& r) { return r.Id == roomId; });
    _instances.push_back(std::move(instance));
    // The reference is taken after the move into _instances, as the local object is empty of its
    // members by then. Clients get the boss entity before EnterPhase sends a hit and a state that
    // refer to its id.
    Instance& live = _instances.back();
    for (const Member& m : live.Members)
        if (ServerConnection* c = Player(m.PlayerId)) SendBossEntry(live, *c);
    EnterPhase(live, TimedEventInstancePhase::Countdown);
    return TimedEventLobbyResult::None;
}

void LocalServerTimedEvent::SendLobby(ServerConnection& connection, TimedEventLobbyResult result) {
    const std::int32_t id = connection.PlayerId();
    Packets::TimedEventLobbyState state;
    state.Open = true;
    state.MechanicKey = std::string(Network::TimedEventCatalog::QuellVolcano);
    state.MinPlayers = MinPlayers;
    state.MaxPlayers = MaxPlayers;
    state.Result = static_cast<std::uint8_t>(result);
    state.DailyClaims = DailyClaims;
    const auto claimed = _claimedDay.find(id);
    // Holds 1 only if the stored claim day equals today's number. A claim from an earlier day
    // stays in the map but no longer counts.
    state.ClaimedToday = claimed != _claimedDay.end() && claimed->second == _output.NowMs() / DayMs ? 1 : 0;
    for (const Room& room : _rooms) {
        Packets::TimedEventLobbyRoom entry;
        entry.RoomId = room.Id;
        for (std::int32_t member : room.Members) {
            const ServerConnection* c = Player(member);
            entry.Members.push_back({member, c && c->Account ? c->Account->Nickname : std::string()});
            // Set only when the receiver is found among the members, which is why the state is
            // built anew for each receiver.
            if (member == id) state.MyRoomId = room.Id;
        }
        state.Rooms.push_back(std::move(entry));
    }
    _output.Send(connection, PacketType::TimedEventLobbyState, state);
}

void LocalServerTimedEvent::SendLobbyToWatchers(const ServerConnection* except) {
    // A watcher without a usable connection is skipped here but stays in the set; Unwatch or the
    // end of the session removes it.
    for (std::int32_t id : _watchers)
        if (ServerConnection* c = Player(id); c && c != except) SendLobby(*c, TimedEventLobbyResult::None);
}

// --- the instance ----------------------------------------------------------------

void LocalServerTimedEvent::SendInstance(Instance& instance) {
    // One state per member, because Rewarded differs between receivers while the member list is
    // the same for all.
    for (const Member& target : instance.Members) {
        ServerConnection* c = Player(target.PlayerId);
        if (!c) continue;
        Packets::TimedEventInstanceState state;
        state.Phase = static_cast<std::uint8_t>(instance.Phase);
        state.MechanicKey = std::string(Network::TimedEventCatalog::QuellVolcano);
        state.PhaseEndsAtMs = instance.PhaseEndsAtMs;
        state.BossId = instance.BossId;
        state.Rewarded = instance.Rewarded[target.PlayerId];
        for (const Member& m : instance.Members)
            state.Members.push_back({m.PlayerId, m.Nickname, m.Alive, m.VotedRetry});
        _output.Send(*c, PacketType::TimedEventInstanceState, state);
    }
}

void LocalServerTimedEvent::SendLeft(std::int32_t playerId) {
    ServerConnection* c = Player(playerId);
    if (!c) return;
    // A default-built state tells the client that it is no longer in an instance. It is found by
    // player id, so it also works after the member has been removed.
    _output.Send(*c, PacketType::TimedEventInstanceState, Packets::TimedEventInstanceState{});
}

void LocalServerTimedEvent::SendBossEntry(Instance& instance, ServerConnection& connection) {
    Packets::EntityEnterAOI entry;
    entry.EntityId = instance.BossId;
    entry.Position = {instance.BossX, instance.BossY};
    entry.Destination = entry.Position;
    entry.DesignId = BossDesignId;
    entry.Timestamp = static_cast<std::uint64_t>(_output.NowMs());
    // Start sends this before Countdown has filled BossHp, so a value of 0 or less is shown as
    // full health.
    entry.CurrentHp = instance.BossHp > 0 ? instance.BossHp : _settings.BossMaxHp;
    entry.MaxHp = _settings.BossMaxHp;
    entry.DisplayName = std::string(Network::TimedEventCatalog::DisplayName(Network::TimedEventCatalog::QuellVolcano));
    entry.Attackable = false;
    entry.IbSide = 255;
    _output.Send(connection, PacketType::EntityEnterAOI, entry);
}

void LocalServerTimedEvent::SendBossHit(Instance& instance) {
    Packets::HitEvent hit;
    hit.TargetId = instance.BossId;
    // The last blow can take the health below zero, and clients then get 0: 30 left minus 50 is
    // stored as -20 and sent as 0.
    hit.TargetCurrentHP = std::max(instance.BossHp, 0);
    hit.TargetMaxHP = _settings.BossMaxHp;
    for (const Member& m : instance.Members)
        if (ServerConnection* c = Player(m.PlayerId)) _output.Send(*c, PacketType::HitEvent, hit);
}

void LocalServerTimedEvent::SendLava(Instance& instance, TimedEventLavaKind kind, float x, float y) {
    Packets::TimedEventLava lava;
    lava.Kind = static_cast<std::uint8_t>(kind);
    lava.BossId = instance.BossId;
    lava.X = x;
    // The packet's Z carries the server's Y coordinate.
    lava.Z = y;
    lava.Radius = _settings.PoolRadius;
    lava.FlightMs = _settings.LavaFlightMs;
    for (const Member& m : instance.Members)
        if (ServerConnection* c = Player(m.PlayerId)) _output.Send(*c, PacketType::TimedEventLava, lava);
}

void LocalServerTimedEvent::ClearPools(Instance& instance) {
    instance.Pools.clear();
    // PoolsShown is set once a pool has landed, so a fight that ends with shots only in flight
    // drops them without sending Clear.
    if (!instance.PoolsShown) return;
    instance.PoolsShown = false;
    SendLava(instance, TimedEventLavaKind::Clear, 0.0f, 0.0f);
}

void LocalServerTimedEvent::EnterPhase(Instance& instance, TimedEventInstancePhase phase) {
    const std::int64_t now = _output.NowMs();
    // Must run before Phase is overwritten, since the old phase tells whether a fight is being
    // left and its pools must go.
    if (instance.Phase == TimedEventInstancePhase::Fight) ClearPools(instance);
    instance.Phase = phase;
    switch (phase) {
    case TimedEventInstancePhase::Countdown:
        instance.PhaseEndsAtMs = now + _settings.CountdownMs;
        instance.BossHp = _settings.BossMaxHp;
        // A retry starts afresh: sunk members are alive again and the votes are withdrawn, or the
        // next wipe would restart at once.
        for (Member& m : instance.Members) m = {m.PlayerId, m.Nickname, true, false};
        // No damage is done here; the hit event brings the clients' health bar back to full after
        // a wipe.
        SendBossHit(instance);
        break;
    case TimedEventInstancePhase::Fight:
        instance.PhaseEndsAtMs = now + _settings.FightMs;
        instance.NextDamageMs = now + 1000;
        // 0 switches lava off, and TickFight tests for it before comparing times.
        instance.NextLavaMs = _settings.LavaEveryMs > 0 ? now + _settings.LavaEveryMs : 0;
        break;
    case TimedEventInstancePhase::Wipe:
        instance.PhaseEndsAtMs = now + _settings.WipeMs;
        break;
    case TimedEventInstancePhase::Won:
        instance.PhaseEndsAtMs = now + _settings.WonMs;
        // The first win of the day is rewarded.
        for (const Member& m : instance.Members) {
            const auto claimed = _claimedDay.find(m.PlayerId);
            // Compares day numbers: after a win on day 100, a second win that day gives false, and
            // one on day 101 is rewarded again. The claim is kept by player id and outlives the
            // instance and the session.
            const bool rewarded = claimed == _claimedDay.end() || claimed->second != now / DayMs;
            instance.Rewarded[m.PlayerId] = rewarded;
            if (rewarded) _claimedDay[m.PlayerId] = now / DayMs;
        }
        break;
    default:
        break;
    }
    SendInstance(instance);
}

// Empties the instance but does not erase it, because Tick calls this while looping over
// _instances and removes the empty ones afterwards.
void LocalServerTimedEvent::End(Instance& instance) {
    if (instance.Phase == TimedEventInstancePhase::Fight) ClearPools(instance);
    for (const Member& m : instance.Members) {
        if (ServerConnection* c = Player(m.PlayerId))
            _output.Send(*c, PacketType::EntityLeaveAOI, Packets::EntityLeaveAOI{instance.BossId});
        SendLeft(m.PlayerId);
    }
    instance.Members.clear();
}

void LocalServerTimedEvent::InstanceAction(ServerConnection& connection, std::uint8_t action) {
    const std::int32_t id = connection.PlayerId();
    Instance* instance = InstanceOf(id);
    if (!instance) return;
    if (action == static_cast<std::uint8_t>(Packets::TimedEventInstanceAction::Leave)) {
        _output.Send(connection, PacketType::EntityLeaveAOI, Packets::EntityLeaveAOI{instance->BossId});
        // Allowed in any phase. The boss is taken off the leaver's client first, as the later
        // updates go only to the remaining members.
        std::erase_if(instance->Members, [&](const Member& m) { return m.PlayerId == id; });
        SendLeft(id);
    } else if (action == static_cast<std::uint8_t>(Packets::TimedEventInstanceAction::Retry) &&
               instance->Phase == TimedEventInstancePhase::Wipe) {
        for (Member& m : instance->Members)
            if (m.PlayerId == id) m.VotedRetry = true;
    } else {
        // A retry outside Wipe and any unknown action are ignored without an answer.
        return;
    }
    // Must come before the vote count, because all_of is true for an empty list. The return is
    // needed since instance points to an erased element.
    if (instance->Members.empty()) {
        std::erase_if(_instances, [](const Instance& i) { return i.Members.empty(); });
        return;
    }
    // Counted after a departure as well: if two of three have voted and the third leaves, the
    // remaining two restart the fight.
    const bool allVoted =
        std::all_of(instance->Members.begin(), instance->Members.end(), [](const Member& m) { return m.VotedRetry; });
    if (instance->Phase == TimedEventInstancePhase::Wipe && allVoted) {
        EnterPhase(*instance, TimedEventInstancePhase::Countdown);
    } else {
        SendInstance(*instance);
    }
}

void LocalServerTimedEvent::OnSessionEnded(ServerConnection& connection) {
    const std::int32_t id = connection.PlayerId();
    _watchers.erase(id);
    // Tested first so that watchers hear of the lobby only when a room really changed. The ending
    // session itself gets no update.
    if (RoomOf(id)) {
        RemoveFromRoom(id);
        SendLobbyToWatchers(&connection);
    }
    if (Instance* instance = InstanceOf(id)) {
        std::erase_if(instance->Members, [&](const Member& m) { return m.PlayerId == id; });
        if (instance->Members.empty()) {
            std::erase_if(_instances, [](const Instance& i) { return i.Members.empty(); });
        } else {
            SendInstance(*instance);
        }
    }
}

void LocalServerTimedEvent::TickFight(Instance& instance, std::int64_t now) {
    if (now >= instance.NextDamageMs) {
        // Counted from now and not from the missed time, so a late tick costs the boss one round
        // of damage, not several.
        instance.NextDamageMs = now + 1000;
        const auto alive =
            std::count_if(instance.Members.begin(), instance.Members.end(), [](const Member& m) { return m.Alive; });
        // Only members still afloat do damage: with three alive at 10 each, the boss loses 30 per
        // round, and 20 once one has sunk.
        instance.BossHp -= static_cast<std::int32_t>(alive) * _settings.DamagePerMemberSecond;
        SendBossHit(instance);
        if (instance.BossHp <= 0) {
            EnterPhase(instance, TimedEventInstancePhase::Won);
            // The win is settled before lava and the time limit, so it wins over a sinking or a
            // timeout in the same tick. EnterPhase has cleared the pools, so nothing below may
            // run.
            return;
        }
    }
    if (instance.NextLavaMs > 0 && now >= instance.NextLavaMs) {
        instance.NextLavaMs = _settings.LavaEveryMs > 0 ? now + _settings.LavaEveryMs : 0;
        // The members afloat in turn.
        for (std::size_t tries = 0; tries < instance.Members.size(); ++tries) {
            // NextTarget keeps counting across shots, and the modulo keeps it in range when
            // members leave: 4 with three members picks index 1. Sunk or disconnected members are
            // passed over, and the tries limit ends the search when nobody can be hit.
            const Member& target = instance.Members[instance.NextTarget++ % instance.Members.size()];
            ServerConnection* c = target.Alive ? Player(target.PlayerId) : nullptr;
            if (!c) continue;
            float x = 0.0f, y = 0.0f;
            c->Ship.PositionAt(now, x, y);
            SendLava(instance, TimedEventLavaKind::Shot, x, y);
            // The shot is aimed at where the ship is now, so one that moves on during the flight
            // can be outside the pool when it lands.
            instance.Pools.push_back({x, y, now + _settings.LavaFlightMs});
            break;
        }
    }
    bool sunk = false;
    for (PendingPool& pool : instance.Pools) {
        // Still in flight: it neither shows as a pool nor harms anyone yet.
        if (now < pool.LandsAtMs) continue;
        if (!pool.Landed) {
            pool.Landed = true;
            SendLava(instance, TimedEventLavaKind::Pool, pool.X, pool.Y);
            instance.PoolsShown = true;
        }
        // A ship that stays in the lava for a while sinks.
        if (now - pool.LandsAtMs < _settings.SinkMs) continue;
        // The delay runs from the landing, not from a ship's arrival. With a landing at 5000 and
        // SinkMs at 2000, ships in the radius are sunk on every tick from 7000 on, until the fight
        // ends and the pools are cleared.
        for (Member& m : instance.Members) {
            ServerConnection* c = m.Alive ? Player(m.PlayerId) : nullptr;
            if (!c) continue;
            float x = 0.0f, y = 0.0f;
            c->Ship.PositionAt(now, x, y);
            // The edge counts as inside: with a radius of 5, a ship 3 and 4 units off is exactly 5
            // away and sinks.
            if (std::hypot(x - pool.X, y - pool.Y) <= _settings.PoolRadius) {
                m.Alive = false;
                sunk = true;
            }
        }
    }
    const bool anyAlive =
        std::any_of(instance.Members.begin(), instance.Members.end(), [](const Member& m) { return m.Alive; });
    // Running out of time is a wipe even with ships afloat. EnterPhase sends the state itself, so
    // the separate send below is only for a sinking that leaves the fight going.
    if (!anyAlive || now >= instance.PhaseEndsAtMs) {
        EnterPhase(instance, TimedEventInstancePhase::Wipe);
    } else if (sunk) {
        SendInstance(instance);
    }
}

void LocalServerTimedEvent::Tick() {
    const std::int64_t now = _output.NowMs();
    for (Instance& instance : _instances) {
        switch (instance.Phase) {
        case TimedEventInstancePhase::Countdown:
            // Deadlines are checked only here, so a phase lasts until the first tick at or after
            // its end, and the fight's own work starts on the tick after this one.
            if (now >= instance.PhaseEndsAtMs) EnterPhase(instance, TimedEventInstancePhase::Fight);
            break;
        case TimedEventInstancePhase::Fight:
            TickFight(instance, now);
            break;
        case TimedEventInstancePhase::Wipe:
        case TimedEventInstancePhase::Won:
            if (now >= instance.PhaseEndsAtMs) End(instance);
            break;
        default:
            break;
        }
    }
    // Ended instances are removed only now, since erasing inside the loop would break the
    // iteration.
    std::erase_if(_instances, [](const Instance& i) { return i.Members.empty(); });
}

}  // namespace QELT::Server
