// NetworkShipController: the own ship's life and readiness as the server reports them.
#include "world/NetworkShipController.h"

#include "engine/Format.h"
#include "engine/Log.h"

namespace QELT::World {

using engine::Format;
using engine::Log;

void NetworkShipController::Initialize(std::int32_t playerId, bool local) {
    networkPlayerId = playerId;
    isLocalPlayer = local;
}

void NetworkShipController::ResumeMovementFromServer(engine::Vector3 destination) {
    _destination = destination;
    Log::Info(
        Format("[NetworkShipController] Resuming movement towards ({0:F1}, {1:F1})", destination.x, destination.z));
}

void NetworkShipController::SetReadyToPlay(bool ready) {
    _readyToPlay = ready;
    Log::Info(Format("[NetworkShipController] Ready to play: {0}", ready));
}

void NetworkShipController::OnLocalPlayerKilled() {
    _isDead = true;
    _destination.reset();
    Log::Info(Format("[NetworkShipController] Local player {0} killed — movement blocked", networkPlayerId));
}

void NetworkShipController::OnLocalPlayerRespawned(bool /*afterDeath*/) {
    // The health mirror and the regeneration timer that a respawn after a
    // death also resets come with the ship's health system.
    _isDead = false;
    if (_hullHidden) {
        _hullHidden = false;
        GetObject().SetLocalScale(engine::Vector3{1.0f, 1.0f, 1.0f});
    }
    Log::Info(Format("[NetworkShipController] Local player {0} respawned — movement enabled", networkPlayerId));
}

void NetworkShipController::HideSunkHull() {
    if (isLocalPlayer && _isDead) {
        _hullHidden = true;
        GetObject().SetLocalScale(engine::Vector3{0.0f, 0.0f, 0.0f});
    }
}

void NetworkShipController::OnAttackRejected() {
    ++_attackRejected;
    Log::Info(Format("[NetworkShipController] Attack of {0} rejected — retrying when in range", networkPlayerId));
}

void NetworkShipController::SetShipEffect(Network::Packets::ShipEffectKind kind, std::int32_t remainingMs,
                                          std::int32_t strength) {
    using Kind = Network::Packets::ShipEffectKind;
    if (kind == Kind::RepairBurst) {
        if (remainingMs > 0) ++_repairBursts;
        return;
    }
    const int index = static_cast<int>(kind) - 1;
    if (index < 0 || index > 2) return;
    const bool ends = kind == Kind::Frost ? remainingMs == 0 : remainingMs <= 0;
    if (ends) {
        _effects[index].reset();
    } else {
        _effects[index] = ShipEffect{remainingMs, strength};
    }
}

std::optional<NetworkShipController::ShipEffect> NetworkShipController::Effect(
    Network::Packets::ShipEffectKind kind) const {
    const int index = static_cast<int>(kind) - 1;
    if (index < 0 || index > 2) return std::nullopt;
    return _effects[index];
}

void NetworkShipController::ApplyServerConfirmedSlowField(std::int32_t effectId, float durationSeconds) {
    if (effectId != 0 && effectId == _lastSlowFieldId) return;
    _lastSlowFieldId = effectId;
    _slowFieldCooldown = durationSeconds;
    ++_slowFieldConfirmations;
    Log::Info(Format("[NetworkShipController] Slow field {0} confirmed by server", effectId));
}

void NetworkShipController::BeginLocalSink(std::optional<engine::Vector3> /*shooterPosition*/) {
    // The sinking pose itself comes with the ship's bobbing.
    ++_localSinks;
}

}  // namespace QELT::World
