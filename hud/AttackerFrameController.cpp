/*
 * Shows a frame for the last ship in view that hit the local player and hides it once
 * showDurationSec of scaled time pass without another such hit. Start subscribes to hits, despawns
 * and frame clicks; OnHitTaken binds the frame and moves the deadline that Update checks.
 * _shownAttackerId ties these paths together: 0 means that no attacker is bound, so a click does
 * nothing and the next hit binds afresh.
 */
#include "hud/AttackerFrameController.h"

#include "engine/Time.h"
#include "hud/CombatFrameView.h"
#include "input/ShipTargetingSystem.h"
#include "session/GameplaySceneContext.h"
#include "world/HealthSystem.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipDesignDatabase.h"

namespace QELT::Hud {

void AttackerFrameController::Start() {
    if (CombatFrameView* frame = view.Get()) frame->Hide();
    _entityManager = Network::GameplaySceneContext::ResolveEntityManager(sceneContext);
    if (World::NetworkEntityManager* entities = _entityManager.Get()) {
        _despawnToken = entities->OnEntityDespawned.Subscribe([this](std::int32_t id) { OnEntityDespawned(id); });
    }
    _hitToken = World::HitEventHandler::OnLocalPlayerHitTaken().Subscribe(
        [this](const Network::Packets::HitEvent& hit) { OnHitTaken(hit); });
    if (CombatFrameView* frame = view.Get()) _clickToken = frame->Clicked.Subscribe([this] { OnFrameClicked(); });
    _subscribed = true;
}

void AttackerFrameController::OnDestroy() {
    DropHealth();
    if (!_subscribed) return;
    _subscribed = false;
    World::HitEventHandler::OnLocalPlayerHitTaken().Unsubscribe(_hitToken);
    if (World::NetworkEntityManager* entities = _entityManager.Get())
        entities->OnEntityDespawned.Unsubscribe(_despawnToken);
    if (CombatFrameView* frame = view.Get()) frame->Clicked.Unsubscribe(_clickToken);
}

void AttackerFrameController::DropHealth() {
    if (World::HealthSystem* health = _trackedHealth.Get()) health->OnHPChanged.Unsubscribe(_healthToken);
    _trackedHealth.Reset();
}

void AttackerFrameController::OnHitTaken(const Network::Packets::HitEvent& hit) {
    CombatFrameView* frame = view.Get();
    World::NetworkEntityManager* entities = _entityManager.Get();
    // A hit with attacker id 0, or from a ship the manager does not hold, leaves the frame and its
    // deadline as they were.
    if (!frame || hit.AttackerId == 0 || !entities) return;
    World::NetworkShipController* attacker = entities->GetEntity(hit.AttackerId);
    if (!attacker) return;
    // Read before Show(), so the punch plays when the frame appears and not on each further hit
    // while it is up.
    const bool wasVisible = frame->IsVisible();
    if (hit.AttackerId != _shownAttackerId) {
        _shownAttackerId = hit.AttackerId;
        // Has to come before _healthToken is overwritten below, or the former attacker's hit
        // points would go on being written into the frame.
        DropHealth();
        CombatFrameBinding::BindIdentity(frame, attacker, designDatabase.get());
        if (World::HealthSystem* health = attacker->Health()) {
            _trackedHealth = health;
            _healthToken = health->OnHPChanged.Subscribe([this](std::int32_t current, std::int32_t max) {
                if (CombatFrameView* shown = view.Get()) shown->SetHp(current, max);
            });
        }
    }
    if (World::HealthSystem* health = _trackedHealth.Get()) frame->SetHp(health->CurrentHP(), health->MaxHP());
    frame->Show();
    if (!wasVisible) frame->Punch();
    // Each hit restarts the full time: with a duration of 5, hits at 10 and 12 hide the frame at
    // 17.
    _hideAtTime = engine::Time::ScaledTime() + showDurationSec;
}

void AttackerFrameController::Update() {
    // A negative deadline means that none is running, which keeps Update idle after the frame was
    // hidden.
    if (_hideAtTime < 0.0f || engine::Time::ScaledTime() < _hideAtTime) return;
    _shownAttackerId = 0;
    _hideAtTime = -1.0f;
    DropHealth();
    if (CombatFrameView* frame = view.Get()) frame->Hide();
}

void AttackerFrameController::OnFrameClicked() {
    World::NetworkEntityManager* entities = _entityManager.Get();
    if (_shownAttackerId == 0 || !entities) return;
    if (World::NetworkShipController* own = entities->LocalPlayer()) {
        if (auto* targeting = own->GetComponent<Input::ShipTargetingSystem>())
            targeting->SetTargetById(_shownAttackerId);
    }
    if (CombatFrameView* frame = view.Get()) frame->Punch();
}

void AttackerFrameController::OnEntityDespawned(std::int32_t entityId) {
    // An id of 0 would match the state without an attacker, so it is turned away separately.
    if (entityId != _shownAttackerId || entityId == 0) return;
    // The frame stays until its time ends; the id is forgotten so that the
    // ship's next hit, once it is back in view, binds it with live hit points.
    DropHealth();
    _shownAttackerId = 0;
}

}  // namespace QELT::Hud
