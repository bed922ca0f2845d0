/*
 * Feeds the server's updates on a chest into the state of the shared approach. While enabled it
 * listens for updates, drops those for chests other than the target, and moves the state on by
 * their kind: a start sets the channel's wait, the other verdicts end the step. SendRequest and
 * GiveUp are the hooks the base class calls for.
 */
#include "input/interaction/TreasureOpenController.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "net/NetworkClient.h"
#include "state/LootClientState.h"
#include "world/GameConstants.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"

namespace QELT::Interaction {

using Network::Packets::TreasureOpenRejectReason;
using Network::Packets::TreasureOpenState;
using Network::Packets::TreasureOpenUpdate;

// A null ship or one without an appearance component is no chest.
bool TreasureOpenController::IsChest(const World::ShipController* ship) {
    const auto* appearance = ship ? ship->GetComponent<World::ShipAppearanceManager>() : nullptr;
    return appearance && World::GameConstants::DesignIds::IsTreasureChest(appearance->GetCurrentDesignId());
}

std::string_view TreasureOpenController::ReasonKey(TreasureOpenRejectReason reason) {
    switch (reason) {
        case TreasureOpenRejectReason::Gone:
            return "treasure.open.gone";
        case TreasureOpenRejectReason::TooFar:
        // A ship that is still moving gets the same line as one too far away. Reasons not listed
        // give an empty key.
        case TreasureOpenRejectReason::Moving:
            return "treasure.open.too_far";
        case TreasureOpenRejectReason::Ineligible:
            return "treasure.open.ineligible";
        case TreasureOpenRejectReason::Interrupted:
            return "treasure.open.interrupted";
        case TreasureOpenRejectReason::Busy:
            return "treasure.open.busy";
        default:
            return {};
    }
}

void TreasureOpenController::OnEnable() {
    engine::Ref<TreasureOpenController> self(this);
    _update = engine::EventSubscription(QELT::State::TreasureClientState::OnUpdate, [self](const TreasureOpenUpdate& u) {
        if (TreasureOpenController* c = self.Get()) c->OnUpdate(u);
    });
}

void TreasureOpenController::OnDisable() { _update.Reset(); }

// An approach under way survives, so a late verdict on an earlier request does not stop the ship's
// new attempt; a request falls back to Idle. The channel flag is cleared in both cases.
void TreasureOpenController::EndStep() {
    if (_state != State::Approaching) _state = State::Idle;
    _channelStarted = false;
}

void TreasureOpenController::OnUpdate(const TreasureOpenUpdate& u) {
    if (u.ChestId != _targetId) return;
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    // Without a network client no update counts as the player's own.
    const bool own = client && u.OpenerId == client->LocalPlayerId();
    switch (u.State) {
        case TreasureOpenState::Started:
            // The server counts in milliseconds: 2500 becomes a wait of 2.5 seconds. A start that
            // arrives when no request is pending is ignored.
            if (own && _state == State::Requested) ChannelStartedFor(static_cast<float>(u.RemainingMs) / 1000.0f);
            break;
        case TreasureOpenState::Cancelled:
            if (!own) break;
            if (_state == State::Requested) {
                // A cancellation before this request's channel has started leaves the request
                // waiting for its own verdict.
                if (!_channelStarted) break;
                ShowLine(ReasonKey(u.Reason));
            }
            EndStep();
            break;
        case TreasureOpenState::Opened:
            // An opened chest ends the interaction whoever opened it, even during the approach,
            // which EndStep would let go on.
            ToIdle();
            break;
        case TreasureOpenState::Rejected:
            // The refusal line appears only while a request is pending; during an approach the
            // update passes without a message.
            if (_state == State::Requested) ShowLine(ReasonKey(u.Reason));
            EndStep();
            break;
        default:
            break;
    }
}

void TreasureOpenController::SendRequest(std::int32_t id) { QELT::State::TreasureClientState::SendOpen(id); }

// Only a log entry is written here; the player gets no line from this method.
void TreasureOpenController::GiveUp() {
    engine::Log::Warning(engine::Format(
        "[TreasureOpen] chest={0}: no verdict from server (channelStarted={1}) — giving up", _targetId, _channelStarted));
}

}  // namespace QELT::Interaction
