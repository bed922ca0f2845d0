/*
 * Ties the loot events of WreckLootClientState to the channel beam and the interaction state of
 * the current target. OnEnable subscribes four handlers, and each ignores an id other than
 * _targetId. A start begins the beam, a completion ends it and returns to idle, and cancels and
 * refusals meet in EndChannel, which also shows the reason's line. OnDisable drops the
 * subscriptions and stops the beam.
 */
#include "input/interaction/WreckLootController.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "effects/WreckChannelVfx.h"
#include "state/LootClientState.h"
#include "world/GameConstants.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::Interaction {

using Network::Packets::WreckLootRejectReason;

bool WreckLootController::IsWreck(const World::ShipController* ship) {
    const auto* appearance = ship ? ship->GetComponent<World::ShipAppearanceManager>() : nullptr;
    return appearance && World::GameConstants::DesignIds::IsWreck(appearance->GetCurrentDesignId());
}

std::string_view WreckLootController::ReasonKey(WreckLootRejectReason reason) {
    switch (reason) {
        case WreckLootRejectReason::Gone:
            return "wreck_gone";
        case WreckLootRejectReason::TooFar:
        case WreckLootRejectReason::Moving:
            return "wreck_too_far";
        case WreckLootRejectReason::Ineligible:
            return "wreck_ineligible";
        case WreckLootRejectReason::Interrupted:
            return "wreck_interrupted";
        default:
            return {};
    }
}

void WreckLootController::OnEnable() {
    // The handlers hold a Ref and resolve it at each event, so an event that finds the controller
    // gone does nothing.
    engine::Ref<WreckLootController> self(this);
    _started = engine::EventSubscription(QELT::State::WreckLootClientState::OnStarted, [self](std::int32_t id, float remaining) {
        WreckLootController* c = self.Get();
        // Only a waiting request may start a channel; a start that comes after the state has moved
        // on shows no beam.
        if (!c || id != c->_targetId || c->_state != State::Requested) return;
        c->ChannelStartedFor(remaining);
        // The beam needs both ends, but the channel time above is taken over even when one is
        // gone.
        if (c->TargetAlive() && c->_ship.Get())
            VFX::Wreck::WreckChannelVfx::Begin(&c->Target()->GetObject(), &c->_ship.Get()->GetObject(), remaining);
    });
    _cancelled = engine::EventSubscription(QELT::State::WreckLootClientState::OnCancelled,
                                           [self](std::int32_t id, WreckLootRejectReason reason) {
                                               WreckLootController* c = self.Get();
                                               if (!c || id != c->_targetId) return;
                                               // While a request waits and no channel has started,
                                               // there is nothing to cancel. The event is dropped
                                               // and the request keeps waiting; a refusal is
                                               // accepted in that same state.
                                               if (c->_state == State::Requested && !c->_channelStarted) return;
                                               c->EndChannel(reason);
                                           });
    _rejected = engine::EventSubscription(QELT::State::WreckLootClientState::OnRejected,
                                          [self](std::int32_t id, WreckLootRejectReason reason) {
                                              WreckLootController* c = self.Get();
                                              if (c && id == c->_targetId) c->EndChannel(reason);
                                          });
    _completed = engine::EventSubscription(QELT::State::WreckLootClientState::OnCompleted, [self](std::int32_t id) {
        WreckLootController* c = self.Get();
        if (!c || id != c->_targetId) return;
        VFX::Wreck::WreckChannelVfx::End(true);
        c->ToIdle();
    });
}

void WreckLootController::OnDisable() {
    _started.Reset();
    _cancelled.Reset();
    _rejected.Reset();
    _completed.Reset();
    VFX::Wreck::WreckChannelVfx::Stop();
}

// The beam ends in any state, but the line and the return to idle belong to an open request. A
// second end for the same wreck therefore shows no second line.
void WreckLootController::EndChannel(WreckLootRejectReason reason) {
    VFX::Wreck::WreckChannelVfx::End(false);
    if (_state != State::Requested) return;
    ShowLine(ReasonKey(reason));
    ToIdle();
}

void WreckLootController::SendRequest(std::int32_t id) { QELT::State::WreckLootClientState::SendLoot(id); }

void WreckLootController::GiveUp() {
    engine::Log::Warning(engine::Format("[WreckLoot] wreck={0}: no verdict from server (channelStarted={1}) — giving up",
                                        _targetId, _channelStarted));
    VFX::Wreck::WreckChannelVfx::End(false);
}

}  // namespace QELT::Interaction
