// NetworkClient: life cycle, transport events, LAN discovery and the handshake.
#include "net/NetworkClient.h"

#include <exception>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/transport/EnetTransport.h"
#include "net/ClientConfig.h"
#include "net/NetworkTime.h"
#include "net/PacketLossMeter.h"
#include "net/crypto/ByteIo.h"
#include "net/crypto/CryptoProtocol.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/PinnedServerKeys.h"
#include "net/crypto/SecureChannelInitiator.h"
#include "protocol/SessionPackets.h"

namespace QELT::Network {

using engine::Format;
using engine::Log;
namespace transport = engine::transport;

namespace {

// The statics in these slot functions are created on first use, so they do not depend on the
// initialisation order of other source files.
engine::Ref<NetworkClient>& InstanceRef() {
    static engine::Ref<NetworkClient> instance;
    return instance;
}

ILocalAuthority*& AuthoritySlot() {
    static ILocalAuthority* authority = nullptr;
    return authority;
}

TransportFactory DefaultFactory() {
    return [](std::shared_ptr<transport::IEventListener> listener, transport::TransportSettings settings) {
        return transport::CreateEnetClient(std::move(listener), std::move(settings));
    };
}

TransportFactory& FactorySlot() {
    static TransportFactory factory = DefaultFactory();
    return factory;
}

SessionProfileRecorder& RecorderSlot() {
    static SessionProfileRecorder recorder;
    return recorder;
}

double Now() {
    return engine::Time::UnscaledTimeAsDouble();
}

// ClientHello travels with the handshake library's own field layout.
struct ClientHelloRecord {
    // A reference, not a copy: the hello must outlive the record. OnConnected keeps it in a local
    // until SendPacket has returned.
    const Crypto::ClientHello& hello;
    void Serialize(transport::ByteWriter& writer) const {
        Crypto::ByteWriter fields;
        hello.Serialize(fields);
        writer.WriteBytes(fields.Bytes());
    }
};

// Starts from the built-in keys and replaces those the configuration gives; the array index is the
// key id. A rejected override is logged and the loop goes on, so one bad entry does not block the
// others. HandleServerHello calls this for each hello it checks, so the configuration is read
// again at each handshake.
Crypto::PinnedServerKeys ConfiguredServerKeys() {
    Crypto::PinnedServerKeys keys;
    const auto& overrides = ClientConfig::Current().pinnedServerKeys;
    for (std::size_t id = 0; id < overrides.size(); ++id) {
        if (!overrides[id]) continue;
        if (!keys.Override(static_cast<std::uint8_t>(id), *overrides[id])) {
            Log::Warning(
                Format("[NetworkClient] Pinned server key {0} in the configuration is not 64 hex digits - "
                       "keeping the built-in key",
                       id));
        }
    }
    return keys;
}

}  // namespace

// Forwards the transport's events to its client while that client still owns
// the manager that reports them; once detached it drops everything.
class NetworkClient::ClientListener final : public transport::IEventListener {
public:
    explicit ClientListener(NetworkClient* owner) : _owner(owner) {}
    // The listener is shared with the transport and can outlive the client. Clearing the owner
    // turns late events into no-ops instead of calls through a dangling pointer.
    void Detach() { _owner = nullptr; }

    void OnPeerConnected(transport::IPeer& peer) override {
        if (_owner) _owner->OnConnected(peer);
    }
    void OnPeerDisconnected(transport::IPeer& /*peer*/, transport::DisconnectReason reason,
                            std::span<const std::uint8_t> data) override {
        if (_owner) _owner->OnDisconnected(reason, data);
    }
    void OnNetworkError(const transport::Endpoint& endpoint, transport::SocketError error) override {
        if (_owner) _owner->OnNetworkError(endpoint, error);
    }
    void OnPacketReceived(transport::IPeer& /*peer*/, std::span<const std::uint8_t> payload, std::uint8_t /*channel*/,
                          transport::DeliveryMethod /*method*/) override {
        if (_owner) _owner->OnPacketReceived(payload);
    }
    void OnUnconnectedMessage(const transport::Endpoint& from, std::span<const std::uint8_t> payload,
                              transport::UnconnectedMessageKind /*kind*/) override {
        if (_owner) _owner->OnLanDiscoveryReply(from, payload);
    }
    void OnLatencyUpdate(transport::IPeer& peer, int latencyMs) override {
        if (_owner) _owner->OnLatencyUpdate(peer, latencyMs);
    }
    // The client never accepts connections: the base class rejects them.

private:
    NetworkClient* _owner;
};

// The context gets a function, not a value, because the player id changes during a session:
// OnConnected sets it back to -1. The lambda captures this, so it must not be called after the
// client is gone.
NetworkClient::NetworkClient()
    : _handlerContext(std::make_unique<NetworkHandlerContext>([this] { return _localPlayerId; })) {
    _sendWriter.Reserve(1024);
}

NetworkClient::~NetworkClient() {
    if (_listener) _listener->Detach();
}

NetworkClient* NetworkClient::Instance() {
    return InstanceRef().Get();
}

ILocalAuthority* NetworkClient::LocalAuthority() {
    return AuthoritySlot();
}

// The slot holds a plain pointer and takes no ownership. Whoever sets an authority must set
// nullptr, or another one, before destroying it.
void NetworkClient::SetLocalAuthority(ILocalAuthority* authority) {
    AuthoritySlot() = authority;
}

void NetworkClient::SetTransportFactory(TransportFactory factory) {
    // An empty factory selects the default one, so the slot stays callable; ConnectToServer calls
    // it without a test.
    FactorySlot() = factory ? std::move(factory) : DefaultFactory();
}

void NetworkClient::ResetTransportFactory() {
    FactorySlot() = DefaultFactory();
}

World::NetworkEntityManager* NetworkClient::EntityManager() const {
    return _handlerContext->EntityManager.Get();
}
World::AoeZoneManager* NetworkClient::AoeZoneManager() const {
    return _handlerContext->AoeZoneManager.Get();
}
World::HitEventHandler* NetworkClient::HitEventHandler() const {
    return _handlerContext->HitEventHandler.Get();
}
Hud::DeathScreenController* NetworkClient::DeathScreenController() const {
    return _handlerContext->DeathScreenController.Get();
}

std::int32_t NetworkClient::CurrentPing() const {
    return NetworkTime::SmoothedRttMs();
}
std::int32_t NetworkClient::CurrentPacketLoss() const {
    return PacketLossMeter::LossPercent();
}

// The channel object exists from OnConnected on, but it has a session only once the server's hello
// has been accepted. Both tests are needed: the first alone would report ready in the middle of
// the handshake.
bool NetworkClient::IsChannelReady() const {
    return _secureChannel && _secureChannel->Session();
}

// --- life cycle --------------------------------------------------------------------------

void NetworkClient::Awake() {
    if (NetworkClient* existing = Instance(); existing && existing != this) {
        // A second client destroys its own object and returns before it touches the instance, the
        // handlers or the settings subscription, so the first one keeps working undisturbed.
        engine::Destroy(GetObject());
        return;
    }
    InstanceRef() = engine::Ref<NetworkClient>(this);
    _isInstance = true;
    engine::DontDestroyOnLoad(&GetObject());

    try {
        // A failed validation is logged and start-up goes on; the exception does not leave Awake.
        PacketFraming::ValidatePlainTypes();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
    InitializePacketHandlers();
    if (const auto& subscribe = SessionHooks::Current().SubscribeHideBattleParticipants) {
        // The callback captures this, so OnDestroy has to remove the subscription. An id of 0
        // stands for no subscription there.
        _settingsSubscription = subscribe([this] { SendAoiViewPreference(); });
    }
}

void NetworkClient::OnDestroy() {
    if (_settingsSubscription != 0) {
        if (const auto& unsubscribe = SessionHooks::Current().UnsubscribeHideBattleParticipants) {
            unsubscribe(_settingsSubscription);
        }
        _settingsSubscription = 0;
    }
    Disconnect();
    if (_isInstance && InstanceRef().Get() == nullptr) InstanceRef().Reset();
    _isInstance = false;
}

void NetworkClient::OnApplicationQuit() {
    Disconnect();
}

void NetworkClient::Update() {
    if (_client) {
        // Polling comes before the search timers, so a reply that arrives in this frame ends the
        // search before its deadline is tested. A reply in the very frame of the deadline
        // therefore still connects.
        _client->Poll();
        // The poll may have stopped or replaced the manager (a handler's Disconnect).
        if (_client) {
            switch (_lan.Check(Now())) {
            case LanDiscovery::Due::Expired:
                FailLanDiscovery();
                break;
            case LanDiscovery::Due::Resend:
                SendLanQuery();
                break;
            case LanDiscovery::Due::Nothing:
                break;
            }
        }
    }
    NetworkTime::Tick();
    if (_isConnected && _client) {
        if (transport::IPeer* peer = _client->ServerPeer()) {
            // Resolved = answered + lost: every ping counts once, so loss stays within 100 %.
            PacketLossMeter::Tick(Now(), peer->PingsResolved(), peer->PingsLost());
        }
    }
}

// --- connection -------------------------------------------------------------------------

void NetworkClient::DropTransport() {
    // Detaching comes first, so events the manager raises while stopping no longer reach this
    // client and cannot be taken for a loss of the next connection. Moving the manager out before
    // Stop makes _client null at once, which is what Update tests after its poll.
    if (_listener) {
        _listener->Detach();
        _listener.reset();
    }
    if (_client) {
        // Stop first: the manager may be in the middle of its own poll.
        auto manager = std::move(_client);
        manager->Stop();
    }
}

void NetworkClient::DisposeSecureChannel() {
    if (_secureChannel) {
        _secureChannel->Dispose();
        _secureChannel.reset();
    }
}

// True means an attempt is under way or a connection exists, not that the server has answered;
// OnConnected marks that. On false, _pendingErrorMessage holds the text. Whatever an earlier
// attempt left, its search, listener and manager, is dropped before the new one is set up.
bool NetworkClient::ConnectToServer(const std::string& address, std::int32_t port) {
    if (_isConnected) {
        Log::Warning("[NetworkClient] Already connected");
        return true;
    }
    _isIntentionalDisconnect = false;
    _pendingErrorMessage.reset();
    _lan.End();
    DropTransport();

    // An empty address or a port of 0 or less keeps the stored value, so the range check has to
    // look at the field and not at the argument: port 0 with 9050 stored passes. The check also
    // makes the later casts to 16 bits lossless.
    if (!address.empty()) serverAddress = address;
    if (port > 0) serverPort = port;
    if (serverPort <= 0 || serverPort > 65535) {
        Log::Error(Format("[NetworkClient] Port {0} is not a UDP port (1-65535) — not connecting", serverPort));
        _pendingErrorMessage = SessionHooks::Text("login_bad_port", serverPort);
        return false;
    }
    const bool lanMode = serverAddress == LocalNetworkAddress;

    transport::TransportSettings settings;
    settings.ipv6Enabled = false;
    settings.updateIntervalMs = 15;
    settings.pingIntervalMs = 500;
    // The search needs replies from a host that is not yet a peer, so unconnected messages are
    // switched on for it and stay off for a direct connection.
    settings.unconnectedMessagesEnabled = lanMode;
    settings.broadcastAddress = ClientConfig::Current().broadcastAddress;

    _listener = std::make_shared<ClientListener>(this);
    _client = FactorySlot()(_listener, settings);
    // Covers a factory that returns nothing as well as a failed start. DropTransport then clears
    // the listener and any manager, so Update does not poll one that never started.
    if (!_client || !_client->Start()) {
        Log::Error("[NetworkClient] Transport could not be started — not connecting");
        DropTransport();
        _pendingErrorMessage = SessionHooks::Text("login_transport_failed");
        return false;
    }

    // Key first, then the client version. Both ways of connecting send these same bytes; the
    // search stores them until a reply names the server.
    transport::ByteWriter connectData;
    connectData.WriteString(connectionKey);
    connectData.WriteString(engine::Application::Version());

    const auto port16 = static_cast<std::uint16_t>(serverPort);
    if (lanMode) {
        const auto& used = _client->Settings();
        // The search lasts as long as the manager's own connect deadline, converted from
        // milliseconds to the seconds of Now(): 5000 ms gives Now() + 5.0.
        _lan.Begin(connectData.Bytes(), Now() + static_cast<double>(used.ConnectDeadlineMs()) / 1000.0);
        SendLanQuery();
        Log::Info(
            Format("[NetworkClient] Szukam serwera LOCAL (ten komputer i sieć lokalna, port {0})...", serverPort));
    } else {
        _client->Connect(serverAddress, port16, connectData.Data());
        Log::Info(Format("[NetworkClient] Connecting to {0}:{1}...", serverAddress, serverPort));
    }
    return true;
}

void NetworkClient::SendLanQuery() {
    _lan.SendQuery(_client.get(), static_cast<std::uint16_t>(serverPort), Now());
}

// AcceptReply returns an address once per search, so a later or repeated reply does not start a
// second connection. It has to run before TakeConnectData, which empties the stored data.
void NetworkClient::OnLanDiscoveryReply(const transport::Endpoint& from, std::span<const std::uint8_t> payload) {
    if (!_client) return;
    const std::optional<std::string> address = _lan.AcceptReply(from, payload);
    if (!address) return;
    Log::Info(Format("[NetworkClient] Serwer LOCAL odpowiedział z {0} — łączę.", *address));
    _client->Connect(*address, static_cast<std::uint16_t>(serverPort), _lan.TakeConnectData());
}

void NetworkClient::FailLanDiscovery() {
    // The search is closed before the failure is reported; otherwise Check would keep returning
    // Expired in later frames. The failure then takes the same path as a failed transport
    // connection, with no payload to interpret.
    _lan.End();
    Log::Warning(
        Format("[NetworkClient] Serwer LOCAL nie odpowiedział (ten komputer i sieć lokalna, port {0}) — "
               "traktuję jak nieudane połączenie.",
               serverPort));
    OnDisconnected(transport::DisconnectReason::ConnectionFailed, {});
}

void NetworkClient::OnConnected(transport::IPeer& peer) {
    _isConnected = true;
    // Values of the previous session must not survive into this one. A token of 0 also holds back
    // SendAoiViewPreference until a new one has been assigned.
    _localPlayerId = -1;
    _sessionToken = 0;
    Log::Info(Format("[NetworkClient] Connected to server: {0}:{1}", peer.Address(), peer.Port()));
    _signals.Reset();
    _wasDisconnectedUnexpectedly = false;

    // Each connection gets a new channel object; the old one is disposed first, so no keys carry
    // over. The ClientHello goes out from here, and HandleServerHello completes the exchange on
    // this same object.
    DisposeSecureChannel();
    _secureChannel = std::make_unique<Crypto::SecureChannelInitiator>();
    const Crypto::ClientHello hello = _secureChannel->MakeClientHello();
    SendPacket(PacketType::ClientHello, ClientHelloRecord{hello}, transport::DeliveryMethod::ReliableOrdered);
    Log::Info("[NetworkClient] Wysłano ClientHello — czekam na podpisaną odpowiedź serwera");
}

void NetworkClient::OnNetworkError(const transport::Endpoint& /*endpoint*/, transport::SocketError error) {
    Log::Error(Format("[NetworkClient] Network error: {0}", transport::SocketErrorName(error)));
}

void NetworkClient::OnLatencyUpdate(transport::IPeer& peer, int latencyMs) {
    // The latency is doubled into a round trip: 40 ms is recorded as 80. CurrentPing shows the
    // smoothed value of these samples.
    NetworkTime::OnLatencySample(2 * latencyMs, peer.RemoteClockDeltaTicks());
}

// Reads the whole hello first, then checks that the link and the handshake still exist, and last
// lets the channel judge it. A refusal ends the connection with its reason; acceptance sets
// ChannelReady.
void NetworkClient::HandleServerHello(transport::ByteReader& reader) {
    // The handshake library has its own reader, which works on the remaining bytes. Skip then
    // moves the outer reader past exactly what was consumed, so both agree on where the record
    // ends.
    Crypto::ByteReader fields(reader.Rest());
    const Crypto::ServerHello hello = Crypto::ServerHello::Deserialize(fields);
    reader.Skip(fields.Position());

    if (!_isConnected) {
        // A hello of a link that has already ended (closed by the server, or
        // timed out): the reason the connection ended stays the one reported.
        Log::Warning("[NetworkClient] ServerHello after the connection ended — dropped");
        return;
    }
    if (!_secureChannel) {
        Log::Error("[NetworkClient] ServerHello bez rozpoczętego handshake'u — rozłączam");
        RejectServerAndDisconnect("brak rozpoczętego handshake'u");
        return;
    }
    // The development key is trusted only from a server on this machine.
    const transport::IPeer* server = _client ? _client->ServerPeer() : nullptr;
    // This local hides the member of the same name on purpose of the check: it is the address of
    // the actual peer, not the configured text, which may be the local network name. Without a
    // peer it is empty.
    const std::string serverAddress = server != nullptr ? server->Address() : std::string();
    if (hello.KeyId == Crypto::CryptoProtocol::DevKeyId && !Crypto::PinnedServerKeys::IsLoopbackAddress(serverAddress))
        Log::Warning("[NetworkClient] The development server key is trusted only from a loopback address, not from " +
                     engine::LogSafeText(serverAddress));
    // A returned text is the reason for refusal; an empty optional means the server was accepted
    // and the session exists, which the log line below relies on when it reads the fingerprint.
    const std::optional<std::string> refusal =
        _secureChannel->AcceptServerHello(hello, ConfiguredServerKeys().ResolverFor(serverAddress));
    if (refusal) {
        Log::Error("[NetworkClient] Handshake odrzucony: " + *refusal);
        RejectServerAndDisconnect(*refusal);
        return;
    }
    Log::Info("[NetworkClient] Bezpieczny kanał ustalony — odcisk " + _secureChannel->Session()->Fingerprint() + ", " +
              Format("klucz serwera #{0}", hello.KeyId));
    _signals.ChannelReady = true;
}

void NetworkClient::NotifyActivity() {
    if (OnPlayerActivitySent.HasSubscribers()) OnPlayerActivitySent.Raise();
}

// Runs on each change of the setting, also while offline or before login, and then does nothing.
// Without the hook the preference is sent as false.
void NetworkClient::SendAoiViewPreference() {
    if (!_isConnected || !HasServerPeer() || _sessionToken == 0) return;
    Packets::AoiViewPreference preference;
    const auto& hide = SessionHooks::Current().HideBattleParticipants;
    preference.HideBattleParticipants = hide && hide();
    SendPacket(PacketType::AoiViewPreference, preference, transport::DeliveryMethod::ReliableOrdered);
}

void NetworkClient::SetSessionProfileRecorder(SessionProfileRecorder recorder) {
    RecorderSlot() = std::move(recorder);
}

// Does nothing when there is no profile hook or no current profile. An installed recorder takes
// the place of the RememberProfile hook, so one of them gets the profile, not both.
void NetworkClient::RememberSessionProfile() {
    // The remembered account shows the last known nickname, level and ship.
    const SessionHooks& hooks = SessionHooks::Current();
    if (!hooks.CurrentProfile) return;
    const std::optional<SessionProfile> profile = hooks.CurrentProfile();
    if (!profile) return;
    if (const SessionProfileRecorder& recorder = RecorderSlot()) {
        recorder(profile->email, profile->server, profile->playerName, profile->level, profile->designId);
        return;
    }
    if (hooks.RememberProfile) hooks.RememberProfile(*profile);
}

// --- gameplay-scene objects: held once, in the handler context ----------------------------

void NetworkClient::RegisterEntityManager(World::NetworkEntityManager* manager) {
    _handlerContext->SetEntityManager(manager);
}

void NetworkClient::RegisterHitEventHandler(World::HitEventHandler* handler) {
    _handlerContext->SetHitEventHandler(handler);
}

void NetworkClient::UnregisterHitEventHandler(World::HitEventHandler* handler) {
    _handlerContext->ClearHitEventHandler(handler);
}

void NetworkClient::RegisterDeathScreenController(Hud::DeathScreenController* controller) {
    _handlerContext->SetDeathScreenController(controller);
}

void NetworkClient::RegisterAoeZoneManager(World::AoeZoneManager* manager) {
    _handlerContext->SetAoeZoneManager(manager);
}

void NetworkClient::RegisterChatController(Hud::ChatController* controller) {
    _handlerContext->SetChatController(controller);
}

}  // namespace QELT::Network
