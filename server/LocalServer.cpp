/*
 * Runs a game server on a loopback address: it takes connections from the transport, completes the
 * secure handshake with each and passes the opened packets to the game parts. The constructor
 * builds those parts in dependency order and joins them with callbacks; Start then opens the
 * transport. From there a loop alternates Tick, which sets the shared clock _now and enforces the
 * deadlines, with Poll, which runs posted tasks and delivers transport events. A connection moves
 * from AwaitingHello to Secure and ends in Closing, where its packets are ignored until the
 * transport reports it gone. Other threads hand in work through Post, since the connection list
 * has no lock.
 */
#include "server/LocalServer.h"

#include <chrono>
#include <tuple>

#include "engine/Log.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/EnetTransport.h"
#include "net/crypto/SecretBytes.h"
#include "net/crypto/CryptoProtocol.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/SecureChannelResponder.h"
#include "net/crypto/SessionCrypto.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerChat.h"
#include "server/LocalServerGuilds.h"
#include "server/LocalServerHandshake.h"
#include "server/LocalServerFactionIsland.h"
#include "server/LocalServerFactionVote.h"
#include "server/LocalServerGuildBattles.h"
#include "server/LocalServerIslandBattle.h"
#include "server/LocalServerSessions.h"
#include "server/LocalServerRankings.h"
#include "server/LocalServerStandings.h"
#include "server/LocalServerAbilities.h"
#include "server/LocalServerCombat.h"
#include "server/LocalServerBonuses.h"
#include "server/LocalServerEconomy.h"
#include "server/LocalServerEvents.h"
#include "server/LocalServerLoot.h"
#include "server/LocalServerLooks.h"
#include "server/LocalServerMissions.h"
#include "server/LocalServerTravel.h"
#include "server/LocalServerTreasury.h"
#include "server/LocalServerTimedEvent.h"
#include "server/LocalServerWorld.h"
#include "state/RuneCatalog.h"

namespace QELT::Server {

namespace transport = engine::transport;
using Network::Crypto::CryptoProtocol;
using Network::Crypto::ProtocolRejectReason;
using Network::Crypto::SecureChannelResponder;

namespace {

// The count is raised before it is compared, so seven stray datagrams are tolerated and the eighth
// gets the connection rejected.
constexpr int MaxDroppedBeforeHello = 8;

std::string PeerText(const ServerConnection& connection) {
    return "peer " + std::to_string(connection.Id);
}

}  // namespace

// Forwards transport events to the server; the transport holds it by shared_ptr.
class LocalServer::Listener : public transport::IEventListener {
public:
    // Keeps a reference to the server, so the server has to outlive the transport's use of this
    // object; the server's destructor stops the transport first.
    explicit Listener(LocalServer& server) : _server(server) {}

    void OnConnectionRequest(transport::IConnectionRequest& request) override { _server.OnConnectionRequest(request); }
    void OnPeerConnected(transport::IPeer& peer) override { _server.OnPeerConnected(peer); }
    // The data the remote side sent with its disconnect is ignored; just the reason goes on, for
    // the log.
    void OnPeerDisconnected(transport::IPeer& peer, transport::DisconnectReason reason,
                            std::span<const std::uint8_t>) override {
        _server.OnPeerDisconnected(peer, reason);
    }
    // The delivery method is not passed on, so a packet is handled the same way however it was
    // sent.
    void OnPacketReceived(transport::IPeer& peer, std::span<const std::uint8_t> payload, std::uint8_t,
                          transport::DeliveryMethod) override {
        _server.OnPacket(peer, payload);
    }
    void OnUnconnectedMessage(const transport::Endpoint& from, std::span<const std::uint8_t> payload,
                              transport::UnconnectedMessageKind) override {
        _server.OnUnconnected(from, payload);
    }
    // Logged and nothing more: no connection changes state here. A lost peer is dealt with when
    // OnPeerDisconnected arrives.
    void OnNetworkError(const transport::Endpoint& endpoint, transport::SocketError error) override {
        engine::Log::Warning("[LocalServer] Network error at " + endpoint.ToString() + ": " +
                             transport::SocketErrorName(error));
    }

private:
    LocalServer& _server;
};

// The order of construction matters: a part that takes another by reference must come after it,
// because the pointers are dereferenced on the spot. Where two parts need each other, the later
// one is reached through a callback that looks it up when it is called.
LocalServer::LocalServer(LocalServerConfig config, LocalServerOptions options)
    : _config(std::move(config)),
      _options(std::move(options)),
      _accounts(std::make_unique<LocalServerAccounts>()),
      _output(std::make_unique<ServerOutput>(_connections, _now)) {
    // Set before the accounts are seeded, which take this time.
    _now = SystemNowMs();
    _accounts->Seed(_config.Accounts, _now);
    // Only keyed hashes of the development passwords stay.
    for (auto& seed : _config.Accounts) {
        // Wiped before clear(), because clear() just sets the length to zero: the characters would
        // stay in the buffer, and size() would no longer say how many to overwrite.
        Network::Crypto::SessionCrypto::Wipe(
            std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(seed.Password.data()), seed.Password.size()));
        seed.Password.clear();
        seed.Password.shrink_to_fit();
    }
    // Comes before combat, sessions, the island battle, loot and travel, which are handed a
    // reference to it.
    _world = std::make_unique<LocalServerWorld>(_config, *_output);
    _combat = std::make_unique<LocalServerCombat>(*_world, *_output);
    _combat->ReturnFire = _config.NpcReturnFire;
    _sessions = std::make_unique<LocalServerSessions>(_config, *_accounts, *_world, *_output, _options.ResetCodeSink);
    _guilds = std::make_unique<LocalServerGuilds>(*_accounts, *_output);
    for (const LocalGuildSeed& guild : _config.Guilds) _guilds->Seed(guild);
    _islandBattle = std::make_unique<LocalServerIslandBattle>(_config, *_world, *_output);
    _guildBattles = std::make_unique<LocalServerGuildBattles>(_config, *_accounts, *_guilds, *_output);
    // The guild battles are built after the island battle and take no part in its constructor, so
    // the state response gets their events through this callback.
    _islandBattle->AddEvents = [this](const ServerConnection& connection,
                                      Network::Packets::IslandBattleStateResponse& state) {
        _guildBattles->AddGuestEvents(connection, state);
    };
    // A player whose session ends in a battle is put back where it came from.
    _timedEvent = std::make_unique<LocalServerTimedEvent>(*_output);
    // Both battle parts are told while the connection object still exists: OnPeerDisconnected
    // erases it only after the sessions part has returned.
    _sessions->OnSessionEnding = [this](ServerConnection& connection) {
        _islandBattle->OnSessionEnded(connection);
        _timedEvent->OnSessionEnded(connection);
    };
    _economy = std::make_unique<LocalServerEconomy>(*_output);
    _economy->Configure(_config);
    // A cosmetic purchase reaches the client with the owned lists of the ship data.
    _economy->OnOwnershipChanged = [this](ServerConnection& connection) { _sessions->SendShipData(connection); };
    _loot = std::make_unique<LocalServerLoot>(_config.LootStructures, *_world, *_output);
    _treasury = std::make_unique<LocalServerTreasury>(_config, *_economy, *_output);
    _factionIsland = std::make_unique<LocalServerFactionIsland>(_config.FactionIsland, *_output);
    // Runs when the world reports a player's entry and lets the loot, the treasury and the faction
    // island each act on that connection.
    _world->OnEntered = [this](ServerConnection& connection) {
        _loot->Enter(connection);
        _treasury->Enter(connection);
        _factionIsland->Enter(connection);
    };
    // Needs the guild battles to exist, since it sets a callback on them, and the treasury to
    // exist by the time those callbacks run.
    WireFactionVote();
    _looks = std::make_unique<LocalServerLooks>(*_output);
    _standings = std::make_unique<LocalServerStandings>(*_accounts, *_output, *_economy);
    // Standings takes the economy in its constructor, so the economy can't take standings in its
    // own; this callback closes the circle.
    _economy->DiscountLevelOf = [this](std::int32_t playerId) { return _standings->DiscountLevelOf(playerId); };
    // Must follow the standings, which the rankings receive by reference and on which a callback
    // is set.
    WireRankings();
    _missions = std::make_unique<LocalServerMissions>(*_output);
    _bonuses = std::make_unique<LocalServerBonuses>(*_output);
    // The wallet and the progression stores are pushed with every login, and a
    // tutorial's welcome while the client loads.
    _sessions->OnLoggedIn = [this](ServerConnection& connection) {
        _economy->SendWallet(connection);
        _standings->SendProgress(connection);
        _rankings->OnLoggedIn(connection);
        _bonuses->SendProgression(connection);
        _missions->OnLoggedIn(connection);
        _timedEvent->OnLoggedIn(connection);
    };
    _chat = std::make_unique<LocalServerChat>(*_accounts, *_output);
    // Needs combat, economy and standings; its gate charge also uses the rankings.
    WireAbilities();
    // Entering the world: the mission state and the administrator's toggles.
    _sessions->OnEnteredWorld = [this](ServerConnection& connection) {
        // This callback names _events before it is built a few lines further down. That works
        // because the pointer is read when a player enters the world, which can't happen before
        // Start.
        _missions->OnEnteredWorld(connection);
        _abilities->OnEnteredWorld(connection);
        _events->OnEnteredWorld(connection);
    };
    WireEvents();
}

// Builds the events part and gives it what it needs from others: patrol sinkings from combat and
// the state of the island battle.
void LocalServer::WireEvents() {
    _events = std::make_unique<LocalServerEvents>(_config, *_output);
    _combat->OnPatrolSunk = [this](ServerConnection& player) { _events->OnShipSunk(player); };
    // The island battle shows in the calendar while it is fought.
    _events->IslandBattleEntry = [this]() -> std::optional<Network::Packets::GameEventEntry> {
        using P = LocalServerIslandBattle::Phase;
        const P phase = _islandBattle->CurrentPhase();
        // Outside these three phases there is no entry at all, so the calendar shows the battle
        // just from its freeze to its finale.
        if (phase != P::Freeze && phase != P::Fighting && phase != P::Finale) return std::nullopt;
        Network::Packets::GameEventEntry entry;
        entry.Type = 1;
        entry.StartMs = _now;
        entry.DurationMs = _config.IslandBattleDurationMs;
        entry.MapId = _config.IslandBattleMapId;
        entry.Live = true;
        return entry;
    };
}

// Builds the abilities and travel parts and hands combat the prices and the purse it has no access
// to itself.
void LocalServer::WireAbilities() {
    _abilities = std::make_unique<LocalServerAbilities>(*_output);
    _combat->InIslandBattle = [this](std::int32_t playerId) { return _islandBattle->IsInBattle(playerId); };
    // A tenth of the player's silver, less the discount of its level. The division drops the
    // remainder: 1,239 silver gives 123 before the discount, and fewer than 10 silver gives 0. It
    // is worked out anew at each call, so it follows the wallet.
    _combat->PortFeeOf = [this](std::int32_t playerId) {
        return State::RuneCatalog::ApplyDiscount(_economy->WalletOf(playerId).Silver / 10,
                                                 _standings->DiscountLevelOf(playerId));
    };
    _combat->ChargeSilver = [this](ServerConnection& connection, std::int64_t silver) {
        _economy->ChargeSilver(connection, silver);
    };
    // A gate trip costs what the nearest-port teleport does.
    _travel = std::make_unique<LocalServerTravel>(*_world, *_output);
    // Copies the function set above, so PortFeeOf has to be assigned first; copied earlier it
    // would be empty, and calling it would throw. A later change of PortFeeOf would not reach the
    // gates.
    _travel->GatePriceOf = _combat->PortFeeOf;
    // Unlike combat's charge, this one also writes the journal entry, as a gate fee. Fees from
    // combat reach the journal through OnFeeCharged in WireRankings.
    _travel->ChargeSilver = [this](ServerConnection& connection, std::int64_t silver) {
        _economy->ChargeSilver(connection, silver);
        _rankings->RecordFee(connection, silver, Network::Packets::JournalFee::Gate);
    };
}

// Builds the faction vote and ties the guilds to the treasury, which knows an owner by its guild
// tag while the callbacks carry guild ids.
void LocalServer::WireFactionVote() {
    _factionVote = std::make_unique<LocalServerFactionVote>(_config.FactionVote, *_accounts, *_guilds, *_output);
    _factionVote->IsChallenger = [this](std::int32_t guildId) { return _guildBattles->IsChallenger(guildId); };
    _factionVote->OnGuildFactionChanged = [this](std::int32_t guildId, std::uint8_t factionId) {
        // The id is turned into the tag here. A guild that is no longer found changes nothing.
        if (const LocalServerGuilds::Guild* guild = _guilds->Find(guildId))
            _treasury->SetOwnerFaction(guild->Tag, factionId);
    };
    // The winner of a battle between guilds holds the map's island.
    _guildBattles->OnIslandWon = [this](std::int32_t mapId, std::int32_t guildId) {
        // The faction is passed along with the tag, so the island gets its owner and the owner's
        // faction in one step.
        if (const LocalServerGuilds::Guild* guild = _guilds->Find(guildId))
            _treasury->GiveIsland(mapId, guild->Tag, guild->FactionId);
    };
}

// Builds the rankings and feeds them from combat, which reports sinkings and fees without knowing
// the rankings.
void LocalServer::WireRankings() {
    _rankings = std::make_unique<LocalServerRankings>(_config, *_accounts, *_guilds, *_islandBattle, *_standings,
                                                      *_output);
    _standings->GuildBoard = [this](Network::Packets::LeaderboardCategory category) {
        return _rankings->GuildBoard(category);
    };
    _combat->OnSunk = [this](ServerConnection& player, std::int32_t killerId) {
        // The killer's id need not belong to an NPC; then the lookup gives null and the sinking is
        // recorded with an empty name.
        const LocalServerWorld::Npc* npc = _world->FindNpc(killerId);
        _rankings->RecordSunk(player, npc ? npc->Name : std::string());
    };
    _combat->OnFeeCharged = [this](ServerConnection& player, std::int64_t silver, std::string_view fee) {
        _rankings->RecordFee(player, silver, fee);
    };
}

LocalServer::~LocalServer() {
    // Joins the loop thread and ends the transport while the members they use are still alive.
    // Destroying a std::thread that is still joinable would terminate the program.
    Stop();
}

// Opens the server on the given port and returns false, with the cause in the log, if it can't. A
// failed start leaves _transport empty, so Start may be called again. It does not run the loop:
// call Run, RunOnThread, or Tick and Poll by hand.
bool LocalServer::Start(std::uint16_t port) {
    // A held transport is the mark of a started server; Stop clears it.
    if (_transport) {
        engine::Log::Warning("[LocalServer] Already started");
        return false;
    }
    // Checked before the signing seed is loaded and before a socket is opened, so a refused
    // address leaves nothing to undo.
    if (!IsLoopbackAddress(_config.ListenAddress)) {
        engine::Log::Error("[LocalServer] Refusing to listen on " + _config.ListenAddress +
                           ": only loopback addresses are allowed");
        return false;
    }
    // A seed given in the options wins; the key file is read just when there is none. This is a
    // copy, which is consumed below.
    std::vector<std::uint8_t> seed = _options.SigningSeed;
    if (seed.empty()) {
        std::string error;
        auto loaded = LoadDevSigningSeed(_config.DevKeyFile, error);
        if (!loaded) {
            engine::Log::Error("[LocalServer] " + error);
            return false;
        }
        seed = std::move(*loaded);
    }
    // The fixed-size span below requires exactly 32 bytes; building it from any other length is
    // undefined behaviour.
    if (seed.size() != 32) {
        engine::Log::Error("[LocalServer] The signing seed must be 32 bytes");
        return false;
    }
    _responder = std::make_unique<SecureChannelResponder>(CryptoProtocol::DevKeyId,
                                                          std::span<const std::uint8_t, 32>(seed.data(), seed.size()));
    // The local copy is overwritten as soon as the responder has been built from it.
    Network::Crypto::SessionCrypto::Wipe(seed);

    transport::TransportSettings settings;
    settings.unconnectedMessagesEnabled = true;  // answers LAN discovery
    settings.broadcastAddress = "127.0.0.1";
    // The number of tries that fit in the request deadline. It is an integer division: the
    // remainder is dropped, and the delay must not be zero.
    settings.maxConnectAttempts = RequestDeadlineMs / settings.reconnectDelayMs;
    // Twice the limit MakeRoomFor applies. That method no longer counts connections that are
    // closing, but their peers may still be known to the transport, and a newcomer needs a slot
    // beside them.
    settings.maxPeersPerAddress = 2 * MaxConnectionsPerAddress;
    _listener = std::make_shared<Listener>(*this);
    // A factory in the options replaces ENet; it gets the same listener and settings.
    _transport =
        _options.Transport ? _options.Transport(_listener, settings) : transport::CreateEnetServer(_listener, settings);
    if (!_transport || !_transport->Start(_config.ListenAddress, port)) {
        engine::Log::Error("[LocalServer] Cannot listen on " + _config.ListenAddress + ":" + std::to_string(port));
        // Dropped again, or the next Start would take the server for already started.
        _transport.reset();
        return false;
    }
    // Read back from the transport instead of taken from the argument, as port 0 lets the system
    // choose a free one.
    _port = _transport->LocalPort();
    // Time may have passed since the constructor, and the world starts from this value.
    _now = SystemNowMs();
    _world->Start(_now);
    _running = true;
    // Clears the request a former Stop left behind; otherwise Run would return at once after a
    // restart.
    _stopRequested = false;
    engine::Log::Info("[LocalServer] Listening on " + _config.ListenAddress + ":" + std::to_string(_port.load()) +
                      " with " + std::to_string(_accounts->Count()) + " account(s)");
    return true;
}

// Ends the loop, then the transport, then the connections. It may be called again, or on a server
// that never started: each step then finds nothing to do.
void LocalServer::Stop() {
    RequestStop();
    // A thread can't join itself, so the join is left out when Stop is called from the loop
    // thread.
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
    if (_transport) {
        // Stopped before the connection list is emptied, so that an event raised while stopping
        // still finds its connection, and no connection outlives its use by a running transport.
        _transport->Stop();
        _transport.reset();
        engine::Log::Info("[LocalServer] Stopped");
    }
    _connections.clear();
    _running = false;
    _port = 0;
}

bool LocalServer::IsRunning() const {
    return _running.load();
}

// Sets the flag and returns without waiting; Run sees it at its next round. Use Stop to wait for
// the end.
void LocalServer::RequestStop() {
    _stopRequested = true;
}

// Hands a task to the thread that calls Poll, where it may use the server's state freely. Tasks
// run in the order they were posted, at the next Poll.
void LocalServer::Post(std::function<void(LocalServer&)> task) {
    std::lock_guard<std::mutex> lock(_postedMutex);
    _posted.push_back(std::move(task));
}

void LocalServer::RunPostedTasks() {
    std::vector<std::function<void(LocalServer&)>> tasks;
    {
        std::lock_guard<std::mutex> lock(_postedMutex);
        // Taken out under the lock but run after it is released. A task can therefore call Post
        // itself without a deadlock; what it posts waits for the next Poll.
        tasks.swap(_posted);
    }
    for (auto& task : tasks) task(*this);
}

void LocalServer::Poll() {
    RunPostedTasks();
    // Checked here because a task that has just run may have called Stop, which drops the
    // transport.
    if (_transport) _transport->Poll();
    // Comes after the events, so that guild presence reflects the logins and disconnects this poll
    // brought.
    _guilds->SyncPresence();
}

// Moves the server's time on. The deadlines and the packet handlers use _now, not the system
// clock, so a caller can pass times of its own choosing and test a deadline without waiting.
void LocalServer::Tick(std::int64_t nowMs) {
    _now = nowMs;
    // A connection that stops half-way does not hold its slot for long.
    for (auto& connection : _connections) {
        ServerConnection& c = *connection;
        if (c.State == ServerConnection::Phase::AwaitingHello) {
            // The limit itself counts as too late: a connection is rejected once its age equals
            // the deadline.
            if (_now - c.ConnectedAtMs < HelloDeadlineMs) continue;
            engine::Log::Warning("[LocalServer] " + PeerText(c) + " sent no ClientHello in time");
            RejectProtocol(c, static_cast<std::uint8_t>(ProtocolRejectReason::HandshakeFailed));
        } else if (c.State == ServerConnection::Phase::Secure && !c.IsLoggedIn() && !c.Queue && c.LoggedOutAtMs) {
            // Logged out, not slow to log in: the client closes it itself, or logs in again.
            if (_now - *c.LoggedOutAtMs < LoginDeadlineMs) continue;
            engine::Log::Info("[LocalServer] " + PeerText(c) + " closed: idle since its logout");
            // Marked before the disconnect, so that from here on its packets are ignored and
            // FindPlayer passes it over. The entry stays in the list until OnPeerDisconnected
            // removes it, which also keeps this loop's iteration valid.
            c.State = ServerConnection::Phase::Closing;
            c.Peer->Disconnect();
        } else if (c.State == ServerConnection::Phase::Secure && !c.IsLoggedIn() && !c.Queue) {
            // Counted from the end of the handshake. Connections that have logged out were caught
            // by the branch above: measured from here, a long session would be cut off right after
            // its logout.
            if (_now - c.SecureAtMs < LoginDeadlineMs) continue;
            engine::Log::Warning("[LocalServer] " + PeerText(c) + " did not log in in time");
            c.State = ServerConnection::Phase::Closing;
            c.Peer->Disconnect();
        } else if (c.State == ServerConnection::Phase::Secure && c.IsLoggedIn() && !c.InWorld) {
            // A new player plays the offline first battle before it gets ready: no deadline until it reports it.
            if (!c.Account->PrologueDone) continue;
            // Counted from the login, not from the connect, so time spent waiting in the login
            // queue is not held against the player.
            if (_now - c.LoggedInAtMs < ReadyDeadlineMs) continue;
            engine::Log::Warning("[LocalServer] " + PeerText(c) + " did not become ready in time");
            c.State = ServerConnection::Phase::Closing;
            c.Peer->Disconnect();
        }
    }
    // The parts run after the deadline pass, so they see timed-out connections already marked
    // Closing.
    _sessions->Tick();
    _world->Tick();
    _guilds->SyncPresence();
    _combat->Tick();
    _abilities->Tick();
    _guildBattles->Tick();
    _islandBattle->Tick();
    _loot->Tick();
    _timedEvent->Tick();
    _events->Tick();
    _rankings->Tick();
}

// Loops until a stop is requested or the transport is gone; before Start it returns at once. Tick
// comes before Poll so that packets are handled with a fresh _now.
void LocalServer::Run() {
    while (!_stopRequested.load() && _transport) {
        Tick(SystemNowMs());
        Poll();
        // Gives the processor away between rounds; without it the loop would keep one core busy.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void LocalServer::RunOnThread() {
    // A thread that has finished but was not joined still counts as joinable, so after a stop
    // request Stop must be called before the loop can be started on a thread again.
    if (_thread.joinable()) return;
    _thread = std::thread([this] { Run(); });
}

LocalServerCombat& LocalServer::Combat() {
    return *_combat;
}

std::int64_t LocalServer::SystemNowMs() {
    using namespace std::chrono;
    // Milliseconds of the wall clock, not of a steady one, so the values are also usable as dates.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// --- connections ---------------------------------------------------------------

bool LocalServer::MakeRoomFor(const transport::Endpoint& from) {
    // A closing connection already gives up its place, so it neither counts against the limits nor
    // can be chosen again.
    const auto live = [](const ServerConnection& c) {
        return c.Peer != nullptr && c.State != ServerConnection::Phase::Closing;
    };
    int fromAddress = 0;
    int total = 0;
    for (const auto& connection : _connections) {
        if (!live(*connection)) continue;
        ++total;
        // Adds 1 for a match and 0 otherwise. Just the address is compared, as clients on one
        // machine differ by port.
        fromAddress += connection->Peer->Address() == from.address;
    }
    const bool addressFull = fromAddress >= MaxConnectionsPerAddress;
    if (!addressFull && total < MaxConnections) return true;
    // The one to make way: past its grace and not logged in (nor waiting in the
    // login queue), from the same address when that is what is full; one
    // before its hello first, then the oldest.
    ServerConnection* victim = nullptr;
    // The smallest tuple makes way. false sorts before true, so a connection still before its
    // hello goes first: one that connected at 5,000 ranks (false, 5000) and goes before a secure
    // one from 1,000, which ranks (true, 1000). The id settles a tie in time.
    const auto rank = [](const ServerConnection& c) {
        return std::tuple(c.State != ServerConnection::Phase::AwaitingHello, c.ConnectedAtMs, c.Id);
    };
    for (const auto& connection : _connections) {
        ServerConnection& c = *connection;
        if (!live(c) || c.IsLoggedIn() || c.Queue || _now - c.ConnectedAtMs < ConnectionGraceMs) continue;
        // With the address at its limit, closing a connection from elsewhere would not help the
        // newcomer.
        if (addressFull && c.Peer->Address() != from.address) continue;
        if (!victim || rank(c) < rank(*victim)) victim = &c;
    }
    // Nobody may be displaced, so the caller has to refuse the newcomer.
    if (!victim) return false;
    if (_displaced.Count()) {
        engine::Log::Warning("[LocalServer] " + PeerText(*victim) + " made way for a new connection from " +
                             from.ToString() + " (" + std::to_string(_displaced.Total()) + " so far)");
    }
    // Takes effect at once for the counts above, though the peer leaves later: the next request in
    // the same poll does not pick this connection a second time.
    victim->State = ServerConnection::Phase::Closing;
    victim->Peer->Disconnect();
    return true;
}

// Decides on a request in two steps: first whether there is room, then whether the connect data is
// acceptable. Both refusals send the reason and the lowest client build accepted, so the client
// can tell the user why.
void LocalServer::OnConnectionRequest(transport::IConnectionRequest& request) {
    if (!MakeRoomFor(request.RemoteEndpoint())) {
        if (_refused.Count()) {
            engine::Log::Warning("[LocalServer] Refused connection from " + request.RemoteEndpoint().ToString() +
                                 ": no room from that address or on the server (" + std::to_string(_refused.Total()) +
                                 " so far)");
        }
        request.Reject(BuildProtocolRejection(ProtocolRejectReason::TooManyAttempts, _config.MinClientBuild));
        return;
    }
    const auto check = CheckConnectData(request.Data(), _config.MinClientBuild);
    if (check.Accepted) {
        // Counted from the accept on, so that the requests of one poll see each other.
        if (transport::IPeer* peer = request.Accept()) OnPeerConnected(*peer);
        return;
    }
    // The reason text goes through LogSafeText because it may hold parts of what the client sent.
    engine::Log::Warning("[LocalServer] Refused connection from " + request.RemoteEndpoint().ToString() + ": " +
                         engine::LogSafeText(check.Why));
    const auto data = BuildProtocolRejection(check.Reason, _config.MinClientBuild);
    request.Reject(data);
}

void LocalServer::OnPeerConnected(transport::IPeer& peer) {
    // An accepted peer comes here twice, from OnConnectionRequest and again from the transport's
    // own event; without this check it would get two entries.
    if (Find(peer) != nullptr) return;  // taken in at its accept
    auto connection = std::make_unique<ServerConnection>();
    // Ids count up and are not reset by Stop, so a number in the log means one connection for the
    // life of this server object.
    connection->Id = _nextConnectionId++;
    connection->Peer = &peer;
    connection->ConnectedAtMs = _now;
    engine::Log::Info("[LocalServer] " + PeerText(*connection) + " connected from " + peer.RemoteEndpoint().ToString());
    // Held by unique_ptr, so a ServerConnection keeps its address when the list grows, and the
    // pointers handed out by Find stay valid until the entry is erased.
    _connections.push_back(std::move(connection));
}

void LocalServer::OnPeerDisconnected(transport::IPeer& peer, transport::DisconnectReason reason) {
    for (auto it = _connections.begin(); it != _connections.end(); ++it) {
        if ((*it)->Peer != &peer) continue;
        ServerConnection& connection = **it;
        engine::Log::Info("[LocalServer] " + PeerText(connection) +
                          " disconnected: " + transport::DisconnectReasonName(reason));
        // The order counts: the sessions part runs its ending callbacks with the connection
        // intact, then the keys are disposed of, then the entry is erased.
        _sessions->OnDisconnected(connection);
        // There is no session if the peer left before its handshake was complete.
        if (connection.Session) connection.Session->Dispose();
        _connections.erase(it);
        // erase has made the iterator invalid, so the loop must not go on.
        return;
    }
}

ServerConnection* LocalServer::Find(transport::IPeer& peer) {
    for (auto& connection : _connections) {
        if (connection->Peer == &peer) return connection.get();
    }
    return nullptr;
}

// Skips closing connections, so a player who is back on a new connection is found there and not on
// the old one. Returns null for a player who is not logged in.
ServerConnection* LocalServer::FindPlayer(std::int32_t playerId) const {
    for (const auto& connection : _connections) {
        if (connection->IsLoggedIn() && connection->PlayerId() == playerId &&
            connection->State != ServerConnection::Phase::Closing) {
            return connection.get();
        }
    }
    return nullptr;
}

void LocalServer::OnPacket(transport::IPeer& peer, std::span<const std::uint8_t> payload) {
    ServerConnection* connection = Find(peer);
    // Packets can still arrive after a disconnect was asked for; they are dropped without a log
    // line.
    if (connection == nullptr || connection->State == ServerConnection::Phase::Closing) return;
    if (connection->State == ServerConnection::Phase::AwaitingHello) {
        HandleHello(*connection, payload);
    } else {
        HandleSecure(*connection, payload);
    }
}

// Closes a connection before or during its handshake and sends the reason with the disconnect,
// since there is no secure channel yet to carry a message.
void LocalServer::RejectProtocol(ServerConnection& connection, std::uint8_t reason) {
    const auto data = BuildProtocolRejection(static_cast<ProtocolRejectReason>(reason), _config.MinClientBuild);
    connection.State = ServerConnection::Phase::Closing;
    connection.Peer->Disconnect(data);
}

void LocalServer::HandleHello(ServerConnection& connection, std::span<const std::uint8_t> datagram) {
    // The empty case is tested first, because reading the type byte of an empty datagram would be
    // out of bounds.
    if (datagram.empty() || datagram[0] != Network::Crypto::ClientHelloPacketType) {
        engine::Log::Warning("[LocalServer] " + PeerText(connection) + " sent data before its ClientHello; dropped");
        if (++connection.DroppedDatagrams >= MaxDroppedBeforeHello) {
            RejectProtocol(connection, static_cast<std::uint8_t>(ProtocolRejectReason::TooManyAttempts));
        }
        return;
    }
    // The type byte is skipped; the hello's fields start after it.
    const auto hello = Network::Crypto::ClientHello::TryRead(datagram.subspan(1));
    if (!hello) {
        engine::Log::Warning("[LocalServer] " + PeerText(connection) + " sent a ClientHello too short to read");
        RejectProtocol(connection, static_cast<std::uint8_t>(ProtocolRejectReason::HandshakeFailed));
        return;
    }
    auto result = _responder->Respond(*hello);
    if (!result.Accepted()) {
        engine::Log::Warning("[LocalServer] Handshake with " + PeerText(connection) +
                             " refused: " + engine::LogSafeText(result.Refusal));
        // The client receives the reason code, while the refusal text stays in the server's log.
        RejectProtocol(connection, static_cast<std::uint8_t>(result.Reason));
        return;
    }
    const auto serverHello = result.Hello->ToDatagram();
    // Goes straight to the peer and not through _output: this is the one reply of the handshake,
    // and the client has no secure channel until it has read it.
    connection.Peer->Send(serverHello, transport::DeliveryMethod::ReliableOrdered);
    // Set before the state becomes Secure, because HandleSecure uses the session without checking
    // it.
    connection.Session = std::move(result.Session);
    connection.State = ServerConnection::Phase::Secure;
    // The login deadline in Tick runs from here.
    connection.SecureAtMs = _now;
    engine::Log::Info("[LocalServer] Secure channel with " + PeerText(connection) + " ready (fingerprint " +
                      connection.Session->Fingerprint() + ")");
}

void LocalServer::HandleSecure(ServerConnection& connection, std::span<const std::uint8_t> datagram) {
    Network::Crypto::EnvelopeReject reject{};
    // Opens into a buffer that is reused from packet to packet. A datagram that fails to open is
    // counted and dropped; the connection stays up.
    if (!connection.Session->OpenInto(datagram, _plaintext, reject)) {
        LogDropped(connection, Network::Crypto::EnvelopeRejectName(reject));
        return;
    }
    // The opened message may carry a password: nothing of it stays in the scratch.
    const Network::Crypto::ScopedWipe wipe(_plaintext);
    if (_plaintext.size() < 2) {
        LogDropped(connection, "no packet type");
        return;
    }
    // The type is sent low byte first: the bytes 0x34 0x12 give 0x1234, or 4660.
    const auto type = static_cast<std::uint16_t>(_plaintext[0] | (_plaintext[1] << 8));
    if (_recordTypes) _receivedTypes.push_back(type);
    // A view into the scratch buffer, not a copy. The buffer is wiped when this method returns, so
    // a handler must copy what it wants to keep.
    transport::ByteReader body(std::span<const std::uint8_t>(_plaintext).subspan(2));
    try {
        // The parts are asked in turn and the first to return true ends the search. If two parts
        // took the same type, the later one would never see it, so the order here decides.
        if (!_sessions->Handle(connection, type, body) && !_world->Handle(connection, type, body) &&
            !_guilds->Handle(connection, type, body) && !_standings->Handle(connection, type, body) &&
            !_rankings->Handle(connection, type, body) &&
            !_combat->Handle(connection, type, body) && !_guildBattles->Handle(connection, type, body) &&
            !_islandBattle->Handle(connection, type, body) &&
            !_chat->Handle(connection, type, body) && !_economy->Handle(connection, type, body) &&
            !_loot->Handle(connection, type, body) && !_looks->Handle(connection, type, body) &&
            !_missions->Handle(connection, type, body) && !_abilities->Handle(connection, type, body) &&
            !_treasury->Handle(connection, type, body) && !_travel->Handle(connection, type, body) &&
            !_timedEvent->Handle(connection, type, body) && !_bonuses->Handle(connection, type, body) &&
            !_events->Handle(connection, type, body) &&
            !_factionVote->Handle(connection, type, body) && !_factionIsland->Handle(connection, type, body)) {
            // An unknown type costs the client nothing: it is counted, logged now and then, and
            // the connection goes on.
            if (_unhandled.Count()) {
                engine::Log::Warning("[LocalServer] No handler for packet type " + std::to_string(type) + " from " +
                                     PeerText(connection) + " (" + std::to_string(_unhandled.Total()) + " so far)");
            }
        }
    } catch (const std::exception& error) {
        // A throwing handler, for example on a body that is too short, loses that one packet and
        // not the server. What it had changed before the throw is not undone.
        LogDropped(connection, "packet type " + std::to_string(type) + ": " + engine::LogSafeText(error.what()));
    }
}

void LocalServer::LogDropped(const ServerConnection& connection, std::string_view why) {
    // Power-of-two spacing, as the transport does, so a flood cannot flood the log.
    if (!_dropped.Count()) return;
    engine::Log::Warning("[LocalServer] Dropped datagram from " + PeerText(connection) + ": " + std::string(why) +
                         " (" + std::to_string(_dropped.Total()) + " so far)");
}

void LocalServer::OnUnconnected(const transport::Endpoint& from, std::span<const std::uint8_t> payload) {
    // LAN discovery: a query holding the connection key gets the key back.
    try {
        transport::ByteReader reader(payload);
        // A query with another key gets no answer, so the asker can't tell this server from an
        // empty port.
        if (reader.ReadString() != CryptoProtocol::ConnectionKey) return;
    } catch (const transport::WireError&) {
        // Anything too short to hold a string is no discovery query and is ignored without a log
        // line.
        return;
    }
    transport::ByteWriter reply;
    reply.WriteString(CryptoProtocol::ConnectionKey);
    _transport->SendUnconnected(reply.Data(), from);
}

// --- operations ----------------------------------------------------------------

bool LocalServer::AwardIslandBattlePoints(std::int32_t playerId, std::int64_t killPoints, std::int64_t bastionPoints) {
    return _islandBattle->Award(playerId, killPoints, bastionPoints);
}

// Sends a ready-made body to a logged-in player. True means it was handed to the output, not that
// the client has received it.
bool LocalServer::PushToPlayer(std::int32_t playerId, std::uint16_t type, std::span<const std::uint8_t> body) {
    // _output->Send expects a packet that can write itself; this wrapper writes the given bytes
    // unchanged.
    struct RawBody {
        std::span<const std::uint8_t> Bytes;
        void Serialize(transport::ByteWriter& writer) const { writer.WriteBytes(Bytes); }
    };
    ServerConnection* connection = FindPlayer(playerId);
    if (connection == nullptr) return false;
    _output->Send(*connection, type, RawBody{body});
    return true;
}

bool LocalServer::SetLastFightAgo(std::int32_t playerId, std::int64_t agoMs) {
    ServerConnection* connection = FindPlayer(playerId);
    if (connection == nullptr) return false;
    // Puts the last fight in the past: with _now at 100,000 and agoMs at 30,000 it becomes 70,000.
    // A value of 0 means a fight at this moment.
    connection->LastCombatAtMs = _now - agoMs;
    return true;
}

bool LocalServer::Kick(std::int32_t playerId, KickReason reason) {
    ServerConnection* connection = FindPlayer(playerId);
    if (connection == nullptr) return false;
    _output->Kick(*connection, reason);
    return true;
}

bool LocalServer::BlockAccount(const std::string& email) {
    LocalAccount* account = _accounts->FindByEmail(email);
    if (account == nullptr) return false;
    // Set before the kick, so the account is already blocked if the player tries to come straight
    // back.
    account->Blocked = true;
    // The result is ignored on purpose: an account whose player is offline is blocked all the
    // same, and the method returns true.
    Kick(account->PlayerId, KickReason::AccountBlocked);
    return true;
}

std::size_t LocalServer::ConnectionCount() const {
    // Counts entries in the list, including those before their login and those still closing. Use
    // IsOnline to ask about a player.
    return _connections.size();
}

bool LocalServer::IsOnline(std::int32_t playerId) const {
    // True from login on, even while the player is not yet in the world, and false as soon as the
    // connection is closing.
    return FindPlayer(playerId) != nullptr;
}

}  // namespace QELT::Server
