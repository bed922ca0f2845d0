/*
 * Forwards the platform manager's window calls to the level-up menu's static functions, passing
 * the scene's ship designs, or null when unset.
 */
#include "maps/stations/PlatformInteractionManager.h"

#include "guidance/LevelUpBonusMenu.h"

namespace QELT::Maps {

bool PlatformInteractionManager::IsWindowOpen() const {
    return Guidance::LevelUpBonusMenu::IsOpen();
}
void PlatformInteractionManager::OpenWindow() {
    Guidance::LevelUpBonusMenu::Show(shipDesigns.get());
}
void PlatformInteractionManager::CloseWindow() {
    Guidance::LevelUpBonusMenu::Close();
}

}  // namespace QELT::Maps
