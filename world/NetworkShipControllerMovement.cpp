// NetworkShipController: following the server's movement segments, and the
// nearest-port channel of the ship.
//
// A segment starts at CurrentPos at the server time Timestamp and runs towards
// EndPos at NewSpeed. Each frame the ship is put where the last applied
// segment says it is at the current server time; its height is kept.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Format.h"
#include "engine/Log.h"
#include "net/NetworkTime.h"
#include "world/NetworkShipController.h"

namespace QELT::World {

namespace {

bool IsFinite(engine::Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

void NetworkShipController::OnTrajectoryUpdate(const Network::Packets::TrajectoryUpdate& update, bool measureLatency) {
    // A position or speed that is not a number would carry the ship off to
    // nowhere for good; no real segment looks like that.
    if (!IsFinite(update.CurrentPos) || !IsFinite(update.EndPos) || !std::isfinite(update.NewSpeed)) {
        engine::Log::Warning(
            engine::Format("[NetworkShipController] Rejected non-finite trajectory for entity {0}", networkPlayerId));
        return;
    }
    if (_lastTrajectory && update.Timestamp < _lastTrajectory->Timestamp) return;
    if (isLocalPlayer && update.AckCommandMs != 0 && update.AckCommandMs < _lastPredictedCommandMs) return;

    _lastTrajectory = update;
    ++_trajectoryCount;
    if (measureLatency) {
        _lastSegmentLatencyMs =
            Network::NetworkTime::ServerNowMs() - static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                      update.Timestamp, std::numeric_limits<std::int64_t>::max()));
    }
    FollowSegment();
}

void NetworkShipController::NotePredictedCommand(std::uint64_t commandMs) {
    _lastPredictedCommandMs = std::max(_lastPredictedCommandMs, commandMs);
}

void NetworkShipController::ResetMovementSegments() {
    _lastTrajectory.reset();
    _lastPredictedCommandMs = 0;
    _lastSegmentLatencyMs = 0;
    _destination.reset();
    _portChannelRemainingMs = 0;
    _portDeparting = false;
}

engine::Vector2 NetworkShipController::SegmentPositionAt(std::int64_t serverMs) const {
    if (!_lastTrajectory) return {};
    const Network::Packets::TrajectoryUpdate& segment = *_lastTrajectory;
    const auto startMs =
        static_cast<std::int64_t>(std::min<std::uint64_t>(segment.Timestamp, std::numeric_limits<std::int64_t>::max()));
    const double elapsedS = serverMs > startMs ? static_cast<double>(serverMs - startMs) / 1000.0 : 0.0;
    const double speed = std::max(0.0, static_cast<double>(segment.NewSpeed));
    const double dx = static_cast<double>(segment.EndPos.x) - segment.CurrentPos.x;
    const double dy = static_cast<double>(segment.EndPos.y) - segment.CurrentPos.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double travelled = elapsedS * speed;
    if (length <= 0.0 || travelled >= length) return segment.EndPos;
    const double t = travelled / length;
    return {static_cast<float>(segment.CurrentPos.x + dx * t), static_cast<float>(segment.CurrentPos.y + dy * t)};
}

void NetworkShipController::FollowSegment() {
    const engine::Vector2 at = SegmentPositionAt(Network::NetworkTime::ServerNowMs());
    engine::Object& ship = GetObject();
    ship.SetPosition({at.x, ship.Position().y, at.y});
}

void NetworkShipController::Update() {
    if (_lastTrajectory) FollowSegment();
}

void NetworkShipController::TeleportTo(engine::Vector3 position) {
    GetObject().SetPosition(position);
    ResetMovementSegments();
    if (isLocalPlayer) ++_teleportCount;
    engine::Log::Info(engine::Format("[NetworkShipController] Teleported {0} to ({1:F1}, {2:F1})", networkPlayerId,
                                     position.x, position.z));
}

void NetworkShipController::SetPortChannel(std::int32_t remainingMs) {
    _portChannelRemainingMs = remainingMs > 0 ? std::min(remainingMs, PortChannelTotalMs) : 0;
}

bool NetworkShipController::BeginPortDeparture() {
    if (_portDeparting) return false;
    _portDeparting = true;
    return true;
}

}  // namespace QELT::World
