#pragma once
// Registers the bounty-raid and grand-battle HUDs ("UI/BountyRaidHud",
// "UI/GrandBattleHud") and the faction-island window ("UI/FactionIslandWindow")
// when absent.
namespace QELT::Content {

void RegisterEventHudTemplates();

}  // namespace QELT::Content
