#pragma once
// The component of every networked ship: its entity id, whether it is the own
// ship, and the server's corrections of its state. Only what the network
// session needs so far; each operation keeps what it was given.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Math.h"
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
    void HideSunkHull();
    void SetIbSpawnBuff(std::int32_t remainingMs) { _ibSpawnBuffMs = remainingMs; }
    void InitializeSlowFieldCooldownFromServer(float remainingSeconds) { _slowFieldCooldown = remainingSeconds; }

    bool IsReadyToPlay() const { return _readyToPlay; }
    bool IsHullHidden() const { return _hullHidden; }
    const std::optional<engine::Vector3>& Destination() const { return _destination; }
    const std::optional<Network::Packets::TrajectoryUpdate>& LastTrajectory() const { return _lastTrajectory; }
    int TrajectoryCount() const { return _trajectoryCount; }
    std::int32_t IbSpawnBuffMs() const { return _ibSpawnBuffMs; }
    float SlowFieldCooldown() const { return _slowFieldCooldown; }

private:
    bool _readyToPlay = false;
    bool _hullHidden = false;
    std::optional<engine::Vector3> _destination;
    std::optional<Network::Packets::TrajectoryUpdate> _lastTrajectory;
    int _trajectoryCount = 0;
    std::int32_t _ibSpawnBuffMs = 0;
    float _slowFieldCooldown = 0.0f;
};

}  // namespace QELT::World
