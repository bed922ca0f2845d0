/*
 * Registers five groups of HUD templates in one call, so that the gameplay scene's setup need not
 * know the separate headers behind them.
 */
#include "content/HudTemplates.h"

#include "content/CalendarTemplates.h"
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
    RegisterCalendarTemplates();
}

}  // namespace QELT::Content
