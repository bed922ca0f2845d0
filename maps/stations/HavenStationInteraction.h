#pragma once
// The haven stations' managers: one per station kind in the gameplay scene. A
// click on the station sails the own ship to 4.8 units short of it (a stop
// order when it is already within 6) and, once the ship stands within 6, opens
// the station's window; a ship that stops farther away hears the manager's
// too-far line. The window closes when the ship leaves 7 units. The managers
// switch themselves on at every map load exactly when the map holds their
// station, so elsewhere they do no work.
//
// HavenStationInteraction holds the approach and the range; a manager only
// says which window it opens, its too-far text and how it finds its station.
// HavenStationInteractionOf<T> finds the station by its marker type T.
//
// Main thread only. The search for the own ship runs on unscaled time.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "input/interaction/HavenStation.h"
#include "maps/MapTileLoader.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::Interaction {
class HavenPadView;
}

namespace QELT::Maps {

class HavenStationInteraction : public engine::Component {
public:
    enum class State { Idle = 0, Approaching = 1 };

    // Unscaled seconds between two searches for the own ship while none is known.
    static constexpr float FindPlayerInterval = 0.5f;
    // The approach ends this fraction of the enter radius short of the station.
    static constexpr float ApproachFactor = 0.8f;

    // Every manager that woke and is not destroyed, in wake order.
    static const std::vector<engine::Ref<HavenStationInteraction>>& All();
    // Drops every manager's running approach; the ship, the windows and the
    // chat are left alone.
    static void AbortAllApproaches();

    // Looks for the station on the map loaded now, as after a map load.
    void RebindStation();

    virtual bool IsWindowOpen() const = 0;
    virtual void OpenWindow() = 0;
    virtual void CloseWindow() = 0;
    // The text key of the line shown when an approach ended too far away.
    virtual std::string_view TooFarKey() const = 0;
    // This manager's station on the loader's map.
    virtual bool TryGetStation(const MapTileLoader& maps, Interaction::HavenStation*& station) const = 0;
    // This manager's station owning a picked usable object, or nullptr.
    virtual Interaction::HavenStation* StationAt(engine::Object& usableRoot) const = 0;

    // Overrides call these first.
    void Awake() override;
    // Overrides run their own part first, then this.
    void OnDestroy() override;
    void OnDisable() override;
    void Update() override;

    State GetState() const { return _state; }
    bool InRange() const { return _inRange; }
    bool HasStation() const { return _hasStation; }
    Interaction::HavenPadView* PadView() const { return _padView.Get(); }
    World::NetworkShipController* PlayerShip() const { return _playerShip.Get(); }

private:
    void OnMapLoaded();
    void FindPlayerShip();
    void SetInRange(bool inRange);
    float DistanceTo(const World::NetworkShipController& ship) const;
    void BeginApproach(World::NetworkShipController& ship, float d);

    State _state = State::Idle;
    float _stationPos[2] = {0.0f, 0.0f};
    bool _hasStation = false;
    engine::Ref<Interaction::HavenPadView> _padView;
    bool _inRange = false;
    float _nextFindPlayerAt = 0.0f;
    engine::Ref<World::NetworkShipController> _playerShip;
    engine::EventToken _mapToken = 0;
};

// A manager whose station is the first prop of the map carrying a T.
template <class T>
class HavenStationInteractionOf : public HavenStationInteraction {
public:
    bool TryGetStation(const MapTileLoader& maps, Interaction::HavenStation*& station) const override {
        T* found = nullptr;
        const bool ok = maps.TryGetProp(found);
        station = found;
        return ok;
    }
    Interaction::HavenStation* StationAt(engine::Object& usableRoot) const override {
        return usableRoot.GetComponentInParent<T>();
    }
};

}  // namespace QELT::Maps
