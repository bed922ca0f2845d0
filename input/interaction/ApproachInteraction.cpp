/*
 * Brings the player's ship within Range of a picked ship, then sends a request and waits for its
 * channel to start. BeginApproach sets the course and Update moves the state from Approaching to
 * Requested, or back to Idle when the target is lost, too far away or the deadline passes.
 * Deadlines run on scaled time.
 */
#include "input/interaction/ApproachInteraction.h"

#include <cmath>

#include "engine/Time.h"
#include "hud/ChatController.h"
#include "ui/Loc.h"
#include "world/NetworkShipController.h"
#include "world/ShipController.h"

namespace QELT::Interaction {

namespace {

float PlanarDistance(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A ship that stands still while its move is unacknowledged may not have set off yet, so it must
// not count as arrived. The timeout keeps a lost acknowledgement from blocking the approach; ships
// without a network controller pass at once.
bool MoveAcknowledged(World::ShipController& ship) {
    auto* net = dynamic_cast<World::NetworkShipController*>(&ship);
    return !net || net->MoveCommandAcknowledged() || net->SecondsSinceMoveSent() >= ApproachInteraction::MoveAckTimeoutSec;
}

}  // namespace

void ApproachInteraction::Awake() {
    _ship = engine::Ref<World::ShipController>(GetComponent<World::ShipController>());
}

void ApproachInteraction::ShowLine(std::string_view key) {
    if (key.empty()) return;
    if (auto* chat = Hud::ChatController::Instance()) chat->ShowSystemMessage(UI::Loc::L(key));
}

// The id is compared as well, because the same object may by now carry another player's id.
bool ApproachInteraction::TargetAlive() const {
    const World::NetworkShipController* target = _target.Get();
    return target && target->GetObject().ActiveInHierarchy() && target->networkPlayerId == _targetId;
}

void ApproachInteraction::ChannelStartedFor(float remainingSeconds) {
    _channelStarted = true;
    _deadline = engine::Time::ScaledTime() + remainingSeconds + ChannelGraceSec;
}

void ApproachInteraction::ToIdle() {
    _state = State::Idle;
    _channelStarted = false;
}

void ApproachInteraction::BeginApproach(World::ShipController* picked) {
    World::ShipController* ship = _ship.Get();
    auto* target = dynamic_cast<World::NetworkShipController*>(picked);
    if (!target || !ship) return;
    // Picking the same target again while its request is pending must not send a second one.
    if (_state == State::Requested && target->networkPlayerId == _targetId && _target.Get() == target) return;
    _target = engine::Ref<World::NetworkShipController>(target);
    _state = State::Approaching;
    _targetId = target->networkPlayerId;
    _channelStarted = false;

    const engine::Vector3 from = ship->GetObject().Position();
    const engine::Vector3 to = target->GetObject().Position();
    const float d = PlanarDistance(from, to);
    if (d > Range) {
        engine::Vector3 dir{to.x - from.x, 0.0f, to.z - from.z};
        const float length = dir.Magnitude();
        dir = length < 1e-5f ? engine::Vector3{} : dir * (1.0f / length);
        const float reach = Range * ApproachFactor;
        // Stops short of the target on the straight line to it: from x 0 to a target at x 20 with
        // a reach of 4, the ship heads for x 16.
        ship->SetDestination({to.x - dir.x * reach, from.y, to.z - dir.z * reach});
    } else if (ship->IsMoving()) {
        // Already in range, so the ship is halted where it is; Update sends nothing while it
        // moves.
        ship->SetDestination(from);
    }
}

void ApproachInteraction::Update() {
    if (_state == State::Idle) return;
    if (!TargetAlive()) {
        _state = State::Idle;
        return;
    }
    const float now = engine::Time::ScaledTime();
    if (_state == State::Requested && now > _deadline) {
        GiveUp();
        ToIdle();
        ShowLine("common.action_failed");
        return;
    }
    World::ShipController* ship = _ship.Get();
    if (_state != State::Approaching || !ship || ship->IsMoving() || !MoveAcknowledged(*ship)) return;
    // Measured again on arrival, as the target may have sailed on meanwhile.
    if (PlanarDistance(ship->GetObject().Position(), Target()->GetObject().Position()) <= Range) {
        _channelStarted = false;
        _state = State::Requested;
        // Set before SendRequest, so a deadline set during that call is not overwritten.
        _deadline = now + RequestAckTimeoutSec;
        SendRequest(_targetId);
    } else {
        _state = State::Idle;
        ShowLine(TooFarKey());
    }
}

}  // namespace QELT::Interaction
