// AccountRequestFlows: password reset requests and forgetting a device token.
#include "session/AccountRequestFlows.h"

#include <memory>
#include <utility>

#include "engine/Log.h"
#include "engine/Time.h"
#include "net/NetworkClient.h"
#include "session/ClientSessionCoordinator.h"

namespace QELT::Network {

using engine::Log;

// --- account requests ---------------------------------------------------------------------------

void AccountRequestFlows::StartRequest(const std::string& address, std::int32_t port, Request request) {
    _request = _coordinator.StartRoutine(RequestFlow(address, port, std::move(request)));
}

// Binds the shared RequestFlow to one reply type: latch is a pointer to a member of
// SessionSignals, so the code request and the confirmation differ only in their latch and their
// send action.
template <class Reply, class Send>
AccountRequestFlows::Request AccountRequestFlows::MakeRequest(std::optional<Reply> SessionSignals::*latch, Send send,
                                                              std::function<void(const std::optional<Reply>&)> onDone) {
    NetworkClient* client = _coordinator.Client();
    // Copying a std::function copies its captures, so snapshot and complete share this one heap
    // copy of the reply. It stays empty when no reply came, and the caller then gets nullopt.
    auto held = std::make_shared<std::optional<Reply>>();
    Request request;
    request.clearLatch = [client, latch] { (client->Signals().*latch).reset(); };
    request.send = std::move(send);
    request.isSet = [client, latch] { return (client->Signals().*latch).has_value(); };
    request.snapshot = [client, latch, held] { *held = client->Signals().*latch; };
    request.complete = [held, onDone = std::move(onDone)] {
        if (onDone) onDone(*held);
    };
    return request;
}

void AccountRequestFlows::RequestPasswordResetCode(const std::string& email, const std::string& serverAddress,
                                                   std::int32_t port, PasswordResetCodeCompletion onDone) {
    NetworkClient* client = _coordinator.Client();
    StartRequest(serverAddress, port,
                 MakeRequest(
                     &SessionSignals::PasswordResetCodeResponse,
                     [client, email] { client->SendPasswordResetCodeRequest(email); }, std::move(onDone)));
}

void AccountRequestFlows::ConfirmPasswordReset(const std::string& email, const std::string& code,
                                               const std::string& newPassword, const std::string& serverAddress,
                                               std::int32_t port, PasswordResetConfirmCompletion onDone) {
    NetworkClient* client = _coordinator.Client();
    // The code and the new password live in the send action until it has run.
    auto secrets = std::make_shared<std::pair<SecretText, SecretText>>(SecretText(code), SecretText(newPassword));
    // std::function needs a copyable callable, so the secrets sit behind a shared pointer: copies
    // of the action share one pair, and the wipe after sending reaches it through whichever copy
    // ran.
    auto send = [client, email, secrets] {
        client->SendPasswordResetConfirm(email, secrets->first.Get(), secrets->second.Get());
        secrets->first.Wipe();
        secrets->second.Wipe();
    };
    StartRequest(serverAddress, port,
                 MakeRequest(&SessionSignals::PasswordResetConfirmResponse, std::move(send), std::move(onDone)));
}

// Address, port and request are taken by value because the routine goes on over later frames, when
// the caller's references may have ended. A failed step falls through to the finish, so a routine
// that runs to its end calls complete once, with or without a reply.
engine::Routine AccountRequestFlows::RequestFlow(std::string address, std::int32_t port, Request request) {
    ClientSessionCoordinator& c = _coordinator;
    NetworkClient* client = c.Client();
    // 1. Use a connection to this server, else open one.
    request.clearLatch();
    if (client->IsConnected() && !c.ConnectionLeadsTo(address, port)) {
        Log::Info("[ClientSessionCoordinator] Open connection leads to another server — reconnecting");
        client->Disconnect();
    }
    // One counter serves the three waits and is zeroed between them, so each has its own limit.
    // With a connection timeout of 10 and a reply timeout of 15 seconds, a request that opens a
    // connection could take about 35 seconds in all.
    float elapsed = 0.0f;
    bool reached = true;
    if (!client->IsConnected() && !client->ConnectToServer(address, port)) reached = false;
    if (reached && !client->IsConnected()) {
        // 2. Connect wait.
        while (!client->IsConnected()) {
            if (!(elapsed < c.connectionTimeoutSeconds)) {
                reached = false;
                break;
            }
            elapsed += engine::Time::DeltaTime();
            co_await engine::NextFrame{};
        }
        // A login flow that started meanwhile may depend on this connection attempt, so the
        // attempt is left alone then.
        if (!reached && !c.IsLoginFlowRunning()) {
            // The attempt is abandoned, not left to connect later unused.
            client->Disconnect();
        }
        elapsed = 0.0f;
    }
    // 3. Channel wait, then 4. reply wait.
    if (reached) {
        bool sent = false;
        // The ready flag is tested before the time, so a channel that becomes ready in the last
        // frame still counts. A lost connection or a spent limit leaves the loop with sent still
        // false, and the reply wait is skipped.
        for (;;) {
            if (client->Signals().ChannelReady) {
                if (client->IsConnected()) {
                    request.send();
                    sent = true;
                }
                break;
            }
            if (client->IsConnected() && elapsed < c.connectionTimeoutSeconds) {
                elapsed += engine::Time::DeltaTime();
                co_await engine::NextFrame{};
                continue;
            }
            break;
        }
        if (sent) {
            elapsed = 0.0f;
            while (!request.isSet() && client->IsConnected() && elapsed < c.loginResponseTimeoutSeconds) {
                elapsed += engine::Time::DeltaTime();
                co_await engine::NextFrame{};
            }
        }
    }
    // 5. Finish: the snapshot is taken before a disconnect empties the latches.
    request.snapshot();
    // The handle is cleared before complete runs, so the callback already finds no request running
    // and may start the next one, such as the confirmation after the code.
    _request.Reset();
    if (!c.IsLoginFlowRunning() && client->IsConnected()) client->Disconnect();
    request.complete();
}

// --- device tokens ------------------------------------------------------------------------------------

namespace {
// Only over a ready secure channel: a token never travels in the clear.
bool CanSendSealed(NetworkClient& client) {
    return client.IsConnected() && client.Signals().ChannelReady && client.Transport() &&
           client.Transport()->ServerPeer();
}
}  // namespace

void AccountRequestFlows::ForgetDeviceToken(const std::string& deviceToken, const std::string& serverAddress,
                                            std::int32_t port, ForgetDeviceTokenCompletion onDone) {
    ClientSessionCoordinator& c = _coordinator;
    NetworkClient* client = c.Client();
    auto report = [&onDone](bool sent) {
        if (onDone) onDone(sent);
    };
    if (deviceToken.empty() || !client) {
        report(false);
        return;
    }
    if (client->IsConnected()) {
        if (c.ConnectionLeadsTo(serverAddress, port)) {
            // Over an existing connection nothing is waited for: if the channel is not ready yet,
            // the answer is false at once. The connection stays open, since this call did not open
            // it.
            const bool sent = CanSendSealed(*client);
            if (sent) client->SendForgetDeviceToken(deviceToken);
            report(sent);
            return;
        }
        // The open connection leads to another server: never hand it this token.
        if (c.IsLoginFlowRunning() || c.State() != ClientSessionState::LoginIdle) {
            report(false);
            return;
        }
        client->Disconnect();
    }
    if (c.IsLoginFlowRunning()) {
        report(false);
        return;
    }
    c.StartRoutine(ForgetDeviceTokenFlow(SecretText(deviceToken), serverAddress, port, std::move(onDone)));
}

engine::Routine AccountRequestFlows::ForgetDeviceTokenFlow(SecretText token, std::string address, std::int32_t port,
                                                           ForgetDeviceTokenCompletion onDone) {
    ClientSessionCoordinator& c = _coordinator;
    NetworkClient* client = c.Client();
    auto report = [&onDone](bool sent) {
        if (onDone) onDone(sent);
    };
    if (!client->ConnectToServer(address, port)) {
        report(false);
        co_return;
    }
    float elapsed = 0.0f;
    while (!client->IsConnected()) {
        if (!(elapsed < c.connectionTimeoutSeconds)) {
            // Nothing was sent; the abandoned attempt is cancelled.
            if (!c.IsLoginFlowRunning()) client->Disconnect();
            report(false);
            co_return;
        }
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    // This reference is held across suspensions; the coordinator's Update stops the routines when
    // the client is gone, before they resume.
    SessionSignals& signals = client->Signals();
    bool aborted = false;
    // No timeout callback is passed, so a timeout shows only as ChannelReady still being false
    // afterwards. A lost connection sets aborted instead, and the false as last argument keeps
    // that from ending a login flow this routine does not own.
    co_await c.WaitForLatch([&signals] { return signals.ChannelReady; }, c.connectionTimeoutSeconds, {}, &aborted,
                            /*ownedByLoginFlow=*/false);
    if (aborted) {
        report(false);
        co_return;
    }
    if (!signals.ChannelReady) {
        client->Disconnect();
        report(false);
        co_return;
    }
    const bool sent = CanSendSealed(*client);
    if (sent) client->SendForgetDeviceToken(token.Get());
    // Wiped before the delay, because the routine's frame keeps its parameters until it ends.
    token.Wipe();
    report(sent);
    // No reply is awaited; the pause gives the packet time to leave before the connection closes.
    // A login may start in the meantime, which is why the login flow is tested again afterwards.
    co_await engine::WaitSeconds{ForgetDisconnectDelaySeconds};
    if (!c.IsLoginFlowRunning() && client->IsConnected()) client->Disconnect();
}

}  // namespace QELT::Network
