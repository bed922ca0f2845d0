/*
 * Turns landed-hit events into a frame that hides itself. OnHitLanded fills and shows the view and
 * sets the hide time; Update only waits for that time, then hides the view and clears both the
 * target and the schedule. Start makes the subscription that feeds it, and OnDestroy ends it.
 */
#include "hud/TargetFrameController.h"

#include "engine/Time.h"
#include "hud/CombatFrameView.h"
#include "session/GameplaySceneContext.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipDesignDatabase.h"

namespace QELT::Hud {

void TargetFrameController::Start() {
    if (CombatFrameView* frame = view.Get()) frame->Hide();
    _entityManager = Network::GameplaySceneContext::ResolveEntityManager(sceneContext);
    _hitToken = World::HitEventHandler::OnLocalPlayerHitLanded().Subscribe(
        [this](const Network::Packets::HitEvent& hit) { OnHitLanded(hit); });
    _subscribed = true;
}

void TargetFrameController::OnDestroy() {
    if (_subscribed) World::HitEventHandler::OnLocalPlayerHitLanded().Unsubscribe(_hitToken);
    _subscribed = false;
}

void TargetFrameController::OnHitLanded(const Network::Packets::HitEvent& hit) {
    CombatFrameView* frame = view.Get();
    if (!frame) return;
    if (hit.TargetId != _shownTargetId) {
        _shownTargetId = hit.TargetId;
        World::NetworkEntityManager* entities = _entityManager.Get();
        CombatFrameBinding::BindIdentity(frame, entities ? entities->GetEntity(hit.TargetId) : nullptr,
                                         designDatabase.get());
    }
    frame->SetHp(hit.TargetCurrentHP, hit.TargetMaxHP);
    frame->Show();
    _hideAtTime = engine::Time::ScaledTime() + showDurationSec;
}

void TargetFrameController::Update() {
    // A negative time means nothing is scheduled. With a duration of 5 seconds, a hit at 12.0 sets
    // the end to 17.0, and another at 15.0 moves it to 20.0.
    if (_hideAtTime < 0.0f || engine::Time::ScaledTime() < _hideAtTime) return;
    _shownTargetId = 0;
    _hideAtTime = -1.0f;
    if (CombatFrameView* frame = view.Get()) frame->Hide();
}

}  // namespace QELT::Hud
