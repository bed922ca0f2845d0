/*
 * Turns the ship's range, its approach and clicks into window calls for one station per manager. A
 * map load or a rebind runs OnMapLoaded, which resets the state, asks the subclass for its station
 * and switches the manager on or off. Update then works in a fixed order: range, closing, finished
 * approach, new click, because closing reads the range just computed. The managers share one
 * static list, through which a new approach cancels the others.
 */
#include "maps/stations/HavenStationInteraction.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "hud/ChatController.h"
#include "input/EntityPickService.h"
#include "input/WorldActionInput.h"
#include "input/interaction/HavenPadView.h"
#include "ui/Loc.h"
#include "world/NetworkShipController.h"

namespace QELT::Maps {

namespace {

using Interaction::HavenStation;

std::vector<engine::Ref<HavenStationInteraction>>& Managers() {
    static std::vector<engine::Ref<HavenStationInteraction>> managers;
    return managers;
}

// Height is ignored, so a station above or below the ship's level does not count as farther away.
float Planar(float ax, float az, float bx, float bz) {
    const float dx = ax - bx, dz = az - bz;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

const std::vector<engine::Ref<HavenStationInteraction>>& HavenStationInteraction::All() {
    return Managers();
}

void HavenStationInteraction::AbortAllApproaches() {
    for (const engine::Ref<HavenStationInteraction>& ref : Managers())
        if (HavenStationInteraction* m = ref.Get()) m->_state = State::Idle;
}

void HavenStationInteraction::Awake() {
    Managers().emplace_back(this);
    engine::Ref<HavenStationInteraction> self(this);
    // The callback holds a Ref, not a bare this, and does nothing once the manager is gone. The
    // subscription lasts until OnDestroy, so a disabled manager still hears the map load that
    // switches it on again.
    _mapToken = MapTileLoader::OnMapLoaded().Subscribe([self](std::int32_t) {
        if (HavenStationInteraction* m = self.Get()) m->OnMapLoaded();
    });
    // A map loaded before the scene's managers woke counts as just loaded.
    OnMapLoaded();
}

void HavenStationInteraction::OnDestroy() {
    std::vector<engine::Ref<HavenStationInteraction>>& all = Managers();
    all.erase(
        std::remove_if(all.begin(), all.end(),
                       [this](const engine::Ref<HavenStationInteraction>& r) { return !r.Get() || r.Get() == this; }),
        all.end());
    if (_mapToken) MapTileLoader::OnMapLoaded().Unsubscribe(_mapToken);
    _mapToken = 0;
}

void HavenStationInteraction::RebindStation() {
    OnMapLoaded();
}

void HavenStationInteraction::OnMapLoaded() {
    _state = State::Idle;
    // Must run before _padView is cleared, or the old pad would stay lit.
    SetInRange(false);
    _padView = {};
    _hasStation = false;
    HavenStation* station = nullptr;
    const MapTileLoader* maps = MapTileLoader::Instance();
    const bool found = maps && TryGetStation(*maps, station) && station;
    SetEnabled(found);
    if (!found) {
        CloseWindow();
        return;
    }
    const engine::Vector3 at = station->GetObject().Position();
    _stationPos[0] = at.x;
    _stationPos[1] = at.z;
    _hasStation = true;
    _padView = engine::Ref<Interaction::HavenPadView>(
        station->GetObject().GetComponentInChildren<Interaction::HavenPadView>(true));
    FindPlayerShip();
}

// Without Update nothing would watch the range any more, so an open window is closed here.
void HavenStationInteraction::OnDisable() {
    _state = State::Idle;
    SetInRange(false);
    CloseWindow();
}

// When no ship is found the previous reference stays as it was.
void HavenStationInteraction::FindPlayerShip() {
    if (World::NetworkShipController* ship = World::NetworkShipController::FindLocalInScene())
        _playerShip = engine::Ref<World::NetworkShipController>(ship);
}

void HavenStationInteraction::SetInRange(bool inRange) {
    if (_inRange == inRange) return;
    _inRange = inRange;
    if (Interaction::HavenPadView* pad = _padView.Get()) pad->SetLit(inRange);
}

float HavenStationInteraction::DistanceTo(const World::NetworkShipController& ship) const {
    const engine::Vector3 p = ship.GetObject().Position();
    return Planar(p.x, p.z, _stationPos[0], _stationPos[1]);
}

void HavenStationInteraction::Update() {
    // 1. Range, with the hysteresis between enter and leave radius.
    if (!_playerShip.Get() && engine::Time::UnscaledTime() >= _nextFindPlayerAt) {
        // Set before the search, so a failed one also waits: after a miss at 10.0 s the next try
        // comes at 10.5 s or later.
        _nextFindPlayerAt = engine::Time::UnscaledTime() + FindPlayerInterval;
        FindPlayerShip();
    }
    World::NetworkShipController* ship = _playerShip.Get();
    if (!ship || !_hasStation) {
        SetInRange(false);
    } else {
        const float d = DistanceTo(*ship);
        // At 6.5 units a ship that was in range stays in and one that was out stays out, so the
        // pad does not flicker at the edge.
        SetInRange(d <= (_inRange ? HavenStation::LeaveRadius : HavenStation::EnterRadius));
    }

    // 2. Sailed out of range: the window closes.
    if (IsWindowOpen() && ship && !_inRange) {
        // Needs a ship: a window opened by a click without one would otherwise close on the next
        // frame, as no ship means not in range.
        CloseWindow();
        return;
    }

    // 3. The approach ends when the ship stands.
    if (_state == State::Approaching) {
        if (!ship) {
            _state = State::Idle;
        } else if (!ship->IsMoving()) {
            _state = State::Idle;
            if (DistanceTo(*ship) <= HavenStation::EnterRadius) {
                if (!IsWindowOpen()) OpenWindow();
            } else if (Hud::ChatController* chat = Hud::ChatController::Instance()) {
                chat->ShowSystemMessage(UI::Loc::L(TooFarKey()));
            }
        }
    }

    // 4. A click on this manager's station.
    if (!Input::WorldActionInput::IsWorldClick()) return;
    const Input::PickResult pick = Input::EntityPickService::PickAtPointer();
    // StationAt gives nullptr for another manager's station, so only the owner of the clicked one
    // goes on.
    if (!pick.Is(Input::PickKind::Usable) || !pick.UsableRoot || !StationAt(*pick.UsableRoot)) return;

    // 5. Approach it, or toggle the window from where the ship stands.
    const engine::Vector3 at = pick.UsableRoot->Position();
    // From here on distances are measured to the clicked object, until the next map load or
    // rebind.
    _stationPos[0] = at.x;
    _stationPos[1] = at.z;
    _hasStation = true;
    if (!_playerShip.Get()) FindPlayerShip();
    ship = _playerShip.Get();
    if (ship) {
        const float d = DistanceTo(*ship);
        // A ship still moving inside the radius also goes through the approach, so the window
        // waits until it stands.
        if (d > HavenStation::EnterRadius || ship->IsMoving()) {
            BeginApproach(*ship, d);
            return;
        }
    }
    if (IsWindowOpen())
        CloseWindow();
    else
        OpenWindow();
}

void HavenStationInteraction::BeginApproach(World::NetworkShipController& ship, float d) {
    // Has to come before the state is set, since it resets this manager too.
    AbortAllApproaches();
    _state = State::Approaching;
    const engine::Vector3 from = ship.GetObject().Position();
    if (d <= HavenStation::EnterRadius) {
        ship.SetDestination(from);
        return;
    }
    // 4.8 units short of the station on the line towards the ship.
    const float reach = HavenStation::EnterRadius * ApproachFactor;
    float ux = 0.0f, uz = 0.0f;
    if (d >= 1e-5f) {
        ux = (_stationPos[0] - from.x) / d;
        uz = (_stationPos[1] - from.z) / d;
    }
    // With the ship at x = 0 and the station at x = 10, d is 10, ux is 1 and the target is x =
    // 5.2. The ship keeps its own height.
    ship.SetDestination({_stationPos[0] - ux * reach, from.y, _stationPos[1] - uz * reach});
}

}  // namespace QELT::Maps
