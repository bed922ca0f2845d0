#pragma once
// The timed event of the local server: the volcano, open all the time. Status
// (28) with every login; the lobby (26 answered with 27) to the players who
// watch it, each seeing its own room, with the refusals: TooFar off a safe
// haven, AlreadyInRoom, RoomFull, RoomGone, NotFounder, WrongSize (the
// founder's room outside 2 to 4 players) and Ineligible for a player already
// in an instance. A started room becomes an instance (29 to its members):
// a countdown, then the fight against the volcano, a structure that appears
// near the founder and loses hit points to the group (HitEvent 31 without a
// shooter) for every second each member stays afloat, while it throws lava
// (39) at the members in turn: a shot, and a pool where it lands; a member
// who stays in a pool for a while has its ship sunk for this instance (no
// kill: the state's Alive only). All sunk: the wipe, where every member votes Retry
// (back to the countdown at full strength) or Leave (37); the volcano beaten:
// won, rewarded once a day per player, then back. The pools are cleared
// whenever the fight ends. A player whose session ends leaves its room and
// its instance.
//
// The times are settings so that tests can run the flow in a moment.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "protocol/EventPackets.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {

class LocalServerTimedEvent {
public:
    static constexpr std::uint8_t MinPlayers = 2;
    static constexpr std::uint8_t MaxPlayers = 4;
    static constexpr std::uint8_t DailyClaims = 1;
    static constexpr std::int32_t BossDesignId = 100008;  // the volcano
    static constexpr std::int32_t BossIdBase = -3000;

    struct Settings {
        std::int64_t CountdownMs = 5000;
        std::int64_t FightMs = 180000;
        std::int64_t WipeMs = 30000;
        std::int64_t WonMs = 10000;
        std::int64_t LavaEveryMs = 3000;  // 0: no lava
        std::int32_t LavaFlightMs = 800;
        float PoolRadius = 4.0f;
        std::int64_t SinkMs = 1500;  // in a pool this long, a ship sinks
        std::int32_t BossMaxHp = 12000;
        std::int32_t DamagePerMemberSecond = 100;
    };

    explicit LocalServerTimedEvent(ServerOutput& output);

    Settings& Timing() { return _settings; }

    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // The event's status to a player who logged in.
    void OnLoggedIn(ServerConnection& connection);
    // The player leaves its room, its instance and the watchers.
    void OnSessionEnded(ServerConnection& connection);
    // Moves every instance through its phases.
    void Tick();

    // Queries for tests.
    std::size_t RoomCount() const { return _rooms.size(); }
    std::size_t InstanceCount() const { return _instances.size(); }
    bool IsWatching(std::int32_t playerId) const { return _watchers.contains(playerId); }

private:
    struct Room {
        std::int32_t Id = 0;
        std::vector<std::int32_t> Members;  // the first founded it
    };
    struct Member {
        std::int32_t PlayerId = 0;
        std::string Nickname;
        bool Alive = true;
        bool VotedRetry = false;
    };
    struct PendingPool {
        float X = 0.0f, Y = 0.0f;
        std::int64_t LandsAtMs = 0;
        bool Landed = false;
    };
    struct Instance {
        std::int32_t BossId = 0;
        std::int32_t MapId = 0;
        float BossX = 0.0f, BossY = 0.0f;
        std::int32_t BossHp = 0;
        Network::Packets::TimedEventInstancePhase Phase{};
        std::int64_t PhaseEndsAtMs = 0;
        std::int64_t NextDamageMs = 0;
        std::int64_t NextLavaMs = 0;
        std::size_t NextTarget = 0;
        std::vector<Member> Members;
        std::vector<PendingPool> Pools;
        bool PoolsShown = false;
        std::unordered_map<std::int32_t, bool> Rewarded;
    };

    void Lobby(ServerConnection& connection, const Network::Packets::TimedEventLobbyRequest& request);
    void InstanceAction(ServerConnection& connection, std::uint8_t action);
    Network::Packets::TimedEventLobbyResult Create(std::int32_t playerId);
    Network::Packets::TimedEventLobbyResult Join(std::int32_t playerId, std::int32_t roomId);
    Network::Packets::TimedEventLobbyResult Leave(std::int32_t playerId);
    Network::Packets::TimedEventLobbyResult Start(std::int32_t playerId);

    Room* RoomOf(std::int32_t playerId);
    Room* FindRoom(std::int32_t roomId);
    Instance* InstanceOf(std::int32_t playerId);
    ServerConnection* Player(std::int32_t playerId) const;
    void RemoveFromRoom(std::int32_t playerId);

    void SendLobby(ServerConnection& connection, Network::Packets::TimedEventLobbyResult result);
    void SendLobbyToWatchers(const ServerConnection* except);
    void SendInstance(Instance& instance);
    void SendLeft(std::int32_t playerId);
    void SendLava(Instance& instance, Network::Packets::TimedEventLavaKind kind, float x, float y);
    void SendBossEntry(Instance& instance, ServerConnection& connection);
    void SendBossHit(Instance& instance);
    void EnterPhase(Instance& instance, Network::Packets::TimedEventInstancePhase phase);
    void ClearPools(Instance& instance);
    // Ends the instance for everyone still in it.
    void End(Instance& instance);
    void TickFight(Instance& instance, std::int64_t now);

    ServerOutput& _output;
    Settings _settings;
    std::vector<Room> _rooms;
    std::vector<Instance> _instances;
    std::unordered_set<std::int32_t> _watchers;
    std::unordered_map<std::int32_t, std::int64_t> _claimedDay;  // player id -> the day of its last reward
    std::int32_t _nextRoomId = 1;
    std::int32_t _nextBoss = 0;
};

}  // namespace QELT::Server
