/*
 * Forwards the skill-tree manager's window calls to its menu's static functions, so the manager
 * keeps no open flag itself.
 */
#include "maps/stations/SkillTreeInteractionManager.h"

#include "economy/SkillTreeMenuController.h"

namespace QELT::Maps {

bool SkillTreeInteractionManager::IsWindowOpen() const {
    return UI::SkillTree::SkillTreeMenuController::IsOpen();
}
void SkillTreeInteractionManager::OpenWindow() {
    UI::SkillTree::SkillTreeMenuController::Show();
}
void SkillTreeInteractionManager::CloseWindow() {
    UI::SkillTree::SkillTreeMenuController::Close();
}

void SkillTreeInteractionManager::Awake() {
    // The base looks for the station at once, so this manager may already be disabled when the
    // template is set.
    HavenStationInteractionOf::Awake();
    if (skillTreeMenuPrefab) UI::SkillTree::SkillTreeMenuController::SetPrefab(skillTreeMenuPrefab);
}

}  // namespace QELT::Maps
