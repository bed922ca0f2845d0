#pragma once
// A local game server for development and tests. It speaks the client's
// protocol over the same transport and secure-channel library as the client:
// connect-data checks, the signed handshake, sealed envelopes, login with
// e-mail and password or device token, registration, password reset, the login
// queue, terms acceptance, ship data, ready, logout with countdown and cancel,
// a few computer-controlled ships, trajectory segments answering move commands,
// account settings, profiles, search, leaderboards, the journal, rank and
// bandera details with the bandera holder's port PvP skill, island-battle
// season rankings,
// skill-tree commits and workshop upgrades from its own small state, an island
// battle to sign up for, enter and finish, a timed event to form rooms for and
// fight, a wallet with buy-now purchases, an auction and bank deposits, guild
// islands with their treasuries, the faction island of map 16, map-edge and gate travel, and sealed kicks.
// Accounts live in memory, seeded from the configuration.
//
// It is a tool, not a game server: no combat, one process, and no persistence
// beyond the device tokens it may be asked to keep (LocalServerAccounts).
//
// Threading: all state belongs to the thread that steps the server. Either
// step it by hand (Poll() and Tick(now) from one thread, typically a test), or
// call RunOnThread() and talk to it only through Post() and the thread-safe
// queries marked below until Stop().
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/LogThrottle.h"
#include "engine/transport/Transport.h"
#include "server/LocalServerConfig.h"

namespace QELT::Network::Crypto {
class SecureChannelResponder;
}

namespace QELT::Server {

class LocalServerAccounts;
class LocalServerChat;
class LocalServerGuildBattles;
class LocalServerGuilds;
class LocalServerIslandBattle;
class LocalServerSessions;
class LocalServerStandings;
class LocalServerRankings;
class LocalServerWorld;
class LocalServerAbilities;
class LocalServerCombat;
class LocalServerBonuses;
class LocalServerEconomy;
class LocalServerLoot;
class LocalServerLooks;
class LocalServerMissions;
class LocalServerTreasury;
class LocalServerTravel;
class LocalServerTimedEvent;
class LocalServerEvents;
class LocalServerFactionVote;
class LocalServerFactionIsland;
struct ServerConnection;
class ServerOutput;

// First byte of a sealed kick record: why the player was removed.
enum class KickReason : std::uint8_t {
    LoggedInElsewhere = 8,
    AccountBlocked = 13,
    KickedByAdmin = 14,
    BannedFriendlyKills = 15,
};

using ServerTransportFactory = std::function<std::unique_ptr<engine::transport::IServerManager>(
    std::shared_ptr<engine::transport::IEventListener>, engine::transport::TransportSettings)>;

struct LocalServerOptions {
    // Creates the transport; empty = ENet on real UDP sockets.
    ServerTransportFactory Transport;
    // The development signing seed (32 bytes); empty = read it from the
    // configuration's DevKeyFile at Start.
    std::vector<std::uint8_t> SigningSeed;
    // Receives every password-reset code issued (the server's stand-in for
    // sending an e-mail). Codes never go to the log.
    std::function<void(const std::string& email, const std::string& code)> ResetCodeSink;
};

class LocalServer {
public:
    explicit LocalServer(LocalServerConfig config, LocalServerOptions options = {});
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Loads the signing key and binds the configured loopback address on the
    // port (0 = any free port; read it back with Port()). False on failure, with
    // the reason in the log.
    bool Start(std::uint16_t port);
    // Closes every connection; stops the thread if RunOnThread started one.
    void Stop();
    bool IsRunning() const;                              // thread-safe
    std::uint16_t Port() const { return _port.load(); }  // thread-safe

    // Runs posted tasks and delivers the transport's pending events.
    void Poll();
    // Advances the server clock (Unix milliseconds) and runs its timers: the
    // login queue, logout countdowns and the computer-controlled ships.
    void Tick(std::int64_t nowMs);
    std::int64_t NowMs() const { return _now; }

    // Blocks, polling and ticking on the system clock, until Stop() (from a
    // posted task or another thread) or RequestStop().
    void Run();
    void RunOnThread();
    void RequestStop();  // thread-safe: Run() returns after its current step
    // Queues work for the server's thread; runs in the next Poll(). Thread-safe.
    void Post(std::function<void(LocalServer&)> task);

    // Removes a logged-in player with a sealed kick record. False when the
    // player is not online.
    bool Kick(std::int32_t playerId, KickReason reason);
    // Blocks an account (and kicks it with AccountBlocked when online).
    bool BlockAccount(const std::string& email);

    // Awards island-battle points to a player in the fighting battle (there is
    // no combat here to earn them); false when the player is not fighting.
    bool AwardIslandBattlePoints(std::int32_t playerId, std::int64_t killPoints, std::int64_t bastionPoints);
    // Puts the player's last fight agoMs in the past (nothing here shoots back
    // at players yet); false when the player is not online.
    bool SetLastFightAgo(std::int32_t playerId, std::int64_t agoMs);

    // Test hooks, on the server's thread. While recording is on, the packet
    // type of every opened message is kept in the order of arrival (off at
    // the start, so a long run keeps nothing).
    void RecordReceivedTypes(bool on) { _recordTypes = on; }
    const std::vector<std::uint16_t>& ReceivedTypes() const { return _receivedTypes; }
    // Sends one message (its packet type, then the body's bytes as given) to
    // a player online; false when the player is not online.
    bool PushToPlayer(std::int32_t playerId, std::uint16_t type, std::span<const std::uint8_t> body);

    // Queries for tests, on the server's thread.
    std::size_t ConnectionCount() const;
    bool IsOnline(std::int32_t playerId) const;
    const LocalServerConfig& Config() const { return _config; }
    LocalServerAccounts& Accounts() { return *_accounts; }
    const LocalServerGuilds& Guilds() const { return *_guilds; }
    const LocalServerIslandBattle& IslandBattle() const { return *_islandBattle; }
    LocalServerGuildBattles& GuildBattles() { return *_guildBattles; }
    const LocalServerChat& Chat() const { return *_chat; }
    LocalServerChat& Chat() { return *_chat; }
    LocalServerEconomy& Economy() { return *_economy; }
    LocalServerLoot& Loot() { return *_loot; }
    LocalServerTreasury& Treasury() { return *_treasury; }
    LocalServerTravel& Travel() { return *_travel; }
    LocalServerAbilities& Abilities() { return *_abilities; }
    LocalServerStandings& Standings() { return *_standings; }
    LocalServerRankings& Rankings() { return *_rankings; }
    LocalServerCombat& Combat();
    LocalServerTimedEvent& TimedEvent() { return *_timedEvent; }
    LocalServerEvents& Events() { return *_events; }
    LocalServerFactionVote& FactionVote() { return *_factionVote; }
    LocalServerFactionIsland& FactionIsland() { return *_factionIsland; }

    static std::int64_t SystemNowMs();

    // Each state of a connection has a deadline shorter than the client's wait
    // for it, so that connections which stop half-way never hold the server:
    // the transport's connect request (2 s, against the client's 5 s connect),
    // the hello (8 s, against its 10 s wait for the channel; a hello can take
    // seconds through heavy loss), the login after the channel is up (12 s,
    // against its 15 s wait for the answer; a queued login waits in the queue)
    // and the ready after the login (20 s, against its 10 s scene and 15 s
    // ship-data waits).
    static constexpr int RequestDeadlineMs = 2000;
    static constexpr std::int64_t HelloDeadlineMs = 8000;
    static constexpr std::int64_t LoginDeadlineMs = 12000;
    static constexpr std::int64_t ReadyDeadlineMs = 20000;
    // Connections at once from one source address, and in all. At either
    // limit a new connection takes the place of the oldest one that has not
    // logged in (one still waiting for its hello first) and has had its
    // ConnectionGraceMs to do so; when there is none it is refused. So
    // connections that reopen as soon as they are closed only displace each
    // other, and a client that logs in within its grace always gets in.
    // The transport holds a few more per address for connections still in its
    // own handshake, and its 256 slots leave room beyond MaxConnections for
    // links that are closing.
    static constexpr int MaxConnectionsPerAddress = 8;
    static constexpr int MaxConnections = 192;
    static constexpr std::int64_t ConnectionGraceMs = 2000;

private:
    // The skills module and the hooks that join it and the port fee to the other modules.
    void WireAbilities();
    void WireRankings();
    void WireEvents();
    void WireFactionVote();
    class Listener;
    friend class Listener;

    void OnConnectionRequest(engine::transport::IConnectionRequest& request);
    void OnPeerConnected(engine::transport::IPeer& peer);
    void OnPeerDisconnected(engine::transport::IPeer& peer, engine::transport::DisconnectReason reason);
    void OnPacket(engine::transport::IPeer& peer, std::span<const std::uint8_t> payload);
    void OnUnconnected(const engine::transport::Endpoint& from, std::span<const std::uint8_t> payload);

    void HandleHello(ServerConnection& connection, std::span<const std::uint8_t> datagram);
    void HandleSecure(ServerConnection& connection, std::span<const std::uint8_t> datagram);
    void RejectProtocol(ServerConnection& connection, std::uint8_t reason);
    void LogDropped(const ServerConnection& connection, std::string_view why);
    bool MakeRoomFor(const engine::transport::Endpoint& from);
    ServerConnection* Find(engine::transport::IPeer& peer);
    ServerConnection* FindPlayer(std::int32_t playerId) const;
    void RunPostedTasks();

    LocalServerConfig _config;
    LocalServerOptions _options;
    std::unique_ptr<Network::Crypto::SecureChannelResponder> _responder;

    std::shared_ptr<Listener> _listener;
    std::unique_ptr<engine::transport::IServerManager> _transport;
    std::vector<std::unique_ptr<ServerConnection>> _connections;
    std::unique_ptr<LocalServerAccounts> _accounts;
    std::unique_ptr<ServerOutput> _output;
    std::unique_ptr<LocalServerWorld> _world;
    std::unique_ptr<LocalServerCombat> _combat;
    std::unique_ptr<LocalServerAbilities> _abilities;
    std::unique_ptr<LocalServerSessions> _sessions;
    std::unique_ptr<LocalServerGuilds> _guilds;
    std::unique_ptr<LocalServerIslandBattle> _islandBattle;
    std::unique_ptr<LocalServerGuildBattles> _guildBattles;
    std::unique_ptr<LocalServerStandings> _standings;
    std::unique_ptr<LocalServerRankings> _rankings;
    std::unique_ptr<LocalServerChat> _chat;
    std::unique_ptr<LocalServerBonuses> _bonuses;
    std::unique_ptr<LocalServerEconomy> _economy;
    std::unique_ptr<LocalServerLoot> _loot;
    std::unique_ptr<LocalServerLooks> _looks;
    std::unique_ptr<LocalServerMissions> _missions;
    std::unique_ptr<LocalServerTreasury> _treasury;
    std::unique_ptr<LocalServerTravel> _travel;
    std::unique_ptr<LocalServerTimedEvent> _timedEvent;
    std::unique_ptr<LocalServerEvents> _events;
    std::unique_ptr<LocalServerFactionVote> _factionVote;
    std::unique_ptr<LocalServerFactionIsland> _factionIsland;
    std::vector<std::uint8_t> _plaintext;
    int _nextConnectionId = 1;
    engine::LogThrottle _dropped;
    engine::LogThrottle _displaced;
    engine::LogThrottle _refused;
    engine::LogThrottle _unhandled;
    std::int64_t _now = 0;
    bool _recordTypes = false;
    std::vector<std::uint16_t> _receivedTypes;

    std::atomic<std::uint16_t> _port{0};
    std::atomic<bool> _running{false};
    std::atomic<bool> _stopRequested{false};
    std::thread _thread;
    std::mutex _postedMutex;
    std::vector<std::function<void(LocalServer&)>> _posted;
};

}  // namespace QELT::Server
