#pragma once
// The process-wide connection to the game server.
//
// NetworkClient sits on the one persistent object of "LoginScene" next to the
// session coordinator; code never creates it in the program (tests do). It
// connects (directly, or after a LAN discovery when the address is
// "localhost"), receives every transport event in one poll per frame, runs the
// secure-channel handshake, frames, seals, opens and dispatches every packet,
// keeps the login-flow latches, and ends sessions (its own Disconnect, or a
// loss the transport reports) with a reset of the session's state.
//
// Collaborators with their own headers and tests: DispatchTable (type to
// handler), LanDiscovery (the search before a "localhost" connection),
// DisconnectDecision (what a transport disconnect's data means), SecretText
// (wiping secrets). Facets of the client itself, one source file each:
//   NetworkClient.cpp            life cycle, transport events, LAN search steps, handshake
//   NetworkClientSend.cpp        CanSend, Send, SendUnreliable, SendPacket, sealing
//   NetworkClientReceive.cpp     OnPacketReceived and the building of the dispatch table
//   NetworkClientDisconnect.cpp  Disconnect, OnDisconnected, kicks, ResetSessionState
//   NetworkClientSession.cpp     login, registration, password reset, logout sends and replies
//   NetworkClientBinding.cpp     gameplay-scene binding
//
// What it needs of the folders above (the handler families, the session
// reset, texts, settings) it reaches through SessionHooks, which session/
// installs. The gameplay scene's objects are held once, in the handler context.
//
// Tests: install a transport factory (SetTransportFactory, e.g. over a
// MemoryNetwork), add the component to an object of a TestEngine, call
// ConnectToServer, then step frames (the per-frame step is Update). Every
// transport event, handler and disconnect step runs inside that step.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"
#include "engine/transport/Transport.h"
#include "net/DispatchTable.h"
#include "net/ILocalAuthority.h"
#include "net/IPacketHandler.h"
#include "net/LanDiscovery.h"
#include "net/PacketFraming.h"
#include "net/SecretText.h"
#include "net/SessionHooks.h"
#include "net/SessionSignals.h"
#include "protocol/PacketType.h"
#include "handlers/NetworkHandlerContext.h"

namespace QELT::Network::Crypto {
class SecureChannelInitiator;
}
namespace QELT::Network {

using Handlers::NetworkHandlerContext;

// Makes the transport's client manager for one connection attempt.
using TransportFactory = std::function<std::unique_ptr<engine::transport::IClientManager>(
    std::shared_ptr<engine::transport::IEventListener> listener, engine::transport::TransportSettings settings)>;

// Replaces, for tests, the update of the remembered account that the session
// reset makes when a coordinator exists and the cached player has a name.
using SessionProfileRecorder =
    std::function<void(const std::string& email, const std::string& server, const std::string& playerName,
                       std::int32_t level, std::int32_t designId)>;

class NetworkClient : public engine::Component {
public:
    // The lowest of all: the transport poll and the clock ticks come first in a frame.
    static constexpr int ExecutionOrder = -32000;

    static constexpr std::string_view LocalNetworkAddress = "localhost";
    static constexpr double LanQueryResendSeconds = LanDiscovery::QueryResendSeconds;
    static constexpr std::string_view connectionKey = "QELT/3";
    // The version of our ClientHello.
    static constexpr std::uint16_t ProtocolVersion = 3;

    NetworkClient();
    ~NetworkClient() override;

    // Host name or address of the game server, and its UDP port (also the LAN query's port).
    std::string serverAddress = "localhost";
    std::int32_t serverPort = 9050;

    // --- life cycle -------------------------------------------------------------
    std::string_view TypeName() const override { return "NetworkClient"; }
    void Awake() override;
    // The per-frame step: poll; LAN deadline or resend; NetworkTime::Tick; PacketLossMeter::Tick.
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // --- public state -------------------------------------------------------------
    static NetworkClient* Instance();
    bool IsConnected() const { return _isConnected; }
    bool IsAuthenticated() const { return _sessionToken != 0; }
    // The own player id from the login, -1 before it and after the session ends.
    // The one owner of that fact: the handler context and the entity manager read it here.
    std::int32_t LocalPlayerId() const { return _localPlayerId; }
    World::NetworkEntityManager* EntityManager() const;
    World::AoeZoneManager* AoeZoneManager() const;
    World::HitEventHandler* HitEventHandler() const;
    // The handler context's death screen.
    Hud::DeathScreenController* DeathScreenController() const;

    static ILocalAuthority* LocalAuthority();
    // Installs (or with nullptr removes) the local authority; one at a time.
    static void SetLocalAuthority(ILocalAuthority* authority);

    bool WasKickedElsewhere() const { return _wasKickedElsewhere; }
    void SetWasKickedElsewhere(bool value) { _wasKickedElsewhere = value; }
    void ClearKickedFlag() { _wasKickedElsewhere = false; }
    bool WasDisconnectedUnexpectedly() const { return _wasDisconnectedUnexpectedly; }
    void SetWasDisconnectedUnexpectedly(bool value) { _wasDisconnectedUnexpectedly = value; }
    // Localised text that the login screen shows once.
    const std::optional<std::string>& PendingErrorMessage() const { return _pendingErrorMessage; }
    void SetPendingErrorMessage(std::optional<std::string> text) { _pendingErrorMessage = std::move(text); }

    // Smoothed round trip in whole ms, -1 before the first sample.
    std::int32_t CurrentPing() const;
    // Loss over the last ten seconds in percent, -1 while there is no figure.
    std::int32_t CurrentPacketLoss() const;

    SessionSignals& Signals() { return _signals; }
    const SessionSignals& Signals() const { return _signals; }
    NetworkHandlerContext& HandlerContext() { return *_handlerContext; }

    // --- events -------------------------------------------------------------------
    // End of every handled transport disconnect (after any scene load was asked).
    engine::Event<> OnTransportDisconnected;
    // An explicit player action was sent.
    engine::Event<> OnPlayerActivitySent;
    // The server refused the logout (reason byte; 9 = the ship is sunk).
    engine::Event<std::uint8_t> OnLogoutCancelled;
    // The server finished the logout.
    engine::Event<> OnLogoutComplete;

    // --- connection -----------------------------------------------------------------
    // An empty address and a port of 0 keep the stored ones. "localhost" (exactly)
    // runs a LAN discovery first. False when the attempt failed at once (a port
    // outside 1..65535, a transport that would not start): nothing was sent, and
    // PendingErrorMessage says why.
    bool ConnectToServer(const std::string& address, std::int32_t port);
    // Raises OnPlayerActivitySent (senders of explicit player actions call it).
    void NotifyActivity();
    // Sends AoiViewPreference {HideBattleParticipants} when logged in; runs on every change.
    void SendAoiViewPreference();

    // --- send path ------------------------------------------------------------------
    // Connected, a transport manager with a server peer, and a session token.
    bool CanSend() const;
    // Reliable-ordered: offered to the local authority, then dropped silently unless CanSend.
    template <class T>
    void Send(PacketType type, const T& message) {
        if (ILocalAuthority* authority = LocalAuthority();
            authority && authority->InterceptOutgoing(type, OutgoingMessage(message))) {
            return;
        }
        if (!CanSend()) return;
        SendPacket(type, message, engine::transport::DeliveryMethod::ReliableOrdered);
    }
    // The same on the unreliable stream (movement commands only).
    template <class T>
    void SendUnreliable(PacketType type, const T& message) {
        if (ILocalAuthority* authority = LocalAuthority();
            authority && authority->InterceptOutgoing(type, OutgoingMessage(message))) {
            return;
        }
        if (!CanSend()) return;
        SendPacket(type, message, engine::transport::DeliveryMethod::Unreliable);
    }
    // Frames the message (one-byte type for ClientHello, u16 otherwise), seals it
    // when the channel is ready and hands it to the server peer. Callers have made
    // sure that a server peer exists. Returns whether the frame went out.
    template <class T>
    bool SendPacket(PacketType type, const T& message, engine::transport::DeliveryMethod delivery) {
        BeginFrame(type);
        message.Serialize(_sendWriter);
        return TransmitFrame(type, delivery);
    }

    // --- disconnects ------------------------------------------------------------------
    // The client's own end of a session; callable in any state.
    void Disconnect();
    // A disconnect reported by the transport (or a failed LAN discovery).
    void OnDisconnected(engine::transport::DisconnectReason reason, std::span<const std::uint8_t> data);
    // The server's identity was not accepted: error text for the login screen, then Disconnect.
    void RejectServerAndDisconnect(const std::string& reason);
    // Latches, local authority, remembered profile, stores, result queue; in this order.
    void ResetSessionState();

    // --- login, registration, password reset, logout ------------------------------------
    void SendLogin(const std::string& email, const std::string& password, bool rememberMe,
                   const std::optional<std::string>& acceptTermsVersion);
    void SendDeviceLogin(const std::optional<std::string>& token, const std::optional<std::string>& acceptTermsVersion);
    void SendForgetDeviceToken(const std::string& token);
    void SendRegister(const std::string& email, const std::string& nickname, const std::string& password,
                      std::int32_t referrerId, bool rememberMe);
    void SendPasswordResetCodeRequest(const std::string& email);
    void SendPasswordResetConfirm(const std::string& email, const std::string& code, const std::string& newPassword);
    void SendPlayerReadyRequest();
    // clickTimeMs: the server time of the click (StampNowMs); negative sends 0.
    bool SendLogoutRequest(std::int64_t clickTimeMs);
    void SendLogoutCancelRequest();
    // SettingsData::Language, or "" when none is set.
    static std::string CurrentLanguage();
    // Login failures that are part of normal play (1, 2, 3, 5, 6, 7, 8).
    static bool IsExpectedLoginFailure(std::uint8_t errorCode);

    // --- gameplay-scene objects -------------------------------------------------------
    void RegisterEntityManager(World::NetworkEntityManager* manager);
    void RegisterHitEventHandler(World::HitEventHandler* handler);
    // Only when it is the registered one.
    void UnregisterHitEventHandler(World::HitEventHandler* handler);
    void RegisterDeathScreenController(Hud::DeathScreenController* controller);
    void RegisterAoeZoneManager(World::AoeZoneManager* manager);
    // Sets only the handler context's chat.
    void RegisterChatController(Hud::ChatController* controller);
    // Takes the scene's objects into the handler context, marks the scene bound
    // and spawns the queued area-of-interest entries (NetworkClientBinding.cpp).
    void BindGameplayScene(Handlers::IGameplayScene* context);

    // --- program and test hooks -----------------------------------------------------------
    // The factory of transport managers; the default makes ENet clients.
    static void SetTransportFactory(TransportFactory factory);
    static void ResetTransportFactory();
    // nullptr restores the remembered-accounts update.
    static void SetSessionProfileRecorder(SessionProfileRecorder recorder);
    const DispatchTable& Dispatch() const { return _dispatch; }

    // The transport manager of the current attempt, or nullptr.
    engine::transport::IClientManager* Transport() const { return _client.get(); }
    bool IsDiscoveringLan() const { return _lan.IsActive(); }
    // The handshake state of the current connection, or nullptr.
    const Crypto::SecureChannelInitiator* SecureChannel() const { return _secureChannel.get(); }
    bool IsChannelReady() const;
    bool HasHandler(PacketType type) const;
    // Adds a handler for a type that has none yet (families built outside the
    // client's table, tests, benchmarks); false, with an error line, otherwise.
    bool RegisterPacketHandler(PacketType type, std::unique_ptr<IPacketHandler> handler);
    std::size_t HandlerCount() const;
    std::size_t SealBufferSize() const { return _sealBuffer.size(); }

    // The receive path: one datagram from the server.
    void OnPacketReceived(std::span<const std::uint8_t> datagram);
    // The receive path after the envelope: an opened plaintext (u16 packet
    // type, then the body) through the local authority into the dispatch
    // table. Every failure is logged and the packet dropped, as for a datagram.
    void ReceivePlaintext(std::span<const std::uint8_t> plaintext);

private:
    class ClientListener;
    using PacketCallback = DispatchTable::Callback;

    // Steps 3 and 4 of the receive path: the local authority, then the type's handler.
    void Dispatch(std::uint16_t type, engine::transport::ByteReader& body);

    // Transport events (ClientListener forwards them).
    void OnConnected(engine::transport::IPeer& peer);
    void OnNetworkError(const engine::transport::Endpoint& endpoint, engine::transport::SocketError error);
    void OnLanDiscoveryReply(const engine::transport::Endpoint& from, std::span<const std::uint8_t> payload);
    void OnLatencyUpdate(engine::transport::IPeer& peer, int latencyMs);

    void SendLanQuery();
    void FailLanDiscovery();
    // Stops and drops the transport manager; its listener stops forwarding at once.
    void DropTransport();
    void DisposeSecureChannel();
    // With a coordinator and a cached player name: the remembered account's profile.
    void RememberSessionProfile();

    // Handlers bound in the dispatch table.
    void InitializePacketHandlers();
    void HandleServerHello(engine::transport::ByteReader& reader);
    void HandleLoginResponse(engine::transport::ByteReader& reader);
    void HandleLoginQueueStatus(engine::transport::ByteReader& reader);
    void HandleRegisterAccountResponse(engine::transport::ByteReader& reader);
    void HandlePasswordResetCodeResponse(engine::transport::ByteReader& reader);
    void HandlePasswordResetConfirmResponse(engine::transport::ByteReader& reader);
    void HandleLogoutCancelled(engine::transport::ByteReader& reader);
    void HandleLogoutComplete(engine::transport::ByteReader& reader);

    // Sends a record that carries secrets reliably, then wipes the named
    // fields and the send writer's bytes (the one way a secret is sent).
    template <class T, class... Secrets>
    bool SendSecretRecord(PacketType type, const T& record, Secrets&... secrets) {
        const bool sent = SendPacket(type, record, engine::transport::DeliveryMethod::ReliableOrdered);
        (WipeSecret(secrets), ...);
        ScrubSendWriter();
        return sent;
    }

    // Send path internals.
    void BeginFrame(PacketType type);
    bool TransmitFrame(PacketType type, engine::transport::DeliveryMethod delivery);
    // Overwrites the send writer's bytes (after a frame that carried a password or token).
    void ScrubSendWriter();
    bool HasServerPeer() const;

    // Fields, in the order of the design.
    std::unique_ptr<Crypto::SecureChannelInitiator> _secureChannel;
    std::unique_ptr<engine::transport::IClientManager> _client;
    std::shared_ptr<ClientListener> _listener;
    bool _isConnected = false;
    LanDiscovery _lan{connectionKey};
    std::int32_t _localPlayerId = -1;
    std::uint64_t _sessionToken = 0;
    bool _isIntentionalDisconnect = false;
    bool _wasKickedElsewhere = false;
    bool _wasDisconnectedUnexpectedly = false;
    std::optional<std::string> _pendingErrorMessage;
    DispatchTable _dispatch;
    std::unique_ptr<NetworkHandlerContext> _handlerContext;
    SessionSignals _signals;
    engine::transport::ByteWriter _sendWriter;
    std::vector<std::uint8_t> _sealBuffer;
    // Opened plaintexts land here; reused by every datagram.
    std::vector<std::uint8_t> _openBuffer;
    engine::EventToken _settingsSubscription = 0;
    bool _isInstance = false;
};

}  // namespace QELT::Network
