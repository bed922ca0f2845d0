#pragma once
// Pointer rules of the interface: touch never hovers, and actions a mouse user
// finds by hovering are always visible where hovering cannot reveal them.
#include <optional>

#include "engine/Math.h"
#include "engine/input/Mouse.h"
#include "engine/ui/EventSystem.h"
#include "input/mobile/PlatformHud.h"

namespace QELT::UI {

class UiPointer {
public:
    static bool IsTouch(const engine::ui::PointerEventData* e) {
        return e && e->pointerType == engine::ui::PointerType::Touch;
    }
    static bool HoverRevealsActions() { return engine::Mouse::Current() != nullptr && !Mobile::PlatformHud::IsMobile(); }
    // The mouse position in screen pixels; none without a mouse pointer.
    static std::optional<engine::Vector2> MousePosition();
    // A touch went down in this frame.
    static bool TouchPressedThisFrame();
};

}  // namespace QELT::UI
