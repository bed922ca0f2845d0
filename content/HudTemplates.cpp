#include "content/HudTemplates.h"

#include "content/CombatHudTemplates.h"
#include "content/GameplayHudTemplate.h"
#include "content/IslandBattleHudTemplates.h"

namespace QELT::Content {

void RegisterHudTemplates() {
    RegisterIslandBattleHudTemplates();
    RegisterGameplayHudTemplates();
    RegisterCombatHudTemplates();
}

}  // namespace QELT::Content
