#pragma once
// The account side of the local server: login with e-mail and password or
// device token, registration, password reset, the login queue, terms
// acceptance, the ship data and ready, and the logout with its countdown and
// cancel.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/transport/ByteReader.h"

namespace QELT::Server {

struct LocalServerConfig;
struct LocalAccount;
struct ServerConnection;
class LocalServerAccounts;
class LocalServerWorld;
class ServerOutput;

// Reason bytes of LogoutCancelled sent by this server (9 is the client's
// named "rejected, ship sunk"; the others are this server's own).
enum class LogoutCancelReason : std::uint8_t {
    Requested = 0,  // the client sent LogoutCancelRequest
    Moved = 1,      // the ship was given a move order during the countdown
    RejectedDead = 9,
};

class LocalServerSessions {
public:
    using ResetCodeSink = std::function<void(const std::string& email, const std::string& code)>;

    LocalServerSessions(const LocalServerConfig& config, LocalServerAccounts& accounts, LocalServerWorld& world,
                        ServerOutput& output, ResetCodeSink resetCodeSink);

    // Handles one message of the session family; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // Moves the login queue and finishes due logouts.
    void Tick();
    void OnDisconnected(ServerConnection& connection);

    // Called when a session ends (logout or disconnect), before the ship's
    // position is kept and the player leaves the world.
    std::function<void(ServerConnection&)> OnSessionEnding;
    // Called when a login completes, after the ship data went out (the client
    // is loading).
    std::function<void(ServerConnection&)> OnLoggedIn;
    // Called after the ready message put the player in the world.
    std::function<void(ServerConnection&)> OnEnteredWorld;

    // Cancels a running logout countdown of this connection (the world calls it
    // when the ship is ordered to move).
    void CancelLogout(ServerConnection& connection, LogoutCancelReason reason);
    // The own ship data (41) with the owned looks; at login and on a resync or a purchase.
    void SendShipData(ServerConnection& connection);

    // New accounts from one source address within a window; more are refused
    // as RateLimited, so one process cannot fill the accounts.
    static constexpr std::size_t MaxRegistrationsPerAddress = 5;
    static constexpr std::int64_t RegistrationWindowMs = 10 * 60 * 1000;

private:
    void HandleLogin(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleDeviceLogin(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleForgetDeviceToken(engine::transport::ByteReader& body);
    void HandleRegister(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleResetCode(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleResetConfirm(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleReady(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleLogout(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleLogoutCancel(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleAoiResync(ServerConnection& connection, engine::transport::ByteReader& body);

    bool MayLogIn(const ServerConnection& connection) const;
    // Terms and blocks, then the queue or the login itself.
    void Admit(ServerConnection& connection, LocalAccount& account, bool issueDeviceToken,
               const std::string& acceptedTermsVersion);
    void CompleteLogin(ServerConnection& connection, LocalAccount& account, bool issueDeviceToken);
    void SendLoginFailure(ServerConnection& connection, std::uint8_t code, const std::string& message,
                          std::int32_t retryMinutes = 0, const std::string& requiredTerms = {});
    void SendQueueStatus(ServerConnection& connection);
    bool HasSession(const ServerConnection& connection, std::uint64_t token, const char* what) const;
    void EndSession(ServerConnection& connection);

    const LocalServerConfig& _config;
    LocalServerAccounts& _accounts;
    LocalServerWorld& _world;
    ServerOutput& _output;
    ResetCodeSink _resetCodeSink;

    // Failed password logins, counted per source address and account, so that
    // guesses from one host lock out that host only, never the account's owner.
    struct LoginThrottle {
        int Failures = 0;
        std::int64_t LockedUntilMs = 0;
    };
    static constexpr std::size_t MaxThrottles = 4096;
    static std::string ThrottleKey(const ServerConnection& connection, const LocalAccount& account);
    void ForgetThrottles(const LocalAccount& account);
    std::map<std::string, LoginThrottle> _throttles;
    std::map<std::string, std::vector<std::int64_t>> _registrations;  // by source address: when
};

}  // namespace QELT::Server
