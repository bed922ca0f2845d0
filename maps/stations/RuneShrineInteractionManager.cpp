/*
 * Forwards the shrine manager's window calls to the runes menu's static functions, which hold the
 * open state.
 */
#include "maps/stations/RuneShrineInteractionManager.h"

#include "economy/RunesMenuController.h"

namespace QELT::Maps {

bool RuneShrineInteractionManager::IsWindowOpen() const {
    return UI::Runes::RunesMenuController::IsOpen();
}
void RuneShrineInteractionManager::OpenWindow() {
    UI::Runes::RunesMenuController::Show();
}
void RuneShrineInteractionManager::CloseWindow() {
    UI::Runes::RunesMenuController::Close();
}

void RuneShrineInteractionManager::Awake() {
    // The base binds the station first, and closes the window when the map has no shrine.
    HavenStationInteractionOf::Awake();
    if (runesMenuPrefab) UI::Runes::RunesMenuController::SetPrefab(runesMenuPrefab);
}

}  // namespace QELT::Maps
