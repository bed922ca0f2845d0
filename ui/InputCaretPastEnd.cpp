/*
 * On pointer release, finds where the trailing white space begins and moves the caret behind it if
 * the selection starts there or later.
 */
#include "ui/InputCaretPastEnd.h"

#include <algorithm>

#include "engine/ui/Utf8.h"

namespace QELT::UI {

void InputCaretPastEnd::Awake() {
    _field = GetComponent<engine::ui::InputField>();
}

void InputCaretPastEnd::OnPointerUp(engine::ui::PointerEventData&) {
    engine::ui::InputField* field = _field.Get();
    if (!field) return;
    const std::string& text = field->GetText();
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    if (end == text.size()) return;
    // Positions count code points; trailing white space is one byte per character.
    const int trimmed = static_cast<int>(engine::ui::utf8::CodePointCount(std::string_view(text).substr(0, end)));
    const int full = trimmed + static_cast<int>(text.size() - end);
    // The smaller end is used because a selection can run backwards. With two letters and two
    // spaces, trimmed is 2 and full is 4: a caret at 2 or 3 moves to 4, one at 1 stays.
    const int selectionStart = std::min(field->SelectionAnchorPosition(), field->SelectionFocusPosition());
    if (selectionStart < trimmed) return;
    field->SetSelection(full, full);
    field->SetCaretPosition(full);
}

}  // namespace QELT::UI
