/*
 * Shows, hides and reports the window purely through its object's active state, with no state of
 * its own.
 */
#include "input/SettingsMenuController.h"

namespace QELT::UI {

bool SettingsMenuController::IsVisible() const {
    return GetObject().ActiveInHierarchy();
}

void SettingsMenuController::Show() {
    GetObject().SetActive(true);
}

void SettingsMenuController::Hide() {
    GetObject().SetActive(false);
}

}  // namespace QELT::UI
