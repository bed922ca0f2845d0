#include "maps/GateInteractionManager.h"

#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/GameTimeLifetime.h"
#include "engine/Time.h"
#include "state/LocalPlayerTeleport.h"
#include "world/NetworkShipController.h"
#include "world/ShipPortChannel.h"

namespace QELT::Maps {

namespace {

GateInteractionManager* g_instance = nullptr;

constexpr float DepartPeak = 0.3f;
constexpr float ArrivePeak = 0.7f;
constexpr float PeakScale = 1.15f;

}  // namespace

std::optional<GateTeleportSettings> GateTeleportAnim::SettingsFor(const World::NetworkShipController& ship) {
    const World::ShipPortChannel* channel = ship.GetComponent<World::ShipPortChannel>();
    if (channel && channel->TeleportSettings()) return *channel->TeleportSettings();
    return std::nullopt;
}

void GateTeleportAnim::SpawnBlink(const std::optional<GateTeleportSettings>& settings, engine::Vector3 position) {
    if (!settings || !settings->blinkFx) return;
    engine::Object* blink = engine::Instantiate(*settings->blinkFx);
    if (!blink) return;
    blink->SetPosition(position);
    blink->AddComponent<engine::GameTimeLifetime>()->goneAt = engine::Time::ScaledTime() + BlinkLifetimeSeconds;
}

float GateTeleportAnim::DepartScale(float t) {
    t = engine::Mathf::Clamp01(t);
    if (t < DepartPeak) return engine::Mathf::LerpUnclamped(1.0f, PeakScale, t / DepartPeak);
    return engine::Mathf::SmoothStep(PeakScale, 0.0f, (t - DepartPeak) / (1.0f - DepartPeak));
}

float GateTeleportAnim::ArriveScale(float t) {
    t = engine::Mathf::Clamp01(t);
    if (t <= ArrivePeak) return engine::Mathf::SmoothStep(0.0f, PeakScale, t / ArrivePeak);
    return engine::Mathf::LerpUnclamped(PeakScale, 1.0f, (t - ArrivePeak) / (1.0f - ArrivePeak));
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
