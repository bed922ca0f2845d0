/*
 * Answers how many screen pixels the on-screen keyboard covers by keeping one measurement per
 * frame number. HeightPx runs Measure when the frame number has changed, and Measure asks
 * FocusedField first, so without a focused text field no keyboard source is consulted. Everything
 * remembered between calls, from the cached height to the start of the silent wait and the failure
 * flag, lives in one static State, which ResetForTests replaces whole.
 */
#include "input/mobile/SoftKeyboardArea.h"

#include <cstdint>
#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/device/InputMethodInsets.h"
#include "engine/device/OnScreenKeyboard.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "input/mobile/PlatformHud.h"

namespace QELT::Mobile {

namespace {

struct State {
    std::int64_t frame = -1;
    float heightPx = 0.0f;
    // Negative while no wait runs; otherwise the unscaled time at which a keyboard first seemed
    // open without a reported height.
    float silentSince = -1.0f;
    int sdk = -1;
    bool insetsBroken = false;
};

State& S() {
    static State state;
    return state;
}

// The platform window's input-method inset in screen pixels; 0 without a source,
// without a keyboard, or once the source has failed.
float PlatformInset() {
    State& s = S();
    if (s.insetsBroken) return 0.0f;
    engine::IInputMethodInsets* source = engine::InputMethodInsets::Source();
    if (!source) return 0.0f;
    try {
        if (s.sdk < 0) s.sdk = source->ApiLevel();
        const int rootHeight = source->RootViewHeight();
        if (rootHeight <= 0) return 0.0f;
        float inset = 0.0f;
        if (s.sdk >= 30) {
            const auto bottom = source->ImeBottomInset();
            if (!bottom) return 0.0f;
            inset = static_cast<float>(*bottom);
        } else {
            // With a root 2000 high and a visible bottom at 1800, 200 is hidden, less than 15 %
            // (300), so the result is 0; a bottom at 1200 gives 800.
            const int hidden = rootHeight - source->VisibleFrameBottom();
            // A strip this thin is a system bar, not a keyboard.
            const bool bar = rootHeight * SoftKeyboardArea::MinKeyboardScreenFraction > static_cast<double>(hidden);
            inset = bar ? 0.0f : static_cast<float>(hidden);
        }
        // Converts from root view units to screen pixels: 800 of a 2000 high root on a 1000 pixel
        // screen is 400.
        return inset * static_cast<float>(engine::ui::Screen::Height()) / static_cast<float>(rootHeight);
    } catch (const std::exception& e) {
        s.insetsBroken = true;
        engine::Log::Warning(std::string("[SoftKeyboard] odczyt wcięcia IME nie działa, zostaje area/oszacowanie: ") +
                             e.what());
        return 0.0f;
    }
}

// Each exit that does not depend on the estimate clears silentSince, so a later silent spell waits
// the full delay again.
float Measure() {
    State& s = S();
    engine::ui::InputField* field = SoftKeyboardArea::FocusedField();
    if (!field) {
        s.silentSince = -1.0f;
        return 0.0f;
    }
    const bool engineVisible = engine::OnScreenKeyboard::IsVisible();
    if (engineVisible) {
        const float area = engine::OnScreenKeyboard::Area().height;
        if (area > 0.0f) {
            s.silentSince = -1.0f;
            return area;
        }
    }
    if (const float inset = PlatformInset(); inset > 0.0f) {
        s.silentSince = -1.0f;
        return inset;
    }
    const auto& request = field->Keyboard();
    const bool presumedOpen = engineVisible || (request && request->IsOpen());
    if (!presumedOpen || !PlatformHud::IsMobile()) {
        s.silentSince = -1.0f;
        return 0.0f;
    }
    const float now = engine::Time::UnscaledTime();
    if (s.silentSince < 0.0f) s.silentSince = now;
    // A wait begun at 10.0 s still reads 0 at 10.2 s; at 10.4 s a 2000 pixel screen gives 1100.
    if (now - s.silentSince < SoftKeyboardArea::FallbackDelay) return 0.0f;
    return SoftKeyboardArea::FallbackScreenFraction * static_cast<float>(engine::ui::Screen::Height());
}

}  // namespace

float SoftKeyboardArea::HeightPx() {
    State& s = S();
    const std::int64_t frame = engine::Time::FrameCount();
    if (s.frame != frame) {
        s.heightPx = Measure();
        s.frame = frame;
    }
    return s.heightPx;
}

engine::ui::InputField* SoftKeyboardArea::FocusedField() {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    engine::Object* selected = events ? events->CurrentSelected() : nullptr;
    engine::ui::InputField* field = selected ? selected->GetComponent<engine::ui::InputField>() : nullptr;
    return field && field->IsFocused() ? field : nullptr;
}

void SoftKeyboardArea::ResetForTests() {
    S() = State{};
}

}  // namespace QELT::Mobile
