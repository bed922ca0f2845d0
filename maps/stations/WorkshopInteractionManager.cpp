/*
 * Forwards the workshop manager's window calls to the workshop menu's static functions, which hold
 * the open state.
 */
#include "maps/stations/WorkshopInteractionManager.h"

#include "economy/WorkshopMenuController.h"

namespace QELT::Maps {

bool WorkshopInteractionManager::IsWindowOpen() const {
    return UI::Workshop::WorkshopMenuController::IsOpen();
}
void WorkshopInteractionManager::OpenWindow() {
    UI::Workshop::WorkshopMenuController::Show();
}
void WorkshopInteractionManager::CloseWindow() {
    UI::Workshop::WorkshopMenuController::Close();
}

void WorkshopInteractionManager::Awake() {
    // The base call is what registers the manager and subscribes it to map loads; without it
    // clicks would find no station.
    HavenStationInteractionOf::Awake();
    if (workshopMenuPrefab) UI::Workshop::WorkshopMenuController::SetPrefab(workshopMenuPrefab);
}

}  // namespace QELT::Maps
