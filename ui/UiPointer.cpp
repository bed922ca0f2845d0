#include "ui/UiPointer.h"

#include "engine/Time.h"

namespace QELT::UI {

std::optional<engine::Vector2> UiPointer::MousePosition() {
    const engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    const engine::ui::PointerEventData* mouse = events ? events->PointerData(0) : nullptr;
    if (!mouse || mouse->pointerType != engine::ui::PointerType::Mouse) return std::nullopt;
    return mouse->position;
}

bool UiPointer::TouchPressedThisFrame() {
    const engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    return events && events->LastTouchDownFrame() == engine::Time::FrameCount();
}

}  // namespace QELT::UI
