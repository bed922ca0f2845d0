/*
 * Runs a connection's session from login or registration to logout. Password login, device login
 * and a fresh registration meet in Admit, which refuses, queues or passes on to CompleteLogin;
 * only CompleteLogin attaches the account and its session token to the connection. EndSession
 * undoes this, whether for a kick, a disconnect or a finished countdown. Tick moves the queue and
 * ends logout countdowns, so no handler has to wait. The callbacks OnLoggedIn, OnEnteredWorld and
 * OnSessionEnding are optional and let other code join in at those points.
 */
#include "server/LocalServerSessions.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/WipeText.h"
#include "net/crypto/CryptoPrimitives.h"
#include "protocol/PacketType.h"
#include "protocol/SessionPackets.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerChat.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerWorld.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;

namespace {

constexpr std::int64_t MinuteMs = 60 * 1000;

// A secret received in a request is overwritten on every way out of its handler.
class WipedOnExit {
public:
    // Holds a reference, so the string must outlive the guard: declare the guard after the request
    // that owns the secret.
    explicit WipedOnExit(std::string& secret) : _secret(secret) {}
    WipedOnExit(const WipedOnExit&) = delete;
    WipedOnExit& operator=(const WipedOnExit&) = delete;
    ~WipedOnExit() { engine::WipeText(_secret); }

private:
    std::string& _secret;
};

// Packs eight random bytes into 64 bits, first byte highest. Zero is drawn again because
// EndSession uses it for a connection without a session.
std::uint64_t NewSessionToken() {
    std::uint64_t token = 0;
    while (token == 0) {
        std::array<std::uint8_t, 8> bytes{};
        Network::Crypto::CryptoPrimitives::RandomBytes(bytes);
        for (auto b : bytes) token = (token << 8) | b;
    }
    return token;
}

// Maps a password rule to the register answer. A rule added to the enum needs its own case here
// and in ResetPasswordCode, or it comes out as None, which the callers take as accepted.
Packets::RegisterErrorCode PasswordCode(PasswordRule rule) {
    switch (rule) {
    case PasswordRule::TooShort:
        return Packets::RegisterErrorCode::PasswordTooShort;
    case PasswordRule::TooLong:
        return Packets::RegisterErrorCode::PasswordTooLong;
    case PasswordRule::TooCommon:
        return Packets::RegisterErrorCode::PasswordTooCommon;
    case PasswordRule::Ok:
        break;
    }
    return Packets::RegisterErrorCode::None;
}

Packets::PasswordResetErrorCode ResetPasswordCode(PasswordRule rule) {
    switch (rule) {
    case PasswordRule::TooShort:
        return Packets::PasswordResetErrorCode::TooShort;
    case PasswordRule::TooLong:
        return Packets::PasswordResetErrorCode::TooLong;
    case PasswordRule::TooCommon:
        return Packets::PasswordResetErrorCode::TooCommon;
    case PasswordRule::Ok:
        break;
    }
    return Packets::PasswordResetErrorCode::None;
}

// Rounds up to whole minutes and says at least 1: 61,000 ms left gives (61,000 + 59,999) / 60,000
// = 2, and 1 ms left gives 1.
std::int32_t RetryMinutes(std::int64_t untilMs, std::int64_t nowMs) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(1, (untilMs - nowMs + MinuteMs - 1) / MinuteMs));
}

}  // namespace

LocalServerSessions::LocalServerSessions(const LocalServerConfig& config, LocalServerAccounts& accounts,
                                         LocalServerWorld& world, ServerOutput& output, ResetCodeSink resetCodeSink)
    : _config(config), _accounts(accounts), _world(world), _output(output), _resetCodeSink(std::move(resetCodeSink)) {
    // The callback captures this, so the session object must stay at its address for as long as
    // the world can call it. A move order during the countdown cancels the logout.
    _world.OnMoveOrdered = [this](ServerConnection& connection) {
        CancelLogout(connection, LogoutCancelReason::Moved);
    };
}

// True means the type belongs here, even when the handler then ignored the message, for example
// for want of a session; false leaves the type to others.
bool LocalServerSessions::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::PlayerLoginRequest:
        HandleLogin(connection, body);
        return true;
    case PacketType::DeviceLoginRequest:
        HandleDeviceLogin(connection, body);
        return true;
    case PacketType::DeviceTokenForgetRequest:
        HandleForgetDeviceToken(body);
        return true;
    case PacketType::RegisterAccountRequest:
        HandleRegister(connection, body);
        return true;
    case PacketType::PasswordResetCodeRequest:
        HandleResetCode(connection, body);
        return true;
    case PacketType::PasswordResetConfirmRequest:
        HandleResetConfirm(connection, body);
        return true;
    case PacketType::PlayerReady:
        HandleReady(connection, body);
        return true;
    case PacketType::LogoutRequest:
        HandleLogout(connection, body);
        return true;
    case PacketType::LogoutCancelRequest:
        HandleLogoutCancel(connection, body);
        return true;
    case PacketType::AoiResyncRequest:
        HandleAoiResync(connection, body);
        return true;
    case PacketType::PrologueComplete:
        // The offline first battle is over; the next ship data says so.
        if (connection.IsLoggedIn()) {
            connection.Account->PrologueDone = true;
            connection.LoggedInAtMs = _output.NowMs();  // the ready deadline starts from here
        }
        return true;
    default:
        return false;
    }
}

// --- login -------------------------------------------------------------------------

bool LocalServerSessions::MayLogIn(const ServerConnection& connection) const {
    // A queued login already names an account, so a second one is turned away just like one on a
    // logged-in connection.
    if (!connection.IsLoggedIn() && !connection.Queue) return true;
    engine::Log::Warning("[LocalServer] Login on a connection that is already logged in or queued; ignored");
    return false;
}

void LocalServerSessions::HandleLogin(ServerConnection& connection, ByteReader& body) {
    Packets::PlayerLoginRequest request;
    const WipedOnExit wipePassword(request.Password);
    request.Deserialize(body);
    if (!MayLogIn(connection)) return;
    const std::int64_t now = _output.NowMs();
    LocalAccount* account = _accounts.FindByEmail(request.Email);
    LoginThrottle* throttle = nullptr;
    if (account != nullptr) {
        // Failures are counted per address and account together, so a lock set from one address
        // does not shut the account's owner out at another. An unknown e-mail gets no entry.
        const std::string key = ThrottleKey(connection, *account);
        auto found = _throttles.find(key);
        if (found == _throttles.end()) {
            // Room is made before the insert, so the map stays within MaxThrottles. An entry with
            // failures but no running lock goes too, and its count starts over.
            if (_throttles.size() >= MaxThrottles) {
                // Forget the entries that lock nothing now, or else the first one.
                std::erase_if(_throttles, [now](const auto& entry) { return entry.second.LockedUntilMs <= now; });
                if (_throttles.size() >= MaxThrottles) _throttles.erase(_throttles.begin());
            }
            found = _throttles.emplace(key, LoginThrottle{}).first;
        }
        throttle = &found->second;
    }
    // Tested before the password, so while the lock runs even the right password is refused and
    // further tries do not add to the count.
    if (throttle != nullptr && throttle->LockedUntilMs > now) {
        SendLoginFailure(connection, static_cast<std::uint8_t>(Packets::LoginErrorCode::RateLimited),
                         "Too many failed logins", RetryMinutes(throttle->LockedUntilMs, now));
        return;
    }
    // A missing account and a wrong password get the same answer; the null test comes first so
    // that VerifyPassword has an account to work on.
    if (account == nullptr || !_accounts.VerifyPassword(*account, request.Password)) {
        // A MaxFailedLogins of 0 or less turns locking off. With 3, the third failure sets the
        // lock and starts the count over; that try is still answered as invalid credentials, and
        // the next one, while the lock runs, as rate limited.
        if (throttle != nullptr && _config.MaxFailedLogins > 0 && ++throttle->Failures >= _config.MaxFailedLogins) {
            throttle->Failures = 0;
            throttle->LockedUntilMs = now + _config.RateLimitMinutes * MinuteMs;
        }
        engine::Log::Info("[LocalServer] Login refused for " + engine::LogSafeText(request.Email) +
                          ": invalid credentials");
        SendLoginFailure(connection, static_cast<std::uint8_t>(Packets::LoginErrorCode::InvalidCredentials),
                         "Invalid e-mail or password");
        return;
    }
    // Success clears the count for this address. The entry that throttle points to is gone after
    // this line.
    _throttles.erase(ThrottleKey(connection, *account));
    Admit(connection, *account, request.RememberMe, request.AcceptTermsVersion);
}

std::string LocalServerSessions::ThrottleKey(const ServerConnection& connection, const LocalAccount& account) {
    // Player 42 gets a key ending in /42. Connections without a peer have an empty source, so they
    // share one count per account.
    const std::string source = connection.Peer != nullptr ? connection.Peer->Address() : std::string();
    return source + "/" + std::to_string(account.PlayerId);
}

void LocalServerSessions::ForgetThrottles(const LocalAccount& account) {
    // The leading slash keeps player 7 from matching the entry of player 17. Matching by suffix
    // drops the account's entries for every address.
    const std::string suffix = "/" + std::to_string(account.PlayerId);
    std::erase_if(_throttles, [&](const auto& entry) { return entry.first.ends_with(suffix); });
}

void LocalServerSessions::HandleDeviceLogin(ServerConnection& connection, ByteReader& body) {
    Packets::DeviceLoginRequest request;
    request.Deserialize(body);
    if (!MayLogIn(connection)) return;
    LocalAccount* account = _accounts.FindByDeviceToken(request.Token);
    if (account == nullptr) {
        engine::Log::Info("[LocalServer] Device login refused: unknown token");
        SendLoginFailure(connection, static_cast<std::uint8_t>(Packets::LoginErrorCode::DeviceTokenRejected),
                         "Device token rejected");
        return;
    }
    Admit(connection, *account, false, request.AcceptTermsVersion);
}

void LocalServerSessions::HandleForgetDeviceToken(ByteReader& body) {
    Packets::DeviceTokenForgetRequest request;
    request.Deserialize(body);
    const bool removed = _accounts.RevokeDeviceToken(request.Token);
    engine::Log::Info(std::string("[LocalServer] Device token forgotten: ") + (removed ? "yes" : "not known"));
}

// The common gate after the caller has matched a password or token or created the account. Block,
// terms and queue are checked in this order, so a blocked account is not asked for terms and a
// refused login never takes a queue place.
void LocalServerSessions::Admit(ServerConnection& connection, LocalAccount& account, bool issueDeviceToken,
                                const std::string& acceptedTermsVersion) {
    if (account.Blocked) {
        SendLoginFailure(connection, static_cast<std::uint8_t>(Packets::LoginErrorCode::AccountBlocked),
                         "Account blocked");
        return;
    }
    // An empty TermsVersion in the config turns this step off. Otherwise a client whose acceptance
    // is outdated is told the wanted version; once it logs in naming that version, the account
    // stores it and later logins pass until the config changes.
    if (!_config.TermsVersion.empty() && account.AcceptedTermsVersion != _config.TermsVersion) {
        if (acceptedTermsVersion != _config.TermsVersion) {
            engine::Log::Info("[LocalServer] " + engine::LogSafeText(account.Email) + " must accept terms " +
                              engine::LogSafeText(_config.TermsVersion));
            SendLoginFailure(connection, static_cast<std::uint8_t>(Packets::LoginErrorCode::TermsNotAccepted),
                             "Terms not accepted", 0, _config.TermsVersion);
            return;
        }
        account.AcceptedTermsVersion = _config.TermsVersion;
    }
    if (_config.QueueLength > 0) {
        // The connection stays logged out while it waits. The queue keeps a pointer to the
        // account, which must stay at the same address until Tick admits it. A new entry starts at
        // the back, at position QueueLength.
        connection.Queue = ServerConnection::QueuedLogin{&account, issueDeviceToken, _config.QueueLength,
                                                         _output.NowMs() + _config.QueueStepMs};
        SendQueueStatus(connection);
        return;
    }
    CompleteLogin(connection, account, issueDeviceToken);
}

void LocalServerSessions::CompleteLogin(ServerConnection& connection, LocalAccount& account, bool issueDeviceToken) {
    // One session per account: an older one is removed with a sealed kick.
    for (const auto& other : _output.Connections()) {
        if (other.get() != &connection && other->Account == &account &&
            other->State == ServerConnection::Phase::Secure) {
            // Ended before the account's position is read below: EndSession writes the old ship's
            // place into the account, so the new session starts where the old one was. It also
            // clears the older Account pointer, so the two connections do not share the account.
            EndSession(*other);
            _output.Kick(*other, KickReason::LoggedInElsewhere);
        }
    }
    connection.Account = &account;
    connection.SessionToken = NewSessionToken();
    connection.LoggedInAtMs = _output.NowMs();
    connection.LoggedOutAtMs.reset();
    connection.Ship = ShipMotion::At(account.X, account.Y, _output.NowMs());

    Packets::LoginResponse response;
    response.Success = true;
    response.SessionToken = connection.SessionToken;
    response.PlayerId = account.PlayerId;
    // Issued only now, so a login that was refused or left the queue leaves no device token
    // behind.
    if (issueDeviceToken) response.DeviceToken = _accounts.IssueDeviceToken(account);
    _output.Send(connection, PacketType::LoginResponse, response);
    engine::Log::Info("[LocalServer] " + engine::LogSafeText(account.Email) + " logged in as player " +
                      std::to_string(account.PlayerId));
    SendShipData(connection);
    if (OnLoggedIn) OnLoggedIn(connection);
}

void LocalServerSessions::SendLoginFailure(ServerConnection& connection, std::uint8_t code, const std::string& message,
                                           std::int32_t retryMinutes, const std::string& requiredTerms) {
    Packets::LoginResponse response;
    response.Success = false;
    response.ErrorMessage = message;
    response.ErrorCode = static_cast<Packets::LoginErrorCode>(code);
    response.RetryMinutes = retryMinutes;
    response.RequiredTermsVersion = requiredTerms;
    _output.Send(connection, PacketType::LoginResponse, response);
}

void LocalServerSessions::SendQueueStatus(ServerConnection& connection) {
    const auto& queue = *connection.Queue;
    Packets::LoginQueueStatus status;
    status.Position = static_cast<std::uint16_t>(queue.Position);
    status.QueueLength = static_cast<std::uint16_t>(_config.QueueLength);
    // The wait if each remaining step takes its full time, cut to whole seconds: position 3 with a
    // step of 1500 ms gives 4500 / 1000 = 4. Queue must be set when this is called.
    status.EtaSeconds = static_cast<std::uint16_t>(queue.Position * _config.QueueStepMs / 1000);
    status.Reason = Packets::LoginQueueReason::Busy;
    _output.Send(connection, PacketType::LoginQueueStatus, status);
}

void LocalServerSessions::SendShipData(ServerConnection& connection) {
    const LocalAccount& account = *connection.Account;
    const std::int64_t now = _output.NowMs();
    Packets::PlayerShipDataResponse data;
    data.MaxHP = LocalServerWorld::ShipMaxHp;
    data.CurrentHP = LocalServerWorld::ShipMaxHp;
    data.Level = account.Level;
    data.PendingTiers = account.PendingBonusTiers;
    data.OwnedSkillsMask = account.OwnedSkillsMask;
    data.DefaultSpeed = LocalServerWorld::ShipSpeed;
    data.DefaultDamage = 50;
    data.RepairAmount = 100.0f;
    data.DesignId = account.DesignId;
    data.AttackRange = 30.0f;
    data.ReloadTime = 2.0f;
    data.MapId = account.MapId;
    data.SpeedBoostMultiplier = LocalServerWorld::BoostMultiplier;
    data.SpeedBoostDuration = 5.0f;
    data.SpeedBoostCooldown = 30.0f;
    data.RegenAmount = 10;
    data.RegenInterval = 1.0f;
    data.RegenDelay = 5.0f;
    // Position and moving flag are worked out for the same moment, the one sent as BuiltAtMs, so
    // that they agree.
    connection.Ship.PositionAt(now, data.InitialX, data.InitialY);
    data.IsMoving = connection.Ship.IsMoving(now);
    data.DestinationX = connection.Ship.ToX;
    data.DestinationY = connection.Ship.ToY;
    data.CritChance = 0.05f;
    data.PlayerName = account.Nickname;
    data.FactionId = account.FactionId;
    data.GuildId = account.GuildId;
    data.GuildTag = account.GuildTag;
    data.GuildRole = account.GuildRole;
    data.OwnedDesigns = account.Looks.OwnedDesigns;
    data.SpeedDesignId = account.Looks.SpeedDesignId;
    data.OwnedSpeedDesigns = account.Looks.OwnedSpeedDesigns;
    data.ProjectileDesignId = account.Looks.ProjectileDesignId;
    data.OwnedProjectileDesigns = account.Looks.OwnedProjectileDesigns;
    data.TeleportDesignId = account.Looks.TeleportDesignId;
    data.OwnedTeleportDesigns = account.Looks.OwnedTeleportDesigns;
    data.RegisteredAtUnixMs = account.RegisteredAtUnixMs;
    data.CritMultiplier = 1.5f;
    data.RegenEnabled = true;
    data.TrajectorySpeed = connection.Ship.Speed;
    data.BuiltAtMs = now;
    // A sunk ship comes back sunk, with what is left of its wait.
    if (account.RespawnAtMs != 0) {
        data.CurrentHP = 0;
        // A respawn time already past gives 0, not a negative wait; one 12 seconds ahead gives
        // 12000.
        data.RespawnRemainingMs = static_cast<std::int32_t>(std::max<std::int64_t>(account.RespawnAtMs - now, 0));
        connection.Hp = 0;
    }
    data.PrologueDone = account.PrologueDone;
    data.OwnedEmotes = account.Looks.OwnedEmotes;
    data.EmoteWheel = account.Looks.EmoteWheel;
    _output.Send(connection, PacketType::PlayerShipDataResponse, data);
}

// --- registration and password reset ----------------------------------------------

void LocalServerSessions::HandleRegister(ServerConnection& connection, ByteReader& body) {
    Packets::RegisterAccountRequest request;
    const WipedOnExit wipePassword(request.Password);
    request.Deserialize(body);
    using Code = Packets::RegisterErrorCode;
    // The first rule broken decides the answer: a bad e-mail with a short password reports
    // EmailInvalid. Lookups in the accounts come last, after the checks on the text itself.
    Code code = Code::None;
    const NicknameRule nickname = LocalServerAccounts::CheckNickname(request.Nickname);
    const PasswordRule password = LocalServerAccounts::CheckPassword(request.Password);
    if (!MayLogIn(connection)) {
        code = Code::ServerError;
    } else if (!_config.RegistrationAllowed) {
        code = Code::ServerBusy;
    } else if (!LocalServerAccounts::IsPlausibleEmail(request.Email)) {
        code = Code::EmailInvalid;
    } else if (nickname == NicknameRule::Invalid) {
        code = Code::NicknameInvalid;
    } else if (nickname == NicknameRule::Reserved) {
        code = Code::NicknameReserved;
    } else if (password != PasswordRule::Ok) {
        code = PasswordCode(password);
    } else if (_accounts.FindByEmail(request.Email) != nullptr) {
        code = Code::EmailTaken;
    } else if (_accounts.FindByNickname(request.Nickname) != nullptr) {
        code = Code::NicknameTaken;
    } else if (request.ReferrerId != 0 && _accounts.FindById(request.ReferrerId) == nullptr) {
        code = Code::ReferrerNotFound;
    }
    const std::string source = connection.Peer != nullptr ? connection.Peer->Address() : std::string();
    // The registration times of one address. Those outside the window are dropped at each request,
    // so the limit covers a sliding window and not fixed periods.
    std::vector<std::int64_t>& recent = _registrations[source];
    std::erase_if(recent, [&](std::int64_t at) { return _output.NowMs() - at >= RegistrationWindowMs; });
    // Only a request that passed everything else can be rate limited, and only successes are
    // recorded below, so refused tries do not use up the allowance.
    if (code == Code::None && recent.size() >= MaxRegistrationsPerAddress) code = Code::RateLimited;

    Packets::RegisterAccountResponse response;
    response.Success = code == Code::None;
    response.ErrorCode = code;
    // Sent before Admit runs, so the registration answer goes out ahead of the login answer.
    _output.Send(connection, PacketType::RegisterAccountResponse, response);
    if (!response.Success) {
        engine::Log::Info("[LocalServer] Registration refused (code " + std::to_string(static_cast<int>(code)) + ")");
        return;
    }
    recent.push_back(_output.NowMs());
    LocalAccount& account = _accounts.Create(request.Email, request.Nickname, request.Password, _output.NowMs());
    account.PrologueDone = _config.NewAccountPrologueDone;
    account.TutorialStep = _config.NewAccountTutorial ? 1 : 0;
    engine::Log::Info("[LocalServer] Registered " + engine::LogSafeText(account.Email) + " as player " +
                      std::to_string(account.PlayerId));
    // A successful registration is followed by the login of the new account.
    Admit(connection, account, request.RememberMe, {});
}

void LocalServerSessions::HandleResetCode(ServerConnection& connection, ByteReader& body) {
    Packets::PasswordResetCodeRequest request;
    request.Deserialize(body);
    // The answer is the same whether or not the e-mail has an account, so the
    // reset cannot be used to find out which addresses are registered.
    if (LocalAccount* account = _accounts.FindByEmail(request.Email)) {
        const std::string code = _accounts.IssueResetCode(*account, _output.NowMs(), _config.PasswordResetCode);
        engine::Log::Info("[LocalServer] Password reset code issued for " + engine::LogSafeText(account->Email));
        // This handler gives the code to the sink, if one is set; the log line names the account
        // but not the code.
        if (_resetCodeSink) _resetCodeSink(account->Email, code);
    }
    Packets::PasswordResetCodeResponse response;
    response.ErrorCode = Packets::PasswordResetErrorCode::None;
    _output.Send(connection, PacketType::PasswordResetCodeResponse, response);
}

void LocalServerSessions::HandleResetConfirm(ServerConnection& connection, ByteReader& body) {
    Packets::PasswordResetConfirmRequest request;
    const WipedOnExit wipeCode(request.Code);
    const WipedOnExit wipeNewPassword(request.NewPassword);
    request.Deserialize(body);
    using Code = Packets::PasswordResetErrorCode;
    // The new password is judged first, so one that breaks the rules never reaches CheckResetCode.
    // An unknown e-mail ends as InvalidCode, the same as a wrong code.
    Code code = ResetPasswordCode(LocalServerAccounts::CheckPassword(request.NewPassword));
    LocalAccount* account = _accounts.FindByEmail(request.Email);
    if (code == Code::None &&
        (account == nullptr || !_accounts.CheckResetCode(*account, request.Code, _output.NowMs()))) {
        code = Code::InvalidCode;
    }
    if (code == Code::None) {
        _accounts.SetPassword(*account, request.NewPassword);
        // Remembered devices must log in with the new password, and a lock from earlier failures
        // no longer stands in its way.
        account->DeviceTokens.clear();
        ForgetThrottles(*account);
        engine::Log::Info("[LocalServer] Password reset for " + engine::LogSafeText(account->Email));
    }
    Packets::PasswordResetConfirmResponse response;
    response.Success = code == Code::None;
    response.ErrorCode = code;
    _output.Send(connection, PacketType::PasswordResetConfirmResponse, response);
}

// --- ready, logout -------------------------------------------------------------------

bool LocalServerSessions::HasSession(const ServerConnection& connection, std::uint64_t token, const char* what) const {
    // Both tests are needed: the connection must hold an account now, and the token must be the
    // one given at its login. The text in what only names the request in the log.
    if (connection.IsLoggedIn() && token == connection.SessionToken) return true;
    engine::Log::Warning(std::string("[LocalServer] ") + what + " without a valid session; ignored");
    return false;
}

void LocalServerSessions::HandleReady(ServerConnection& connection, ByteReader& body) {
    Packets::PlayerReadyRequest request;
    request.Deserialize(body);
    if (!HasSession(connection, request.SessionToken, "PlayerReady")) return;
    _world.Enter(connection);
    if (OnEnteredWorld) OnEnteredWorld(connection);
}

void LocalServerSessions::HandleAoiResync(ServerConnection& connection, ByteReader& body) {
    Packets::AoiResyncRequest request;
    request.Deserialize(body);
    if (!connection.IsLoggedIn()) return;
    // An empty list asks for everything, the own ship data included.
    if (request.EntityIds.empty()) SendShipData(connection);
    if (connection.InWorld) _world.Resend(connection, request.EntityIds);
}

void LocalServerSessions::HandleLogout(ServerConnection& connection, ByteReader& body) {
    Packets::LogoutRequest request;
    request.Deserialize(body);
    if (!HasSession(connection, request.SessionToken, "LogoutRequest")) return;
    if (connection.LogoutAtMs) return;  // already counting down
    // Tick ends the session once this time is reached; until then a cancel request or a move order
    // clears it. A repeated request returned above, so it cannot push the end back.
    connection.LogoutAtMs = _output.NowMs() + _config.LogoutCountdownMs;
    engine::Log::Info("[LocalServer] Player " + std::to_string(connection.PlayerId()) + " logging out in " +
                      std::to_string(_config.LogoutCountdownMs) + " ms");
}

void LocalServerSessions::HandleLogoutCancel(ServerConnection& connection, ByteReader& body) {
    Packets::LogoutCancelRequest request;
    request.Deserialize(body);
    if (!HasSession(connection, request.SessionToken, "LogoutCancelRequest")) return;
    CancelLogout(connection, LogoutCancelReason::Requested);
}

void LocalServerSessions::CancelLogout(ServerConnection& connection, LogoutCancelReason reason) {
    // The world's move callback lands here too, so without a countdown this must do nothing, or
    // ordinary moves would send a LogoutCancelled.
    if (!connection.LogoutAtMs) return;
    connection.LogoutAtMs.reset();
    Packets::LogoutCancelled cancelled;
    cancelled.Reason = static_cast<std::uint8_t>(reason);
    _output.Send(connection, PacketType::LogoutCancelled, cancelled);
    engine::Log::Info("[LocalServer] Logout of player " + std::to_string(connection.PlayerId()) + " cancelled");
}

// The order matters: the hook and Leave run while the account is still attached, the position is
// saved before the account pointer is dropped, and only then are the fields cleared. A second call
// finds no account and skips the hook and the save. Telling the client is left to the caller: a
// kick, LogoutComplete or, after a disconnect, nothing.
void LocalServerSessions::EndSession(ServerConnection& connection) {
    if (connection.Account != nullptr && OnSessionEnding) OnSessionEnding(connection);
    if (connection.Account != nullptr) {
        // The ship is found where it was left at the next login.
        connection.Ship.PositionAt(_output.NowMs(), connection.Account->X, connection.Account->Y);
    }
    if (connection.InWorld) _world.Leave(connection);
    connection.InWorld = false;
    connection.Account = nullptr;
    connection.SessionToken = 0;
    connection.LogoutAtMs.reset();
    // For a login still waiting in the queue this is the part that counts: it has no account
    // attached yet, and without the reset it would stay queued.
    connection.Queue.reset();
}

void LocalServerSessions::OnDisconnected(ServerConnection& connection) {
    EndSession(connection);
}

void LocalServerSessions::Tick() {
    const std::int64_t now = _output.NowMs();
    for (const auto& connection : _output.Connections()) {
        if (connection->State != ServerConnection::Phase::Secure) continue;
        if (connection->Queue && now >= connection->Queue->NextStepMs) {
            auto& queue = *connection->Queue;
            // Counted from now, so a late tick moves the queue by one place and does not catch up
            // on missed steps.
            queue.NextStepMs = now + _config.QueueStepMs;
            // From position 3 the client hears 2, then 1; the third step admits it and sends no
            // queue status.
            if (--queue.Position > 0) {
                SendQueueStatus(*connection);
            } else {
                // queue refers into the value that the reset destroys, so it is copied out first.
                // The reset comes before CompleteLogin, so the connection is not queued and logged
                // in at once.
                const auto admitted = queue;
                connection->Queue.reset();
                CompleteLogin(*connection, *admitted.Account, admitted.IssueDeviceToken);
            }
        }
        if (connection->LogoutAtMs && now >= *connection->LogoutAtMs) {
            const std::int32_t playerId = connection->PlayerId();
            EndSession(*connection);
            connection->LoggedOutAtMs = now;
            _output.SendEmpty(*connection, PacketType::LogoutComplete);
            engine::Log::Info("[LocalServer] Player " + std::to_string(playerId) + " logged out");
        }
    }
}

}  // namespace QELT::Server
