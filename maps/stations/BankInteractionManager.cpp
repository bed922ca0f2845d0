/*
 * Forwards the station manager's window calls to the bank menu's static functions, which hold the
 * open state.
 */
#include "maps/stations/BankInteractionManager.h"

#include "economy/BankMenuController.h"

namespace QELT::Maps {

bool BankInteractionManager::IsWindowOpen() const {
    return Economy::BankMenuController::IsOpen();
}
void BankInteractionManager::OpenWindow() {
    Economy::BankMenuController::Show();
}
void BankInteractionManager::CloseWindow() {
    Economy::BankMenuController::Close();
}

void BankInteractionManager::Awake() {
    // The base may already call CloseWindow here, before the template is handed over.
    HavenStationInteractionOf::Awake();
    if (bankMenuPrefab) Economy::BankMenuController::SetPrefab(bankMenuPrefab);
}

}  // namespace QELT::Maps
