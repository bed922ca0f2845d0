#include "hud/EventHudControllers.h"

#include "engine/Ref.h"
#include "state/BountyRaidClientState.h"
#include "state/GrandBattleClientState.h"
#include "ui/TemplateInstance.h"

namespace QELT::Hud {
namespace {

template <class T>
engine::Ref<T>& Slot() {
    static engine::Ref<T> slot;
    return slot;
}

}  // namespace

void BountyRaidHudController::OnDestroy() {
    Network::BountyRaidClientState::Reset();
}

BountyRaidHudController* BountyRaidHudController::Instance() {
    return Slot<BountyRaidHudController>().Get();
}

void BountyRaidHudController::EnsureExists() {
    UI::EnsureFromTemplate(Slot<BountyRaidHudController>(), TemplatePath,
                           "[BountyRaidHudController] Template UI/BountyRaidHud not found");
}

void GrandBattleHudController::OnDestroy() {
    Network::GrandBattleClientState::Reset();
}

GrandBattleHudController* GrandBattleHudController::Instance() {
    return Slot<GrandBattleHudController>().Get();
}

void GrandBattleHudController::EnsureExists() {
    UI::EnsureFromTemplate(Slot<GrandBattleHudController>(), TemplatePath,
                           "[GrandBattleHudController] Template UI/GrandBattleHud not found");
}

}  // namespace QELT::Hud
