#include "maps/GateInteractionManager.h"

#include "engine/Log.h"
#include "state/LocalPlayerTeleport.h"

namespace QELT::Maps {

namespace {
GateInteractionManager* g_instance = nullptr;
}

std::optional<GateTeleportSettings> GateTeleportAnim::SettingsFor(const World::NetworkShipController& /*ship*/) {
    return std::nullopt;
}

void GateTeleportSequence::Begin(World::NetworkShipController& /*ship*/,
                                 const std::optional<GateTeleportSettings>& settings, const std::function<void()>& send,
                                 const std::function<void()>& /*timedOut*/) {
    if (_phase != Phase::Idle) return;
    if (!settings) {
        engine::Log::Warning("[GateTeleportSequence] No teleport settings — sending at once");
        if (send) send();
        return;
    }
    _phase = Phase::Departing;
}

void GateTeleportSequence::Arrive() {
    if (_phase == Phase::Departing) _phase = Phase::Arriving;
}

GateInteractionManager* GateInteractionManager::Instance() {
    return g_instance;
}

void GateInteractionManager::Awake() {
    g_instance = this;
}

void GateInteractionManager::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void GateInteractionManager::OnGatePreAuthResponse(const Network::Packets::GatePreAuthResponse& response) {
    _lastPreAuth = response;
    _confirmationOpen = response.Granted;
}

void GateInteractionManager::OnMapChangeResponse(const Network::Packets::MapChangeResponse& response) {
    _confirmationOpen = false;
    if (response.Success) {
        State::LocalPlayerTeleport::To(response.NewMapId, {response.EntryX, 0.0f, response.EntryY});
        _sequence.Arrive();
        return;
    }
    _sequence.Abort();
    engine::Log::Warning("[GateInteractionManager] Map change to " + std::to_string(response.NewMapId) + " failed");
}

}  // namespace QELT::Maps
