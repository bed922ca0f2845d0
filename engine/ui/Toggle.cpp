/*
 * Keeps an on/off state with a check graphic, and lets a group hold its toggles to one being on.
 * Clicks, submits and setters end in Set, which may refuse a change, then stores the state, has
 * the group turn the others off, and raises the event last. A toggle belongs to its group's list
 * only while it is active and enabled, so enabling and disabling register and unregister it.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (_isOn == on) return;
    ToggleGroup* group = _group.Get();
    // A refusal is silent, so callers that need the result must read the state again.
    if (!on && group && !group->AllowSwitchOff() && group->FirstActiveToggle() == this &&
        group->ActiveToggles().size() == 1 && IsActiveAndEnabled()) {
        // The only toggle on in a group that needs one stays on.
        return;
    }
    // Stored before anyone is told, so that handlers of the other toggles already see this one on.
    _isOn = on;
    if (on && group && IsActiveAndEnabled()) group->NotifyToggleOn(*this, notify);
    ShowCheck();
    if (notify) ValueChanged.Raise(_isOn);
}

void Toggle::ShowCheck() {
    if (Graphic* g = _check.Get()) g->SetEnabled(_isOn);
    detail::MarkGraphicsChanged();
}

void Toggle::SetCheckGraphic(Graphic* g) {
    _check = g;
    ShowCheck();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(*this);
    _group = group;
    // An inactive toggle only remembers the group; OnEnable registers it later.
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(*this);
        if (_isOn) group->NotifyToggleOn(*this);
    }
}

void Toggle::Flip() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}
void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Flip();
}
void Toggle::OnSubmit(BaseEventData&) {
    Flip();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.Get()) {
        g->RegisterToggle(*this);
        // Turns the others off without raising their events.
        if (_isOn) g->NotifyToggleOn(*this, false);
    }
    ShowCheck();
}
void Toggle::OnDisable() {
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(*this);
    Selectable::OnDisable();
}
void Toggle::OnDestroy() {
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(*this);
}

void ToggleGroup::RegisterToggle(Toggle& t) {
    for (const auto& r : _toggles) {
        // A second entry would make ActiveToggles count this toggle twice and defeat the size
        // check in Set.
        if (r.Get() == &t) return;
    }
    _toggles.emplace_back(&t);
}
void ToggleGroup::UnregisterToggle(Toggle& t) {
    // Also sweeps out references whose toggle is gone.
    _toggles.erase(
        std::remove_if(_toggles.begin(), _toggles.end(), [&](const Ref<Toggle>& r) { return !r || r.Get() == &t; }),
        _toggles.end());
}
void ToggleGroup::NotifyToggleOn(Toggle& t, bool sendCallback) {
    for (const auto& r : _toggles) {
        Toggle* other = r.Get();
        if (!other || other == &t || !other->_isOn) continue;
        // Written directly, past the check in Set. Handlers raised in this loop must not add or
        // remove toggles of this group, as that would invalidate the iteration.
        other->_isOn = false;
        other->ShowCheck();
        if (sendCallback) other->ValueChanged.Raise(false);
    }
}
bool ToggleGroup::AnyTogglesOn() const {
    return FirstActiveToggle() != nullptr;
}
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : _toggles) {
        if (r && r->IsOn()) out.push_back(r.Get());
    }
    return out;
}
Toggle* ToggleGroup::FirstActiveToggle() const {
    for (const auto& r : _toggles) {
        if (r && r->IsOn()) return r.Get();
    }
    return nullptr;
}
void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = _allowSwitchOff;
    // Lifted for the loop, since Set would otherwise refuse to turn off the last toggle.
    _allowSwitchOff = true;
    for (const auto& r : _toggles) {
        if (Toggle* t = r.Get(); t && t->_isOn) {
            if (sendCallback)
                t->SetIsOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    }
    _allowSwitchOff = old;
}
void ToggleGroup::EnsureValidState() {
    if (_allowSwitchOff || AnyTogglesOn() || _toggles.empty()) return;
    // Goes through SetIsOn, so the first registered toggle raises its event.
    if (Toggle* t = _toggles.front().Get()) t->SetIsOn(true);
}

}  // namespace engine::ui
