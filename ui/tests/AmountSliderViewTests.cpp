// The amount picker and the hold-to-repeat step buttons, driven through the
// pointer and the keyboard as a player uses them.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/Time.h"
#include "ui/HoldRepeatButton.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using QELT::UI::AmountSliderView;
using QELT::UI::ConfirmDialog;
using QELT::UI::HoldRepeatButton;

// Opens real amount dialogs and records each value the picker reports through OnChanged, so a test
// can tell changes made by the user from values set by code.
class AmountSliderViewTest : public QELT::UI::Testing::DialogFixture {
protected:
    // The picker of an open amount dialog.
    AmountSliderView* Open(std::int64_t min, std::int64_t max, std::int64_t step, std::int64_t initial) {
        ConfirmDialog::ShowAmount([](std::int64_t v) { return std::to_string(v); }, min, max, step, initial,
                                  [](std::int64_t) {});
        AmountSliderView* picker = ConfirmDialog::Live()->amountSlider.Get();
        picker->OnChanged.Subscribe([this](std::int64_t v) { changes.push_back(v); });
        return picker;
    }
    std::string FieldText() const { return ConfirmDialog::Live()->amountSlider->inputField->GetText(); }
    void TypeIntoField(std::string_view text) {
        // The click gives the field the keyboard focus; with an empty text that is all this helper
        // does.
        driver.Click(*Part("Field"));
        driver.TypeText(text);
    }
    std::vector<std::int64_t> changes;
};

TEST_F(AmountSliderViewTest, ConfigureLowersMaxOntoTheGridAndSnapsTheValue) {
    // With steps of 10 from 0, the last value not above 105 is 100, and 57 snaps down to 50. The
    // slider counts steps, not amounts: 0 to 10, with 50 at step 5. The field's limit of 3 is the
    // number of digits in 100.
    AmountSliderView* picker = Open(0, 105, 10, 57);
    EXPECT_EQ(picker->Max(), 100);
    EXPECT_EQ(picker->Value(), 50);
    EXPECT_EQ(picker->slider->MinValue(), 0.0f);
    EXPECT_EQ(picker->slider->MaxValue(), 10.0f);
    EXPECT_EQ(picker->slider->Value(), 5.0f);
    EXPECT_EQ(picker->inputField->CharacterLimit(), 3);
    EXPECT_EQ(FieldText(), "50");
    EXPECT_EQ(picker->minLabel->GetText(), "0");
    EXPECT_EQ(picker->maxLabel->GetText(), "100");
    EXPECT_TRUE(changes.empty());  // configuring is not a change by the user

    // Steps below 2 are 1; a max below min becomes min; every value is min + k x step.
    const struct {
        std::int64_t min, max, step, initial, wantMax, wantValue;
    } cases[] = {
        {5, 20, 0, 12, 20, 12}, {5, 20, -3, 30, 20, 20},   {10, 3, 4, 0, 10, 10},
        {3, 30, 4, 14, 27, 11}, {-10, 10, 5, -7, 10, -10},
    };
    // For 3..30 in steps of 4, six whole steps fit, so max is 3 + 24 = 27, and 14 is two whole
    // steps above min, giving 11. For -10..10 in steps of 5, -7 is less than one step above min
    // and falls to -10, not towards zero.
    for (const auto& c : cases) {
        picker->Configure(c.min, c.max, c.step, c.initial);
        EXPECT_EQ(picker->Max(), c.wantMax) << c.min << ".." << c.max << "/" << c.step;
        EXPECT_EQ(picker->Value(), c.wantValue) << c.min << ".." << c.max << "/" << c.step;
    }
}

TEST_F(AmountSliderViewTest, TypedDigitsAreFilteredCappedAtMaxAndSnapped) {
    AmountSliderView* picker = Open(0, 105, 10, 57);
    TypeIntoField("");
    // The whole text is selected so that a single Backspace empties the field.
    picker->inputField->SetSelection(0, static_cast<int>(FieldText().size()));
    driver.PressKey(engine::ui::Key::Backspace);  // an empty text changes nothing
    EXPECT_EQ(picker->Value(), 50);
    driver.TypeText("0");  // a leading zero is refused
    EXPECT_EQ(FieldText(), "");
    // The value follows each accepted key: "2" gives 0, the letter is dropped, and "25" gives 20.
    // The field keeps the typed 25 while editing goes on, since rewriting it to 20 would spoil the
    // next digit.
    driver.TypeText("2a5");  // letters are refused
    EXPECT_EQ(FieldText(), "25");
    EXPECT_EQ(picker->Value(), 20);
    EXPECT_EQ(picker->slider->Value(), 2.0f);
    // The text would become 250, so it is replaced by max, and the caret must move to the end of
    // the new text for the Backspace below to remove its last digit.
    driver.TypeText("0");
    EXPECT_EQ(FieldText(), "100");  // 250 is above max
    EXPECT_EQ(picker->inputField->CaretPosition(), 3);
    EXPECT_EQ(picker->Value(), 100);
    EXPECT_EQ(changes, (std::vector<std::int64_t>{0, 20, 100}));  // "2" snaps down to 0
    driver.PressKey(engine::ui::Key::Backspace);
    EXPECT_EQ(FieldText(), "10");
    EXPECT_EQ(picker->Value(), 10);
    driver.PressKey(engine::ui::Key::Enter);  // editing ends: the field shows the value
    EXPECT_EQ(FieldText(), "10");

    // A return of 0 means the character is refused. A zero is refused only as the first digit:
    // after "1" it passes.
    EXPECT_EQ(AmountSliderView::FilterCharacter("", 0, U'0'), 0u);
    EXPECT_EQ(AmountSliderView::FilterCharacter("1", 1, U'0'), U'0');
    EXPECT_EQ(AmountSliderView::FilterCharacter("", 0, U'٣'), 0u);  // digits of other scripts too
}

TEST_F(AmountSliderViewTest, NineteenOrMoreDigitsSaturateInsteadOfOverflowing) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(AmountSliderView::ParseDigits("9223372036854775807"), kMax);
    EXPECT_EQ(AmountSliderView::ParseDigits("9223372036854775808"), kMax);
    EXPECT_EQ(AmountSliderView::ParseDigits("99999999999999999999999"), kMax);
    // This number has 19 digits, as many as kMax, and still fits, so the digit count alone cannot
    // decide when to saturate.
    EXPECT_EQ(AmountSliderView::ParseDigits("1000000000000000000"), 1000000000000000000);
    // Empty or malformed text gives no number at all, which differs from a parsed 0.
    EXPECT_EQ(AmountSliderView::ParseDigits(""), std::nullopt);
    EXPECT_EQ(AmountSliderView::ParseDigits("12-3"), std::nullopt);

    // A wide range: the typed amount lands on max, not on a wrapped negative.
    AmountSliderView* picker = Open(0, kMax, 1, 0);
    // The text below has twenty digits, one more than kMax, so the character limit is set to 0
    // first.
    picker->inputField->SetCharacterLimit(0);
    picker->inputField->SetText("99999999999999999999");
    EXPECT_EQ(picker->Value(), kMax);
    EXPECT_EQ(FieldText(), std::to_string(kMax));
    // Nudge returns whether the value moved. At kMax one more step has to be refused without
    // computing a sum that overflows.
    EXPECT_FALSE(picker->Nudge(1));
}

TEST_F(AmountSliderViewTest, SliderAndStepButtonsMoveOnTheGridAndStopAtTheEnds) {
    AmountSliderView* picker = Open(0, 105, 10, 57);
    // The slider's value is in steps, so 7.5 rounds to step 8, which is 80.
    picker->slider->SetValue(7.5f);  // halves go to the even step
    EXPECT_EQ(picker->Value(), 80);
    EXPECT_EQ(FieldText(), "80");
    ClickPart("Plus");
    ClickPart("Plus");
    EXPECT_EQ(picker->Value(), 100);
    EXPECT_FALSE(picker->plusButton->Interactable());
    EXPECT_TRUE(picker->minusButton->Interactable());
    ClickPart("Plus");  // disabled at max
    // The third click on Plus adds no entry: the list ends with the step that reached max.
    EXPECT_EQ(changes, (std::vector<std::int64_t>{80, 90, 100}));
    picker->SetValue(0);
    EXPECT_FALSE(picker->minusButton->Interactable());
    EXPECT_EQ(changes.size(), 3u);  // SetValue is not a change by the user
    // This switch works on top of the limits: Plus goes off although the value 0 is below max, and
    // it comes back because the value leaves room to rise.
    picker->SetStepButtonsInteractable(false);
    EXPECT_FALSE(picker->plusButton->Interactable());
    picker->SetStepButtonsInteractable(true);
    EXPECT_TRUE(picker->plusButton->Interactable());
}

TEST_F(AmountSliderViewTest, HoldingPlusSpeedsUpAndStopsAtMax) {
    // The range is wide enough that five seconds of holding cannot reach max, so the loop sees all
    // three step sizes: 1, 10 and 100.
    AmountSliderView* picker = Open(0, 100000, 1, 0);
    auto* hold = picker->plusButton->GetComponent<HoldRepeatButton>();
    ASSERT_NE(hold, nullptr);
    // The button stays pressed through the whole loop; the release comes only after the picker has
    // its second range.
    driver.Press(engine::ui::UiTestDriver::CenterOf(*Part("Plus")));
    const float pressedAt = engine::Time::UnscaledTime();
    std::vector<std::pair<float, std::int64_t>> steps;  // (held time, step) per repeat
    std::int64_t last = picker->Value();
    // At 60 frames a second this is at most five seconds, and it ends early if the hold stops.
    for (int i = 0; i < 60 * 5 && hold->Held(); ++i) {
        eng.Step();
        if (picker->Value() != last)
            steps.push_back({engine::Time::UnscaledTime() - pressedAt, picker->Value() - last});
        last = picker->Value();
    }
    ASSERT_FALSE(steps.empty());
    EXPECT_GE(steps.front().first, HoldRepeatButton::Delay - 0.02f);
    for (const auto& [t, step] : steps) {
        // The step size changes at 2 s and 4 s of holding. Within 0.02 s of either moment both
        // sizes are accepted, because a frame can fall on either side of it.
        const std::int64_t want = t < 1.98f ? 1 : (t < 2.02f ? step : (t < 3.98f ? 10 : (t < 4.02f ? step : 100)));
        EXPECT_EQ(step, want) << "at " << t;
    }
    EXPECT_EQ(steps.back().second, 100);

    // Near max the repeats stop once the value no longer changes.
    picker->Configure(0, 30, 1, 0);
    // The old hold is already at its fastest, so it is ended and a new press starts again from
    // single steps.
    driver.Release(engine::ui::UiTestDriver::CenterOf(*Part("Plus")));
    driver.Press(engine::ui::UiTestDriver::CenterOf(*Part("Plus")));
    // Two seconds give about 22 single steps at most, and the steps of 10 that follow are cut off
    // at 30. The hold must then be over although the pointer is still down.
    eng.StepFrames(60 * 3);
    EXPECT_EQ(picker->Value(), 30);
    EXPECT_FALSE(hold->Held());
}

// Puts a HoldRepeatButton on a plain button, without a picker, to check its timing and its
// handling of the click that ends a hold.
class HoldRepeatButtonTest : public QELT::UI::Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        engine::Object* layer = QELT::UI::UIManager::Instance()->GetLayerRoot(QELT::UI::UILayer::Modal);
        button = QELT::UI::Testing::MakeButton(layer, "Step", {0.5f, 0.5f}, {0, 0}, {100, 60});
        hold = button->GetObject().AddComponent<HoldRepeatButton>();
        // Returning true keeps the hold going. Each entry pairs the seconds since the press with
        // the multiplier passed in.
        hold->OnRepeat = [this](int multiplier) {
            repeats.push_back({engine::Time::UnscaledTime() - pressedAt, multiplier});
            return true;
        };
        button->Clicked.Subscribe([this] {
            // A click handler must ask ConsumeClick first: true means the click is only the end of
            // a hold that has already repeated, and acting on it would add an extra step.
            if (!hold->ConsumeClick()) ++clicks;
        });
        at = engine::ui::UiTestDriver::CenterOf(button->GetObject());
    }
    void HoldFor(float seconds) {
        driver.Press(at);
        pressedAt = engine::Time::UnscaledTime();
        // Adding 0.5 rounds to the nearest frame, so a product just below a whole number does not
        // lose one: 0.3 s is 18 frames and 3 s is 180.
        eng.StepFrames(static_cast<int>(seconds * 60.0f + 0.5f));
        driver.Release(at);
    }
    engine::ui::Button* button = nullptr;
    HoldRepeatButton* hold = nullptr;
    engine::Vector2 at{};
    float pressedAt = 0.0f;
    std::vector<std::pair<float, int>> repeats;
    int clicks = 0;
};

TEST_F(HoldRepeatButtonTest, AShortPressNeverRepeatsAndItsClickCounts) {
    // 0.3 s is shorter than Delay, so the release ends an ordinary click.
    HoldFor(0.3f);
    EXPECT_TRUE(repeats.empty());
    EXPECT_EQ(clicks, 1);
}

TEST_F(HoldRepeatButtonTest, HoldingThreeSecondsRepeatsBy1ThenBy10AndTheEndingClickIsConsumed) {
    HoldFor(3.0f);
    ASSERT_FALSE(repeats.empty());
    EXPECT_NEAR(repeats.front().first, HoldRepeatButton::Delay, 0.02f);
    // Without this flag the loop would also pass if the multiplier never had a chance to reach 10.
    bool sawTen = false;
    for (size_t i = 0; i < repeats.size(); ++i) {
        const auto [t, m] = repeats[i];
        if (t < 1.98f) {
            EXPECT_EQ(m, 1) << t;
        } else if (t > 2.02f) {
            EXPECT_EQ(m, 10) << t;
        }
        sawTen = sawTen || m == 10;
        if (i > 0) {
            // Intervals shrink from 0.12 s by 0.05 s per second held, never below 0.04 s (one frame of slack).
            const float gap = t - repeats[i - 1].first;
            // The interval depends on the time of the previous repeat: after one at 1.4 s the next
            // is due in 0.12 - 0.05 = 0.07 s, and from 2 s on the floor of 0.04 s applies.
            const float want = std::max(HoldRepeatButton::MinInterval,
                                        HoldRepeatButton::StartInterval - 0.05f * (repeats[i - 1].first - 0.4f));
            EXPECT_NEAR(gap, want, 1.0f / 60.0f + 0.001f) << t;
        }
    }
    EXPECT_TRUE(sawTen);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(hold->ConsumeClick());  // consumed once only
    // The hold above ends at 3 s, so the step to 100 is checked through the static function.
    EXPECT_EQ(HoldRepeatButton::MultiplierAt(4.0f), 100);
}

TEST_F(HoldRepeatButtonTest, OtherButtonsADisabledButtonAndLeavingDoNotHold) {
    engine::ui::PointerEventData right;
    right.button = engine::ui::PointerButton::Right;
    // The handler is called directly, so the hold's own checks are tested, not those of the event
    // system.
    hold->OnPointerDown(right);
    EXPECT_FALSE(hold->Held());
    eng.StepFrames(60);
    EXPECT_TRUE(repeats.empty());

    button->SetInteractable(false);
    engine::ui::PointerEventData left;
    hold->OnPointerDown(left);
    EXPECT_FALSE(hold->Held());
    button->SetInteractable(true);

    // Disabled while held: the hold stops.
    hold->OnPointerDown(left);
    ASSERT_TRUE(hold->Held());
    button->SetInteractable(false);
    // The hold notices the disabled button in its update, so one frame has to pass.
    eng.Step();
    EXPECT_FALSE(hold->Held());

    // A repeat returning false ends the hold; leaving also forgets the repeat.
    button->SetInteractable(true);
    hold->OnRepeat = [](int) { return false; };
    hold->OnPointerDown(left);
    // 30 frames are 0.5 s, just past the first repeat, whose false return ends the hold.
    eng.StepFrames(30);
    EXPECT_FALSE(hold->Held());
    hold->OnPointerExit(left);
    // A repeat has run, so without the exit the next click would be swallowed.
    EXPECT_FALSE(hold->ConsumeClick());
}

}  // namespace
