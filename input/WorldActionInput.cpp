#include "input/WorldActionInput.h"

#include <cmath>

#include "engine/input/Mouse.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "input/KeybindManager.h"

namespace QELT::Input {

bool WorldActionInput::IsDown(GameAction action) {
    const KeybindManager* keys = KeybindManager::Instance();
    return keys && !UIInputState::IsTypingInInputField() && keys->IsKeyDown(action);
}

bool WorldActionInput::IsPointerOverUi() {
    const engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    return events && events->IsPointerOverObject();
}

bool WorldActionInput::TryGetPointerPosition(engine::Vector2& position) {
    const engine::Mouse* mouse = engine::Mouse::Current();
    if (!mouse) return false;
    const engine::Vector2 p = mouse->Position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(engine::ui::Screen::Width()) ||
        p.y > static_cast<float>(engine::ui::Screen::Height()))
        return false;
    position = p;
    return true;
}

bool UIInputState::IsTypingInInputField() {
    for (const engine::ui::Selectable* s : engine::ui::Selectable::AllSelectables()) {
        if (const auto* field = dynamic_cast<const engine::ui::InputField*>(s); field && field->IsFocused())
            return true;
    }
    return false;
}

}  // namespace QELT::Input
