#pragma once
// The login screen's account requests that run beside the login: a password
// reset code, its confirmation, and forgetting a device token. Each uses a
// connection open to the same server or a short one of its own, waits a bounded
// time for the channel and the reply, and hands the reply (or none) to its
// caller; a short connection is closed again unless a login flow took it over.
// The routines are hosted by the session coordinator.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Routine.h"
#include "net/SecretText.h"
#include "protocol/SessionPackets.h"

namespace QELT::Network {

class ClientSessionCoordinator;
class SessionSignals;

using PasswordResetCodeCompletion = std::function<void(const std::optional<Packets::PasswordResetCodeResponse>&)>;
using PasswordResetConfirmCompletion = std::function<void(const std::optional<Packets::PasswordResetConfirmResponse>&)>;
// Receives whether the forget request went out to the server.
using ForgetDeviceTokenCompletion = std::function<void(bool sent)>;

class AccountRequestFlows {
public:
    // Wait after a device-token forget before the short connection is closed.
    static constexpr float ForgetDisconnectDelaySeconds = 0.5f;

    explicit AccountRequestFlows(ClientSessionCoordinator& coordinator) : _coordinator(coordinator) {}
    AccountRequestFlows(const AccountRequestFlows&) = delete;
    AccountRequestFlows& operator=(const AccountRequestFlows&) = delete;

    // A password-reset request runs (the forget routine is not counted).
    bool IsRequestRunning() const { return _request.IsRunning(); }
    // Forgets the request's handle (after the host stopped its routines).
    void Forget() { _request.Reset(); }

    // The caller has checked that a request may start (the coordinator's CanStartAccountRequest).
    void RequestPasswordResetCode(const std::string& email, const std::string& serverAddress, std::int32_t port,
                                  PasswordResetCodeCompletion onDone);
    void ConfirmPasswordReset(const std::string& email, const std::string& code, const std::string& newPassword,
                              const std::string& serverAddress, std::int32_t port,
                              PasswordResetConfirmCompletion onDone);
    // The completion (optional) learns once whether the request went out: at once
    // when it can tell, else when the short connection has finished.
    void ForgetDeviceToken(const std::string& deviceToken, const std::string& serverAddress, std::int32_t port,
                           ForgetDeviceTokenCompletion onDone);

private:
    // Four actions bound to one reply latch.
    struct Request {
        std::function<void()> clearLatch;
        std::function<void()> send;
        std::function<bool()> isSet;
        std::function<void()> snapshot;  // keeps a copy of the latch (or none)
        std::function<void()> complete;  // hands that copy to the caller
    };
    // The four actions over one latch of SessionSignals, handing its copy to onDone.
    template <class Reply, class Send>
    Request MakeRequest(std::optional<Reply> SessionSignals::*latch, Send send,
                        std::function<void(const std::optional<Reply>&)> onDone);
    void StartRequest(const std::string& address, std::int32_t port, Request request);
    engine::Routine RequestFlow(std::string address, std::int32_t port, Request request);
    engine::Routine ForgetDeviceTokenFlow(SecretText token, std::string address, std::int32_t port,
                                          ForgetDeviceTokenCompletion onDone);

    ClientSessionCoordinator& _coordinator;
    engine::RoutineHandle _request;
};

}  // namespace QELT::Network
