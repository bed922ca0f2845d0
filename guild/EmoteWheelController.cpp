#include "guild/EmoteWheelController.h"

#include "ui/TemplateInstance.h"

namespace QELT::Guild {

namespace {
engine::Ref<EmoteWheelController>& Slot() {
    static engine::Ref<EmoteWheelController> wheel;
    return wheel;
}
}  // namespace

EmoteWheelController* EmoteWheelController::Instance() {
    return Slot().Get();
}

void EmoteWheelController::EnsureExists() {
    UI::EnsureFromTemplate(Slot(), ResourcePath,
                           "[EmoteWheelController] Missing resource UI/EmoteWheel — no emote wheel");
}

}  // namespace QELT::Guild
