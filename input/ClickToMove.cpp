/*
 * Turns a Move press into a course, an approach to a wreck or chest, or nothing. Update first
 * hides outdated markers, then HandleClick checks what blocks input and picks the entity under the
 * pointer. GroundMove finds the sea point by raycast and MoveToPoint takes a known one; both end
 * in Move, which applies the cooldown, cancels running approaches and sets the destination. The
 * two markers are created from the prefab when first needed and then reused.
 */
#include "input/ClickToMove.h"

#include <string>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "input/EntityPickService.h"
#include "input/KeybindManager.h"
#include "input/WorldActionInput.h"
#include "input/audio/Sfx.h"
#include "input/interaction/BastionDepositManager.h"
#include "input/interaction/TreasureOpenController.h"
#include "input/interaction/WreckLootController.h"
#include "input/settings/SettingsData.h"
#include "maps/GateInteractionManager.h"
#include "maps/stations/HavenStationInteraction.h"
#include "state/LocalMovementLock.h"
#include "ui/LoadingScreenController.h"
#include "world/MoveTargetMarkerView.h"
#include "world/NetworkShipController.h"

namespace QELT::Input {

namespace {

// The ship may be the networked controller itself or have one beside it on the same object; null
// means neither.
World::NetworkShipController* NetworkOf(World::ShipController* ship) {
    if (!ship) return nullptr;
    if (auto* net = dynamic_cast<World::NetworkShipController*>(ship)) return net;
    return ship->GetComponent<World::NetworkShipController>();
}

std::string ComponentNames(const engine::Object& object) {
    std::string names;
    for (const engine::Component* c : object.GetComponents<engine::Component>()) {
        if (!names.empty()) names += ", ";
        names += c->TypeName();
    }
    return names;
}

// Reusing an existing component keeps the object from getting a second one.
template <typename T>
T* FindOrAdd(engine::Object& object) {
    T* found = object.GetComponent<T>();
    return found ? found : object.AddComponent<T>();
}

}  // namespace

void ClickToMove::SetShipController(World::ShipController* ship) {
    // Both references change together, because HandleClick tests ownership on the networked one
    // and moves the other.
    shipController = ship;
    networkShipController = NetworkOf(ship);
}

void ClickToMove::FindShipController() {
    // A ship that is already assigned wins over the one on this object. The networked reference is
    // derived again on each call, from OnEnable and from Start.
    if (!shipController) shipController = GetComponent<World::ShipController>();
    networkShipController = NetworkOf(shipController.Get());
}

void ClickToMove::OnEnable() { FindShipController(); }

void ClickToMove::Start() {
    // This may find no camera yet; HandleClick looks again on each click until one exists.
    mainCamera = engine::Camera::Main();
    FindShipController();
    if (!shipController) {
        engine::Log::Error("[ClickToMove] ShipController nie został znaleziony na " + GetObject().Name() +
                           "! Komponent musi być na tym samym obiekcie.");
    }
    wreckLoot = FindOrAdd<Interaction::WreckLootController>(GetObject());
    treasureOpen = FindOrAdd<Interaction::TreasureOpenController>(GetObject());
}

void ClickToMove::OnDestroy() {
    // The markers are separate objects created by EnsureMarker, so they are destroyed here along
    // with this component.
    if (World::MoveTargetMarkerView* marker = runtimeMarker.Get()) engine::Destroy(marker->GetObject());
    if (World::MoveTargetMarkerView* marker = runtimeRedMarker.Get()) engine::Destroy(marker->GetObject());
    runtimeMarker.Reset();
    runtimeRedMarker.Reset();
}

void ClickToMove::Update() {
    World::ShipController* ship = shipController.Get();
    if (!ship) return;
    const float now = engine::Time::ScaledTime();
    if (World::MoveTargetMarkerView* red = runtimeRedMarker.Get();
        red && red->IsShown() && now >= _redMarkerHideTime)
        red->Hide();
    // Runs before the click is handled, so a marker shown by this frame's click is not judged
    // until the next Update.
    if (World::MoveTargetMarkerView* green = runtimeMarker.Get(); green && green->IsShown() && !ship->IsMoving())
        green->Hide();
    if (WorldActionInput::IsDown(GameAction::Move)) HandleClick();
}

void ClickToMove::HandleClick() {
    if (const UI::LoadingScreenController* loading = UI::LoadingScreenController::Instance();
        loading && loading->IsVisible())
        return;
    if (State::LocalMovementLock::IsLocked() || WorldActionInput::IsPointerOverUi()) return;
    // A ship without a networked controller passes, which keeps clicks working offline; a remote
    // player's ship is refused.
    if (const World::NetworkShipController* net = networkShipController.Get(); net && !net->isLocalPlayer) return;
    World::ShipController* ship = shipController.Get();
    if (!ship) {
        engine::Log::Error("[ClickToMove] ShipController is null on " + GetObject().Name() +
                           "! Cannot handle click. Components: " + ComponentNames(GetObject()));
        return;
    }
    engine::Vector2 pointer;
    if (!WorldActionInput::TryGetPointerPosition(pointer)) return;
    if (!mainCamera) mainCamera = engine::Camera::Main();
    const engine::Camera* camera = mainCamera.Get();
    if (!camera) return;
    // Built before the pick because several of the cases below fall back to the ground under the
    // pointer.
    const engine::Ray ray = camera->ScreenPointToRay(pointer);

    const KeybindManager* keys = KeybindManager::Instance();
    const bool forced = keys && keys->IsKeyPressed(GameAction::MoveToPosition);
    // One press can trigger both Move and SelectTarget. On a ship the selection then wins, unless
    // the forced move key is held.
    const bool select = !forced && WorldActionInput::IsDown(GameAction::SelectTarget);

    const PickResult pick = EntityPickService::PickAtPointer();
    if (forced) {
        // A forced move sails to a ship's position, and to the ground point under anything else.
        if (pick.Is(PickKind::Player) && pick.Ship) return MoveToPoint(pick.Ship->GetObject().Position());
        return GroundMove(ray);
    }
    switch (pick.Kind) {
        // An inert bastion is treated like open sea.
        case PickKind::Bastion:
            // Live bastions belong to the treasury deposit and the faction-island window.
            if (Interaction::BastionDepositManager::IsInertBastion(pick)) GroundMove(ray);
            return;
        case PickKind::Npc:
            // Sails to the sea point under the pointer, whereas a player's ship below is
            // approached at its own position.
            if (!select) GroundMove(ray);
            return;
        case PickKind::Wreck:
            // Approaches bypass Move, so they neither check nor start the click cooldown, and they
            // show no marker here.
            if (Interaction::WreckLootController* wreck = wreckLoot.Get()) wreck->BeginApproach(pick.Ship);
            return;
        case PickKind::Chest:
            if (Interaction::TreasureOpenController* chest = treasureOpen.Get()) chest->BeginApproach(pick.Ship);
            return;
        case PickKind::Player:
            if (!select && pick.Ship) MoveToPoint(pick.Ship->GetObject().Position());
            return;
        case PickKind::Usable:
            return;  // the station and gate managers take it
        case PickKind::None:
            GroundMove(ray);
            return;
    }
}

void ClickToMove::GroundMove(const engine::Ray& ray) {
    // With the joystick steering the ship, taps on open sea do not move it.
    if (WorldActionInput::IsTapThisFrame() &&
        Settings::SettingsData::JoystickMode() != Settings::SettingsData::JoystickTarget::Camera)
        return;
    // Only a warning: the raycast still runs with the empty mask and its miss is reported below.
    if (groundLayer == 0)
        engine::Log::Warning("[ClickToMove] groundLayer nie jest ustawiony! Ustaw Layer w inspektorze.");
    engine::RaycastHit hit;
    // The layer mask keeps objects on other layers from stopping the ray above the sea.
    if (!engine::Physics::Raycast(ray, hit, engine::Mathf::Infinity, groundLayer)) {
        engine::Log::Warning(engine::Format(
            "[ClickToMove] ⚠️ Kliknięcie nie trafiło w teren (groundLayer={0}). Spróbuj kliknąć bezpośrednio w morze.",
            groundLayer));
        return;
    }
    Move(hit.point, true);
}

void ClickToMove::MoveToPoint(engine::Vector3 point) {
    // Move uses the ship without a null check, so it is tested here; ground clicks were already
    // tested in HandleClick.
    if (!shipController) {
        engine::Log::Error("[ClickToMove] shipController is null!");
        return;
    }
    Move(point, false);
}

bool ClickToMove::Move(engine::Vector3 point, bool withSound) {
    World::ShipController* ship = shipController.Get();
    const float now = engine::Time::ScaledTime();
    // A refused click leaves _lastMoveTime alone, so rapid clicking cannot extend the wait. After
    // a move at 10.00, a click at 10.05 only shows the red marker and one at 10.20 sails. The
    // initial -1 lets a first move at time 0 through.
    if (now - _lastMoveTime < MoveClickCooldown) {
        ShowRedMarker(point);
        return false;
    }
    _lastMoveTime = now;
    // Earlier approaches are cancelled before the new destination is set, so that a later Abort
    // cannot interfere with this course.
    if (Interaction::WreckLootController* wreck = wreckLoot.Get()) wreck->Abort();
    if (Interaction::TreasureOpenController* chest = treasureOpen.Get()) chest->Abort();
    if (Maps::GateInteractionManager* gates = Maps::GateInteractionManager::Instance()) gates->AbortApproach();
    Maps::HavenStationInteraction::AbortAllApproaches();
    ship->SetDestination(point);
    if (withSound) Audio::Sfx::Play(Audio::SfxId::CourseClick);
    // A refused destination shows no marker unless the ship still sails to an earlier one.
    if (ship->IsMoving()) {
        if (World::MoveTargetMarkerView* green = EnsureMarker(runtimeMarker, "MoveTargetMarker", markerColor))
            green->ShowAt(point);
    }
    return true;
}

void ClickToMove::ShowRedMarker(engine::Vector3 point) {
    World::MoveTargetMarkerView* red = EnsureMarker(runtimeRedMarker, "MoveTargetMarkerRed", redMarkerColor);
    if (!red) return;
    red->ShowAt(point);
    // Each refused click moves the marker and restarts its time: refused at 10.05, it hides from
    // 13.05 on.
    _redMarkerHideTime = engine::Time::ScaledTime() + RedMarkerSeconds;
}

World::MoveTargetMarkerView* ClickToMove::EnsureMarker(engine::Ref<World::MoveTargetMarkerView>& slot,
                                                       const char* name, engine::Color colour) {
    // A marker that still exists is returned as it is, so the colour counts only at creation. An
    // empty slot, or one whose marker no longer resolves, gets a new object.
    if (World::MoveTargetMarkerView* marker = slot.Get()) return marker;
    if (!markerPrefab) {
        // Reported once per component, otherwise every move would log the same error.
        if (!_markerPrefabMissingReported) {
            _markerPrefabMissingReported = true;
            engine::Log::Error("[ClickToMove] Brak markerPrefab na " + GetObject().Name() +
                               " — znacznik celu ruchu nie zostanie pokazany.");
        }
        return nullptr;
    }
    engine::Object* object = engine::Instantiate(*markerPrefab);
    if (!object) return nullptr;
    object->SetName(name);
    auto* marker = object->GetComponent<World::MoveTargetMarkerView>();
    // The prefab need not carry the marker component itself.
    if (!marker) marker = object->AddComponent<World::MoveTargetMarkerView>();
    marker->SetColor(colour);
    // Starts hidden; the caller shows it at a point with ShowAt.
    marker->Hide();
    slot = marker;
    return marker;
}

}  // namespace QELT::Input
