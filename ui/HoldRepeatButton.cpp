/*
 * Turns a held press into timed OnRepeat calls: pointer down starts the timer, Update advances it
 * and fires, and release, exit, disabling or a refused repeat ends the hold.
 */
#include "ui/HoldRepeatButton.h"

#include <algorithm>

#include "engine/Time.h"

namespace QELT::UI {

engine::ui::Button* HoldRepeatButton::TheButton() {
    if (!_button) _button = GetComponent<engine::ui::Button>();
    return _button.Get();
}

void HoldRepeatButton::Awake() {
    TheButton();
}

bool HoldRepeatButton::ConsumeClick() {
    const bool repeated = _repeated;
    _repeated = false;
    return repeated;
}

int HoldRepeatButton::MultiplierAt(float heldTime) {
    if (heldTime < 2.0f) return 1;
    if (heldTime < 4.0f) return 10;
    return 100;
}

void HoldRepeatButton::OnPointerDown(engine::ui::PointerEventData& e) {
    if (e.button != engine::ui::PointerButton::Left) return;
    engine::ui::Button* b = TheButton();
    if (b && !b->IsInteractable()) return;
    _held = true;
    _repeated = false;
    _heldTime = 0.0f;
    _nextRepeat = Delay;
}

void HoldRepeatButton::OnPointerUp(engine::ui::PointerEventData&) {
    // _repeated outlives the release so that the click handler can still read it through
    // ConsumeClick.
    _held = false;
}

void HoldRepeatButton::OnPointerExit(engine::ui::PointerEventData&) {
    _held = false;
    _repeated = false;
}

void HoldRepeatButton::OnDisable() {
    _held = false;
    _repeated = false;
}

void HoldRepeatButton::Update() {
    if (!_held) return;
    if (engine::ui::Button* b = TheButton(); b && !b->IsInteractable()) {
        _held = false;
        return;
    }
    _heldTime += engine::Time::UnscaledDeltaTime();
    if (_heldTime < _nextRepeat) return;
    const int multiplier = MultiplierAt(_heldTime);
    // Set before the call, so even a refused repeat counts for ConsumeClick.
    _repeated = true;
    // Counted from the current held time, so a long frame gives one repeat, not a burst. At 1.4 s
    // held the interval is 0.12 - 0.05 * 1.0 = 0.07 s.
    _nextRepeat = _heldTime + std::max(MinInterval, StartInterval - 0.05f * (_heldTime - Delay));
    if (!OnRepeat || !OnRepeat(multiplier)) _held = false;
}

}  // namespace QELT::UI
