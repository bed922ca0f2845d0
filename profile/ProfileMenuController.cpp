#include "profile/ProfileMenuController.h"

namespace QELT::UI {

void ProfileMenuController::InspectPlayer(std::int32_t) {}

}  // namespace QELT::UI
