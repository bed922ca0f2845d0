#pragma once
// The login routine, from the connection to the own ship sailing in the
// gameplay scene, and its run: one flow at a time, hosted by the session
// coordinator and resumed once per frame after NetworkClient's poll.
//
// Every stop and end of a flow counts one generation, so that a flow can tell
// that a start made from one of its own event subscribers took over, and then
// leaves everything to the new one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "session/TermsRetryHolder.h"

namespace QELT::Network {

class ClientSessionCoordinator;

class LoginFlow {
public:
    struct Params {
        // Version: the terms version this login accepts (empty: none).
        PendingTermsRetry Login;
        // Present in registration mode.
        std::optional<std::string> Nickname;
    };

    explicit LoginFlow(ClientSessionCoordinator& coordinator) : _coordinator(coordinator) {}
    LoginFlow(const LoginFlow&) = delete;
    LoginFlow& operator=(const LoginFlow&) = delete;

    bool IsRunning() const { return _handle.IsRunning(); }
    // Starts a flow on the coordinator (a running one is stopped first).
    void Start(Params params);
    // Stops a running flow; a step of it still on the stack sees itself superseded.
    void Stop();
    // The end of the flow (from within, or after the host stopped its routines): no handle.
    void End();

private:
    engine::Routine Run(Params params, std::uint64_t generation);
    // After a failure: feedback (the pending text wins over the key), disconnect,
    // LoginIdle; nothing more when a newer flow took over.
    void EndWithFailure(std::optional<std::string_view> key, std::uint64_t generation);
    // The pending error text, a disconnect and the login scene.
    void ReturnToLogin(std::string_view key);

    ClientSessionCoordinator& _coordinator;
    engine::RoutineHandle _handle;
    std::uint64_t _generation = 0;
};

}  // namespace QELT::Network
