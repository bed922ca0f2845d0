#include "hud/CalendarController.h"

namespace QELT::UI {

bool CalendarController::IsVisible() const {
    return GetObject().ActiveInHierarchy();
}

void CalendarController::SetVisible(bool visible) {
    GetObject().SetActive(visible);
}

}  // namespace QELT::UI
