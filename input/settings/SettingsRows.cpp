/*
 * Each row relays its control's ValueChanged through its own OnChanged, so a window listens to the
 * row and never has to know the control. Awake makes that subscription and OnDestroy gives it back
 * by its token. Values written by code go through the WithoutNotify calls, which bypass the relay,
 * so the drop-down and slider setters redraw the shown text themselves.
 */
#include "input/settings/SettingsRows.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Rounding.h"
#include "engine/SceneGraph.h"
#include "ui/UiTextStyle.h"

namespace QELT::Settings {

// --- the drop-down row ------------------------------------------------------------------

void SettingsDropdownRow::Awake() {
    // The flag is set only once a control is found, so a row woken without one can still be wired
    // by a later call. A second call after success must not subscribe again, or each pick would
    // raise OnChanged twice.
    if (_wired) return;
    engine::ui::Dropdown* d = dropdown.Get();
    if (!d) return;
    _wired = true;
    _token = d->ValueChanged.Subscribe([this](int index) { OnChanged.Raise(index); });
}

void SettingsDropdownRow::OnDestroy() {
    // The handler captures this row, so a drop-down that outlives the row would call into a
    // destroyed object if the subscription stayed.
    if (engine::ui::Dropdown* d = dropdown.Get(); d && _wired) d->ValueChanged.Unsubscribe(_token);
    _wired = false;
}

int SettingsDropdownRow::Value() const {
    const engine::ui::Dropdown* d = dropdown.Get();
    return d ? d->Value() : 0;
}

void SettingsDropdownRow::SetValue(int index) {
    engine::ui::Dropdown* d = dropdown.Get();
    if (!d) return;
    // Without options, size minus one is -1 and clamp would get an upper bound below its lower
    // one, which is undefined; the max keeps the range at 0 to 0. With three options, index 7
    // selects 2.
    const int last = std::max(static_cast<int>(d->Options().size()) - 1, 0);
    d->SetValueWithoutNotify(std::clamp(index, 0, last));
    d->RefreshShownValue();
}

void SettingsDropdownRow::SetOptions(const std::vector<std::string>& options) {
    engine::ui::Dropdown* d = dropdown.Get();
    if (!d) return;
    // Read before the list is emptied, so the kept choice does not depend on what clearing does to
    // the value. With option 4 chosen, a new list of three ends on 2.
    const int kept = d->Value();
    d->ClearOptions();
    d->AddOptions(options);
    d->SetValueWithoutNotify(std::clamp(kept, 0, std::max(static_cast<int>(options.size()) - 1, 0)));
    d->RefreshShownValue();
}

void SettingsDropdownRow::SetLabel(std::string_view text) {
    if (engine::ui::Text* t = label.Get()) t->SetText(std::string(text));
}

void SettingsDropdownRow::SetInteractable(bool interactable) {
    if (engine::ui::Dropdown* d = dropdown.Get()) d->SetInteractable(interactable);
}

// --- the slider row ---------------------------------------------------------------------

void SettingsSliderRow::Awake() {
    if (_wired) return;
    engine::ui::Slider* s = slider.Get();
    if (!s) return;
    _wired = true;
    _token = s->ValueChanged.Subscribe([this](float value) {
        RefreshValueText();
        OnChanged.Raise(value);
    });
}

void SettingsSliderRow::OnDestroy() {
    if (engine::ui::Slider* s = slider.Get(); s && _wired) s->ValueChanged.Unsubscribe(_token);
    _wired = false;
}

void SettingsSliderRow::Configure(float min, float max, bool wholeNumbers) {
    engine::ui::Slider* s = slider.Get();
    if (!s) return;
    s->SetWholeNumbers(wholeNumbers);
    s->SetRange(min, max);
    // The mode picks the text format, so the text is redrawn even when the value stays put: by
    // default 3 reads "3" in whole-number mode and "3.0" otherwise.
    RefreshValueText();
}

float SettingsSliderRow::Value() const {
    const engine::ui::Slider* s = slider.Get();
    return s ? s->Value() : 0.0f;
}

void SettingsSliderRow::SetValue(float value) {
    engine::ui::Slider* s = slider.Get();
    if (!s) return;
    // The clamp uses the range in force now, so call Configure first: on a 0 to 1 slider, 5 is
    // stored as 1 and widening the range later does not bring it back.
    s->SetValueWithoutNotify(std::clamp(value, s->MinValue(), s->MaxValue()));
    RefreshValueText();
}

void SettingsSliderRow::SetValueFormatter(Formatter formatter) {
    _formatter = std::move(formatter);
    RefreshValueText();
}

void SettingsSliderRow::SetLabel(std::string_view text) {
    if (engine::ui::Text* t = label.Get()) t->SetText(std::string(text));
}

void SettingsSliderRow::RefreshValueText() {
    engine::ui::Text* text = valueText.Get();
    const engine::ui::Slider* s = slider.Get();
    if (!text || !s) return;
    const float value = s->Value();
    if (_formatter) {
        text->SetText(_formatter(value));
    } else if (s->WholeNumbers()) {
        // 2.5 shows as 2 and 3.5 as 4.
        text->SetText(std::to_string(engine::Rounding::HalfToEvenToInt64(value)) + valueSuffix);
    } else {
        text->SetText(engine::Format("{0:0.0}", value) + valueSuffix);
    }
}

// --- the toggle row ---------------------------------------------------------------------

void SettingsToggleRow::Awake() {
    if (_wired) return;
    engine::ui::Toggle* t = toggle.Get();
    if (!t) return;
    _wired = true;
    _token = t->ValueChanged.Subscribe([this](bool on) { OnChanged.Raise(on); });
}

void SettingsToggleRow::OnDestroy() {
    if (engine::ui::Toggle* t = toggle.Get(); t && _wired) t->ValueChanged.Unsubscribe(_token);
    _wired = false;
}

bool SettingsToggleRow::Value() const {
    const engine::ui::Toggle* t = toggle.Get();
    return t && t->IsOn();
}

void SettingsToggleRow::SetValue(bool on) {
    if (engine::ui::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(on);
}

void SettingsToggleRow::SetLabel(std::string_view text) {
    if (engine::ui::Text* t = label.Get()) t->SetText(std::string(text));
}

void SettingsToggleRow::SetDescription(std::string_view text) {
    engine::ui::Text* d = description.Get();
    if (!d) return;
    d->SetText(std::string(text));
    const bool show = !text.empty();
    // Compares the object's own flag, not its visibility, so this also works while a parent is
    // hidden.
    if (d->GetObject().ActiveSelf() != show) d->GetObject().SetActive(show);
}

void SettingsToggleRow::SetInteractable(bool interactable) {
    if (engine::ui::Toggle* t = toggle.Get()) t->SetInteractable(interactable);
    UI::UiTextStyle::SetDimmed(label.Get(), !interactable, _labelBase);
    UI::UiTextStyle::SetDimmed(description.Get(), !interactable, _descriptionBase);
    DimCheckbox(interactable);
}

void SettingsToggleRow::DimCheckbox(bool interactable) {
    engine::ui::Toggle* t = toggle.Get();
    if (!t) return;
    // The colours are taken once, before this method first changes them. Taking them again while
    // dimmed would make the dim colours the base, and each further disable would darken them:
    // 0.45, then about 0.20 of the original.
    if (!_checkboxCaptured) {
        _checkboxCaptured = true;
        const engine::ui::Graphic* own = t->TargetGraphic();
        for (engine::ui::Graphic* g : t->GetObject().GetComponentsInChildren<engine::ui::Graphic>(true)) {
            if (g == own) continue;
            _checkbox.emplace_back(engine::Ref<engine::ui::Graphic>(g), g->GetColor());
        }
    }
    for (auto& [ref, color] : _checkbox) {
        engine::ui::Graphic* g = ref.Get();
        if (!g) continue;
        if (interactable) {
            g->SetColor(color);
        } else {
            // Computed from the stored colour and not the current one, so repeated calls give the
            // same result: a channel of 0.8 is always 0.36 when disabled.
            g->SetColor({color.r * DisabledRgb, color.g * DisabledRgb, color.b * DisabledRgb, color.a});
        }
    }
}

}  // namespace QELT::Settings
