#include "hud/IslandBattleHudController.h"

#include "engine/Ref.h"
#include "ui/TemplateInstance.h"

namespace QELT::Hud {
namespace {

engine::Ref<IslandBattleHudController>& Slot() {
    static engine::Ref<IslandBattleHudController> slot;
    return slot;
}

}  // namespace

IslandBattleHudController* IslandBattleHudController::Instance() {
    return Slot().Get();
}

void IslandBattleHudController::EnsureExists() {
    UI::EnsureFromTemplate(Slot(), TemplatePath, "[IslandBattleHudController] Template UI/IslandBattleHud not found");
}

}  // namespace QELT::Hud
