#pragma once
// The three preference rows: a label and one control each, set by code without
// echoing back as a user change, and reporting the user's changes through one
// typed event. The settings window, the login screen, the registration panel
// and the guild window use them.
//
// Every reference is template data and may be missing: then an operation does
// nothing and a value reads 0 or false. A row wires itself to its control once,
// when it wakes, and unwires when destroyed. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace QELT::Settings {

class SettingsDropdownRow : public engine::Component {
public:
    std::string_view TypeName() const override { return "SettingsDropdownRow"; }

    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Dropdown> dropdown;

    // The chosen option; 0 without a dropdown.
    int Value() const;
    // Selects the index clamped to the options, silently, and refreshes the caption.
    void SetValue(int index);
    // Replaces the options keeping the chosen index (clamped to the new list), silently.
    void SetOptions(const std::vector<std::string>& options);
    void SetLabel(std::string_view text);
    // The control's flag only (no dimming).
    void SetInteractable(bool interactable);
    engine::ui::Dropdown* Dropdown() const { return dropdown.Get(); }

    // Raised with the index the user picked; never by the setters.
    engine::Event<int> OnChanged;

    void Awake() override;
    void OnDestroy() override;

private:
    bool _wired = false;
    engine::EventToken _token = 0;
};

class SettingsSliderRow : public engine::Component {
public:
    using Formatter = std::function<std::string(float)>;

    std::string_view TypeName() const override { return "SettingsSliderRow"; }

    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Text> valueText;
    // Appended to the default value text (not to a formatter's).
    std::string valueSuffix;

    // Whole-number mode, minimum and maximum, in that order; then the value text.
    void Configure(float min, float max, bool wholeNumbers);
    float Value() const;
    // Clamped to the slider's range, silently; then the value text.
    void SetValue(float value);
    const Formatter& ValueFormatter() const { return _formatter; }
    void SetValueFormatter(Formatter formatter);
    void SetLabel(std::string_view text);
    // The shown value: the formatter's text, else the whole value (halves to
    // even) or one decimal, invariant, followed by the suffix.
    void RefreshValueText();

    // Raised with the value the user moved to, after the value text.
    engine::Event<float> OnChanged;

    void Awake() override;
    void OnDestroy() override;

private:
    Formatter _formatter;
    bool _wired = false;
    engine::EventToken _token = 0;
};

class SettingsToggleRow : public engine::Component {
public:
    // The factor on a disabled checkbox's colour channels (alpha kept).
    static constexpr float DisabledRgb = 0.45f;

    std::string_view TypeName() const override { return "SettingsToggleRow"; }

    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::ui::Text> description;

    bool Value() const;
    void SetValue(bool on);
    void SetLabel(std::string_view text);
    // Shows the description only with a text.
    void SetDescription(std::string_view text);
    // The toggle's flag, the label and description dimmed or back, the checkbox dimmed or back.
    void SetInteractable(bool interactable);

    // Raised with the state the user flipped to.
    engine::Event<bool> OnChanged;

    void Awake() override;
    void OnDestroy() override;

private:
    void DimCheckbox(bool interactable);

    bool _wired = false;
    engine::EventToken _token = 0;
    // The checkbox graphics (the toggle's own target excepted) and their undimmed colours, taken on first use.
    bool _checkboxCaptured = false;
    std::vector<std::pair<engine::Ref<engine::ui::Graphic>, engine::Color>> _checkbox;
    std::optional<engine::Color> _labelBase;
    std::optional<engine::Color> _descriptionBase;
};

}  // namespace QELT::Settings
