#include "ui/UiInputPriority.h"

#include <algorithm>

namespace QELT::UI {

namespace {
std::vector<const engine::ui::ICanvasRaycastFilter*>& List() {
    static std::vector<const engine::ui::ICanvasRaycastFilter*> zones;
    return zones;
}
}  // namespace

const std::vector<const engine::ui::ICanvasRaycastFilter*>& UiInputPriority::Zones() {
    return List();
}

void UiInputPriority::Register(const engine::ui::ICanvasRaycastFilter* zone) {
    if (!zone || std::find(List().begin(), List().end(), zone) != List().end()) return;
    List().push_back(zone);
}

void UiInputPriority::Unregister(const engine::ui::ICanvasRaycastFilter* zone) {
    List().erase(std::remove(List().begin(), List().end(), zone), List().end());
}

bool UiInputPriority::Claims(engine::Vector2 point) {
    return std::any_of(List().begin(), List().end(),
                       [&](const engine::ui::ICanvasRaycastFilter* z) { return z->IsRaycastLocationValid(point); });
}

}  // namespace QELT::UI
