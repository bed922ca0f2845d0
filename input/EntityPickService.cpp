/*
 * Turns a screen position into one entity or None. Pick casts a ray, Classify names the entity
 * behind a hit or rejects it, and TierOf with the on-screen distance ranks what is left. Rejection
 * comes before ranking, so a clicked-through ship cannot hide something behind it. The hit buffer
 * and the single cache entry are shared by all callers and overwritten by the next cast.
 */
#include "input/EntityPickService.h"

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "hud/EntityNameplate.h"
#include "input/BastionInteractable.h"
#include "input/WorldActionInput.h"
#include "input/interaction/TreasureOpenController.h"
#include "input/interaction/UsableObject.h"
#include "input/interaction/WreckLootController.h"
#include "input/settings/SettingsData.h"
#include "world/GameConstants.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"

namespace QELT::Input {

namespace {

// The usual vector equality: a squared difference below 1e-10.
bool SameVector(engine::Vector3 a, engine::Vector3 b) { return (a - b).SqrMagnitude() < 9.9999994e-11f; }

// The cast comes first because the ship may itself be the network controller; otherwise it is
// looked up on the same object. Null means a ship without a network part, which Classify treats as
// an Npc.
World::NetworkShipController* NetworkOf(World::ShipController* ship) {
    if (!ship) return nullptr;
    if (auto* net = dynamic_cast<World::NetworkShipController*>(ship)) return net;
    return ship->GetComponent<World::NetworkShipController>();
}

// Ships, wrecks and chests share the default tier. None would land there too, so Pick drops it
// before asking.
int TierOf(PickKind kind) {
    switch (kind) {
        case PickKind::Bastion:
            return 0;
        case PickKind::Usable:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

int EntityPickService::Mask() { return ~engine::LayerMask::GetMask({"Ground"}); }

// Also clears the result, so no reference to an old entity stays behind. The cast counter keeps
// running.
void EntityPickService::ResetCache() {
    _cachedFrame = -1;
    _cachedRay = {};
    _cachedResult = PickResult::None;
}

PickResult EntityPickService::PickAtPointer() {
    const engine::Camera* camera = engine::Camera::Main();
    engine::Vector2 pointer;
    if (!camera || !WorldActionInput::TryGetPointerPosition(pointer)) return PickResult::None;
    return Pick(*camera, pointer);
}

PickResult EntityPickService::Pick(const engine::Camera& camera, engine::Vector2 screenPosition) {
    const engine::Ray ray = camera.ScreenPointToRay(screenPosition);
    const std::int64_t frame = engine::Time::FrameCount();
    // The frame alone is not enough, since callers may ask for different positions within it. A
    // shift of 0.000005 squares to 2.5e-11 and reuses the result; 0.00002 squares to 4e-10 and
    // casts again. With one entry, alternating between two rays casts each time.
    if (_cachedFrame == frame && SameVector(_cachedRay.origin, ray.origin) &&
        SameVector(_cachedRay.direction, ray.direction))
        return _cachedResult;

    ++_castCount;
    // Trigger colliders are included, so an entity whose click area is a trigger can still be
    // picked.
    const int count = engine::Physics::RaycastNonAlloc(ray, _hits, engine::Mathf::Infinity, Mask(),
                                                       engine::QueryTriggerInteraction::Collide);
    PickResult best = PickResult::None;
    // Below the lowest tier, so the first accepted candidate wins before bestScore is compared.
    int bestTier = -1;
    float bestScore = 0.0f;
    for (int i = 0; i < count; ++i) {
        const PickResult candidate = Classify(_hits[static_cast<size_t>(i)]);
        if (candidate.Kind == PickKind::None) continue;
        const int tier = TierOf(candidate.Kind);
        if (tier < bestTier) continue;
        // A prop is measured from its root object, whichever of its colliders was hit; the other
        // kinds use the centre of the hit collider.
        const engine::Vector3 centre =
            candidate.UsableRoot ? candidate.UsableRoot->Position() : candidate.Collider->WorldBounds().center;
        const engine::Vector3 onScreen = camera.WorldToScreenPoint(centre);
        const float dx = onScreen.x - screenPosition.x, dy = onScreen.y - screenPosition.y;
        // Squared pixels are enough for comparing. Depth is ignored: a ship 5 pixels from the
        // pointer (25) beats one 10 pixels away (100) even if it is farther from the camera.
        const float score = dx * dx + dy * dy;
        // Tier outweighs distance. With a bastion at score 4, a ship at 900 and a ship at 25, the
        // first ship replaces the bastion and the second replaces the first.
        if (tier > bestTier || score < bestScore) {
            best = candidate;
            bestTier = tier;
            bestScore = score;
        }
    }
    // None is stored as well, so pointing at empty water costs one cast per frame, not one per
    // caller.
    _cachedFrame = frame;
    _cachedRay = ray;
    _cachedResult = best;
    return best;
}

// The prop test runs first, so a usable object mounted under a ship is picked as the prop and
// skips the ship rules below.
PickResult EntityPickService::Classify(const engine::RaycastHit& hit) {
    engine::Collider* collider = hit.collider;
    if (!collider) return PickResult::None;
    if (auto* usable = collider->GetComponentInParent<Interaction::UsableObject>()) {
        PickResult result;
        result.Kind = PickKind::Usable;
        result.Collider = collider;
        result.UsableRoot = &usable->GetObject();
        result.Point = hit.point;
        return result;
    }
    World::ShipController* ship = collider->GetComponentInParent<World::ShipController>();
    if (!ship) ship = collider->GetObject().Root()->GetComponent<World::ShipController>();
    if (!ship) return PickResult::None;
    World::NetworkShipController* net = NetworkOf(ship);
    if (net) {
        if (net->isLocalPlayer) return PickResult::None;
        // Both conditions count: a dead ship whose Sinks() is false stays pickable, for instance
        // as a wreck.
        if (net->Sinks() && net->IsDead()) return PickResult::None;
    }
    PickResult result;
    result.Collider = collider;
    result.Ship = ship;
    result.Point = hit.point;
    // Returns before the click-through test, so the targeting settings do not affect bastions.
    if (ship->GetComponentInParent<BastionInteractable>()) {
        result.Kind = PickKind::Bastion;
        return result;
    }
    if (Interaction::WreckLootController::IsWreck(ship))
        result.Kind = PickKind::Wreck;
    else if (Interaction::TreasureOpenController::IsChest(ship))
        result.Kind = PickKind::Chest;
    else
        result.Kind = net && net->networkPlayerId > 0 ? PickKind::Player : PickKind::Npc;
    // Wrecks and chests pass through this call unharmed, because it filters just the Npc and
    // Player kinds.
    if (IsClickThrough(result.Kind, ship)) return PickResult::None;
    return result;
}

// Everything stays clickable unless TargetEnemiesOnly is on. An Npc is then passed through if bot
// targeting is off and its design id lies below IslandMin; without an appearance component it
// stays clickable, as does a player without a nameplate.
bool EntityPickService::IsClickThrough(PickKind kind, const World::ShipController* ship) {
    if (!ship || !Settings::SettingsData::TargetEnemiesOnly()) return false;
    if (kind == PickKind::Npc) {
        if (Settings::SettingsData::AllowBotTargeting()) return false;
        const auto* appearance = ship->GetComponent<World::ShipAppearanceManager>();
        return appearance && appearance->GetCurrentDesignId() < World::GameConstants::DesignIds::IslandMin;
    }
    if (kind == PickKind::Player) {
        const auto* plate = ship->GetComponent<Hud::EntityNameplate>();
        return plate && (plate->IsAllyOfLocal() || plate->IsBattleParticipantSeenFromOutside());
    }
    return false;
}

bool EntityPickService::IsClickThrough(const World::ShipController* ship) {
    if (!ship) return false;
    // NetworkOf takes a mutable pointer, but the ship is only read here.
    auto* net = NetworkOf(const_cast<World::ShipController*>(ship));
    if (!net || net->isLocalPlayer) return false;
    if (ship->GetComponentInParent<BastionInteractable>()) return false;
    if (Interaction::WreckLootController::IsWreck(ship) || Interaction::TreasureOpenController::IsChest(ship))
        return false;
    return IsClickThrough(net->networkPlayerId > 0 ? PickKind::Player : PickKind::Npc, ship);
}

}  // namespace QELT::Input
