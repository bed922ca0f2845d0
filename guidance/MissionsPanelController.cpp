/*
 * Switches the panel by its own object's active flag, while visibility also depends on the
 * parents, as Toggle's check does.
 */
#include "guidance/MissionsPanelController.h"

namespace QELT::UI {

bool MissionsPanelController::IsVisible() const {
    return GetObject().ActiveInHierarchy();
}

void MissionsPanelController::Show() {
    GetObject().SetActive(true);
}

void MissionsPanelController::Hide() {
    GetObject().SetActive(false);
}

void MissionsPanelController::Toggle() {
    GetObject().SetActive(!IsVisible());
}

}  // namespace QELT::UI
