/*
 * Ties the lobby window to a portal that counts as a station only while the timed event is
 * available. Both station lookups check that availability. Each status change repeats the whole
 * station search, so the manager switches on or off in the middle of a map, without waiting for a
 * map load.
 */
#include "maps/stations/TimedEventLobbyInteractionManager.h"

#include "economy/TimedEventInstanceHud.h"
#include "economy/TimedEventLobbyWindow.h"
#include "effects/TimedEventLavaView.h"
#include "state/TimedEventClientState.h"

namespace QELT::Maps {

using Interaction::TimedEventPortalStation;
using UI::TimedEvent::TimedEventLobbyWindow;

bool TimedEventLobbyInteractionManager::IsWindowOpen() const {
    return TimedEventLobbyWindow::IsOpen();
}
void TimedEventLobbyInteractionManager::OpenWindow() {
    TimedEventLobbyWindow::Show();
}
void TimedEventLobbyInteractionManager::CloseWindow() {
    TimedEventLobbyWindow::Close();
}

bool TimedEventLobbyInteractionManager::TryGetStation(const MapTileLoader& maps,
                                                      Interaction::HavenStation*& station) const {
    TimedEventPortalStation* portal = nullptr;
    if (maps.TryGetProp(portal) && portal && TimedEventPortalStation::IsAvailable()) {
        station = portal;
        return true;
    }
    // Reporting no station makes the base close the window and disable this manager, which is how
    // a closing event shuts the lobby.
    station = nullptr;
    return false;
}

Interaction::HavenStation* TimedEventLobbyInteractionManager::StationAt(engine::Object& usableRoot) const {
    if (!TimedEventPortalStation::IsAvailable()) return nullptr;
    return usableRoot.GetComponentInParent<TimedEventPortalStation>();
}

void TimedEventLobbyInteractionManager::Awake() {
    HavenStationInteraction::Awake();
    // A template the scene leaves unset keeps whatever the window holds.
    if (lobbyWindowPrefab) TimedEventLobbyWindow::SetPrefab(lobbyWindowPrefab);
    if (instanceHudPrefab) UI::TimedEvent::TimedEventInstanceHud::SetPrefab(instanceHudPrefab);
    // One set template is enough to hand over both, so the other may be null.
    if (lavaPoolPrefab || lavaProjectilePrefab)
        Effects::TimedEventLavaView::SetPrefabs(lavaPoolPrefab, lavaProjectilePrefab);
    engine::Ref<TimedEventLobbyInteractionManager> self(this);
    // Kept while the manager is disabled, or an event opening later could not switch it on.
    _statusToken = Network::TimedEventClientState::OnStatusChanged.Subscribe([self] {
        if (TimedEventLobbyInteractionManager* m = self.Get()) m->RebindStation();
    });
}

void TimedEventLobbyInteractionManager::OnDestroy() {
    // The own subscription goes first, then the base leaves the manager list and drops the map
    // one.
    if (_statusToken) Network::TimedEventClientState::OnStatusChanged.Unsubscribe(_statusToken);
    _statusToken = 0;
    HavenStationInteraction::OnDestroy();
}

}  // namespace QELT::Maps
