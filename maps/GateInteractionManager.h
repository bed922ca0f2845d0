#pragma once
// The haven gates: the gate manager (single instance, may be absent), its
// teleport sequence and the teleport animation settings. Only what the
// network session needs so far: the server's answers to the gate requests and
// the departure and arrival of the sequence.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "protocol/WorldPackets.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::Maps {

// How a teleport departure and arrival look.
struct GateTeleportSettings {
    float DepartSeconds = 1.0f;
    float ArriveSeconds = 1.0f;
};

class GateTeleportAnim {
public:
    GateTeleportAnim() = delete;
    // The current map's gate settings, else the ship's port-channel settings,
    // else none (neither is configured yet: none).
    static std::optional<GateTeleportSettings> SettingsFor(const World::NetworkShipController& ship);
};

class GateTeleportSequence {
public:
    enum class Phase { Idle, Departing, Arriving };

    // Only when idle. Without settings it logs a warning and runs send at once;
    // otherwise the departure starts.
    void Begin(World::NetworkShipController& ship, const std::optional<GateTeleportSettings>& settings,
               const std::function<void()>& send, const std::function<void()>& timedOut);
    // During a departure: the arrival plays; otherwise nothing.
    void Arrive();
    // Stops whatever runs.
    void Abort() { _phase = Phase::Idle; }
    Phase CurrentPhase() const { return _phase; }

private:
    Phase _phase = Phase::Idle;
};

class GateInteractionManager : public engine::Component {
public:
    std::string_view TypeName() const override { return "GateInteractionManager"; }

    static GateInteractionManager* Instance();
    void Awake() override;
    void OnDestroy() override;

    GateTeleportSequence& Sequence() { return _sequence; }

    // Granted opens the gate's confirmation; a refusal closes it.
    void OnGatePreAuthResponse(const Network::Packets::GatePreAuthResponse& response);
    // Success teleports the own ship and plays the arrival; failure aborts the
    // sequence and logs a warning.
    void OnMapChangeResponse(const Network::Packets::MapChangeResponse& response);

    bool IsConfirmationOpen() const { return _confirmationOpen; }
    const std::optional<Network::Packets::GatePreAuthResponse>& LastPreAuth() const { return _lastPreAuth; }

private:
    GateTeleportSequence _sequence;
    bool _confirmationOpen = false;
    std::optional<Network::Packets::GatePreAuthResponse> _lastPreAuth;
};

}  // namespace QELT::Maps
