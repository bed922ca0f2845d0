#pragma once
// The component of every networked ship: its entity id, whether it is the own
// ship, and the server's corrections of its state. Only what the network
// session needs so far; each operation keeps what it was given.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "protocol/AbilityPackets.h"
#include "protocol/WorldPackets.h"
#include "world/ShipController.h"

namespace QELT::World {

class NetworkShipController : public ShipController {
public:
    std::string_view TypeName() const override { return "NetworkShipController"; }

    std::int32_t networkPlayerId = 0;
    bool isLocalPlayer = false;

    // Marks the ship as the own ship (or a remote one) with its entity id.
    void Initialize(std::int32_t playerId, bool local);

    // Applies a server trajectory segment; older segments than the last applied one are ignored.
    void OnTrajectoryUpdate(const Network::Packets::TrajectoryUpdate& update, bool measureLatency);
    void ResumeMovementFromServer(engine::Vector3 destination);
    void SetReadyToPlay(bool ready);
    void OnLocalPlayerKilled();
    // Clears the own ship's dead state and restores a sunk hull, which gives
    // the ship its movement back. Teleports into and out of events pass false
    // (not after a death).
    void OnLocalPlayerRespawned(bool afterDeath);
    void HideSunkHull();
    void SetIbSpawnBuff(std::int32_t remainingMs) { _ibSpawnBuffMs = remainingMs; }
    void InitializeSlowFieldCooldownFromServer(float remainingSeconds) { _slowFieldCooldown = remainingSeconds; }

    // Clears the pending attack so that the next frame retries; logs.
    void OnAttackRejected();
    // A visible effect: frost (negative: no end), slow resistance and
    // counterattack (with its percent); 0 or less ends it. A repair burst
    // above 0 plays once and is not kept.
    void SetShipEffect(Network::Packets::ShipEffectKind kind, std::int32_t remainingMs, std::int32_t strength);
    // Ignored when the non-zero id is the last confirmed one; otherwise starts
    // the own slow-field cooldown for the duration.
    void ApplyServerConfirmedSlowField(std::int32_t effectId, float durationSeconds);
    struct ShipEffect {
        std::int32_t RemainingMs = 0;
        std::int32_t Strength = 0;
    };
    // The lasting effect of that kind, or none.
    std::optional<ShipEffect> Effect(Network::Packets::ShipEffectKind kind) const;
    int RepairBurstCount() const { return _repairBursts; }
    int AttackRejectedCount() const { return _attackRejected; }
    int SlowFieldConfirmations() const { return _slowFieldConfirmations; }

    bool IsReadyToPlay() const { return _readyToPlay; }
    bool IsHullHidden() const { return _hullHidden; }
    const std::optional<engine::Vector3>& Destination() const { return _destination; }
    const std::optional<Network::Packets::TrajectoryUpdate>& LastTrajectory() const { return _lastTrajectory; }
    int TrajectoryCount() const { return _trajectoryCount; }
    std::int32_t IbSpawnBuffMs() const { return _ibSpawnBuffMs; }
    float SlowFieldCooldown() const { return _slowFieldCooldown; }

    // --- server movement segments and port channel (NetworkShipControllerMovement.cpp) ---
    // The name its nameplate shows (empty: the id is shown).
    std::string displayName;
    // The faction and guild tag last pushed for the ship (the tag is the
    // server's text, kept as it came; empty: no guild).
    std::uint8_t factionId = 0;
    std::string guildTag;
    // The own ship sent a move command with this server start time; segments
    // acknowledging an older command are ignored from now on.
    void NotePredictedCommand(std::uint64_t commandMs);
    // Forgets the segment, the command history, the destination, a port channel
    // and a departure (teleports, pooling).
    void ResetMovementSegments();
    // Moves the ship along the last applied segment by the server clock.
    void Update() override;
    // Where the last applied segment puts the ship at a server time (x and the depth axis).
    engine::Vector2 SegmentPositionAt(std::int64_t serverMs) const;
    std::uint64_t LastPredictedCommandMs() const { return _lastPredictedCommandMs; }
    // Server time minus segment start when the last measured segment arrived, in ms.
    std::int64_t LastSegmentLatencyMs() const { return _lastSegmentLatencyMs; }

    // Puts the ship at the position and stops it, forgetting its segments and
    // command history; counts the jumps of the own ship.
    void TeleportTo(engine::Vector3 position);
    int TeleportCount() const { return _teleportCount; }

    static constexpr std::int32_t PortChannelTotalMs = 30000;
    // Above 0 begins the channel visual with that much left; 0 or less ends it.
    void SetPortChannel(std::int32_t remainingMs);
    std::int32_t PortChannelRemainingMs() const { return _portChannelRemainingMs; }
    // The departure of a remote ship to port, once; false when one already runs.
    bool BeginPortDeparture();
    bool IsPortDeparting() const { return _portDeparting; }

    // --- life cycle ---------------------------------------------------------------------
    // Rises every time the ship is given to a new entity; delayed work on the
    // ship remembers it and acts only while it is unchanged.
    std::int32_t SpawnGeneration() const { return _spawnGeneration; }
    // The own ship's sinking after a killing hit, turned away from the shooter when known.
    void BeginLocalSink(std::optional<engine::Vector3> shooterPosition);
    int LocalSinkCount() const { return _localSinks; }
    // A killing shot is flying at the ship: its removal waits for the impact.
    void MarkPendingProjectileDeath() { _pendingProjectileDeath = true; }
    bool HasPendingProjectileDeath() const { return _pendingProjectileDeath; }

private:
    std::int32_t _spawnGeneration = 0;
    int _localSinks = 0;
    bool _pendingProjectileDeath = false;
    void FollowSegment();
    std::uint64_t _lastPredictedCommandMs = 0;
    std::int64_t _lastSegmentLatencyMs = 0;
    std::int32_t _portChannelRemainingMs = 0;
    bool _portDeparting = false;
    int _teleportCount = 0;

    bool _readyToPlay = false;
    bool _hullHidden = false;
    std::optional<engine::Vector3> _destination;
    std::optional<Network::Packets::TrajectoryUpdate> _lastTrajectory;
    int _trajectoryCount = 0;
    std::int32_t _ibSpawnBuffMs = 0;
    float _slowFieldCooldown = 0.0f;
    std::optional<ShipEffect> _effects[3];  // Frost, SlowResist, Counter
    int _repairBursts = 0;
    int _attackRejected = 0;
    int _slowFieldConfirmations = 0;
    std::int32_t _lastSlowFieldId = 0;
};

}  // namespace QELT::World
