#pragma once
// Screen zones (the touch joystick) that take pointer input before the side panels.
#include <vector>

#include "engine/ui/Graphic.h"

namespace QELT::UI {

class UiInputPriority {
public:
    // Adds a zone unless it is null or already registered.
    static void Register(const engine::ui::ICanvasRaycastFilter* zone);
    static void Unregister(const engine::ui::ICanvasRaycastFilter* zone);
    // Some registered zone accepts the point (asked in registration order).
    static bool Claims(engine::Vector2 screenPoint);
    static const std::vector<const engine::ui::ICanvasRaycastFilter*>& Zones();
};

}  // namespace QELT::UI
