#pragma once
// The shop's number inputs (a bid in gold, a count of days): one line, the
// numeric keypad on touch screens, only the digits 0 to 9 with no leading 0,
// and at most maxDigits characters.
#include <cstdint>
#include <string_view>

#include "engine/ui/InputField.h"

namespace QELT::UI::Shop {

void ConfigureDigitsInput(engine::ui::InputField& field, int maxDigits);
// The text as a number; 0 when it is empty or not a run of digits.
std::int64_t ReadDigits(std::string_view text);

}  // namespace QELT::UI::Shop
