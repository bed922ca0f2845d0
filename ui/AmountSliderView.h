#pragma once
// The amount picker: a slider in whole steps, a digits-only text field, min and
// max labels and minus/plus buttons that repeat while held. Every value is
// min + k x step within min..max. OnChanged is raised only for changes the user
// made (slider, typing, step buttons), never for SetValue or Configure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class HoldRepeatButton;

class AmountSliderView : public engine::Component {
public:
    std::string_view TypeName() const override { return "AmountSliderView"; }

    // --- the template's parts (any may be missing) ---
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::InputField> inputField;
    engine::Ref<engine::ui::Text> minLabel;
    engine::Ref<engine::ui::Text> maxLabel;
    engine::Ref<engine::ui::Button> minusButton;
    engine::Ref<engine::ui::Button> plusButton;

    void Configure(std::int64_t min, std::int64_t max, std::int64_t step, std::int64_t initial);
    // From code: no OnChanged.
    void SetValue(std::int64_t v);
    std::int64_t Value() const { return _value; }
    std::int64_t Min() const { return _min; }
    std::int64_t Max() const { return _max; }
    std::int64_t Step() const { return _step; }
    void SetStepButtonsInteractable(bool on);
    // Moves by a number of steps (as the step buttons do); raises OnChanged and
    // returns true when the value changed.
    bool Nudge(std::int64_t steps);
    // v clamped to min..max and lowered onto the step grid.
    std::int64_t Snap(std::int64_t v) const;

    // The character filter of the text field: digits only, no leading 0.
    static char32_t FilterCharacter(const std::string& text, int position, char32_t c);
    // A run of decimal digits as a number, 19 digits or more saturating at the
    // largest 64-bit value; nothing for an empty text or any other character.
    static std::optional<std::int64_t> ParseDigits(std::string_view text);

    engine::Event<std::int64_t> OnChanged;

    void Awake() override;
    void OnDestroy() override;

private:
    void Wire();
    void OnSliderMoved(float position);
    void OnTextTyped(const std::string& text);
    void OnEditEnded();
    void OnStepClicked(int direction);
    void RefreshStepButtons();
    void WriteText();
    void MoveSlider();

    std::int64_t _min = 0, _max = 100, _step = 1, _value = 0;
    bool _stepEnabled = true;
    bool _writing = false;
    bool _wired = false;
    engine::Ref<HoldRepeatButton> _minusHold, _plusHold;
    engine::EventToken _sliderToken{}, _textToken{}, _endToken{}, _minusToken{}, _plusToken{};
};

}  // namespace QELT::UI
