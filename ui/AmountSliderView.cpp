/*
 * Keeps one 64-bit amount on a step grid and mirrors it in a slider, a text field and two step
 * buttons. Input from any of them is turned into a number, passed through Snap and stored in
 * _value, and then the other parts are refreshed from it. The slider holds only a step index as a
 * float, so _value is the exact amount. _writing is set while the code itself writes to a part,
 * which keeps the change handlers from treating that as user input. Configure must set the range
 * and step before the amounts mean anything to the caller.
 */
#include "ui/AmountSliderView.h"

#include <cmath>
#include <limits>

#include "engine/Rounding.h"
#include "ui/HoldRepeatButton.h"
#include "ui/RectButtonView.h"
#include "ui/UiFormat.h"

namespace QELT::UI {

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// a + b, held at the ends of the 64-bit range.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which end
    // was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}
std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // An overflowing product has two non-zero factors; unlike signs mean it ran off the low end.
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kMin : kMax;
    return r;
}
// (a - b) for a >= b, as an unsigned count that cannot overflow.
std::uint64_t Span(std::int64_t a, std::int64_t b) {
    // Unsigned subtraction wraps by definition, so even the distance from the lowest to the
    // highest 64-bit value comes out right, where a signed one would overflow.
    return static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b);
}
int DigitCount(std::int64_t v) {
    return static_cast<int>(std::to_string(v).size());
}
}  // namespace

std::int64_t AmountSliderView::Snap(std::int64_t v) const {
    v = v < _min ? _min : (v > _max ? _max : v);
    // The grid starts at _min, not at 0: with min 10, max 90 and step 20, 47 is 37 above min, 37 %
    // 20 is 17, and the result is 30. _step is at least 1, so the modulo cannot divide by zero.
    v -= static_cast<std::int64_t>(Span(v, _min) % static_cast<std::uint64_t>(_step));
    return v > _max ? _max : v;
}

char32_t AmountSliderView::FilterCharacter(const std::string&, int position, char32_t c) {
    if (c < U'0' || c > U'9') return 0;
    // Refuses 0 as the first character; returning 0 stands for a refused character. 105 can be
    // typed, 05 cannot.
    if (c == U'0' && position == 0) return 0;
    return c;
}

std::optional<std::int64_t> AmountSliderView::ParseDigits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Tested before multiplying, so n never overflows. 9223372036854775807 still comes out
        // exactly, one more saturates, and further digits keep it there. The loop goes on after
        // saturating so that a later non-digit still rejects the text.
        if (n > (kMax - (c - '0')) / 10) {
            n = kMax;
        } else if (n != kMax) {
            n = n * 10 + (c - '0');
        }
    }
    return n;
}

void AmountSliderView::Awake() {
    Wire();
}

void AmountSliderView::Wire() {
    // Reached from both Awake and Configure, whichever comes first; a second subscription would
    // handle each input twice.
    if (_wired) return;
    _wired = true;
    if (engine::ui::Slider* s = slider.Get()) {
        _sliderToken = s->ValueChanged.Subscribe([this](float p) { OnSliderMoved(p); });
    }
    auto wireStep = [this](engine::ui::Button* b, engine::Ref<HoldRepeatButton>& hold, int direction,
                           engine::EventToken& token) {
        if (!b) return;
        HoldRepeatButton* h = b->GetComponent<HoldRepeatButton>();
        if (!h) h = b->AddComponent<HoldRepeatButton>();
        hold = h;
        // The result of Nudge tells the hold component whether the value still moved; it is false
        // at the end of the range.
        if (h) h->OnRepeat = [this, direction](int multiplier) { return Nudge(std::int64_t{direction} * multiplier); };
        token = b->Clicked.Subscribe([this, direction] { OnStepClicked(direction); });
    };
    wireStep(minusButton.Get(), _minusHold, -1, _minusToken);
    wireStep(plusButton.Get(), _plusHold, 1, _plusToken);
    if (engine::ui::InputField* f = inputField.Get()) {
        f->SetLineType(engine::ui::InputField::LineType::SingleLine);
        f->SetKeyboardType(engine::ui::KeyboardType::NumberPad);
        f->SetValidator(&AmountSliderView::FilterCharacter);
        _textToken = f->ValueChanged.Subscribe([this](const std::string& t) { OnTextTyped(t); });
        _endToken = f->EditEnded.Subscribe([this](const std::string&) { OnEditEnded(); });
    }
}

void AmountSliderView::OnDestroy() {
    // The handlers capture this view, so they are taken off parts that may outlive it.
    if (engine::ui::Slider* s = slider.Get()) s->ValueChanged.Unsubscribe(_sliderToken);
    if (engine::ui::InputField* f = inputField.Get()) {
        f->ValueChanged.Unsubscribe(_textToken);
        f->EditEnded.Unsubscribe(_endToken);
        f->SetValidator(nullptr);
    }
    if (engine::ui::Button* b = minusButton.Get()) b->Clicked.Unsubscribe(_minusToken);
    if (engine::ui::Button* b = plusButton.Get()) b->Clicked.Unsubscribe(_plusToken);
    if (HoldRepeatButton* h = _minusHold.Get()) h->OnRepeat = nullptr;
    if (HoldRepeatButton* h = _plusHold.Get()) h->OnRepeat = nullptr;
}

void AmountSliderView::Configure(std::int64_t min, std::int64_t max, std::int64_t step, std::int64_t initial) {
    Wire();
    // Zero and negative steps become 1, which Snap and the divisions below rely on.
    _step = step < 2 ? 1 : step;
    _min = min;
    if (max < min) max = min;
    // Lowers max onto the grid: min 1, max 100, step 10 gives 91, and the slider runs from 0 to 9.
    // The plus button can then be disabled by comparing with _max, as the value really reaches it.
    _max = max - static_cast<std::int64_t>(Span(max, min) % static_cast<std::uint64_t>(_step));
    if (engine::ui::Slider* s = slider.Get()) {
        _writing = true;
        s->SetWholeNumbers(true);
        s->SetRange(0.0f, static_cast<float>(Span(_max, _min) / static_cast<std::uint64_t>(_step)));
        _writing = false;
    }
    // The limit counts digits only, so with a max of 500 the user can still type 999; OnTextTyped
    // brings that down.
    if (engine::ui::InputField* f = inputField.Get()) f->SetCharacterLimit(DigitCount(_max));
    if (engine::ui::Text* t = minLabel.Get()) t->SetText(UiFormat::Thousands(_min));
    if (engine::ui::Text* t = maxLabel.Get()) t->SetText(UiFormat::Thousands(_max));
    SetValue(initial);
}

void AmountSliderView::SetValue(std::int64_t v) {
    _value = Snap(v);
    MoveSlider();
    WriteText();
    RefreshStepButtons();
}

void AmountSliderView::MoveSlider() {
    engine::ui::Slider* s = slider.Get();
    if (!s) return;
    _writing = true;
    s->SetValueWithoutNotify(static_cast<float>(Span(_value, _min) / static_cast<std::uint64_t>(_step)));
    _writing = false;
}

void AmountSliderView::WriteText() {
    engine::ui::InputField* f = inputField.Get();
    if (!f) return;
    _writing = true;
    f->SetTextWithoutNotify(std::to_string(_value));
    _writing = false;
}

void AmountSliderView::OnSliderMoved(float position) {
    if (_writing) return;
    const double steps = engine::Rounding::HalfToEven(static_cast<double>(position));
    // Position 3 with min 10 and step 20 gives 70. The saturating steps keep an extreme position
    // within 64 bits until Snap clamps it. The slider itself is not moved, since the user is
    // holding it.
    _value = Snap(SaturatingAdd(_min, SaturatingMul(_step, engine::Rounding::SaturateToInt64(steps))));
    WriteText();
    RefreshStepButtons();
    OnChanged.Raise(_value);
}

void AmountSliderView::OnTextTyped(const std::string& text) {
    if (_writing) return;
    std::optional<std::int64_t> number = ParseDigits(text);
    // An emptied field keeps the last value, so the user can clear it and type anew.
    if (!number) return;
    // Above max, or so long that it saturated: the field shows max.
    if (*number > _max || (*number == _max && text != std::to_string(_max))) {
        // When _max is itself the largest 64-bit value, a saturated number equals it, and only
        // comparing the text shows that too much was typed.
        number = _max;
        if (engine::ui::InputField* f = inputField.Get()) {
            _writing = true;
            f->SetTextWithoutNotify(std::to_string(_max));
            f->SetCaretPosition(static_cast<int>(f->GetText().size()));
            _writing = false;
        }
    }
    // The field keeps what was typed while the value is already snapped: with min 10 and step 20,
    // typing 47 stores 30, and the text turns to 30 in OnEditEnded. Rewriting it here would
    // disturb typing. OnChanged is raised even when the snapped value stays the same.
    _value = Snap(*number);
    MoveSlider();
    RefreshStepButtons();
    OnChanged.Raise(_value);
}

void AmountSliderView::OnEditEnded() {
    WriteText();
}

bool AmountSliderView::Nudge(std::int64_t steps) {
    const std::int64_t next = Snap(SaturatingAdd(_value, SaturatingMul(_step, steps)));
    // At max 90 a step of 20 gives 110, which snaps back to 90: nothing is raised and false is
    // returned.
    if (next == _value) return false;
    SetValue(next);
    OnChanged.Raise(_value);
    return true;
}

void AmountSliderView::OnStepClicked(int direction) {
    HoldRepeatButton* hold = (direction < 0 ? _minusHold : _plusHold).Get();
    // A click that the hold component claims must not move the value once more.
    if (hold && hold->ConsumeClick()) return;
    Nudge(direction);
}

void AmountSliderView::SetStepButtonsInteractable(bool on) {
    _stepEnabled = on;
    RefreshStepButtons();
}

void AmountSliderView::RefreshStepButtons() {
    RectButtonView::Apply(minusButton.Get(), _stepEnabled && _value > _min);
    RectButtonView::Apply(plusButton.Get(), _stepEnabled && _value < _max);
}

}  // namespace QELT::UI
