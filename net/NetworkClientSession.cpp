// NetworkClient: login, registration, password-reset, ready and logout
// exchanges. The sends go straight to SendPacket (no local-authority offer);
// the replies fill SessionSignals. Passwords and tokens never reach the log.
#include "engine/Format.h"
#include "engine/Log.h"
#include "net/NetworkClient.h"
#include "protocol/SessionPackets.h"

namespace QELT::Network {

using engine::Format;
using engine::Log;
namespace transport = engine::transport;

namespace {
constexpr auto Reliable = transport::DeliveryMethod::ReliableOrdered;

// "[NetworkClient] Cannot send {record} - not connected" when a send that must report it is dropped.
void WarnNotConnected(std::string_view record) {
    Log::Warning("[NetworkClient] Cannot send " + std::string(record) + " - not connected");
}
}  // namespace

// An unset hook and a hook that returns no value both give an empty string, so the caller cannot
// tell the two apart.
std::string NetworkClient::CurrentLanguage() {
    const auto& language = SessionHooks::Current().Language;
    return language ? language().value_or(std::string()) : std::string();
}

// Decides only the log level in HandleLoginResponse: the listed codes are logged as information,
// others such as 0, 4 or 9 as errors. A new code counts as unexpected until it is added here.
bool NetworkClient::IsExpectedLoginFailure(std::uint8_t errorCode) {
    switch (errorCode) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
        return true;
    default:
        return false;
    }
}

// --- sends -------------------------------------------------------------------------------------

void NetworkClient::SendLogin(const std::string& email, const std::string& password, bool rememberMe,
                              const std::optional<std::string>& acceptTermsVersion) {
    // Asks for a connection and a peer but not for a token, because the token only arrives with
    // the reply to this request; CanSend would refuse a first login.
    if (!_isConnected || !HasServerPeer()) {
        WarnNotConnected("PlayerLoginRequest");
        return;
    }
    Packets::PlayerLoginRequest request;
    request.Email = email;
    // The request holds its own copy. The caller's string is const here, so wiping that one stays
    // with the caller.
    request.Password = password;
    request.RememberMe = rememberMe;
    request.AcceptTermsVersion = acceptTermsVersion.value_or(std::string());
    // A password goes through SendSecretRecord instead of SendPacket because that path also
    // overwrites the send writer's bytes after the frame. The extra argument names the field that
    // is secret.
    const bool sent = SendSecretRecord(PacketType::PlayerLoginRequest, request, request.Password);
    if (sent) Log::Info("[NetworkClient] Sent PlayerLoginRequest");
}

void NetworkClient::SendDeviceLogin(const std::optional<std::string>& token,
                                    const std::optional<std::string>& acceptTermsVersion) {
    if (!_isConnected || !HasServerPeer()) {
        WarnNotConnected("DeviceLoginRequest");
        return;
    }
    Packets::DeviceLoginRequest request;
    // A missing token does not stop the send: the request goes out with an empty Token and the log
    // shows a length of 0.
    request.Token = token.value_or(std::string());
    request.AcceptTermsVersion = acceptTermsVersion.value_or(std::string());
    // Taken before the send, because Token is handed over as a secret and its contents should not
    // be relied on afterwards. The log gets this length in place of the token.
    const std::size_t tokenLength = request.Token.size();
    const bool sent = SendSecretRecord(PacketType::DeviceLoginRequest, request, request.Token);
    if (sent) Log::Info(Format("[NetworkClient] Sent DeviceLoginRequest (token len={0})", tokenLength));
}

void NetworkClient::SendForgetDeviceToken(const std::string& token) {
    // Dropped without a warning when there is no connection, unlike the login and registration
    // sends.
    if (!_isConnected || !HasServerPeer()) return;
    Packets::DeviceTokenForgetRequest request;
    request.Token = token;
    const bool sent = SendSecretRecord(PacketType::DeviceTokenForgetRequest, request, request.Token);
    if (sent) Log::Info("[NetworkClient] Sent DeviceTokenForgetRequest");
}

void NetworkClient::SendRegister(const std::string& email, const std::string& nickname, const std::string& password,
                                 std::int32_t referrerId, bool rememberMe) {
    if (!_isConnected || !HasServerPeer()) {
        WarnNotConnected("RegisterAccountRequest");
        return;
    }
    Packets::RegisterAccountRequest request;
    request.Email = email;
    request.Nickname = nickname;
    request.Password = password;
    request.RememberMe = rememberMe;
    request.ReferrerId = referrerId;
    // Only the password is named as secret; the email and nickname travel as ordinary fields of
    // the same record.
    const bool sent = SendSecretRecord(PacketType::RegisterAccountRequest, request, request.Password);
    if (sent) Log::Info("[NetworkClient] Sent RegisterAccountRequest");
}

// Uses plain SendPacket, since the request carries an email and a language but no password, code
// or token.
void NetworkClient::SendPasswordResetCodeRequest(const std::string& email) {
    if (!_isConnected || !HasServerPeer()) return;
    Packets::PasswordResetCodeRequest request;
    request.Email = email;
    request.Language = CurrentLanguage();
    if (SendPacket(PacketType::PasswordResetCodeRequest, request, Reliable)) {
        Log::Info("[NetworkClient] Sent PasswordResetCodeRequest");
    }
}

void NetworkClient::SendPasswordResetConfirm(const std::string& email, const std::string& code,
                                             const std::string& newPassword) {
    if (!_isConnected || !HasServerPeer()) return;
    Packets::PasswordResetConfirmRequest request;
    request.Email = email;
    request.Code = code;
    request.NewPassword = newPassword;
    // The reset code is named beside the new password, so both are handled as secrets. A further
    // secret field in this request would have to join the list.
    const bool sent =
        SendSecretRecord(PacketType::PasswordResetConfirmRequest, request, request.Code, request.NewPassword);
    if (sent) Log::Info("[NetworkClient] Sent PasswordResetConfirmRequest");
}

void NetworkClient::SendPlayerReadyRequest() {
    // The same three conditions as CanSend: the request carries the session token, so it makes no
    // sense before a login has succeeded.
    if (!_isConnected || !HasServerPeer() || _sessionToken == 0) return;
    Packets::PlayerReadyRequest request;
    request.SessionToken = _sessionToken;
    const auto& hide = SessionHooks::Current().HideBattleParticipants;
    // An unset hook counts as false, and the request then does not ask for participants to be
    // hidden.
    request.HideBattleParticipants = hide && hide();
    if (SendPacket(PacketType::PlayerReady, request, Reliable)) {
        Log::Info(Format("[NetworkClient] Sent PlayerReadyRequest for PlayerId={0}", _localPlayerId));
    }
}

// True means only that SendPacket accepted the request. The server's answer comes later, through
// HandleLogoutCancelled or HandleLogoutComplete.
bool NetworkClient::SendLogoutRequest(std::int64_t clickTimeMs) {
    if (!_isConnected || !HasServerPeer()) {
        WarnNotConnected("LogoutRequest");
        return false;
    }
    // Tested apart from the connection so that the log tells a missing login from a missing
    // connection.
    if (_sessionToken == 0) {
        Log::Warning("[NetworkClient] Cannot send LogoutRequest - not authenticated");
        return false;
    }
    Packets::LogoutRequest request;
    request.SessionToken = _sessionToken;
    // Clamped before the cast, since a negative value would wrap to a huge unsigned one: -1 would
    // become 18446744073709551615, but is sent as 0.
    request.Timestamp = clickTimeMs < 0 ? 0 : static_cast<std::uint64_t>(clickTimeMs);
    if (!SendPacket(PacketType::LogoutRequest, request, Reliable)) return false;
    Log::Info(Format("[NetworkClient] Sent LogoutRequest (begin) for PlayerId={0}", _localPlayerId));
    return true;
}

// Only asks for the cancellation; OnLogoutCancelled is raised when the server's message reaches
// HandleLogoutCancelled.
void NetworkClient::SendLogoutCancelRequest() {
    if (!_isConnected || !HasServerPeer() || _sessionToken == 0) return;
    Packets::LogoutCancelRequest request;
    request.SessionToken = _sessionToken;
    if (SendPacket(PacketType::LogoutCancelRequest, request, Reliable)) {
        Log::Info(Format("[NetworkClient] Sent LogoutCancelRequest for PlayerId={0}", _localPlayerId));
    }
}

// --- replies -----------------------------------------------------------------------------------

void NetworkClient::HandleLoginResponse(transport::ByteReader& reader) {
    Packets::LoginResponse response;
    response.Deserialize(reader);
    // Stored before the outcome is examined, so readers of the signals see failures with their
    // error code as well as successes.
    _signals.LoginResponse = response;

    if (response.Success) {
        // A non-zero token here is what lets CanSend and the ready and logout sends pass their
        // checks.
        _sessionToken = response.SessionToken;
        _localPlayerId = response.PlayerId;
        Log::Info(Format("[NetworkClient] Login successful — PlayerId={0}", response.PlayerId));
        // Area-of-interest entries of an earlier attempt are not spawned.
        _handlerContext->ClearPendingEntityEnterAOI();
        return;
    }

    const auto code = static_cast<std::uint8_t>(response.ErrorCode);
    if (IsExpectedLoginFailure(code)) {
        // The message text comes from the server, so it goes through LogSafeText before it is
        // logged, here and in the error branch.
        Log::Info("[NetworkClient] Login failed: " + engine::LogSafeText(response.ErrorMessage));
    } else {
        Log::Error("[NetworkClient] Login failed (unexpected): " + engine::LogSafeText(response.ErrorMessage));
    }
    // Runs for expected and unexpected failures alike, before any disconnect; an unset hook is
    // skipped.
    if (const auto& hide = SessionHooks::Current().HideLoadingOverlay) hide();
    // TermsNotAccepted keeps the connection open, so the login can be sent again with
    // acceptTermsVersion over the same channel. Every other error code closes it.
    if (response.ErrorCode != Packets::LoginErrorCode::TermsNotAccepted) {
        // The transport reports the close in a later poll: a retry gets a fresh connection and handshake.
        Log::Info("[NetworkClient] Login failed — disconnecting for fresh challenge on retry");
        if (_client) {
            if (transport::IPeer* peer = _client->ServerPeer()) peer->Disconnect();
        }
    }
}

void NetworkClient::HandleLoginQueueStatus(transport::ByteReader& reader) {
    Packets::LoginQueueStatus status;
    status.Deserialize(reader);
    _signals.QueueStatus = status;
    // Counted after the status is stored and once per message: a second identical status still
    // moves the number, say from 4 to 5, so a reader can notice it.
    ++_signals.QueueStatusSeq;
}

// Records the result without setting a token or player id; those are set by HandleLoginResponse,
// so a successful registration alone does not open CanSend.
void NetworkClient::HandleRegisterAccountResponse(transport::ByteReader& reader) {
    Packets::RegisterAccountResponse response;
    response.Deserialize(reader);
    _signals.RegisterResponse = response;
    Log::Info(
        Format("[NetworkClient] RegisterAccountResponse: success={0} code={1}", response.Success, response.ErrorCode));
}

// Nothing is acted on here: the reply waits in _signals until it is read there, and a later reply
// replaces it.
void NetworkClient::HandlePasswordResetCodeResponse(transport::ByteReader& reader) {
    Packets::PasswordResetCodeResponse response;
    response.Deserialize(reader);
    _signals.PasswordResetCodeResponse = response;
}

void NetworkClient::HandlePasswordResetConfirmResponse(transport::ByteReader& reader) {
    Packets::PasswordResetConfirmResponse response;
    response.Deserialize(reader);
    _signals.PasswordResetConfirmResponse = response;
}

void NetworkClient::HandleLogoutCancelled(transport::ByteReader& reader) {
    Packets::LogoutCancelled cancelled;
    cancelled.Deserialize(reader);
    Log::Info(Format("[NetworkClient] LogoutCancelled (reason={0})", cancelled.Reason));
    // Raised as an event instead of being stored in _signals, so the reason reaches only those
    // subscribed at this moment.
    OnLogoutCancelled.Raise(cancelled.Reason);
}

// The reader is ignored because the arrival of the packet is the whole message. The token and
// player id are left as they are; subscribers to the event take it from here.
void NetworkClient::HandleLogoutComplete(transport::ByteReader& /*reader*/) {
    Log::Info("[NetworkClient] LogoutComplete — server finished logout");
    OnLogoutComplete.Raise();
}

}  // namespace QELT::Network
