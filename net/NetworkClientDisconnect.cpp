// NetworkClient: the two ends of a session (the client's own Disconnect and the
// transport's report), kicks, protocol rejections and the session reset.
#include <exception>
#include <string_view>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "net/ClientConfig.h"
#include "net/DisconnectDecision.h"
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

// Both the scene that gets loaded and the name that the active scene is compared with, so it has
// to match the scene's name exactly.
constexpr std::string_view LoginSceneName = "LoginScene";

}  // namespace

// Unlike OnDisconnected, this path asks for no scene load and raises no OnTransportDisconnected; a
// caller that wants either must do it itself. It assigns no _pendingErrorMessage, so a text set
// just before the call is left for the login screen.
void NetworkClient::Disconnect() {
    _lan.End();
    // OnDisconnected reads this latch and clears it; while it is set, a plain disconnect outside
    // the login scene is not treated as unexpected.
    _isIntentionalDisconnect = true;
    DropTransport();
    // Datagrams that the stopped manager's poll had already taken are neither
    // opened nor applied: its listener is detached and the channel's keys go now.
    DisposeSecureChannel();

    // Cleared before the reset below, so whatever runs inside it already sees a client that is
    // neither connected nor logged in.
    _isConnected = false;
    _localPlayerId = -1;
    _sessionToken = 0;
    _wasKickedElsewhere = false;

    ResetSessionState();

    // Entities cleared, death screen hidden, zones cleared; then unbound.
    _handlerContext->EndScene(true);

    NetworkTime::Reset();
    PacketLossMeter::Reset();
    Log::Info("[NetworkClient] Disconnected and cleaned up all state");
}

void NetworkClient::OnDisconnected(transport::DisconnectReason reason, std::span<const std::uint8_t> data) {
    // Copied and cleared at once, so the latch counts for one reported disconnect and the next one
    // starts out as unexpected.
    const bool intentional = _isIntentionalDisconnect;
    _isIntentionalDisconnect = false;

    // Must come before DisposeSecureChannel: the decision uses the session that the channel owns,
    // together with whether the channel was ready. Without a channel it gets nullptr and judges
    // from the data and the protocol version.
    const DisconnectDecision decision =
        DecideDisconnect(data, _secureChannel ? _secureChannel->Session() : nullptr, IsChannelReady(), ProtocolVersion);
    const DisconnectKind kind = decision.kind;
    // Assigned only when the decision carries a text; otherwise the stored message stays. The
    // blocked, banned, admin-kick and loading branches below replace it with their own.
    if (decision.errorMessage) _pendingErrorMessage = decision.errorMessage;

    _isConnected = false;
    _localPlayerId = -1;
    _sessionToken = 0;

    ResetSessionState();

    // The entities stay (the scene load takes them); death screen and zones go.
    _handlerContext->EndScene(false);
    DisposeSecureChannel();

    Log::Info(Format("[NetworkClient] Disconnected: {0}, intentional={1}", transport::DisconnectReasonName(reason),
                     intentional));

    // The hooks are optional: an overlay hook that is not installed is skipped, and the overlay
    // then counts as not visible.
    const SessionHooks& hooks = SessionHooks::Current();
    const auto hideOverlay = [&hooks] {
        if (hooks.HideLoadingOverlay) hooks.HideLoadingOverlay();
    };
    const std::string& support = ClientConfig::Current().supportContact;
    // The four kick kinds load the login scene whatever the value of intentional; only Plain looks
    // at it.
    switch (kind) {
    case DisconnectKind::LoggedInElsewhere:
        Log::Info("[NetworkClient] Kicked: account logged in elsewhere — loading LoginScene");
        // This kind leaves a latch for the login screen and sets no message text here.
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
        // Tested before intentional, so a disconnect during loading leads back to the login scene
        // even when the client asked for it. With the overlay hidden, an unintentional loss in any
        // other scene sets the latch and loads LoginScene, while the same loss in LoginScene
        // itself loads nothing and only raises the event below.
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

    // Raised last, so subscribers find the latches, the message and the scene request already in
    // place.
    OnTransportDisconnected.Raise();
}

// The reason goes to the log only; the player gets the localised text. It is stored first because
// Disconnect performs the whole teardown and leaves the message alone.
void NetworkClient::RejectServerAndDisconnect(const std::string& reason) {
    _pendingErrorMessage = SessionHooks::Text("server_identity_failed");
    Log::Error("[NetworkClient] Zrywam połączenie — " + reason);
    Disconnect();
}

// Shared by both ends of a session. Each caller clears the connection flag, player id and token
// beforehand and ends the scene afterwards.
void NetworkClient::ResetSessionState() {
    _signals.Reset();
    // Entries of a lost session never reach the next scene.
    _handlerContext->ClearPendingEntityEnterAOI();
    SetLocalAuthority(nullptr);
    // Comes before the stores are reset, because the profile is taken from the cached player.
    RememberSessionProfile();
    if (const auto& resetStores = SessionHooks::Current().ResetStores) resetStores();
}

}  // namespace QELT::Network
