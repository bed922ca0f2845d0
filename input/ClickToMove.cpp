#include "input/ClickToMove.h"

#include "input/EntityPickService.h"
#include "input/WorldActionInput.h"
#include "input/interaction/TreasureOpenController.h"
#include "input/interaction/WreckLootController.h"

namespace QELT::Input {

void ClickToMove::Start() {
    if (!GetComponent<Interaction::WreckLootController>()) AddComponent<Interaction::WreckLootController>();
    if (!GetComponent<Interaction::TreasureOpenController>()) AddComponent<Interaction::TreasureOpenController>();
}

void ClickToMove::Update() {
    if (!WorldActionInput::IsDown(GameAction::Move) || WorldActionInput::IsPointerOverUi()) return;
    const PickResult pick = EntityPickService::PickAtPointer();
    if (pick.Is(PickKind::Wreck)) {
        if (auto* wreck = GetComponent<Interaction::WreckLootController>()) wreck->BeginApproach(pick.Ship);
    } else if (pick.Is(PickKind::Chest)) {
        if (auto* chest = GetComponent<Interaction::TreasureOpenController>()) chest->BeginApproach(pick.Ship);
    }
}

}  // namespace QELT::Input
