#include "content/HudTemplates.h"

#include "content/CombatHudTemplates.h"
#include "content/EventHudTemplates.h"
#include "content/GameplayHudTemplate.h"
#include "content/IslandBattleHudTemplates.h"

namespace QELT::Content {

void RegisterHudTemplates() {
    RegisterIslandBattleHudTemplates();
    RegisterGameplayHudTemplates();
    RegisterCombatHudTemplates();
    RegisterEventHudTemplates();
}

}  // namespace QELT::Content
