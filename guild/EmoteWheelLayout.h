#pragma once
// The emote wheel's fixed geometry, shared with the profile's wheel editor:
// the direction of each of the five slots on the full ring (desktop) and the
// half ring (mobile), the separator angles, and which slot a pointer offset
// picks. Angles are degrees counter-clockwise from +x, y up.
#include <array>
#include <optional>
#include <string>

#include "engine/Math.h"

namespace QELT::Guild {

class EmoteWheelLayout {
public:
    static constexpr float Center = 0.0f;
    static constexpr float Diag = 0.7071067690849304f;
    static constexpr std::array<engine::Vector2, 5> Cross = {
        engine::Vector2{0, 0}, engine::Vector2{-1, 0}, engine::Vector2{1, 0}, engine::Vector2{0, 1},
        engine::Vector2{0, -1}};
    static constexpr std::array<engine::Vector2, 5> Half = {
        engine::Vector2{0, 1}, engine::Vector2{-1, 0}, engine::Vector2{1, 0}, engine::Vector2{-Diag, Diag},
        engine::Vector2{Diag, Diag}};
    static constexpr std::array<float, 4> CrossSeparators = {45.0f, 135.0f, 225.0f, 315.0f};
    static constexpr std::array<float, 4> HalfSeparators = {22.5f, 67.5f, 112.5f, 157.5f};

    EmoteWheelLayout() = delete;

    // The slot's unit direction; (0, 0) for a slot outside 0..4.
    static engine::Vector2 SlotDirection(int slot, bool halfRing);
    static const std::array<float, 4>& SeparatorAngles(bool halfRing);
    // The slot a pointer offset (canvas units from the press point) picks, or -1
    // inside the dead zone. The full ring's centre slot 0 is never picked by pointing.
    static int Pick(float x, float y, float deadZone, bool halfRing);
};

// The keyboard side of the wheel: the Emote action held, and the platform's ring form.
class EmoteInput {
public:
    EmoteInput() = delete;
    // The Emote key is held and nobody is typing; false without a key-binding manager.
    static bool IsHeld();
    // The half ring (the touch layout).
    static bool HalfRing();
    // The label of the Emote key on desktop; none on mobile, without bindings or for an empty label.
    static std::optional<std::string> KeyHintLabel();
};

}  // namespace QELT::Guild
