#pragma once
// The haven gates: the gate manager (single instance, may be absent), its
// teleport sequence and the teleport animation settings. Only what the
// network session needs so far: the server's answers to the gate requests and
// the departure and arrival of the sequence.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "protocol/WorldPackets.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::Maps {

// How a teleport departure and arrival look (a data asset).
struct GateTeleportSettings {
    // The flash at the ship when it vanishes or appears; may be empty.
    std::shared_ptr<const engine::Template> blinkFx;
    float departSeconds = 0.6f;
    float arriveSeconds = 0.6f;
};

class GateTeleportAnim {
public:
    static constexpr float BlinkLifetimeSeconds = 1.5f;

    GateTeleportAnim() = delete;
    // The ship's port-channel settings, else none (the maps carry no gate
    // portal of their own yet).
    static std::optional<GateTeleportSettings> SettingsFor(const World::NetworkShipController& ship);
    // The blink at the position with the template's rotation, gone after 1.5 s
    // of game time; nothing without settings or effect.
    static void SpawnBlink(const std::optional<GateTeleportSettings>& settings, engine::Vector3 position);
    // Model scale of a departure at progress t (clamped to 0..1): up from 1 to
    // 1.15 until 0.3, then down to 0 along a smoothstep.
    static float DepartScale(float t);
    // Model scale of an arrival: up from 0 to 1.15 along a smoothstep until
    // 0.7, then linearly down to 1.
    static float ArriveScale(float t);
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

    // Drops a running approach to a gate (a new move order replaces it).
    void AbortApproach() { _approaching = false; }
    bool IsApproaching() const { return _approaching; }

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
    bool _approaching = false;
    std::optional<Network::Packets::GatePreAuthResponse> _lastPreAuth;
};

}  // namespace QELT::Maps
