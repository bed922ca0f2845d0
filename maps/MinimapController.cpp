/*
 * Keeps no state: the toggle ignores its flag, so the query answers false whatever was called
 * before.
 */
#include "maps/MinimapController.h"

namespace QELT::Maps {

void MinimapController::ToggleProfile(bool) {}

bool MinimapController::IsProfileOpen() const {
    return false;
}

}  // namespace QELT::Maps
