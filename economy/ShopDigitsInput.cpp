/*
 * Takes both the typing filter and the parser from AmountSliderView, so a number field and its
 * reader follow the same view's rules; unparsable text reads as 0.
 */
#include "economy/ShopDigitsInput.h"

#include "ui/AmountSliderView.h"

namespace QELT::UI::Shop {

void ConfigureDigitsInput(engine::ui::InputField& field, int maxDigits) {
    field.SetLineType(engine::ui::InputField::LineType::SingleLine);
    field.SetKeyboardType(engine::ui::KeyboardType::NumberPad);
    field.SetValidator(&AmountSliderView::FilterCharacter);
    field.SetCharacterLimit(maxDigits);
}

std::int64_t ReadDigits(std::string_view text) {
    return AmountSliderView::ParseDigits(text).value_or(0);
}

}  // namespace QELT::UI::Shop
