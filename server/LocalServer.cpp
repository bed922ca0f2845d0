#include "server/LocalServer.h"

#include <chrono>

#include "engine/Log.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/EnetTransport.h"
#include "net/crypto/CryptoProtocol.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/SecureChannelResponder.h"
#include "net/crypto/SessionCrypto.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerGuilds.h"
#include "server/LocalServerHandshake.h"
#include "server/LocalServerIslandBattle.h"
#include "server/LocalServerSessions.h"
#include "server/LocalServerStandings.h"
#include "server/LocalServerCombat.h"
#include "server/LocalServerWorld.h"

namespace QELT::Testing {

namespace transport = engine::transport;
using Network::Crypto::CryptoProtocol;
using Network::Crypto::SecureChannelResponder;
using Network::Crypto::ProtocolRejectReason;

namespace {

constexpr int MaxDroppedBeforeHello = 8;

std::string PeerText(const ServerConnection& connection) {
    return "peer " + std::to_string(connection.Id);
}

}  // namespace

// Forwards transport events to the server; the transport holds it by shared_ptr.
class LocalServer::Listener : public transport::IEventListener {
public:
    explicit Listener(LocalServer& server) : server_(server) {}

    void OnConnectionRequest(transport::IConnectionRequest& request) override { server_.OnConnectionRequest(request); }
    void OnPeerConnected(transport::IPeer& peer) override { server_.OnPeerConnected(peer); }
    void OnPeerDisconnected(transport::IPeer& peer, transport::DisconnectReason reason,
                            std::span<const std::uint8_t>) override {
        server_.OnPeerDisconnected(peer, reason);
    }
    void OnPacketReceived(transport::IPeer& peer, std::span<const std::uint8_t> payload, std::uint8_t,
                          transport::DeliveryMethod) override {
        server_.OnPacket(peer, payload);
    }
    void OnUnconnectedMessage(const transport::Endpoint& from, std::span<const std::uint8_t> payload,
                              transport::UnconnectedMessageKind) override {
        server_.OnUnconnected(from, payload);
    }
    void OnNetworkError(const transport::Endpoint& endpoint, transport::SocketError error) override {
        engine::Log::Warning("[LocalServer] Network error at " + endpoint.ToString() + ": " +
                             transport::SocketErrorName(error));
    }

private:
    LocalServer& server_;
};

LocalServer::LocalServer(LocalServerConfig config, LocalServerOptions options)
    : config_(std::move(config)),
      options_(std::move(options)),
      accounts_(std::make_unique<LocalServerAccounts>()),
      output_(std::make_unique<ServerOutput>(connections_, now_)) {
    now_ = SystemNowMs();
    accounts_->Seed(config_.Accounts, now_);
    // Only keyed hashes of the development passwords stay.
    for (auto& seed : config_.Accounts) {
        Network::Crypto::SessionCrypto::Wipe(
            std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(seed.Password.data()), seed.Password.size()));
        seed.Password.clear();
        seed.Password.shrink_to_fit();
    }
    world_ = std::make_unique<LocalServerWorld>(config_, *output_);
    combat_ = std::make_unique<LocalServerCombat>(*world_, *output_);
    sessions_ = std::make_unique<LocalServerSessions>(config_, *accounts_, *world_, *output_,
                                                      options_.ResetCodeSink);
    guilds_ = std::make_unique<LocalServerGuilds>(*accounts_, *output_);
    islandBattle_ = std::make_unique<LocalServerIslandBattle>(config_, *world_, *output_);
    // A player whose session ends in a battle is put back where it came from.
    sessions_->OnSessionEnding = [this](ServerConnection& connection) { islandBattle_->OnSessionEnded(connection); };
    standings_ = std::make_unique<LocalServerStandings>(*accounts_, *output_);
}

LocalServer::~LocalServer() { Stop(); }

bool LocalServer::Start(std::uint16_t port) {
    if (transport_) {
        engine::Log::Warning("[LocalServer] Already started");
        return false;
    }
    if (!IsLoopbackAddress(config_.ListenAddress)) {
        engine::Log::Error("[LocalServer] Refusing to listen on " + config_.ListenAddress +
                           ": only loopback addresses are allowed");
        return false;
    }
    std::vector<std::uint8_t> seed = options_.SigningSeed;
    if (seed.empty()) {
        std::string error;
        auto loaded = LoadDevSigningSeed(config_.DevKeyFile, error);
        if (!loaded) {
            engine::Log::Error("[LocalServer] " + error);
            return false;
        }
        seed = std::move(*loaded);
    }
    if (seed.size() != 32) {
        engine::Log::Error("[LocalServer] The signing seed must be 32 bytes");
        return false;
    }
    responder_ = std::make_unique<SecureChannelResponder>(
        CryptoProtocol::DevKeyId, std::span<const std::uint8_t, 32>(seed.data(), seed.size()));
    Network::Crypto::SessionCrypto::Wipe(seed);

    transport::TransportSettings settings;
    settings.unconnectedMessagesEnabled = true;  // answers LAN discovery
    settings.broadcastAddress = "127.0.0.1";
    settings.maxConnectAttempts = RequestDeadlineMs / settings.reconnectDelayMs;
    settings.maxPeersPerAddress = MaxConnectionsPerAddress;
    listener_ = std::make_shared<Listener>(*this);
    transport_ = options_.Transport ? options_.Transport(listener_, settings)
                                    : transport::CreateEnetServer(listener_, settings);
    if (!transport_ || !transport_->Start(config_.ListenAddress, port)) {
        engine::Log::Error("[LocalServer] Cannot listen on " + config_.ListenAddress + ":" + std::to_string(port));
        transport_.reset();
        return false;
    }
    port_ = transport_->LocalPort();
    now_ = SystemNowMs();
    world_->Start(now_);
    running_ = true;
    stopRequested_ = false;
    engine::Log::Info("[LocalServer] Listening on " + config_.ListenAddress + ":" + std::to_string(port_.load()) +
                      " with " + std::to_string(accounts_->Count()) + " account(s)");
    return true;
}

void LocalServer::Stop() {
    RequestStop();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    if (transport_) {
        transport_->Stop();
        transport_.reset();
        engine::Log::Info("[LocalServer] Stopped");
    }
    connections_.clear();
    running_ = false;
    port_ = 0;
}

bool LocalServer::IsRunning() const { return running_.load(); }

void LocalServer::RequestStop() { stopRequested_ = true; }

void LocalServer::Post(std::function<void(LocalServer&)> task) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(task));
}

void LocalServer::RunPostedTasks() {
    std::vector<std::function<void(LocalServer&)>> tasks;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        tasks.swap(posted_);
    }
    for (auto& task : tasks) task(*this);
}

void LocalServer::Poll() {
    RunPostedTasks();
    if (transport_) transport_->Poll();
    guilds_->SyncPresence();
}

void LocalServer::Tick(std::int64_t nowMs) {
    now_ = nowMs;
    // A connection that stops half-way does not hold its slot for long.
    for (auto& connection : connections_) {
        ServerConnection& c = *connection;
        if (c.State == ServerConnection::Phase::AwaitingHello) {
            if (now_ - c.ConnectedAtMs < HelloDeadlineMs) continue;
            engine::Log::Warning("[LocalServer] " + PeerText(c) + " sent no ClientHello in time");
            RejectProtocol(c, static_cast<std::uint8_t>(ProtocolRejectReason::HandshakeFailed));
        } else if (c.State == ServerConnection::Phase::Secure && !c.IsLoggedIn() && !c.Queue) {
            if (now_ - c.SecureAtMs < LoginDeadlineMs) continue;
            engine::Log::Warning("[LocalServer] " + PeerText(c) + " did not log in in time");
            c.State = ServerConnection::Phase::Closing;
            c.Peer->Disconnect();
        } else if (c.State == ServerConnection::Phase::Secure && c.IsLoggedIn() && !c.InWorld) {
            if (now_ - c.LoggedInAtMs < ReadyDeadlineMs) continue;
            engine::Log::Warning("[LocalServer] " + PeerText(c) + " did not become ready in time");
            c.State = ServerConnection::Phase::Closing;
            c.Peer->Disconnect();
        }
    }
    sessions_->Tick();
    world_->Tick();
    guilds_->SyncPresence();
    combat_->Tick();
    islandBattle_->Tick();
}

void LocalServer::Run() {
    while (!stopRequested_.load() && transport_) {
        Tick(SystemNowMs());
        Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void LocalServer::RunOnThread() {
    if (thread_.joinable()) return;
    thread_ = std::thread([this] { Run(); });
}

std::int64_t LocalServer::SystemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// --- connections ---------------------------------------------------------------

void LocalServer::OnConnectionRequest(transport::IConnectionRequest& request) {
    // The transport keeps to the per-address limit too; this covers the peers
    // it handed over already.
    int fromAddress = 0;
    for (const auto& connection : connections_)
        fromAddress += connection->Peer != nullptr && connection->Peer->Address() == request.RemoteEndpoint().address;
    if (fromAddress >= MaxConnectionsPerAddress) {
        engine::Log::Warning("[LocalServer] Refused connection from " + request.RemoteEndpoint().ToString() +
                             ": too many connections from that address");
        request.Reject(BuildProtocolRejection(ProtocolRejectReason::TooManyAttempts, config_.MinClientBuild));
        return;
    }
    const auto check = CheckConnectData(request.Data(), config_.MinClientBuild);
    if (check.Accepted) {
        request.Accept();
        return;
    }
    engine::Log::Warning("[LocalServer] Refused connection from " + request.RemoteEndpoint().ToString() + ": " +
                         engine::LogSafeText(check.Why));
    const auto data = BuildProtocolRejection(check.Reason, config_.MinClientBuild);
    request.Reject(data);
}

void LocalServer::OnPeerConnected(transport::IPeer& peer) {
    auto connection = std::make_unique<ServerConnection>();
    connection->Id = nextConnectionId_++;
    connection->Peer = &peer;
    connection->ConnectedAtMs = now_;
    engine::Log::Info("[LocalServer] " + PeerText(*connection) + " connected from " + peer.RemoteEndpoint().ToString());
    connections_.push_back(std::move(connection));
}

void LocalServer::OnPeerDisconnected(transport::IPeer& peer, transport::DisconnectReason reason) {
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if ((*it)->Peer != &peer) continue;
        ServerConnection& connection = **it;
        engine::Log::Info("[LocalServer] " + PeerText(connection) + " disconnected: " +
                          transport::DisconnectReasonName(reason));
        sessions_->OnDisconnected(connection);
        if (connection.Session) connection.Session->Dispose();
        connections_.erase(it);
        return;
    }
}

ServerConnection* LocalServer::Find(transport::IPeer& peer) {
    for (auto& connection : connections_) {
        if (connection->Peer == &peer) return connection.get();
    }
    return nullptr;
}

ServerConnection* LocalServer::FindPlayer(std::int32_t playerId) const {
    for (const auto& connection : connections_) {
        if (connection->IsLoggedIn() && connection->PlayerId() == playerId &&
            connection->State != ServerConnection::Phase::Closing) {
            return connection.get();
        }
    }
    return nullptr;
}

void LocalServer::OnPacket(transport::IPeer& peer, std::span<const std::uint8_t> payload) {
    ServerConnection* connection = Find(peer);
    if (connection == nullptr || connection->State == ServerConnection::Phase::Closing) return;
    if (connection->State == ServerConnection::Phase::AwaitingHello) {
        HandleHello(*connection, payload);
    } else {
        HandleSecure(*connection, payload);
    }
}

void LocalServer::RejectProtocol(ServerConnection& connection, std::uint8_t reason) {
    const auto data = BuildProtocolRejection(static_cast<ProtocolRejectReason>(reason), config_.MinClientBuild);
    connection.State = ServerConnection::Phase::Closing;
    connection.Peer->Disconnect(data);
}

void LocalServer::HandleHello(ServerConnection& connection, std::span<const std::uint8_t> datagram) {
    if (datagram.empty() || datagram[0] != Network::Crypto::ClientHelloPacketType) {
        engine::Log::Warning("[LocalServer] " + PeerText(connection) + " sent data before its ClientHello; dropped");
        if (++connection.DroppedDatagrams >= MaxDroppedBeforeHello) {
            RejectProtocol(connection, static_cast<std::uint8_t>(ProtocolRejectReason::TooManyAttempts));
        }
        return;
    }
    const auto hello = Network::Crypto::ClientHello::TryRead(datagram.subspan(1));
    if (!hello) {
        engine::Log::Warning("[LocalServer] " + PeerText(connection) + " sent a ClientHello too short to read");
        RejectProtocol(connection, static_cast<std::uint8_t>(ProtocolRejectReason::HandshakeFailed));
        return;
    }
    auto result = responder_->Respond(*hello);
    if (!result.Accepted()) {
        engine::Log::Warning("[LocalServer] Handshake with " + PeerText(connection) + " refused: " +
                             engine::LogSafeText(result.Refusal));
        RejectProtocol(connection, static_cast<std::uint8_t>(result.Reason));
        return;
    }
    const auto serverHello = result.Hello->ToDatagram();
    connection.Peer->Send(serverHello, transport::DeliveryMethod::ReliableOrdered);
    connection.Session = std::move(result.Session);
    connection.State = ServerConnection::Phase::Secure;
    connection.SecureAtMs = now_;
    engine::Log::Info("[LocalServer] Secure channel with " + PeerText(connection) +
                      " ready (fingerprint " + connection.Session->Fingerprint() + ")");
}

void LocalServer::HandleSecure(ServerConnection& connection, std::span<const std::uint8_t> datagram) {
    Network::Crypto::EnvelopeReject reject{};
    if (!connection.Session->OpenInto(datagram, plaintext_, reject)) {
        LogDropped(connection, Network::Crypto::EnvelopeRejectName(reject));
        return;
    }
    if (plaintext_.size() < 2) {
        LogDropped(connection, "no packet type");
        return;
    }
    const auto type = static_cast<std::uint16_t>(plaintext_[0] | (plaintext_[1] << 8));
    transport::ByteReader body(std::span<const std::uint8_t>(plaintext_).subspan(2));
    try {
        if (!sessions_->Handle(connection, type, body) && !world_->Handle(connection, type, body) &&
            !guilds_->Handle(connection, type, body) && !standings_->Handle(connection, type, body) &&
            !combat_->Handle(connection, type, body) && !islandBattle_->Handle(connection, type, body)) {
            engine::Log::Warning("[LocalServer] No handler for packet type " + std::to_string(type) + " from " +
                                 PeerText(connection));
        }
    } catch (const std::exception& error) {
        LogDropped(connection, "packet type " + std::to_string(type) + ": " + engine::LogSafeText(error.what()));
    }
}

void LocalServer::LogDropped(const ServerConnection& connection, std::string_view why) {
    // Power-of-two spacing, as the transport does, so a flood cannot flood the log.
    ++droppedDatagrams_;
    if ((droppedDatagrams_ & (droppedDatagrams_ - 1)) != 0) return;
    engine::Log::Warning("[LocalServer] Dropped datagram from " + PeerText(connection) + ": " + std::string(why) +
                         " (" + std::to_string(droppedDatagrams_) + " so far)");
}

void LocalServer::OnUnconnected(const transport::Endpoint& from, std::span<const std::uint8_t> payload) {
    // LAN discovery: a query holding the connection key gets the key back.
    try {
        transport::ByteReader reader(payload);
        if (reader.ReadString() != CryptoProtocol::ConnectionKey) return;
    } catch (const transport::WireError&) {
        return;
    }
    transport::ByteWriter reply;
    reply.WriteString(CryptoProtocol::ConnectionKey);
    transport_->SendUnconnected(reply.Data(), from);
}

// --- operations ----------------------------------------------------------------

bool LocalServer::AwardIslandBattlePoints(std::int32_t playerId, std::int64_t killPoints, std::int64_t bastionPoints) {
    return islandBattle_->Award(playerId, killPoints, bastionPoints);
}

bool LocalServer::Kick(std::int32_t playerId, KickReason reason) {
    ServerConnection* connection = FindPlayer(playerId);
    if (connection == nullptr) return false;
    output_->Kick(*connection, reason);
    return true;
}

bool LocalServer::BlockAccount(const std::string& email) {
    LocalAccount* account = accounts_->FindByEmail(email);
    if (account == nullptr) return false;
    account->Blocked = true;
    Kick(account->PlayerId, KickReason::AccountBlocked);
    return true;
}

std::size_t LocalServer::ConnectionCount() const { return connections_.size(); }

bool LocalServer::IsOnline(std::int32_t playerId) const { return FindPlayer(playerId) != nullptr; }


}  // namespace QELT::Testing
