/*
 * Applies a confirmed hit to the target first and shows it afterwards. Handle sets the hit points
 * and raises the events, then packs what the display needs into a PendingShot, which is fired,
 * shown without a projectile or queued. Update retries the queue until the attacker can fire, the
 * target is stale or the deadline has passed. Awake and OnDestroy bracket this by registering with
 * and leaving the network client.
 */
#include "world/HitEventHandler.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SaturatingMath.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "hud/DamagePopup.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "net/NetworkClient.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipDamageGate.h"

namespace QELT::World {

using engine::Format;
using engine::Log;
using HitEvent = Network::Packets::HitEvent;

// The event is static and outlives any one handler, so a subscription lasts until its owner
// removes it.
engine::Event<const HitEvent&>& HitEventHandler::OnLocalPlayerHitTaken() {
    static engine::Event<const HitEvent&> event;
    return event;
}

engine::Event<const HitEvent&>& HitEventHandler::OnLocalPlayerHitLanded() {
    static engine::Event<const HitEvent&> event;
    return event;
}

void HitEventHandler::Awake() {
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterHitEventHandler(this);
}

// Tries the held reference, then the client's manager, then a scene search. An empty result is
// stored too, and the next call searches again.
NetworkEntityManager* HitEventHandler::FindEntities() {
    if (NetworkEntityManager* known = _entities.Get()) return known;
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    NetworkEntityManager* found = client ? client->EntityManager() : nullptr;
    if (!found) found = engine::FindFirstObjectOfType<NetworkEntityManager>();
    _entities = found;
    return found;
}

void HitEventHandler::Start() {
    _lookedUp = true;
    if (!FindEntities()) Log::Error("[HitEventHandler] NetworkEntityManager not found!");
}

void HitEventHandler::OnDestroy() {
    if (auto* client = Network::NetworkClient::Instance()) client->UnregisterHitEventHandler(this);
    _pendingShots.clear();
}

void HitEventHandler::Handle(const HitEvent& hit) {
    ++_handledCount;
    _lastHit = hit;
    // A hit may come before the first frame (the offline battle, a handler test):
    // the manager is looked up then too.
    NetworkEntityManager* entities = _lookedUp ? _entities.Get() : FindEntities();
    // Once the first lookup is over, an empty reference is searched for again, so a manager that
    // turns up late still serves this hit.
    if (!entities && _lookedUp) entities = FindEntities();
    if (!entities) {
        Log::Warning(Format("[HitEventHandler] NetworkEntityManager is null, cannot handle HitEvent for target {0}",
                            hit.TargetId));
        return;
    }
    NetworkShipController* target = entities->GetEntity(hit.TargetId);
    if (!target) {
        Log::Warning(Format("[HitEventHandler] Target ship {0} not found", hit.TargetId));
        entities->ReportUnknownEntity(hit.TargetId);
        if (hit.AttackerId != 0) entities->ReportUnknownEntity(hit.AttackerId);
        return;
    }

    // Must be read before the next line overwrites it, since the shown damage is the difference:
    // 500 before and 380 after shows 120.
    const std::int32_t before = target->GetCurrentHP();
    target->SetHPFromServer(hit.TargetMaxHP, hit.TargetCurrentHP);
    if (hit.RequiredAttackers > 1) {
        if (auto* gate = target->GetComponent<ShipDamageGate>())
            gate->OnHit(hit.ActiveAttackers, hit.RequiredAttackers);
    }

    const bool ownTarget = target->isLocalPlayer;
    if (ownTarget) {
        target->NotifyDamageReceived();
        OnLocalPlayerHitTaken().Raise(hit);
    }
    NetworkShipController* own = entities->LocalPlayer();
    // The test for 0 keeps a hit without a shooter from counting as the own ship's, even if the
    // own id is still 0.
    if (own && hit.AttackerId != 0 && hit.AttackerId == own->networkPlayerId) {
        own->ResetAttackCooldown();
        OnLocalPlayerHitLanded().Raise(hit);
    }

    const bool kill = hit.TargetCurrentHP <= 0;
    std::shared_ptr<const engine::Template> explosion;
    if (kill) {
        // The finale is asked only about kills of other ships. When it arms, the explosion stays
        // empty and this shot carries none.
        if (ownTarget || !Maps::IslandBattleFinaleSequence::TryArmLastBastion(*target, *entities)) {
            explosion = target->ExplosionPrefab();
        }
    }

    PendingShot shot;
    shot.AttackerId = hit.AttackerId;
    shot.Target = target;
    // Update compares this with the ship's current generation, so a shot queued for an earlier
    // spawn is not played on a later one.
    shot.TargetGeneration = target->SpawnGeneration();
    // Saturating subtraction with a floor of 0: hit points that rose between the two reports show
    // 0, not a negative number.
    shot.ShownDamage = std::max(engine::SaturatingSub32(before, hit.TargetCurrentHP), 0);
    shot.ExplosionPrefab = std::move(explosion);
    shot.IsKill = kill;
    shot.TargetIsLocal = ownTarget;
    shot.IsCrit = hit.IsCrit;
    shot.DestroyOnImpact = kill && !ownTarget;
    shot.Deadline = engine::Time::UnscaledTime() + PendingShotSeconds;

    if (hit.AttackerId == 0) {
        ShowWithoutProjectile(shot);  // a zone or the environment: no shooter
    } else if (!entities->GetEntity(hit.AttackerId)) {
        // Its removal waits for the shot, so a leave in the meantime does not pool it.
        if (shot.DestroyOnImpact) target->MarkPendingProjectileDeath();
        _pendingShots.push_back(std::move(shot));
    } else if (!TryFire(shot)) {
        ShowWithoutProjectile(shot);
    }

    // Comes last, after the explosion template and the spawn generation have been read from the
    // target and the shot has been fired, shown or queued.
    if (kill) target->OnShipDestroyed();
}

// False means that nothing was launched, and the caller decides whether to wait or to show the hit
// directly. The target is marked only after a launch, so a refused shot adds no mark here.
bool HitEventHandler::TryFire(const PendingShot& shot) {
    NetworkEntityManager* entities = _entities.Get();
    NetworkShipController* attacker = entities ? entities->GetEntity(shot.AttackerId) : nullptr;
    NetworkShipController* target = shot.Target.Get();
    if (!attacker || !target) return false;
    if (!attacker->FireVisualProjectile(target, shot.ShownDamage, shot.ExplosionPrefab, shot.DestroyOnImpact,
                                        shot.IsCrit)) {
        return false;
    }
    if (shot.DestroyOnImpact) target->MarkPendingProjectileDeath();
    return true;
}

void HitEventHandler::ShowWithoutProjectile(const PendingShot& shot) {
    NetworkShipController* target = shot.Target.Get();
    if (!target) return;
    engine::Object& object = target->GetObject();
    Hud::DamagePopup::Create(object.Position(), shot.ShownDamage, shot.IsCrit, &object);
    if (!shot.IsKill) return;
    if (shot.ExplosionPrefab) ShipController::SpawnExplosion(shot.ExplosionPrefab.get(), object.Position(), true);
    // The own ship sinks through its own call; another ship's sinking goes through the manager,
    // with the generation read now.
    if (shot.TargetIsLocal) {
        target->BeginLocalSink(std::nullopt);
    } else if (shot.DestroyOnImpact) {
        if (NetworkEntityManager* entities = _entities.Get()) {
            entities->BeginSinking(*target, target->SpawnGeneration(), std::nullopt, 0.0f);
        }
    }
}

void HitEventHandler::Update() {
    if (_pendingShots.empty()) return;
    const float now = engine::Time::UnscaledTime();
    // Runs backwards, so erasing entry i shifts only entries that were already visited.
    for (std::size_t i = _pendingShots.size(); i-- > 0;) {
        const PendingShot& shot = _pendingShots[i];
        const NetworkShipController* target = shot.Target.Get();
        const bool stale =
            !target || !target->GetObject().ActiveSelf() || target->SpawnGeneration() != shot.TargetGeneration;
        // Staleness is tested first, so no projectile is fired at an inactive or respawned ship;
        // such a shot is dropped without being shown.
        if (stale || TryFire(shot)) {
            _pendingShots.erase(_pendingShots.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (shot.Deadline <= now) {
            // Moved out before the erase, because the reference into the vector no longer denotes
            // this shot afterwards. A shot queued at 10.0 gets here from about 10.6 on.
            const PendingShot late = std::move(_pendingShots[i]);
            _pendingShots.erase(_pendingShots.begin() + static_cast<std::ptrdiff_t>(i));
            ShowWithoutProjectile(late);
            if (NetworkEntityManager* entities = _entities.Get()) entities->ReportUnknownEntity(late.AttackerId);
        }
    }
}

}  // namespace QELT::World
