// NetworkClient: the two ends of a session (the client's own Disconnect and the
// transport's report), kicks, protocol rejections and the session reset.
#include <exception>
#include <string_view>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "net/ClientConfig.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "net/PacketLossMeter.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/SecureChannelInitiator.h"
#include "net/crypto/SessionCrypto.h"

namespace QELT::Network {

using engine::Format;
using engine::Log;
namespace transport = engine::transport;

namespace {

constexpr std::string_view LoginSceneName = "LoginScene";
// A build text from the server is shown only when it is short version-like
// text: letters, digits, blanks and . - _ + ( ), at most 32 bytes.
constexpr std::size_t MaxBuildTextBytes = 32;

enum class DisconnectKind { Plain, LoggedInElsewhere, AccountBlocked, KickedByAdmin, BannedFriendlyKills };

const char* RejectReasonName(std::uint8_t reason) {
    switch (static_cast<Crypto::ProtocolRejectReason>(reason)) {
        case Crypto::ProtocolRejectReason::Unknown: return "Unknown";
        case Crypto::ProtocolRejectReason::ClientTooOld: return "ClientTooOld";
        case Crypto::ProtocolRejectReason::ServerTooOld: return "ServerTooOld";
        case Crypto::ProtocolRejectReason::HandshakeFailed: return "HandshakeFailed";
        case Crypto::ProtocolRejectReason::TooManyAttempts: return "TooManyAttempts";
        case Crypto::ProtocolRejectReason::ClientBuildTooOld: return "ClientBuildTooOld";
    }
    return nullptr;
}

bool IsShortPrintable(const std::string& text) {
    if (text.empty() || text.size() > MaxBuildTextBytes) return false;
    for (unsigned char c : text) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && std::string_view(" .-_+()").find(static_cast<char>(c)) == std::string_view::npos) return false;
    }
    return true;
}

bool IsKickByte(std::uint8_t b) {
    return b == static_cast<std::uint8_t>(PacketType::AccountLoggedInElsewhere) ||
           b == static_cast<std::uint8_t>(PacketType::AccountBlocked) ||
           b == static_cast<std::uint8_t>(PacketType::KickedByAdmin) ||
           b == static_cast<std::uint8_t>(PacketType::BannedFriendlyKills);
}

DisconnectKind KickKind(std::uint8_t b) {
    switch (static_cast<PacketType>(b)) {
        case PacketType::AccountLoggedInElsewhere: return DisconnectKind::LoggedInElsewhere;
        case PacketType::AccountBlocked: return DisconnectKind::AccountBlocked;
        case PacketType::KickedByAdmin: return DisconnectKind::KickedByAdmin;
        case PacketType::BannedFriendlyKills: return DisconnectKind::BannedFriendlyKills;
        default: return DisconnectKind::Plain;
    }
}

}  // namespace

void NetworkClient::Disconnect() {
    _discoveringLan = false;
    _isIntentionalDisconnect = true;
    _pendingConnectData.reset();
    DropTransport();
    // Datagrams that the stopped manager's poll had already taken are neither
    // opened nor applied: its listener is detached and the channel's keys go now.
    DisposeSecureChannel();

    _isConnected = false;
    _localPlayerId = -1;
    _sessionToken = 0;
    _wasKickedElsewhere = false;

    ResetSessionState();

    // Entities cleared, death screen hidden, zones cleared; then unbound.
    _handlerContext->EndScene(true);
    _handlerContext->ClearPendingEntityEnterAOI();

    NetworkTime::Reset();
    PacketLossMeter::Reset();
    Log::Info("[NetworkClient] Disconnected and cleaned up all state");
}

void NetworkClient::OnDisconnected(transport::DisconnectReason reason, std::span<const std::uint8_t> data) {
    const bool intentional = _isIntentionalDisconnect;
    _isIntentionalDisconnect = false;

    DisconnectKind kind = DisconnectKind::Plain;
    if (!data.empty()) {
        const std::uint8_t first = data[0];
        try {
            if (IsKickByte(first)) {
                Crypto::SessionCrypto* session = _secureChannel ? _secureChannel->Session() : nullptr;
                std::uint8_t verified = 0;
                if (session && session->VerifyDisconnectPayload(data, verified) && verified == first) {
                    kind = KickKind(first);
                } else {
                    Log::Warning("[NetworkClient] Ładunek kicka bez ważnej pieczęci — traktuję jak zwykłe zerwanie łącza");
                }
            } else if (first == static_cast<std::uint8_t>(PacketType::ProtocolRejected)) {
                if (IsChannelReady()) {
                    // The server refuses before the handshake; once the channel
                    // exists, an unsealed rejection proves nothing.
                    Log::Warning("[NetworkClient] Odrzucenie protokołu po ustaleniu kanału — traktuję jak zwykłe "
                                 "zerwanie łącza");
                } else {
                    transport::ByteReader reader(data);
                    reader.ReadU8();
                    const std::uint8_t rejectReason = reader.ReadU8();
                    const std::uint16_t minimumVersion = reader.ReadU16();
                    std::optional<std::string> requiredBuild;
                    if (data.size() >= 5) {
                        std::string build = reader.ReadString();
                        if (IsShortPrintable(build)) requiredBuild = std::move(build);
                    }
                    const std::string& ownVersion = engine::Application::Version();
                    Log::Error(Format("[NetworkClient] Serwer odrzucił połączenie: {0} ",
                                      RejectReasonName(rejectReason) ? std::string(RejectReasonName(rejectReason))
                                                                     : std::to_string(rejectReason)) +
                               Format("(protokół: nasz {0}, serwer wymaga min. {1}; ", ProtocolVersion, minimumVersion) +
                               "build: nasz " + ownVersion + ", serwer wymaga " +
                               (requiredBuild ? *requiredBuild : std::string("(nie podano)")) + ")");
                    const auto why = static_cast<Crypto::ProtocolRejectReason>(rejectReason);
                    if (why == Crypto::ProtocolRejectReason::ServerTooOld) {
                        _pendingErrorMessage = SessionHooks::Text("protocol_server_outdated");
                    } else if (why == Crypto::ProtocolRejectReason::ClientBuildTooOld && requiredBuild) {
                        _pendingErrorMessage = SessionHooks::Text("protocol_client_build_outdated", *requiredBuild, ownVersion);
                    } else {
                        _pendingErrorMessage = SessionHooks::Text("protocol_client_outdated");
                    }
                }
            }
        } catch (const std::exception& e) {
            Log::Warning(std::string("[NetworkClient] Nieczytelny powód rozłączenia (traktuję jako nie-kick): ") + e.what());
            kind = DisconnectKind::Plain;
        }
    }

    _isConnected = false;
    _localPlayerId = -1;
    _sessionToken = 0;

    ResetSessionState();

    // The entities stay (the scene load takes them); death screen and zones go.
    _handlerContext->EndScene(false);
    DisposeSecureChannel();

    Log::Info(Format("[NetworkClient] Disconnected: {0}, intentional={1}", transport::DisconnectReasonName(reason),
                     intentional));

    const SessionHooks& hooks = SessionHooks::Current();
    const auto hideOverlay = [&hooks] {
        if (hooks.HideLoadingOverlay) hooks.HideLoadingOverlay();
    };
    const std::string& support = ClientConfig::Current().supportContact;
    switch (kind) {
        case DisconnectKind::LoggedInElsewhere:
            Log::Info("[NetworkClient] Kicked: account logged in elsewhere — loading LoginScene");
            _wasKickedElsewhere = true;
            engine::SceneManager::LoadScene(LoginSceneName);
            break;
        case DisconnectKind::AccountBlocked:
            Log::Info("[NetworkClient] Kicked: account blocked by admin — loading LoginScene");
            hideOverlay();
            _pendingErrorMessage = SessionHooks::Text("login_account_blocked", support);
            engine::SceneManager::LoadScene(LoginSceneName);
            break;
        case DisconnectKind::BannedFriendlyKills:
            Log::Info("[NetworkClient] Kicked: account banned for sinking own-faction players — loading LoginScene");
            hideOverlay();
            _pendingErrorMessage = SessionHooks::Text("login_banned_friendly_kills", support);
            engine::SceneManager::LoadScene(LoginSceneName);
            break;
        case DisconnectKind::KickedByAdmin:
            Log::Info("[NetworkClient] Kicked by admin — loading LoginScene");
            hideOverlay();
            _pendingErrorMessage = SessionHooks::Text("disconnect_kicked_by_admin");
            engine::SceneManager::LoadScene(LoginSceneName);
            break;
        case DisconnectKind::Plain:
            if (hooks.IsLoadingOverlayVisible && hooks.IsLoadingOverlayVisible()) {
                Log::Info("[NetworkClient] Disconnected during loading — navigating back to LoginScene");
                hideOverlay();
                _pendingErrorMessage = SessionHooks::Text("disconnect_during_login");
                engine::SceneManager::LoadScene(LoginSceneName);
            } else if (!intentional && engine::SceneManager::ActiveSceneName() != LoginSceneName) {
                Log::Info("[NetworkClient] Unexpected disconnect during gameplay (scene=" +
                          engine::SceneManager::ActiveSceneName() + ") — navigating back to LoginScene");
                _wasDisconnectedUnexpectedly = true;
                engine::SceneManager::LoadScene(LoginSceneName);
            }
            break;
    }

    OnTransportDisconnected.Raise();
}

void NetworkClient::RejectServerAndDisconnect(const std::string& reason) {
    _pendingErrorMessage = SessionHooks::Text("server_identity_failed");
    Log::Error("[NetworkClient] Zrywam połączenie — " + reason);
    Disconnect();
}

void NetworkClient::ResetSessionState() {
    _signals.Reset();
    SetLocalAuthority(nullptr);
    RememberSessionProfile();
    if (const auto& resetStores = SessionHooks::Current().ResetStores) resetStores();
}

}  // namespace QELT::Network
