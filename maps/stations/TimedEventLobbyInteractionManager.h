#pragma once
// The timed-event portal's manager: while a timed event is open, a click on
// the portal opens the lobby window, which closes again when the own ship
// leaves the portal's range or the event closes. At wake it hands the lobby
// window, the instance HUD and the boss's lava their templates.
#include <memory>
#include <string_view>

#include "engine/Event.h"
#include "engine/Resources.h"
#include "maps/stations/HavenStationInteraction.h"

namespace QELT::Maps {

class TimedEventLobbyInteractionManager : public HavenStationInteraction {
public:
    std::string_view TypeName() const override { return "TimedEventLobbyInteractionManager"; }

    // Scene data.
    std::shared_ptr<const engine::Template> lobbyWindowPrefab;
    std::shared_ptr<const engine::Template> instanceHudPrefab;
    std::shared_ptr<const engine::Template> lavaPoolPrefab;
    std::shared_ptr<const engine::Template> lavaProjectilePrefab;

    bool IsWindowOpen() const override;
    void OpenWindow() override;
    void CloseWindow() override;
    std::string_view TooFarKey() const override { return "timed_event.portal_too_far"; }
    // The map's portal, only while a timed event is open.
    bool TryGetStation(const MapTileLoader& maps, Interaction::HavenStation*& station) const override;
    Interaction::HavenStation* StationAt(engine::Object& usableRoot) const override;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventToken _statusToken = 0;
};

}  // namespace QELT::Maps
