#pragma once
// The island-battle HUD's template: the top bar, the entry panel and the
// scoreboard with its result bar, column header, rows and placeholder.
namespace QELT::Content {

// Registers "UI/IslandBattleHud" when absent.
void RegisterIslandBattleHudTemplates();

}  // namespace QELT::Content
