// NetworkShipController: the own ship's requests and the server's
// confirmations: attacks with their pending window, the slow field, the speed
// boost request and the automatic repair requests. Remote ships keep the base
// behaviour for the same operations.
#include "world/NetworkShipController.h"

#include <algorithm>

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "hud/ChatController.h"
#include "hud/EntityNameplate.h"
#include "maps/ClusterConfig.h"
#include "maps/MapPvpHint.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "state/CombatClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/SkillTreeCatalog.h"
#include "state/SkillTreeClientState.h"
#include "ui/Loc.h"
#include "world/ShipAttachedVfx.h"
#include "world/ShipDamageGate.h"
#include "world/ShipPortChannel.h"
#include "world/ShipRuneAura.h"
#include "world/ShipSpeedTrail.h"
#include "world/ShipWake.h"
#include "world/WorldLog.h"

namespace QELT::World {

NetworkShipController* NetworkShipController::FindLocalInScene() {
    // The walk stops at the first match because the callback returns true there; a scene without
    // an own ship leaves this null.
    NetworkShipController* found = nullptr;
    engine::ForEachLoadedObject([&found](engine::Object& o) {
        for (auto* ship : o.GetComponents<NetworkShipController>()) {
            if (!ship->isLocalPlayer) continue;
            found = ship;
            return true;
        }
        return false;
    });
    return found;
}

namespace {
// Every stamp this class keeps here for the slow field and the repair requests comes from this one
// clock, so differences between them can be compared with durations in seconds.
float Now() {
    return engine::Time::ScaledTime();
}
}  // namespace

namespace {
template <class T>
T* Cached(const engine::Component& self, engine::Ref<T>& slot) {
    // Only a hit is kept. While the object has no such component the slot stays empty, the search
    // runs again on each call and the caller gets null, which it has to check.
    if (!slot) slot = self.GetComponent<T>();
    return slot.Get();
}
}  // namespace

ShipSpeedTrail* NetworkShipController::SpeedTrail() {
    return Cached(*this, _speedTrail);
}
ShipPortChannel* NetworkShipController::PortChannel() {
    return Cached(*this, _portChannel);
}
ShipDamageGate* NetworkShipController::DamageGate() {
    return Cached(*this, _damageGate);
}
ShipRuneAura* NetworkShipController::RuneAura() {
    return Cached(*this, _runeAura);
}
ShipWake* NetworkShipController::Wake() {
    if (!_wake) {
        _wake = GetComponent<ShipWake>();
        // The frame step keeps its own raw pointer to the wake, so replacing the ref must void
        // that copy. The default value has all bits set in its epoch fields, which makes the step
        // gather its siblings again.
        _stepSiblings = {};
    }
    return _wake.Get();
}
Hud::EntityNameplate* NetworkShipController::Nameplate() {
    return Cached(*this, _nameplate);
}

void NetworkShipController::PrefetchEntryParts() const {
    _healthSystem.Prefetch();
    _speedBoostSystem.Prefetch();
    _appearance.Prefetch();
    _speedTrail.Prefetch();
    _portChannel.Prefetch();
    _damageGate.Prefetch();
    _runeAura.Prefetch();
    _nameplate.Prefetch();
    _bobbing.Prefetch();
    _wake.Prefetch();
    _healAura.Prefetch();
}

Hud::EntityNameplate* NetworkShipController::EnsureNameplate() {
    // An existing plate is returned first, so repeated calls never add a second one to the ship.
    if (Hud::EntityNameplate* plate = Nameplate()) return plate;
    _nameplate = AddComponent<Hud::EntityNameplate>();
    return _nameplate.Get();
}

void NetworkShipController::HandleBoostActivated(float multiplier) {
    // The own ship takes the speed of each server segment instead.
    if (!isLocalPlayer) ShipController::HandleBoostActivated(multiplier);
    // The trail is purely visual and plays for own and remote ships alike; only the speed change
    // above differs between them.
    if (ShipSpeedTrail* trail = SpeedTrail()) trail->Play();
}

void NetworkShipController::HandleBoostDeactivated() {
    if (!isLocalPlayer) ShipController::HandleBoostDeactivated();
    if (ShipSpeedTrail* trail = SpeedTrail()) trail->Stop();
}

// --- attacks --------------------------------------------------------------------------

bool NetworkShipController::AttackTarget(ShipController* target) {
    if (!isLocalPlayer) return ShipController::AttackTarget(target);
    if (!target || IsDead() || target->IsDead()) return false;
    // The server knows targets by network id only, so a target that resolves to 0 cannot be
    // attacked however close it is.
    const std::int32_t id = ResolveTargetNetworkId(target);
    if (id == 0) return false;
    // Computer-controlled entities (negative ids) are not held to the flag.
    if (id > 0 && !target->Attackable()) return false;
    if (!CanAttack() || !IsInAttackRange(target)) return false;
    // Marked before sending, so the pending window starts even when the send below gives up. The
    // true returned afterwards means that a request was made, not that a hit was accepted.
    MarkAttackPending();
    SendAttackCommandToServer(id);
    // The shot is shown when the server's hit event arrives.
    return true;
}

std::int32_t NetworkShipController::ResolveTargetNetworkId(const ShipController* target) {
    if (!target) return 0;
    // The target may itself be the network controller, or be another ship controller whose object
    // carries one beside it; the component search covers the second case. 0 stands for neither.
    if (const auto* network = dynamic_cast<const NetworkShipController*>(target)) return network->networkPlayerId;
    if (const auto* network = target->GetComponent<NetworkShipController>()) return network->networkPlayerId;
    return 0;
}

void NetworkShipController::SendAttackCommandToServer(std::int32_t targetId) {
    // The pending mark stays in every case and lapses by itself.
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    if (!client || !client->IsConnected()) {
        LogWarning("[NetworkShipController] Cannot send AttackCommand - client not connected");
        return;
    }
    // An own id that was never set is still -1 and stops here. Target ids are tested against 0
    // alone, because negative ones are valid computer-controlled entities.
    if (networkPlayerId <= 0) {
        LogWarning("[NetworkShipController] Cannot send AttackCommand - invalid attacker id");
        return;
    }
    if (targetId == 0) {
        LogWarning("[NetworkShipController] Cannot send AttackCommand - target has no network id");
        return;
    }
    State::CombatClientState::SendAttack(networkPlayerId, targetId);
}

void NetworkShipController::OnAttackRejected() {
    // Ending the pending window early lets the next attempt go out without waiting for the mark to
    // lapse.
    ClearAttackPending();
    LogInfo("[NetworkShipController] AttackRejected — clearing pending, will retry next frame if in range");
}

// --- slow field -----------------------------------------------------------------------

bool NetworkShipController::SlowFieldBlockedByMapMode() const {
    const Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
    // Without a map loader nothing is blocked. With one, the field is blocked only where PvP is
    // not allowed at present and the own player is not in an island battle.
    if (!loader || Maps::MapPvpHint::PvpAllowedNow(loader->GetCurrentMapId())) return false;
    return !Network::IslandBattleMatchClientState::LocalInBattle();
}

bool NetworkShipController::SlowFieldReady() const {
    const float now = Now();
    // Two separate waits must both be over. A request sent at 10.0 s and never answered allows
    // another at 10.5 s; one confirmed at 10.2 s with a 60 s cooldown blocks until 70.2 s. The
    // initial stamps of -999 let the first use pass at once.
    return !IsDead() && now - _slowFieldPendingAt >= SlowFieldPendingTimeoutSec &&
           now - _slowFieldConfirmedAt >= _slowFieldCooldownSec;
}

bool NetworkShipController::IsSlowFieldActive() const {
    return Now() - _slowFieldConfirmedAt < _slowFieldDurationSec;
}

float NetworkShipController::GetSlowFieldTimeLeft() const {
    return std::max(0.0f, _slowFieldDurationSec - (Now() - _slowFieldConfirmedAt));
}

float NetworkShipController::GetSlowFieldCooldownLeft() const {
    return std::max(0.0f, _slowFieldCooldownSec - (Now() - _slowFieldConfirmedAt));
}

void NetworkShipController::ActivateSlowField() {
    if (!isLocalPlayer) return;
    const float now = Now();
    if (State::LocalPlayerCache::IsEntitlementActive(SlowFieldItemId) && !IsDead() && SlowFieldBlockedByMapMode()) {
        // The notice is limited to one in 2 s: after one at 10.0 s, a press at 11.5 s is silent
        // and one at 12.0 s shows it again. The request is dropped either way.
        if (now - _slowFieldBlockedNoticeAt >= SlowFieldBlockedNoticeIntervalSec) {
            _slowFieldBlockedNoticeAt = now;
            if (Hud::ChatController* chat = Hud::ChatController::Instance()) {
                const Maps::MapTileLoader* loader = Maps::MapTileLoader::Instance();
                const bool haven = loader && Maps::ClusterConfig::IsSafeHaven(loader->GetCurrentMapId());
                chat->ShowSystemMessage(haven ? UI::Loc::L("chat.sys.slow_field_safe_haven")
                                              : UI::Loc::L("chat.sys.slow_field_pve"));
            }
        }
        return;
    }
    if (!SlowFieldReady()) return;
    // This holds back repeated presses while the answer is on its way. The cooldown itself starts
    // only in ApplyServerConfirmedSlowField, so a lost request costs half a second and not a full
    // cooldown.
    _slowFieldPendingAt = now;
    State::CombatClientState::SendSlowField(networkPlayerId);
    LogInfo("[NetworkShipController] SlowField command sent, awaiting server confirmation");
}

void NetworkShipController::ApplyServerConfirmedSlowField(std::int32_t effectId, float durationSec) {
    // A repeated confirmation of the same effect must not restart the duration and cooldown. Id 0
    // carries no identity and is applied each time.
    if (effectId != 0 && effectId == _lastConfirmedSlowFieldEffectId) return;
    _lastConfirmedSlowFieldEffectId = effectId;
    _slowFieldDurationSec = durationSec;
    // The cooldown is taken from the skill nodes held at this moment and stays fixed for this use,
    // even if the nodes change later.
    _slowFieldCooldownSec = State::SkillTreeCatalog::SlowFieldCooldownSec(State::SkillTreeClientState::Nodes());
    _slowFieldConfirmedAt = Now();
    // With the pending stamp far in the past, the cooldown alone decides when the field is ready
    // again.
    _slowFieldPendingAt = -999.0f;
    LogInfo("[NetworkShipController] SlowField #{0} confirmed by server, cooldown started", effectId);
}

void NetworkShipController::InitializeSlowFieldCooldownFromServer(float cooldownRemainingS) {
    if (cooldownRemainingS <= 0.0f) return;
    // The larger value keeps the start stamp below from lying in the future when the server
    // reports more time than the skill nodes give, for example 45 s left against a cooldown of 40
    // s.
    _slowFieldCooldownSec = std::max(
        State::SkillTreeCatalog::SlowFieldCooldownSec(State::SkillTreeClientState::Nodes()), cooldownRemainingS);
    // The start is dated back so that the usual subtraction yields the server's remainder: with a
    // cooldown of 60 s and 45 s left the stamp is 15 s ago, and 60 - 15 gives 45.
    _slowFieldConfirmedAt = Now() - (_slowFieldCooldownSec - cooldownRemainingS);
    LogInfo("[NetworkShipController] SlowField cooldown initialized from server: {0:F1}s remaining",
            cooldownRemainingS);
}

// --- speed boost ----------------------------------------------------------------------

void NetworkShipController::ActivateSpeedBoost() {
    if (!isLocalPlayer) {
        ShipController::ActivateSpeedBoost();
        return;
    }
    SpeedBoostSystem* boost = Boost();
    if (!boost || !boost->CanActivate(IsDead())) return;
    // Marked before the command leaves; the boost's effect waits for the server's confirmation.
    boost->MarkPendingSent();
    State::CombatClientState::SendSpeedBoost(networkPlayerId, boost->Duration());
    LogInfo("[NetworkShipController] SpeedBoost command sent, awaiting server confirmation");
}

// --- automatic repair requests ----------------------------------------------------

void NetworkShipController::RegenStep() {
    // This one condition drives both the aura and the requests, so the aura already plays while
    // the delay after a hit is still running.
    const bool wanted = IsRegenEnabled() && !IsDead() && GetCurrentHP() < GetMaxHP();
    // The aura is touched only when the state changes; otherwise it would be started anew on every
    // step.
    if (wanted != _healAuraOn) {
        _healAuraOn = wanted;
        if (ShipHealAura* aura = _healAura.Get()) {
            if (wanted) {
                aura->Play();
            } else {
                aura->Stop();
            }
        }
    }
    if (!wanted) return;
    const float now = Now();
    // The delay counts from the last damage and the interval from the last request. With 5 s and 1
    // s, a hit at 20 s allows the first request at 25 s and the next at 26 s, unless another hit
    // moves the start.
    if (now - GetLastDamageTime() >= GetRegenDelay() && now - _lastRegenSentTime >= GetRegenInterval()) {
        _lastRegenSentTime = now;
        State::HealClientState::SendHeal();
    }
}

}  // namespace QELT::World
