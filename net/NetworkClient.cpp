// NetworkClient: life cycle, transport events, LAN discovery and the handshake.
#include "net/NetworkClient.h"

#include <exception>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/transport/EnetTransport.h"
#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "input/SettingsData.h"
#include "net/ClientConfig.h"
#include "net/ClientSessionCoordinator.h"
#include "net/NetworkTime.h"
#include "net/PacketLossMeter.h"
#include "net/RememberedAccountsStore.h"
#include "net/crypto/ByteIo.h"
#include "net/crypto/CryptoProtocol.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/PinnedServerKeys.h"
#include "net/crypto/SecureChannelInitiator.h"
#include "protocol/SessionPackets.h"
#include "state/LocalPlayerCache.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network {

using engine::Format;
using engine::Log;
namespace transport = engine::transport;

namespace {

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

double Now() { return engine::Time::UnscaledTimeAsDouble(); }

// ClientHello travels with the handshake library's own field layout.
struct ClientHelloRecord {
    const Crypto::ClientHello& hello;
    void Serialize(transport::ByteWriter& writer) const {
        Crypto::ByteWriter fields;
        hello.Serialize(fields);
        writer.WriteBytes(fields.Bytes());
    }
};

// "::ffff:10.0.0.5" -> "10.0.0.5".
std::string PlainIpv4(const std::string& address) {
    constexpr std::string_view mapped = "::ffff:";
    if (address.size() > mapped.size() && address.compare(0, mapped.size(), mapped) == 0 &&
        address.find('.') != std::string::npos) {
        return address.substr(mapped.size());
    }
    return address;
}

Crypto::PinnedServerKeys ConfiguredServerKeys() {
    Crypto::PinnedServerKeys keys;
    const auto& overrides = ClientConfig::Current().pinnedServerKeys;
    for (std::size_t id = 0; id < overrides.size(); ++id) {
        if (!overrides[id]) continue;
        if (!keys.Override(static_cast<std::uint8_t>(id), *overrides[id])) {
            Log::Warning(Format("[NetworkClient] Pinned server key {0} in the configuration is not 64 hex digits - "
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

NetworkClient::NetworkClient() : _handlerContext(std::make_unique<NetworkHandlerContext>()) {
    _sendWriter.Reserve(1024);
}

NetworkClient::~NetworkClient() {
    if (_listener) _listener->Detach();
}

NetworkClient* NetworkClient::Instance() { return InstanceRef().Get(); }

ILocalAuthority* NetworkClient::LocalAuthority() { return AuthoritySlot(); }

void NetworkClient::SetLocalAuthority(ILocalAuthority* authority) { AuthoritySlot() = authority; }

void NetworkClient::SetTransportFactory(TransportFactory factory) {
    FactorySlot() = factory ? std::move(factory) : DefaultFactory();
}

void NetworkClient::ResetTransportFactory() { FactorySlot() = DefaultFactory(); }

World::NetworkEntityManager* NetworkClient::EntityManager() const { return _entityManager.Get(); }
World::AoeZoneManager* NetworkClient::AoeZoneManager() const { return _aoeZoneManager.Get(); }
World::HitEventHandler* NetworkClient::HitEventHandler() const { return _hitEventHandler.Get(); }
Hud::DeathScreenController* NetworkClient::DeathScreenController() const {
    return _handlerContext ? _handlerContext->DeathScreenController.Get() : nullptr;
}

std::int32_t NetworkClient::CurrentPing() const { return NetworkTime::SmoothedRttMs(); }
std::int32_t NetworkClient::CurrentPacketLoss() const { return PacketLossMeter::LossPercent(); }

bool NetworkClient::IsChannelReady() const { return _secureChannel && _secureChannel->Session(); }

// --- life cycle --------------------------------------------------------------------------

void NetworkClient::Awake() {
    if (NetworkClient* existing = Instance(); existing && existing != this) {
        engine::Destroy(object());
        return;
    }
    InstanceRef() = engine::Ref<NetworkClient>(this);
    _isInstance = true;
    engine::DontDestroyOnLoad(&object());

    try {
        PacketFraming::ValidatePlainTypes();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
    InitializePacketHandlers();
    _settingsSubscription = Input::SettingsData::HideBattleParticipantsChanged().Subscribe([this] {
        SendAoiViewPreference();
    });
}

void NetworkClient::OnDestroy() {
    if (_settingsSubscription != 0) {
        Input::SettingsData::HideBattleParticipantsChanged().Unsubscribe(_settingsSubscription);
        _settingsSubscription = 0;
    }
    Disconnect();
    if (_isInstance && InstanceRef().Get() == nullptr) InstanceRef().Reset();
    _isInstance = false;
}

void NetworkClient::OnApplicationQuit() { Disconnect(); }

void NetworkClient::Update() {
    if (_client) {
        _client->Poll();
        // The poll may have stopped or replaced the manager (a handler's Disconnect).
        if (_client && _discoveringLan) {
            const double now = Now();
            if (now >= _lanDiscoveryDeadline) {
                FailLanDiscovery();
            } else if (now >= _nextLanQueryTime) {
                SendLanQuery();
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

void NetworkClient::ConnectToServer(const std::string& address, std::int32_t port) {
    if (_isConnected) {
        Log::Warning("[NetworkClient] Already connected");
        return;
    }
    _isIntentionalDisconnect = false;
    _pendingErrorMessage.reset();
    _discoveringLan = false;
    DropTransport();

    if (!address.empty()) serverAddress = address;
    if (port > 0) serverPort = port;
    const bool lanMode = serverAddress == LocalNetworkAddress;

    transport::TransportSettings settings;
    settings.ipv6Enabled = false;
    settings.updateIntervalMs = 15;
    settings.pingIntervalMs = 500;
    settings.unconnectedMessagesEnabled = lanMode;
    settings.broadcastAddress = ClientConfig::Current().broadcastAddress;

    _listener = std::make_shared<ClientListener>(this);
    _client = FactorySlot()(_listener, settings);
    if (!_client || !_client->Start()) {
        Log::Error("[NetworkClient] Transport could not be started");
    }

    transport::ByteWriter connectData;
    connectData.WriteString(connectionKey);
    connectData.WriteString(engine::Application::Version());

    const auto port16 = static_cast<std::uint16_t>(serverPort);
    if (lanMode) {
        _pendingConnectData = connectData.Bytes();
        _discoveringLan = true;
        const auto& used = _client ? _client->Settings() : settings;
        _lanDiscoveryDeadline = Now() + static_cast<double>(used.ConnectDeadlineMs()) / 1000.0;
        SendLanQuery();
        Log::Info(Format("[NetworkClient] Szukam serwera LOCAL (ten komputer i sieć lokalna, port {0})...", serverPort));
    } else {
        if (_client) _client->Connect(serverAddress, port16, connectData.Data());
        Log::Info(Format("[NetworkClient] Connecting to {0}:{1}...", serverAddress, serverPort));
    }
}

void NetworkClient::SendLanQuery() {
    _nextLanQueryTime = Now() + LanQueryResendSeconds;
    if (_lanQuery.Size() == 0) _lanQuery.WriteString(connectionKey);
    if (!_client) return;
    const auto port = static_cast<std::uint16_t>(serverPort);
    _client->SendUnconnected(_lanQuery.Data(), transport::Endpoint{"127.0.0.1", port});
    _client->SendBroadcast(_lanQuery.Data(), port);
}

void NetworkClient::OnLanDiscoveryReply(const transport::Endpoint& from, std::span<const std::uint8_t> payload) {
    if (!_discoveringLan || !_client) return;
    std::string key;
    try {
        transport::ByteReader reader(payload);
        key = reader.ReadString();
    } catch (const std::exception&) {
        return;
    }
    if (key != connectionKey) return;

    _discoveringLan = false;
    const std::string address = PlainIpv4(from.address);
    Log::Info(Format("[NetworkClient] Serwer LOCAL odpowiedział z {0} — łączę.", address));
    const std::vector<std::uint8_t> data = _pendingConnectData ? *_pendingConnectData : std::vector<std::uint8_t>{};
    _client->Connect(address, static_cast<std::uint16_t>(serverPort), data);
    _pendingConnectData.reset();
}

void NetworkClient::FailLanDiscovery() {
    _pendingConnectData.reset();
    _discoveringLan = false;
    Log::Warning(Format("[NetworkClient] Serwer LOCAL nie odpowiedział (ten komputer i sieć lokalna, port {0}) — "
                        "traktuję jak nieudane połączenie.",
                        serverPort));
    OnDisconnected(transport::DisconnectReason::ConnectionFailed, {});
}

void NetworkClient::OnConnected(transport::IPeer& peer) {
    _isConnected = true;
    _localPlayerId = -1;
    _sessionToken = 0;
    Log::Info(Format("[NetworkClient] Connected to server: {0}:{1}", peer.Address(), peer.Port()));
    _signals.Reset();
    _wasDisconnectedUnexpectedly = false;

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
    NetworkTime::OnLatencySample(2 * latencyMs, peer.RemoteClockDeltaTicks());
}

void NetworkClient::HandleServerHello(transport::ByteReader& reader) {
    Crypto::ByteReader fields(reader.Rest());
    const Crypto::ServerHello hello = Crypto::ServerHello::Deserialize(fields);
    reader.Skip(fields.Position());

    if (!_secureChannel) {
        Log::Error("[NetworkClient] ServerHello bez rozpoczętego handshake'u — rozłączam");
        RejectServerAndDisconnect("brak rozpoczętego handshake'u");
        return;
    }
    // The development key is trusted only from a server on this machine.
    const transport::IPeer* server = _client ? _client->ServerPeer() : nullptr;
    const std::string serverAddress = server != nullptr ? server->Address() : std::string();
    if (hello.KeyId == Crypto::CryptoProtocol::DevKeyId && !Crypto::PinnedServerKeys::IsLoopbackAddress(serverAddress))
        Log::Warning("[NetworkClient] The development server key is trusted only from a loopback address, not from " +
                     engine::LogSafeText(serverAddress));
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

void NetworkClient::SendAoiViewPreference() {
    if (!_isConnected || !HasServerPeer() || _sessionToken == 0) return;
    Packets::AoiViewPreference preference;
    preference.HideBattleParticipants = Input::SettingsData::HideBattleParticipants();
    SendPacket(PacketType::AoiViewPreference, preference, transport::DeliveryMethod::ReliableOrdered);
}

void NetworkClient::SetSessionProfileRecorder(SessionProfileRecorder recorder) {
    RecorderSlot() = std::move(recorder);
}

void NetworkClient::RememberSessionProfile() {
    // The remembered account shows the last known nickname, level and ship.
    ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance();
    if (!coordinator) return;
    const std::string& name = State::LocalPlayerCache::PlayerName();
    if (name.empty()) return;
    if (const SessionProfileRecorder& recorder = RecorderSlot()) {
        recorder(coordinator->SessionEmail(), coordinator->SessionServer(), name, State::LocalPlayerCache::Level(),
                 State::LocalPlayerCache::DesignId());
        return;
    }
    RememberedAccountsStore::UpdateProfile(coordinator->SessionEmail(), coordinator->SessionServer(), name,
                                           State::LocalPlayerCache::Level(), State::LocalPlayerCache::DesignId());
}

// --- gameplay-scene objects -----------------------------------------------------------------

void NetworkClient::RegisterEntityManager(World::NetworkEntityManager* manager) {
    _entityManager = engine::Ref<World::NetworkEntityManager>(manager);
    _handlerContext->EntityManager = _entityManager;
}

void NetworkClient::RegisterHitEventHandler(World::HitEventHandler* handler) {
    _hitEventHandler = engine::Ref<World::HitEventHandler>(handler);
    _hitEventHandlerIdentity = handler;
    _handlerContext->HitEventHandler = _hitEventHandler;
}

void NetworkClient::UnregisterHitEventHandler(World::HitEventHandler* handler) {
    // Compared by identity: a handler that is being destroyed no longer resolves through a Ref.
    if (handler == nullptr || handler != _hitEventHandlerIdentity) return;
    _hitEventHandlerIdentity = nullptr;
    _hitEventHandler.Reset();
    if (_handlerContext) _handlerContext->HitEventHandler.Reset();
}

void NetworkClient::RegisterDeathScreenController(Hud::DeathScreenController* controller) {
    _deathScreenController = engine::Ref<Hud::DeathScreenController>(controller);
    _handlerContext->DeathScreenController = _deathScreenController;
}

void NetworkClient::RegisterAoeZoneManager(World::AoeZoneManager* manager) {
    _aoeZoneManager = engine::Ref<World::AoeZoneManager>(manager);
    _handlerContext->AoeZoneManager = _aoeZoneManager;
}

void NetworkClient::RegisterChatController(Hud::ChatController* controller) {
    _handlerContext->ChatController = engine::Ref<Hud::ChatController>(controller);
}

}  // namespace QELT::Network
