/*
 * Answers pointer questions from two sources, a published tap and the mouse or key bindings, with
 * the tap taking precedence for the whole of its frame. The tap is shared static state stamped
 * with the frame number, so it has to be published before the readers run in that frame and needs
 * no clearing afterwards. The rest looks for keyboard focus on text fields and takes the selection
 * off other controls.
 */
#include "input/WorldActionInput.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "hud/ChatController.h"
#include "input/KeybindManager.h"

namespace QELT::Input {

void WorldActionInput::PublishTap(engine::Vector2 screenPosition) {
    _tapFrame = engine::Time::FrameCount();
    _tapPosition = screenPosition;
}

bool WorldActionInput::IsTapThisFrame() { return _tapFrame >= 0 && _tapFrame == engine::Time::FrameCount(); }

void WorldActionInput::ResetForTests() {
    _tapFrame = -1;
    _tapPosition = {};
}

bool WorldActionInput::IsFinite(engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The tap is tested first, so it works without a key binding manager. Only keyboard bindings are
// blocked while typing; a mouse button bound to the action still counts.
bool WorldActionInput::IsDown(GameAction action) {
    if (IsTapThisFrame() && (action == GameAction::Move || action == GameAction::SelectTarget)) return true;
    const KeybindManager* keys = KeybindManager::Instance();
    if (!keys || !keys->IsKeyDown(action)) return false;
    if (keys->GetBinding(action).IsKeyboard()) return !Hud::ChatController::IsTyping();
    return true;
}

bool WorldActionInput::IsPointerOverUi() {
    if (IsTapThisFrame()) return false;
    const engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    return events && events->IsPointerOverObject();
}

bool WorldActionInput::IsWorldClick() {
    if (!IsDown(GameAction::Move) || IsPointerOverUi()) return false;
    const KeybindManager* keys = KeybindManager::Instance();
    return !keys || !keys->IsKeyPressed(GameAction::MoveToPosition);
}

// The position is written even when the result is false: zero without a mouse, otherwise the raw
// point. On a screen 1920 wide, x = 1920 is accepted and 1921 is not.
bool WorldActionInput::TryGetPointerPosition(engine::Vector2& position) {
    if (IsTapThisFrame()) {
        position = _tapPosition;
        return IsFinite(_tapPosition);
    }
    const engine::Mouse* mouse = engine::Mouse::Current();
    if (!mouse) {
        position = {};
        return false;
    }
    const engine::Vector2 p = mouse->Position();
    position = p;
    return IsFinite(p) && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(engine::ui::Screen::Width()) &&
           p.y <= static_cast<float>(engine::ui::Screen::Height());
}

bool UIInputState::IsTypingInInputField() {
    // Any focused text field: the selected one, or one focused by code.
    for (const engine::ui::Selectable* s : engine::ui::Selectable::AllSelectables()) {
        if (const auto* field = dynamic_cast<const engine::ui::InputField*>(s); field && field->IsFocused())
            return true;
    }
    return false;
}

void UIDeselectNonInput::Update() {
    const engine::Mouse* mouse = engine::Mouse::Current();
    const engine::Touchscreen* touch = engine::Touchscreen::Current();
    const bool released =
        (mouse && mouse->LeftButton().WasReleasedThisFrame()) || (touch && touch->Press().WasReleasedThisFrame());
    if (!released) return;
    // The event system on the same object is preferred; the current one is the fallback.
    engine::ui::EventSystem* events = GetComponent<engine::ui::EventSystem>();
    if (!events) events = engine::ui::EventSystem::Current();
    if (!events) return;
    engine::Object* selected = events->CurrentSelected();
    if (selected && !selected->GetComponent<engine::ui::InputField>()) events->SetSelected(nullptr);
}

}  // namespace QELT::Input
