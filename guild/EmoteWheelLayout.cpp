/*
 * Turns a pointer offset into a slot and serves the slot and separator tables for both ring forms,
 * without keeping any state. EmoteInput answers from the key bindings, the typing state and the
 * platform whether the key counts as held and which form to use.
 */
#include "guild/EmoteWheelLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "hud/ChatController.h"
#include "input/KeybindManager.h"
#include "input/mobile/PlatformHud.h"
#include "input/WorldActionInput.h"

namespace QELT::Guild {

engine::Vector2 EmoteWheelLayout::SlotDirection(int slot, bool halfRing) {
    if (slot < 0 || slot > 4) return {0, 0};
    return (halfRing ? Half : Cross)[static_cast<std::size_t>(slot)];
}

const std::array<float, 4>& EmoteWheelLayout::SeparatorAngles(bool halfRing) {
    return halfRing ? HalfSeparators : CrossSeparators;
}

int EmoteWheelLayout::Pick(float x, float y, float deadZone, bool halfRing) {
    const double dx = x, dy = y;
    if (std::sqrt(dx * dx + dy * dy) < deadZone) return -1;
    // Snapped to a ten-thousandth of a degree, so that a pointer on a boundary
    // (which float coordinates only approach) falls by the boundary's rule.
    const double angle = std::round(std::atan2(dy, dx) * 180.0 / std::numbers::pi * 1e4) / 1e4;
    if (!halfRing) {
        // Each sector owns its lower boundary: exactly 45 degrees picks the top slot, exactly 135
        // the left one.
        if (angle >= -45.0 && angle < 45.0) return 2;
        if (angle >= 45.0 && angle < 135.0) return 3;
        if (angle >= -135.0 && angle < -45.0) return 4;
        return 1;
    }
    // Below the horizontal only left and right remain, and straight down (x = 0) goes right.
    if (angle < 0.0) return x < 0 ? 1 : 2;
    // Boundaries go to the even sector: 22.5 / 45 = 0.5 rounds to 0 (slot 2), while 67.5 gives 1.5
    // and 112.5 gives 2.5, which both round to 2 (slot 0).
    const int k = std::clamp(static_cast<int>(std::nearbyint(angle / 45.0)), 0, 4);  // halves to even
    static constexpr std::array<int, 5> bySector = {2, 4, 0, 3, 1};
    return bySector[static_cast<std::size_t>(k)];
}

bool EmoteInput::IsHeld() {
    const Input::KeybindManager* keys = Input::KeybindManager::Instance();
    return keys && keys->IsKeyPressed(Input::GameAction::Emote) && !Hud::ChatController::IsTyping() &&
           !Input::UIInputState::IsTypingInInputField();
}

bool EmoteInput::HalfRing() {
    return Mobile::PlatformHud::IsMobile();
}

std::optional<std::string> EmoteInput::KeyHintLabel() {
    const Input::KeybindManager* keys = Input::KeybindManager::Instance();
    if (Mobile::PlatformHud::IsMobile() || !keys) return std::nullopt;
    std::string label = keys->GetKeyLabel(Input::GameAction::Emote);
    if (label.empty()) return std::nullopt;
    return label;
}

}  // namespace QELT::Guild
