#include "guild/EmoteWheelController.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"

namespace QELT::Guild {

namespace {
engine::Ref<EmoteWheelController>& Slot() {
    static engine::Ref<EmoteWheelController> wheel;
    return wheel;
}
}  // namespace

EmoteWheelController* EmoteWheelController::Instance() { return Slot().Get(); }

void EmoteWheelController::EnsureExists() {
    if (Slot()) return;
    auto source = engine::Resources::LoadTemplate(ResourcePath);
    if (!source) {
        engine::Log::Error("[EmoteWheelController] Missing resource UI/EmoteWheel — no emote wheel");
        return;
    }
    engine::Object* made = engine::Instantiate(*source);
    if (!made) return;
    EmoteWheelController* wheel = made->GetComponent<EmoteWheelController>();
    if (!wheel) wheel = made->AddComponent<EmoteWheelController>();
    Slot() = wheel;
}

}  // namespace QELT::Guild
