/*
 * Holds a selection as two layers: a network id that input or other code sets, and references to
 * the live ship that are rebuilt from that id once per frame. Each update first reads input, which
 * may change the id, then resolves the id to a ship and places the ring, then measures range and
 * attacks. Resolving has to come before the attack, because it is what drops ships that died,
 * cloaked or left. The ring is part of this path, since without it no ship stays resolved.
 */
#include "input/ShipTargetingSystem.h"

#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "hud/ChatController.h"
#include "hud/EntityNameplate.h"
#include "input/EntityPickService.h"
#include "input/KeybindManager.h"
#include "input/WorldActionInput.h"
#include "input/settings/SettingsData.h"
#include "net/NetworkClient.h"
#include "state/FactionCatalog.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/Loc.h"
#include "world/BastionFortressView.h"
#include "world/EntityRingView.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::Input {

namespace {

// The ship may be the networked controller itself or have one beside it on the same object, so the
// cast is tried before the component lookup.
World::NetworkShipController* NetworkOf(World::ShipController* ship) {
    if (!ship) return nullptr;
    if (auto* net = dynamic_cast<World::NetworkShipController*>(ship)) return net;
    return ship->GetComponent<World::NetworkShipController>();
}

// The entity manager the connection holds, or nullptr.
World::NetworkEntityManager* Entities() {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client ? client->EntityManager() : nullptr;
}

}  // namespace

void ShipTargetingSystem::SetRingPrefab(std::shared_ptr<const engine::Template> ringTemplate) {
    _ringPrefab = std::move(ringTemplate);
    CreateRing();
}

// Reached from both SetRingPrefab and Start, whichever first finds a template; later calls return
// at once while the ring exists, so a new template does not replace it.
void ShipTargetingSystem::CreateRing() {
    if (activeMarker || !_ringPrefab) return;
    engine::Object* ring = engine::Instantiate(*_ringPrefab);
    if (!ring) return;
    ring->SetName("Target Marker");
    // The template's own rotation is kept because ResolveAndDraw overwrites the ring's rotation
    // and has to combine it with the ship's heading.
    _ringPrefabRotation = ring->Rotation();
    _ring = ring->GetComponent<World::EntityRingView>();
    if (!_ring) {
        engine::Log::Error(
            "[ShipTargetingSystem] The ring template has no EntityRingView: the target will not be marked");
    }
    ring->SetActive(false);
    activeMarker = ring;
}

// Only the id is taken here. The epoch of -1 means not yet seen, so the next resolve records the
// ship's current value, and emptying currentTarget keeps the previous ship from being attacked
// under the new id.
void ShipTargetingSystem::SetTargetById(std::int32_t networkId) {
    if (networkId == 0) return;
    if (const World::NetworkShipController* own = NetworkOf(playerShip.Get()); own && own->networkPlayerId == networkId)
        return;
    _targetedPlayerId = networkId;
    _targetCloakEpoch = -1;
    currentTarget.Reset();
    ClearCaches();
    isTargetInRange = false;
}

void ShipTargetingSystem::ClearTarget() {
    _targetedPlayerId = 0;
    currentTarget.Reset();
    _targetCloakEpoch = -1;
    ClearCaches();
    isTargetInRange = false;
    HideRing();
}

void ShipTargetingSystem::ClearTargetIfMatches(std::int32_t networkId) {
    if (networkId != 0 && networkId == _targetedPlayerId) ClearTarget();
}

void ShipTargetingSystem::ClearCaches() {
    _targetAppearance.Reset();
    _targetBastion.Reset();
    _targetNameplate.Reset();
    _cachedEntity.Reset();
    _cachedEntityId = 0;
}

void ShipTargetingSystem::HideRing() {
    if (engine::Object* ring = activeMarker.Get()) ring->SetActive(false);
}

void ShipTargetingSystem::Start() {
    // Without a camera only picking stops; targets set by id are still resolved and attacked.
    if (!mainCamera) {
        mainCamera = engine::Camera::Main();
        if (!mainCamera) {
            engine::Log::Error(
                "[ShipTargetingSystem] Nie znaleziono głównej kamery! Upewnij się, że kamera ma tag 'MainCamera'.");
        }
    }
    if (!playerShip) {
        playerShip = GetComponent<World::ShipController>();
        if (!playerShip) {
            engine::Log::Warning("[ShipTargetingSystem] Nie przypisano playerShip na " + GetObject().Name() +
                                 ". Dołącz ten skrypt do obiektu gracza lub przypisz referencję.");
        }
    }
    CreateRing();
}

void ShipTargetingSystem::OnEnable() {
    // Token 0 stands for no subscription, which keeps a repeated enable from adding a second
    // handler.
    if (_enemiesOnlyToken == 0)
        _enemiesOnlyToken =
            Settings::SettingsData::TargetEnemiesOnlyChanged().Subscribe([this] { OnTargetEnemiesOnlyChanged(); });
}

void ShipTargetingSystem::OnDisable() {
    if (_enemiesOnlyToken != 0) Settings::SettingsData::TargetEnemiesOnlyChanged().Unsubscribe(_enemiesOnlyToken);
    _enemiesOnlyToken = 0;
}

void ShipTargetingSystem::OnDestroy() {
    // Does nothing more after an earlier disable, since the token is then 0. The ring is a
    // separate object made by CreateRing, so it has to be destroyed here by hand.
    OnDisable();
    if (engine::Object* ring = activeMarker.Get()) engine::Destroy(*ring);
    activeMarker.Reset();
}

void ShipTargetingSystem::OnTargetEnemiesOnlyChanged() {
    // A target held out of view stays: only a present one can be judged.
    if (Settings::SettingsData::TargetEnemiesOnly() && currentTarget &&
        EntityPickService::IsClickThrough(currentTarget.Get()))
        ClearTarget();
}

void ShipTargetingSystem::Update() {
    if (!playerShip) return;
    if (WorldActionInput::IsDown(GameAction::SelectTarget)) TrySelect();
    // Runs after the selection, so when both actions fall in one frame the target ends up cleared.
    if (WorldActionInput::IsDown(GameAction::ClearTarget)) ClearTarget();
    ToggleEnemiesOnly();
    ResolveAndDraw();
    World::ShipController* own = playerShip.Get();
    World::ShipController* target = currentTarget.Get();
    if (own && target) isTargetInRange = own->IsInAttackRange(target);
    if (autoAttackEnabled && target && isTargetInRange && target->Attackable()) TryAttackCurrentTarget();
}

void ShipTargetingSystem::TrySelect() {
    if (!mainCamera || WorldActionInput::IsPointerOverUi()) return;
    // A forced move is never a selection.
    if (const KeybindManager* keys = KeybindManager::Instance(); keys && keys->IsKeyPressed(GameAction::MoveToPosition))
        return;
    const PickResult pick = EntityPickService::PickAtPointer();
    if (!pick.Is(PickKind::Player) && !pick.Is(PickKind::Npc)) return;
    if (!pick.Ship || pick.Ship == playerShip.Get()) return;
    auto* net = dynamic_cast<World::NetworkShipController*>(pick.Ship);
    if (!net || net->networkPlayerId == 0) return;
    SetTargetById(net->networkPlayerId);
    // SetTargetById silently ignores the own ship's id, so the held id shows whether the pick was
    // accepted.
    if (_targetedPlayerId != net->networkPlayerId) return;
    currentTarget = net;
    if (engine::Object* ring = activeMarker.Get()) ring->SetActive(true);
}

void ShipTargetingSystem::ToggleEnemiesOnly() {
    if (Hud::ChatController::IsTyping()) return;
    const KeybindManager* keys = KeybindManager::Instance();
    if (!keys || !keys->IsKeyDown(GameAction::ToggleAllyTargetBlock)) return;
    Settings::SettingsData::SetTargetEnemiesOnly(!Settings::SettingsData::TargetEnemiesOnly());
    const bool on = Settings::SettingsData::TargetEnemiesOnly();
    if (Hud::ChatController* chat = Hud::ChatController::Instance())
        chat->ShowSystemMessage(UI::Loc::L(on ? "targeting.enemies_only_on" : "targeting.enemies_only_off"));
}

void ShipTargetingSystem::ResolveAndDraw() {
    engine::Object* ring = activeMarker.Get();
    World::EntityRingView* view = _ring.Get();
    if (!ring || !view) {
        // Without a ring nothing is marked and nothing attacked.
        currentTarget.Reset();
        return;
    }
    World::NetworkShipController* entity = nullptr;
    if (_targetedPlayerId != 0) {
        if (World::NetworkEntityManager* entities = Entities()) entity = entities->GetEntity(_targetedPlayerId);
    }
    // Death is tested before presence, so a dead ship whose object is already inactive ends the
    // selection instead of being held as out of view.
    if (entity && entity->IsDead()) {
        ClearTarget();
        return;
    }
    // Only the live reference goes; the id and the epoch stay. A ship seen at epoch 4 that returns
    // at 4 is marked again, while one that returns at 5 has its selection ended below.
    if (!entity || !entity->GetObject().ActiveInHierarchy() || entity->networkPlayerId != _targetedPlayerId) {
        currentTarget.Reset();
        ring->SetActive(false);
        return;
    }
    if (_targetCloakEpoch == -1) {
        _targetCloakEpoch = entity->CloakEpoch();
    } else if (entity->CloakEpoch() != _targetCloakEpoch) {
        // It has cloaked since it was seen: the selection ends.
        ClearTarget();
        return;
    }
    engine::Object& object = entity->GetObject();
    // Component lookups run only when this pair changes. Both halves are compared, so the same id
    // on a new object, or another id on the same object, refills the cache.
    if (_cachedEntity.Get() != &object || _cachedEntityId != _targetedPlayerId) {
        _cachedEntity = &object;
        _cachedEntityId = _targetedPlayerId;
        _targetAppearance = object.GetComponent<World::ShipAppearanceManager>();
        _targetNameplate = object.GetComponent<Hud::EntityNameplate>();
        _targetBastion.Reset();
        if (World::ShipAppearanceManager* appearance = _targetAppearance.Get()) {
            if (engine::Object* container = appearance->ModelContainer())
                _targetBastion = container->GetComponentInChildren<World::BastionFortressView>(true);
        }
    }
    currentTarget = entity;
    ring->SetActive(true);

    const Hud::EntityNameplate* nameplate = _targetNameplate.Get();
    view->SetColor(nameplate ? nameplate->RelationColor() : State::FactionCatalog::NickEnemy);
    view->SetPulseEnabled(Settings::SettingsData::TargetMarkerPulse());
    const World::ShipAppearanceManager* appearance = _targetAppearance.Get();
    const float scale = appearance ? appearance->CurrentModelScale() : 1.0f;
    // A fortress is ringed by its measured bounds along x, and other ships by model scale: scale 2
    // gives a radius of 2 * 1.5 = 3.
    if (const World::BastionFortressView* bastion = _targetBastion.Get()) {
        view->SetRadius(bastion->VisualBounds().extents.x);
        view->SetViewLift(0.0f);
    } else {
        view->SetRadius(scale * MarkerRadius);
        view->SetViewLift(scale * World::EntityRingView::HullViewLift);
    }
    const engine::Vector3 at = object.Position();
    // Only the heading is used, so a ship that pitches or rolls does not tilt the ring; the
    // template's rotation is applied first, then the yaw.
    const float yaw = object.EulerAngles().y;
    ring->SetPositionAndRotation({at.x, RingHeight, at.z},
                                 engine::Quaternion::AngleAxis(yaw, engine::Vector3::Up()) * _ringPrefabRotation);
}

// Repeats the checks Update makes because other code can call it directly; the range flag is the
// stored one, not a fresh measurement.
bool ShipTargetingSystem::TryAttackCurrentTarget() {
    World::ShipController* own = playerShip.Get();
    World::ShipController* target = currentTarget.Get();
    if (!own || !target || !isTargetInRange) return false;
    if (!target->Attackable()) return false;
    if (Network::IslandBattleMatchClientState::InMatch() && !Network::IslandBattleMatchClientState::CombatStarted())
        return false;
    return own->AttackTarget(target);
}

}  // namespace QELT::Input
