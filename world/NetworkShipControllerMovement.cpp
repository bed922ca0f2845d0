// NetworkShipController: server segments, remote interpolation, the own ship's
// prediction and correction, orders, readiness, teleport and the visual speed.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "maps/battle/IslandBattleZone.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "state/LocalMovementLock.h"
#include "state/MovementClientState.h"
#include "world/NetworkShipController.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipAttachedVfx.h"
#include "world/ShipClock.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"
#include "world/ShipWake.h"
#include "world/WorldLog.h"

namespace QELT::World {

using engine::Vector3;
using Network::NetworkTime;

// These are shared by all ships: the own ship's correction and teleports write the Local values,
// while remote ships write the Remote ones together.
float NetworkShipController::LocalPositionError = 0.0f;
float NetworkShipController::LocalPositionErrorPeak = 0.0f;
int NetworkShipController::LocalTeleportCount = 0;
float NetworkShipController::RemoteInterpolationDelayMs = 0.0f;
int NetworkShipController::RemoteDiscontinuityCount = 0;

namespace {

// The lowest possible time, so that after a reset any timestamp passes as newer.
constexpr std::int64_t NoServerSegmentMs = std::numeric_limits<std::int64_t>::min();

bool IsFinite(engine::Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Capped, because a value above the signed range would turn negative and look older than every
// real segment.
std::int64_t ToServerMs(std::uint64_t ms) {
    return static_cast<std::int64_t>(std::min<std::uint64_t>(ms, std::numeric_limits<std::int64_t>::max()));
}

// A negative time cast directly would become a huge number, and as _lastPredictedCommandMs it
// would bar every acknowledgement.
std::uint64_t NotNegative(std::int64_t ms) {
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

float Distance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Moves by at most maxStep and does not overshoot: from x = 0 to x = 10 a step of 2 gives 2, a
// step of 12 gives 10. Equal points return before the division by their distance.
Vector3 Towards(Vector3 from, Vector3 to, float maxStep) {
    const Vector3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length <= maxStep || length == 0.0f) return to;
    return from + d * (maxStep / length);
}

float UnscaledNow() {
    return engine::Time::UnscaledTime();
}

// The frame in which RemoteInterpolationDelayMs was last cleared; PublishInterpolationDiagnostics
// uses it to start a new maximum per frame.
std::int64_t RemoteDiagnosticsFrame = -1;

}  // namespace

// --- server segments ------------------------------------------------------------------

void NetworkShipController::OnTrajectoryUpdate(const Network::Packets::TrajectoryUpdate& update, bool measureLatency) {
    // A position or speed that is not a number would carry the ship off to
    // nowhere for good; no real segment looks like that.
    if (!IsFinite(update.CurrentPos) || !IsFinite(update.EndPos) || !std::isfinite(update.NewSpeed)) {
        LogWarning("[NetworkShipController] Rejected non-finite trajectory for entity {0}", networkPlayerId);
        return;
    }
    const std::int64_t timestamp = ToServerMs(update.Timestamp);
    // Only strictly older segments are refused. One with the same time goes through and replaces
    // the current segment.
    if (_cur.Valid && timestamp < _srvAppliedMs) return;
    // Raised before the acknowledgement check: a superseded segment still bars older ones.
    _srvAppliedMs = timestamp;
    // The server was answering an order that the player has since replaced, and following it would
    // pull the ship back to the old course. After an order stamped 5000, an acknowledgement of
    // 4800 is dropped and one of 5000 is taken. Zero carries no acknowledgement and passes.
    if (isLocalPlayer && update.AckCommandMs != 0 && update.AckCommandMs < _lastPredictedCommandMs) return;

    // Set only once the segment is accepted, so a refused one does not count as the answer in
    // MoveCommandAcknowledged.
    _lastServerTrajectoryAt = UnscaledNow();
    // The pose is built once in registers and stored to each place, so that no
    // store is read back from memory half-written.
    const float h = ShipPosition().y;
    // The packet is flat: its y is world z. Both ends get the ship's present height, so the length
    // of the segment is purely horizontal.
    const Vector3 position{update.CurrentPos.x, h, update.CurrentPos.y};
    const Vector3 destination{update.EndPos.x, h, update.EndPos.y};
    _serverPosition = position;
    _serverDestination = destination;
    _serverSpeed = update.NewSpeed;
    // Must come before the movement test below, which reads the new _cur.
    PushSegment(position, destination, update.NewSpeed, timestamp);
    _lastTrajectory = update;
    ++_trajectoryCount;

    _targetPosition = destination;
    // A segment without speed stands still. The last positive speed stays for
    // the next prediction and the order gate, so that it cannot lock the own
    // ship out of orders.
    const bool moves = update.NewSpeed > 0.0f;
    if (moves) {
        _moveSpeed = update.NewSpeed;
    } else if (!_zeroSpeedLogged) {
        // Logged once per ship until ResetMovementSegments clears the flag, so repeated standing
        // segments do not flood the log.
        _zeroSpeedLogged = true;
        LogWarning(
            "[NetworkShipController] Segment with speed {0} for PlayerId: {1} - standing still, keeping speed {2}",
            update.NewSpeed, networkPlayerId, _moveSpeed);
    }

    if (isLocalPlayer) {
        // Judged at the present server time, since a segment may arrive already run out: 10 units
        // at speed 5, begun 3 seconds ago, means the ship has arrived and is not moving.
        _isMoving = moves && Distance(PosOnSegment(_cur, ShipClock::ServerNowMs()), _serverDestination) > 0.1f;
    } else {
        // Only a first value: FollowServerTrajectory sets the flag again from the delayed
        // position.
        _isMoving = moves;
        if (measureLatency) RecordStaleness(timestamp);
    }
}

// Gives a newly spawned ship its first segment, from where it stands. An unknown start time, zero
// or less, becomes the present server time.
void NetworkShipController::SeedServerTrajectory(Vector3 destination, float speed, std::int64_t startMs) {
    if (startMs <= 0) startMs = ShipClock::ServerNowMs();
    // Unlike in OnTrajectoryUpdate an equal start time is refused too, so spawn data does not
    // replace a segment received for the same moment.
    if (_cur.Valid && _srvAppliedMs >= startMs) return;
    const Vector3 position = ShipPosition();
    _cur = {position, {destination.x, position.y, destination.z}, speed, startMs, true};
    ClearSegmentHistory();
    _srvAppliedMs = startMs;
    // The first placement on the new segment may be a large step, and this keeps it from being
    // counted as a discontinuity.
    _renderStarted = false;
}

void NetworkShipController::PushSegment(const Segment& seg) {
    // Read before the push: if seg refers to _cur itself, the push would already have set its flag
    // to true.
    const bool valid = seg.Valid;
    PushSegment(seg.Start, seg.End, seg.Speed, seg.StartMs);
    _cur.Valid = valid;
}

// Makes the given segment current and moves the former one into the ring, where TryGetSegmentAt
// finds it for times before the new start.
void NetworkShipController::PushSegment(Vector3 start, Vector3 end, float speed, std::int64_t startMs) {
    if (_cur.Valid) {
        _history[_historyNext].segment = _cur;
        // The next slot wraps around, so a full ring overwrites its oldest entry; with 4 slots,
        // slot 3 would be followed by slot 0.
        _historyNext = (_historyNext + 1) % SegmentHistory;
        _historyCount = std::min(_historyCount + 1, SegmentHistory);
        // The ring holds former current segments in push order.
        _historyInOrder = _historyInOrder && startMs >= _cur.StartMs;
    } else if (_historyCount > 0) {
        // An invalid current segment is not stored, so nothing ties the new start time to those in
        // the ring. The flag stays false until the history is cleared, and lookups use the full
        // scan meanwhile.
        _historyInOrder = false;
    }
    // Field by field: the segment goes from registers straight to its place.
    _cur.Start = start;
    _cur.End = end;
    _cur.Speed = speed;
    _cur.StartMs = startMs;
    _cur.Valid = true;
}

void NetworkShipController::ClearSegmentHistory() {
    // Only the counted slots are read, and a push writes its slot before it
    // counts it: the old segments stay behind unseen, and the slots' lines
    // (cold on a ship back from the pool) are not written for nothing.
    _historyCount = 0;
    _historyNext = 0;
    _historyInOrder = true;
}

// Looks at the current segment only: a time before its start gives the start point, not a place on
// an earlier segment. Without a segment the ship's own position is returned.
Vector3 NetworkShipController::ServerPosAt(std::int64_t serverMs) const {
    return _cur.Valid ? PosOnSegment(_cur, serverMs) : ShipPosition();
}

// Turns a server time into a place, held between the two ends. From x = 0 to x = 10 at speed 5,
// begun at 1000 ms, the ship is at 0 for 500, at 5 for 2000 and at 10 from 3000 on.
Vector3 NetworkShipController::PosOnSegment(const Segment& seg, std::int64_t serverMs) {
    const Vector3 delta = seg.End - seg.Start;
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // Guards the division below; a standing or stopped ship has such a segment of no length.
    if (length < 0.01f) return seg.End;
    // The subtraction is done in whole milliseconds first, because a float cannot hold large
    // server times exactly.
    const float d = seg.Speed * (static_cast<float>(serverMs - seg.StartMs) / 1000.0f);
    if (d <= 0.0f) return seg.Start;
    if (d >= length) return seg.End;
    return seg.Start + delta * (d / length);
}

// Finds the segment that was in force at a given time; false means only that there is no current
// one. With starts 1000 and 2000 in the history and 3000 current, the time 2500 gives the second,
// and 500 gives the first, on which PosOnSegment then returns the start point.
bool NetworkShipController::TryGetSegmentAt(std::int64_t serverMs, Segment& seg) const {
    if (!_cur.Valid) {
        seg = {};
        return false;
    }
    if (serverMs < _cur.StartMs && _historyCount > 0) {
        // Scanned from the oldest push to the newest: of segments with the same
        // start time the later one superseded the earlier (a repeated entry, an
        // update with the same time), so it wins the tie.
        if (_historyInOrder) {
            // Start times that never fall: the newest slot that began by then
            // covers it (and wins any tie, being the later push).
            for (int n = 0; n < _historyCount; ++n) {
                // _historyNext - 1 is the newest slot and n steps back from it. Adding
                // SegmentHistory keeps the index from going negative when _historyNext is 0.
                const Segment& h = _history[(_historyNext - 1 - n + SegmentHistory) % SegmentHistory].segment;
                if (h.Valid && h.StartMs <= serverMs) {
                    seg = h;
                    return true;
                }
            }
        }
        // Reached when the start times are out of order, or when the time lies before all of them.
        // The latest start not after serverMs wins; failing that, the earliest one stands in.
        const Segment* covering = nullptr;
        const Segment* oldest = nullptr;
        // The slot of the oldest push, so that the >= and <= below let the later push win a tie.
        const int first = (_historyNext - _historyCount + SegmentHistory) % SegmentHistory;
        for (int n = 0; n < _historyCount; ++n) {
            const Segment& h = _history[(first + n) % SegmentHistory].segment;
            if (!h.Valid) continue;
            if (h.StartMs <= serverMs && (!covering || h.StartMs >= covering->StartMs)) covering = &h;
            if (!oldest || h.StartMs <= oldest->StartMs) oldest = &h;
        }
        if (covering || oldest) {
            seg = covering ? *covering : *oldest;
            return true;
        }
    }
    seg = _cur;
    return true;
}

// Sets how far behind the server remote ships are drawn, from the worst age of arriving segments.
// Two buckets keep a peak for at least one and up to about two bucket lengths, so one late packet
// raises the target at once while the target falls only later.
void NetworkShipController::RecordStaleness(std::int64_t segmentStartMs) {
    if (!NetworkTime::IsSynced()) return;
    const std::int64_t now = ShipClock::ServerNowMs();
    if (now - _stalenessBucketStartMs >= StalenessBucketMs) {
        _stalenessBucketB = _stalenessBucketA;
        _stalenessBucketA = 0;
        _stalenessBucketStartMs = now;
    }
    // A start time in the future counts as age 0. With 80 in one bucket and 140 in the other, the
    // target is 140 plus the margin, before clamping.
    _stalenessBucketA = std::max(_stalenessBucketA, std::max<std::int64_t>(0, now - segmentStartMs));
    const float target =
        static_cast<float>(std::max(_stalenessBucketA, _stalenessBucketB)) + InterpolationDelayMarginMs;
    _interpTargetMs = std::clamp(target, MinInterpolationDelayMs, MaxInterpolationDelayMs);
}

// --- per frame ----------------------------------------------------------------------

void NetworkShipController::FollowServerTrajectory(float dt) {
    // Without a synchronised clock the server time means nothing, so the ship stays where it is.
    if (!_cur.Valid || !NetworkTime::IsSynced()) return;
    // The delay creeps towards its target, because a jump in it would shift renderMs and with it
    // the ship along its course.
    _interpDelayMs = engine::Mathf::MoveTowards(_interpDelayMs, _interpTargetMs, InterpolationDelaySlewMsPerSec * dt);
    PublishInterpolationDiagnostics();
    // Drawing slightly in the past gives the next segment time to arrive before it is needed: at
    // 10000 ms with a delay of 150, the ship is shown where it was at 9850.
    const std::int64_t renderMs = ShipClock::ServerNowMs() - static_cast<std::int64_t>(_interpDelayMs);
    Segment seg;
    // The result needs no check, since _cur is known to be valid here.
    TryGetSegmentAt(renderMs, seg);
    const Vector3 position = ShipPosition();
    Vector3 p = PosOnSegment(seg, renderMs);
    p.y = position.y;
    // Counts steps longer than the speed allows, with some slack: at speed 10 and dt 0.02 anything
    // above 0.25. The first placement is left out.
    if (_renderStarted && Distance(position, p) > seg.Speed * dt + 0.05f) ++RemoteDiscontinuityCount;
    if (p.x != position.x || p.z != position.z) PlaceShip(p);
    _renderStarted = true;
    _isMoving = Distance(p, seg.End) > 0.1f;
    const Vector3 heading{seg.End.x - seg.Start.x, 0.0f, seg.End.z - seg.Start.z};
    // The heading comes from the segment and not from the frame's step, so it holds after arrival.
    // A segment of no length has no direction and leaves the ship's rotation alone.
    if (heading.SqrMagnitude() > 0.000001f) TurnAlong(heading, remoteRotationSmoothing * dt);
}

// Compares the predicted position with the current segment at the present server time, without the
// delay used for remote ships, and closes the gap gradually. It runs after the base step, which
// has already moved the ship.
void NetworkShipController::ApplyServerCorrection(float dt) {
    if (!_cur.Valid || !NetworkTime::IsSynced()) return;
    const Vector3 position = ShipPosition();
    Vector3 s = PosOnSegment(_cur, ShipClock::ServerNowMs());
    s.y = position.y;
    const float error = Distance(position, s);
    LocalPositionError = error;
    LocalPositionErrorPeak = std::max(LocalPositionErrorPeak, error);
    // Small differences are left alone, so the ship does not twitch over rounding and timing
    // noise.
    if (error <= CorrectionDeadzone) return;
    // The lower bound lets a slow ship catch up too. A rate of 2 with dt 0.02 moves it by at most
    // 0.04 in this frame.
    const float rate = std::max(_moveSpeed * LocalCorrectionSpeedFraction, MinCorrectionSpeed);
    PlaceShip(Towards(position, s, rate * dt));
}

void NetworkShipController::UpdateVisualSpeed(float dt) {
    const Vector3 position = ShipPosition();
    // The first call only takes a sample, since there is no earlier position. A dt of zero or less
    // does the same, which avoids dividing by it.
    if (!_visualSpeedSampled || dt <= 0.0f) {
        _visualSpeedLastPos = position;
        _visualSpeedSampled = true;
        return;
    }
    const float dx = position.x - _visualSpeedLastPos.x, dz = position.z - _visualSpeedLastPos.z;
    const float step = std::sqrt(dx * dx + dz * dz);
    _visualSpeedLastPos = position;
    // A jump is not travel. The last position has already been updated, so the next frame measures
    // normally again.
    if (step > VisualSpeedMaxStep) return;
    // Every ship of a frame steps by the same dt: its smoothing factor is kept.
    static float factorDt = 0.0f;
    static float factor = 0.0f;
    if (dt != factorDt) {
        factorDt = dt;
        // Makes the smoothing independent of the frame rate: with dt equal to VisualSpeedSmoothing
        // the factor is about 0.63, so a ship starting to move at 10 shows 6.3 after that step.
        factor = 1.0f - std::exp(-dt / VisualSpeedSmoothing);
    }
    _visualSpeed += factor * (step / dt - _visualSpeed);
}

void NetworkShipController::TurnAlong(Vector3 direction, float fraction) {
    // The segment's direction stays the same over many frames: its look
    // rotation is kept, and a ship that already faces it does not turn.
    if (direction.x != _headingDirection.x || direction.z != _headingDirection.z || !_headingSettled) {
        if (direction.x != _headingDirection.x || direction.z != _headingDirection.z) {
            _headingDirection = direction;
            _headingRotation = engine::Quaternion::LookRotation(direction.Normalized(), Vector3::Up());
        }
        const engine::Quaternion current = ShipRotation();
        const engine::Quaternion& wanted = _headingRotation;
        const float dot = current.x * wanted.x + current.y * wanted.y + current.z * wanted.z + current.w * wanted.w;
        // The absolute value is needed because a quaternion and its negative are the same
        // rotation: a dot of -1 also means that the ship faces the right way.
        if (std::fabs(dot) >= 0.9999999f) {
            // While this is set and the direction stays the same, the ship's rotation is not read
            // again. Code that turns the ship in another way must clear it, as TeleportTo and
            // ResetMovementSegments do.
            _headingSettled = true;
            return;
        }
        _headingSettled = false;
        TurnShip(engine::Quaternion::Slerp(current, wanted, fraction));
    }
}

// The first remote ship of a frame clears the value and the others raise it, so it ends up as the
// largest delay among the ships stepped in that frame.
void NetworkShipController::PublishInterpolationDiagnostics() {
    const std::int64_t frame = engine::Time::FrameCount();
    if (frame != RemoteDiagnosticsFrame) {
        RemoteDiagnosticsFrame = frame;
        RemoteInterpolationDelayMs = 0.0f;
    }
    RemoteInterpolationDelayMs = std::max(RemoteInterpolationDelayMs, _interpDelayMs);
}

void NetworkShipController::ResetDiagnostics() {
    LocalPositionError = 0.0f;
    LocalPositionErrorPeak = 0.0f;
    LocalTeleportCount = 0;
    RemoteInterpolationDelayMs = 0.0f;
    RemoteDiscontinuityCount = 0;
}

// A remote ship is drawn behind its server position: at speed 10 and a delay of 200 ms it is 2
// units back. Range checks therefore use the undelayed place, at the ship's own height.
Vector3 NetworkShipController::RangeCheckPosition() const {
    if (isLocalPlayer || !_cur.Valid || !NetworkTime::IsSynced()) return ShipPosition();
    Vector3 p = PosOnSegment(_cur, ShipClock::ServerNowMs());
    p.y = ShipPosition().y;
    return p;
}

// --- own-ship orders ------------------------------------------------------------------

void NetworkShipController::SetDestination(Vector3 destination) {
    // The checks below are for the player's orders; a remote ship goes straight to the base class.
    if (!isLocalPlayer) {
        ShipController::SetDestination(destination);
        return;
    }
    if (_isLocalDead) {
        LogWarning("[NetworkShipController] Cannot move - player is dead");
        return;
    }
    if (State::LocalMovementLock::IsLocked()) return;
    if (!_isReadyToPlay) {
        LogWarning(
            "[NetworkShipController] ❌ Cannot move - player is NOT READY yet! _isReadyToPlay={0}. Waiting for "
            "loading to complete.",
            _isReadyToPlay);
        return;
    }
    if (!_speedInitializedFromServer || _moveSpeed <= 0.0f) {
        LogError(
            "[NetworkShipController] Cannot move - speed not initialized from server! speedInitialized={0}, "
            "moveSpeed={1}",
            _speedInitializedFromServer, _moveSpeed);
        return;
    }
    // Taken before the order, as both the prediction and the command start from here.
    const Vector3 position = ShipPosition();
    const Vector3 clamped = Maps::IslandBattleZone::ClampDestination(position, destination);
    // Only an order that the zone has changed is tested for length, so that clicking outside while
    // at the border does not send tiny moves. Short orders inside the zone go through.
    if ((clamped - destination).SqrMagnitude() >= 1e-10f) {
        const float dx = clamped.x - position.x, dz = clamped.z - position.z;
        if (dx * dx + dz * dz < ZoneClampMinStep * ZoneClampMinStep) return;
        destination = clamped;
    }
    // Must precede the prediction, which uses the _targetPosition set here.
    ShipController::SetDestination(destination);
    // One stamp serves the predicted segment, _lastPredictedCommandMs and the sent command, so
    // that the server's acknowledgement can be matched to this order.
    const std::int64_t stamp = NetworkTime::StampNowMs();
    PredictServerTrajectory(position, _targetPosition, stamp);
    _lastPredictedCommandMs = NotNegative(stamp);
    SendMoveCommand(position, destination, stamp, true);
}

// Enters the player's order as if the server had confirmed it, so ApplyServerCorrection does not
// pull the ship back to the old course meanwhile. _srvAppliedMs stays as it is, so the server's
// answer is accepted even if its time lies before the stamp.
void NetworkShipController::PredictServerTrajectory(Vector3 start, Vector3 destination, std::int64_t startMs) {
    PushSegment({start, destination, _moveSpeed, startMs, true});
}

void NetworkShipController::SendMoveCommand(Vector3 start, Vector3 destination, std::int64_t startedAtServerMs,
                                            bool notifyActivity) {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    if (!client || !client->IsConnected()) {
        LogWarning("[NetworkShipController] Cannot send move command - not connected");
        return;
    }
    if (_moveSpeed <= 0.0f || !_speedInitializedFromServer) {
        LogError("[NetworkShipController] Cannot send move command - speedInitialized={0}, moveSpeed={1}",
                 _speedInitializedFromServer, _moveSpeed);
        return;
    }
    State::MovementClientState::SendMove({start.x, start.z}, {destination.x, destination.z}, _moveSpeed,
                                         NotNegative(startedAtServerMs), notifyActivity);
    // Set only after the command was handed over, so a refused one does not leave
    // MoveCommandAcknowledged waiting.
    _lastMoveSentAt = UnscaledNow();
}

// Only predicts the stop and sends nothing. The segment of no length holds the ship in place at
// any time, and the raised stamp bars segments that acknowledge earlier orders.
void NetworkShipController::PredictLocalStop(std::int64_t startedAt) {
    if (!isLocalPlayer) return;
    const Vector3 position = ShipPosition();
    _targetPosition = position;
    _isMoving = false;
    PushSegment({position, position, _moveSpeed, startedAt, true});
    _lastPredictedCommandMs = NotNegative(startedAt);
}

void NetworkShipController::ResumeMovementFromServer(Vector3 destination) {
    // Calls the base version, because the own ship's checks do not apply to a course set by the
    // server and no command must go back.
    ShipController::SetDestination(destination);
    LogInfo("[NetworkShipController] Resumed movement from server to {0} - PlayerId: {1}", destination,
            networkPlayerId);
}

// True also when no order was ever sent. Otherwise a segment must have been accepted after the
// last send; one at the very same time does not count.
bool NetworkShipController::MoveCommandAcknowledged() const {
    return _lastMoveSentAt < 0.0f || _lastMoveSentAt < _lastServerTrajectoryAt;
}

float NetworkShipController::SecondsSinceMoveSent() const {
    // Without an order the largest float is returned, so a test for having waited long enough
    // passes.
    return _lastMoveSentAt < 0.0f ? FLT_MAX : UnscaledNow() - _lastMoveSentAt;
}

// --- readiness, speed, teleport ------------------------------------------------------

void NetworkShipController::SetReadyToPlay(bool ready) {
    _isReadyToPlay = ready;
    LogInfo("[NetworkShipController] SetReadyToPlay({0}) - PlayerId: {1}, speedInitialized={2}, moveSpeed={3}", ready,
            networkPlayerId, _speedInitializedFromServer, _moveSpeed);
}

void NetworkShipController::SetMoveSpeedFromServer(float speed) {
    // Written as a negation so that NaN is refused too, which a test for speed <= 0 would let
    // through. A speed set earlier stays.
    if (!(speed > 0.0f)) {
        LogError(
            "[NetworkShipController] Invalid speed from server: {0}. Speed must be > 0. Movement blocked until "
            "reconnect.",
            speed);
        return;
    }
    ShipController::SetMoveSpeedFromServer(speed);
    _speedInitializedFromServer = true;
    LogInfo("[NetworkShipController] Speed initialized from server: {0}, flag set: {1}", speed,
            _speedInitializedFromServer);
}

void NetworkShipController::TeleportTo(Vector3 position) {
    PlaceShip(position);
    _targetPosition = position;
    _isMoving = false;
    if (isLocalPlayer) {
        ++LocalTeleportCount;
        ++_teleportCount;
    }
    const std::int64_t now = ShipClock::ServerNowMs();
    // A segment of no length at the new place, so that following and correction hold the ship
    // there until the server sends the next one.
    _cur = {position, position, 0.0f, now, true};
    ClearSegmentHistory();
    // The next server segment is accepted whatever its timestamp.
    _srvAppliedMs = NoServerSegmentMs;
    _renderStarted = false;
    // Acknowledgements of orders given before the jump are ignored.
    if (isLocalPlayer && NetworkTime::IsSynced() && now > 0 &&
        static_cast<std::uint64_t>(now) > _lastPredictedCommandMs) {
        // Only ever raised here: lowering it would let in answers to orders that have already been
        // replaced.
        _lastPredictedCommandMs = static_cast<std::uint64_t>(now);
    }
    if (ShipSpeedTrail* trail = SpeedTrail()) trail->OnTeleported();
    if (ShipHealAura* aura = _healAura.Get()) aura->OnTeleported();
    if (ShipPortChannel* channel = PortChannel()) channel->OnTeleported();
    if (ShipWake* wake = _wake.Get()) wake->OnTeleported();
    if (ShipSkillEffects* effects = SkillEffects()) effects->OnTeleported();
    _visualSpeed = 0.0f;
    // The next UpdateVisualSpeed only takes a sample, so the jump is not measured as speed.
    _visualSpeedSampled = false;
    _headingSettled = false;
    LogInfo("[NetworkShipController] TeleportTo({0}) - PlayerId: {1}", position, networkPlayerId);
}

// Returns the movement state to that of a ship without any segment: following and correction do
// nothing until a new one arrives. The target becomes the present position, so nothing pulls the
// ship to its old destination.
void NetworkShipController::ResetMovementSegments() {
    _cur = {};
    ClearSegmentHistory();
    _srvAppliedMs = NoServerSegmentMs;
    _lastPredictedCommandMs = 0;
    // Negative means that no order has been sent; MoveCommandAcknowledged and SecondsSinceMoveSent
    // test for it.
    _lastMoveSentAt = -1.0f;
    _lastServerTrajectoryAt = -1.0f;
    // Both are set, so the delay starts at its minimum instead of creeping down from the former
    // entity's value.
    _interpDelayMs = _interpTargetMs = MinInterpolationDelayMs;
    _stalenessBucketA = _stalenessBucketB = _stalenessBucketStartMs = 0;
    _renderStarted = false;
    _visualSpeed = 0.0f;
    _visualSpeedSampled = false;
    _zeroSpeedLogged = false;
    _headingSettled = false;
    // A zero direction differs from any heading that FollowServerTrajectory passes on, so the kept
    // look rotation is computed anew.
    _headingDirection = {};
    _lastTrajectory.reset();
    _isMoving = false;
    _targetPosition = ShipPosition();
    _portChannelRemainingMs = 0;
}

// --- the ship's step ------------------------------------------------------------------

// --- port channel and the own ship's death ---------------------------------------------

void NetworkShipController::SetShipEffect(Network::Packets::ShipEffectKind kind, std::int32_t remainingMs,
                                          std::int32_t strength) {
    using Kind = Network::Packets::ShipEffectKind;
    // The component is told of every kind, including those that are not stored below.
    if (ShipSkillEffects* effects = SkillEffects()) effects->Set(kind, remainingMs, strength);
    if (kind == Kind::RepairBurst) {
        // A burst has no lasting state to keep, so it is counted; a change in the count shows that
        // another one came.
        if (remainingMs > 0) ++_repairBursts;
        return;
    }
    // The kinds numbered 1 to 3 use slots 0 to 2, and other values are not stored. Effect() relies
    // on the same mapping, so both must change together.
    const int index = static_cast<int>(kind) - 1;
    if (index < 0 || index > 2) return;
    // For Frost only exactly 0 ends the effect and a negative time keeps it active; for the others
    // -1 ends it just as 0 does.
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
    // An empty result means either that the effect is not running or that its kind is not stored.
    // The time is the one last set and is not counted down here.
    return _effects[index];
}

}  // namespace QELT::World
