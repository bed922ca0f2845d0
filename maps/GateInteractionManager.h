#pragma once
// The haven gates. A gate is a usable prop of a safe haven with a lit pad
// (GatePortalView); a click on it sails the own ship within 12 units, asks the
// server whether the trip to the other haven is allowed (58, answered by 59),
// asks the player to confirm the price, and plays the teleport sequence that
// sends the map change (50) and plays the arrival when the server has moved
// the ship (57). Map 1 leads to map 12, every other haven to map 1.
//
// GateTeleportSequence is the own ship's departure and arrival animation: it
// holds the movement lock and the ship's teleport visual from Begin to its
// end, and grows the ship back when the server does not answer within 5 s of
// unscaled time. The nearest-port teleport borrows the gate manager's.
// GateTeleportAnim holds the curves, the blink and the settings lookup that
// the remote ships' animations share.
//
// Main thread only. Departures and arrivals run on scaled time, the server's
// time-outs on unscaled time.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "protocol/WorldPackets.h"

namespace QELT::World {
class NetworkShipController;
class ShipTeleportVisual;
}  // namespace QELT::World

namespace QELT::Interaction {
class HavenPadView;
}

namespace QELT::Maps {

// How a teleport departure and arrival look (a data asset).
struct GateTeleportSettings {
    // The flash at the ship when it vanishes or appears; may be empty.
    std::shared_ptr<const engine::Template> blinkFx;
    float departSeconds = 0.6f;
    float arriveSeconds = 0.6f;
};

// Planar distances of the gate's range.
struct GateRange {
    static constexpr float Enter = 12.0f;
    static constexpr float Leave = 13.0f;
};

class GateTeleportAnim {
public:
    static constexpr float BlinkAt = 0.3f;
    static constexpr float Overshoot = 1.15f;
    static constexpr float BlinkLifetimeSeconds = 1.5f;

    GateTeleportAnim() = delete;
    // The current map's gate settings, else none.
    static std::optional<GateTeleportSettings> SettingsHere();
    // SettingsHere, else the ship's port-channel settings, else none.
    static std::optional<GateTeleportSettings> SettingsFor(const World::NetworkShipController& ship);
    // The blink at the position with the template's rotation, gone after 1.5 s
    // of game time; none without settings or effect.
    static engine::Object* SpawnBlink(const std::optional<GateTeleportSettings>& settings, engine::Vector3 position);
    // Model scale of a departure at progress t (clamped to 0..1): up from 1 to
    // 1.15 until 0.3, then down to 0 along a smoothstep.
    static float DepartScale(float t);
    // Model scale of an arrival: up from 0 to 1.15 along a smoothstep until
    // 0.7, then linearly down to 1.
    static float ArriveScale(float t);
    // smoothstep((t - a) / (b - a)); 0 when a equals b.
    static float Smooth(float a, float b, float t);
};

class GateTeleportSequence : public engine::Component {
public:
    enum class Phase { Idle = 0, Departing = 1, AwaitingServer = 2, Arriving = 3 };

    static constexpr float ResponseTimeoutSeconds = 5.0f;
    static constexpr float RevertSeconds = 0.35f;
    static constexpr float ShortestSeconds = 0.05f;

    std::string_view TypeName() const override { return "GateTeleportSequence"; }
    ~GateTeleportSequence() override;

    // Starts a departure; refused (false, send not run) while busy or without a
    // ship. Without settings the send runs at once, with a warning, and nothing
    // plays. The time-out action runs after the grow-back that follows 5 s
    // without an Arrive or Abort.
    bool Begin(World::NetworkShipController* ship, const std::optional<GateTeleportSettings>& settings,
               std::function<void()> send, std::function<void()> timedOut);
    // Departing or awaiting the server: the arrival plays from scale 0.
    void Arrive();
    // Any phase but Idle: the ship grows back from its current scale.
    void Abort();

    bool IsBusy() const { return _phase != Phase::Idle; }
    bool IsAwaitingServer() const { return _phase == Phase::AwaitingServer; }
    Phase CurrentPhase() const { return _phase; }
    float LastScale() const { return _lastScale; }

    void OnDisable() override;

private:
    engine::Routine Depart(std::function<void()> send, std::function<void()> timedOut);
    engine::Routine Revert(std::function<void()> then);
    engine::Routine Arrival();
    void SetScale(float s);
    engine::Object* SpawnAtHome();
    void StopRunning();
    void Finish();

    Phase _phase = Phase::Idle;
    std::unique_ptr<World::ShipTeleportVisual> _visual;
    std::optional<GateTeleportSettings> _settings;
    engine::RoutineHandle _routine;
    engine::Ref<engine::Object> _departFx;
    float _lastScale = 1.0f;
};

// The gate prop's pad and teleport settings.
class GatePortalView : public engine::Component {
public:
    std::string_view TypeName() const override { return "GatePortalView"; }

    static constexpr float PadHeight = -0.03f;

    // The pad; when unset at wake, the first one below the portal.
    engine::Ref<Interaction::HavenPadView> pad;
    std::optional<GateTeleportSettings> teleport;
    const std::optional<GateTeleportSettings>& Teleport() const { return teleport; }

    void SetLit(bool lit);
    void Awake() override;
    void Start() override;
};

class GateInteractionManager : public engine::Component {
public:
    enum class State { Idle = 0, Approaching = 1 };

    static constexpr float PreAuthCooldown = 0.2f;
    static constexpr float ApproachFactor = 0.8f;
    // A pre-authorisation never answered is given up after this (unscaled s).
    static constexpr float PreAuthTimeoutSeconds = 5.0f;

    std::string_view TypeName() const override { return "GateInteractionManager"; }

    static GateInteractionManager* Instance();
    GateTeleportSequence* Sequence() const { return _sequence.Get(); }

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void Update() override;

    // Drops a running approach (a new move order replaces it); the trip's
    // flags and the dialog stay.
    void AbortApproach() { _state = State::Idle; }
    // Closes the transfer dialog when this manager owns it.
    void HideDialog();

    void OnGatePreAuthResponse(const Network::Packets::GatePreAuthResponse& response);
    void OnMapChangeResponse(const Network::Packets::MapChangeResponse& response);

    // The haven a gate on the map leads to.
    static std::int32_t TargetOf(std::int32_t mapId) { return mapId == 1 ? 12 : 1; }
    // The trip's price: a tenth of the silver, less the rune discount.
    static std::int64_t Price(std::int64_t silver, std::int32_t discountLevel);
    // Whole seconds of a combat time left, at least 1, computed in 64 bits.
    static std::int64_t CombatSeconds(std::int32_t combatLeftMs);

    State GetState() const { return _state; }
    bool IsApproaching() const { return _state == State::Approaching; }
    bool PreAuthPending() const { return _preAuthPending; }
    bool RequestPending() const { return _requestPending; }
    bool DialogOpen() const { return _dialogOpen; }
    bool PadLit() const { return _padLit; }
    std::int32_t PendingTargetMapId() const { return _pendingTargetMapId; }
    GatePortalView* Portal() const { return _portal.Get(); }

private:
    void OnMapLoaded(std::int32_t mapId);
    void ResetTrip();
    void UpdatePad();
    void TryPreAuth(std::int32_t targetMapId);
    void ShowTransferDialog(std::int32_t mapId);
    void Confirm();
    void SendMapChange() const;
    World::NetworkShipController* FindOwnShip();

    static inline engine::Ref<GateInteractionManager> _instance;

    State _state = State::Idle;
    bool _preAuthPending = false;
    float _preAuthSentAt = 0.0f;  // unscaled
    bool _requestPending = false;
    float _nextPreAuthAllowedAt = 0.0f;
    std::int32_t _pendingTargetMapId = 0;
    float _gatePos[2] = {0.0f, 0.0f};
    std::int32_t _approachTargetMapId = 0;
    engine::Ref<World::NetworkShipController> _playerShip;
    bool _dialogOpen = false;
    engine::Ref<GatePortalView> _portal;
    bool _padLit = false;
    engine::Ref<GateTeleportSequence> _sequence;
    engine::EventToken _mapToken = 0;
};

}  // namespace QELT::Maps
