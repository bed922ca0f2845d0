/*
 * Holds the state of an editable text line and turns key, text and pointer events into changes of
 * it. Selecting or clicking the field starts an edit, which keeps a copy of the text for Escape;
 * typed characters pass through Insert, and Enter, Escape, deselection or disabling ends the edit.
 * Changes of the text go through Changed, which refreshes the text component and placeholder
 * before raising ValueChanged. The text is stored as UTF-8 bytes while the caret, the anchor and
 * the limit count code points, so each access to the string converts with utf8::ByteOffset. Copies
 * of a password are wiped when they are given up.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/WipeText.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {
bool IsAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
// Letters of any script: everything above ASCII that is not a control or separator we know of.
bool IsLetter(char32_t c) {
    // Besides the ASCII letters this takes 0xC0 to 0x1FFF, without the multiplication sign (0xD7)
    // and the division sign (0xF7) that lie among the Latin letters; 0xE9 passes, for example.
    return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000);
}
}  // namespace

InputField::~InputField() {
    Forget(_text);
    Forget(_original);
}

// Depends on the content type at the time of the call; for other fields it does nothing.
void InputField::Forget(std::string& copy) const {
    if (IsPassword()) WipeText(copy);
}

// Handlers get a copy: one may rewrite the text, which raises again with the new one.
void InputField::RaiseWithCopy(Event<const std::string&>& event) {
    // Forget uses this field after the handlers return, so a handler must not destroy the field.
    std::string value = _text;
    event.Raise(value);
    Forget(value);
}

// Counts code points, not bytes, by going through the text: a letter stored in two bytes counts
// once.
int InputField::Length() const {
    return static_cast<int>(utf8::CodePointCount(_text));
}

void InputField::SetText(std::string text) {
    // Cut before the comparison below, so with a limit of 3 setting "abcd" over "abc" raises
    // nothing. The cut is at a code point's start and never leaves half a character.
    if (_limit > 0 && static_cast<int>(utf8::CodePointCount(text)) > _limit) {
        text.resize(utf8::ByteOffset(text, static_cast<size_t>(_limit)));
    }
    if (text == _text) {
        Forget(text);
        return;
    }
    // The old text must be wiped before the assignment, after which its buffer can no longer be
    // reached.
    Forget(_text);
    _text = std::move(text);
    // Both ends of the selection must stay within the new, possibly shorter text.
    _caret = std::min(_caret, Length());
    _anchor = std::min(_anchor, Length());
    Changed(true);
}

// Unlike SetText it has no early return for an equal text: the display is refreshed each time, and
// no event is raised.
void InputField::SetTextWithoutNotify(std::string text) {
    if (_limit > 0 && static_cast<int>(utf8::CodePointCount(text)) > _limit) {
        text.resize(utf8::ByteOffset(text, static_cast<size_t>(_limit)));
    }
    Forget(_text);
    _text = std::move(text);
    _caret = std::min(_caret, Length());
    _anchor = std::min(_anchor, Length());
    Changed(false);
}

// Also sets the keyboard and line type, overwriting earlier choices, except for Custom, which
// leaves both as they are. Text already in the field is not checked against the new type.
void InputField::SetContentType(ContentType t) {
    _contentType = t;
    switch (t) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Name:
    case ContentType::Alphanumeric:
        _keyboard = KeyboardType::Default;
        _lineType = LineType::SingleLine;
        break;
    case ContentType::IntegerNumber:
    case ContentType::Pin:
        _keyboard = KeyboardType::NumberPad;
        _lineType = LineType::SingleLine;
        break;
    case ContentType::DecimalNumber:
        _keyboard = KeyboardType::NumbersAndPunctuation;
        _lineType = LineType::SingleLine;
        break;
    case ContentType::EmailAddress:
        _keyboard = KeyboardType::EmailAddress;
        _lineType = LineType::SingleLine;
        break;
    case ContentType::Password:
        _keyboard = KeyboardType::Default;
        _lineType = LineType::SingleLine;
        break;
    case ContentType::Custom:
        break;
    }
    UpdateDisplay();
}

void InputField::SetCharacterLimit(int limit) {
    // Zero means no limit, and negative values become zero. Shortening an existing text goes
    // through SetText and so raises ValueChanged.
    _limit = std::max(0, limit);
    if (_limit > 0 && Length() > _limit) SetText(_text);
}

void InputField::SetAsteriskChar(char32_t c) {
    _asterisk = c;
    UpdateDisplay();
}
void InputField::SetRevealPassword(bool reveal) {
    _reveal = reveal;
    UpdateDisplay();
}

void InputField::SetTextComponent(Text* t) {
    _textComponent = t;
    if (t) {
        // With rich text off, markup typed by the user shows as plain characters.
        t->SetRichText(false);
    }
    UpdateDisplay();
}
void InputField::SetPlaceholder(Graphic* g) {
    _placeholder = g;
    UpdateDisplay();
}

void InputField::SetCaretPosition(int p) {
    _caret = std::clamp(p, 0, Length());
    _anchor = _caret;
    detail::MarkGraphicsChanged();
}
// The focus end becomes the caret and may lie before the anchor; code that needs a range takes the
// smaller and the larger of the two.
void InputField::SetSelection(int anchor, int focus) {
    _anchor = std::clamp(anchor, 0, Length());
    _caret = std::clamp(focus, 0, Length());
    detail::MarkGraphicsChanged();
}
std::string InputField::SelectedText() const {
    int a = std::min(_anchor, _caret), b = std::max(_anchor, _caret);
    // For a text of one-byte, two-byte and one-byte characters, the selection from 1 to 3 becomes
    // bytes 1 to 4.
    size_t from = utf8::ByteOffset(_text, static_cast<size_t>(a));
    size_t to = utf8::ByteOffset(_text, static_cast<size_t>(b));
    return _text.substr(from, to - from);
}
void InputField::SetCaretWidth(int w) {
    _caretWidth = std::clamp(w, 1, 10);
    detail::MarkGraphicsChanged();
}

Rect InputField::CaretRect() {
    Text* t = _textComponent.Get();
    if (!t) return {};
    Text::CaretPlace c = t->CaretAt(_caret);
    // One step of caret width is 5 percent of the line's height. With an ascender of 16 and a
    // descender of -4 the caret is 20 high, and a width of 2 makes it 2 units wide, starting 4
    // below the baseline.
    float unit = (c.ascender - c.descender) * 0.05f;
    return {c.x, c.baseline + c.descender, unit * static_cast<float>(_caretWidth), c.ascender - c.descender};
}

// Judges one character for the place pos against the text as it stands; it changes nothing.
bool InputField::Accepts(char32_t c, int pos) const {
    if (c < 0x20 && !(c == U'\n' && _lineType == LineType::MultiLineNewline)) return false;
    if (c == 0x7F) return false;
    switch (_contentType) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
    case ContentType::Custom:
        return true;
    case ContentType::IntegerNumber:
    case ContentType::DecimalNumber: {
        // Keeps a minus sign in front: with "-5" a digit is refused at 0, where it would give
        // "3-5", but taken at 1. The minus itself goes only to position 0 and only once, and a
        // decimal number takes a single point.
        if (IsDigit(c)) return !(pos == 0 && !_text.empty() && _text[0] == '-');
        if (c == U'-') return pos == 0 && (_text.empty() || _text[0] != '-');
        if (c == U'.' && _contentType == ContentType::DecimalNumber) return _text.find('.') == std::string::npos;
        return false;
    }
    case ContentType::Pin:
        return IsDigit(c);
    case ContentType::Alphanumeric:
        return IsAsciiLetter(c) || IsDigit(c);
    case ContentType::Name:
        return IsLetter(c) || c == U' ' || c == U'\'' || c == U'-';
    case ContentType::EmailAddress:
        if (IsAsciiLetter(c) || IsDigit(c)) return true;
        return std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos;
    }
    return false;
}

// Only edits the text and joins caret and anchor at the start of the gap; the caller has to call
// Changed afterwards.
void InputField::DeleteSelection() {
    if (!HasSelectedText()) return;
    int a = std::min(_anchor, _caret), b = std::max(_anchor, _caret);
    size_t from = utf8::ByteOffset(_text, static_cast<size_t>(a));
    size_t to = utf8::ByteOffset(_text, static_cast<size_t>(b));
    _text.erase(from, to - from);
    _caret = _anchor = a;
}

// All refusals come before DeleteSelection, so a rejected character leaves the selected text
// alone.
void InputField::Insert(char32_t c) {
    if (_readOnly) return;
    int pos = std::min(_anchor, _caret);
    if (!Accepts(c, pos)) return;
    if (_validator) {
        // The validator may swap the character for another or return 0 to refuse it. Its result is
        // not passed through Accepts again.
        c = _validator(_text, pos, c);
        if (c == 0) return;
    }
    // The selection is about to be replaced, so it does not count: with a limit of 5, a full field
    // with 2 selected still takes a character.
    int selected = std::abs(_anchor - _caret);
    if (_limit > 0 && Length() - selected >= _limit) return;
    DeleteSelection();
    std::string enc;
    utf8::Append(enc, c);
    if (IsPassword() && _text.size() + enc.size() > _text.capacity()) {
        // Grow into a new buffer by hand, so that the old one is wiped, not just freed.
        std::string grown;
        // Twice the capacity, or at least 64 bytes, has room for one more encoded character, so
        // the insert below does not make the string reallocate by itself.
        grown.reserve(std::max<std::size_t>(2 * _text.capacity(), 64));
        grown.append(_text);
        WipeText(_text);
        _text.swap(grown);
    }
    // Uses the caret as DeleteSelection left it. The caret then moves by one code point, however
    // many bytes were added.
    _text.insert(utf8::ByteOffset(_text, static_cast<size_t>(_caret)), enc);
    _caret = _anchor = _caret + 1;
    Changed(true);
}

void InputField::Changed(bool notify) {
    // The display comes first, so handlers of ValueChanged find the text component up to date.
    UpdateDisplay();
    if (notify) RaiseWithCopy(ValueChanged);
}

// The text component receives the real text even for a password. Mask character and secret flag
// are set first, so they are in place when it arrives.
void InputField::UpdateDisplay() {
    if (Text* t = _textComponent.Get()) {
        if (IsPassword() && !_reveal) {
            t->SetMaskCharacter(_asterisk);
        } else {
            t->SetMaskCharacter(0);
        }
        t->SetSecret(IsPassword());
        t->SetText(_text);
    }
    if (Graphic* p = _placeholder.Get()) p->SetEnabled(_text.empty());
    detail::MarkGraphicsChanged();
}

void InputField::ActivateInputField() {
    // The check for a running edit also protects _original, which a second call would overwrite
    // with the half-edited text.
    if (_editing || !IsActiveAndEnabled() || !IsInteractable()) return;
    _editing = true;
    _original = _text;
    // Selects everything, so the first typed character replaces the old text.
    _anchor = 0;
    _caret = Length();
    if (SoftKeyboard::Supported() && !_readOnly) _keyboardRequest = SoftKeyboard::Open(_keyboard, _text);
    detail::MarkGraphicsChanged();
}

void InputField::EndEdit() {
    if (!_editing) return;
    // Cleared before the event, so a handler that ends the edit again returns at the top and
    // EditEnded is raised once.
    _editing = false;
    Forget(_original);
    RaiseWithCopy(EditEnded);
    detail::MarkGraphicsChanged();
}

void InputField::DeactivateInputField() {
    EndEdit();
    SoftKeyboard::Close();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    // Raised before the edit starts. On the way out the order is mirrored: EditEnded comes before
    // FieldDeselected.
    RaiseWithCopy(FieldSelected);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
    RaiseWithCopy(FieldDeselected);
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    // Must come before the caret is placed, because activation selects the whole text and would
    // undo the clicked position.
    if (!_editing) ActivateInputField();
    Text* t = _textComponent.Get();
    RectTransform* rt = t ? t->Rect() : nullptr;
    Vector2 local;
    if (rt && RectTransform::ScreenPointToLocalPoint(*rt, e.position, local)) SetCaretPosition(t->IndexAt(local));
}

void InputField::OnSubmit(BaseEventData&) {
    // Enter while selected but not editing starts editing again.
    if (!_editing) ActivateInputField();
}

void InputField::OnKeyDown(KeyEventData& e) {
    // Without an edit the event is left unused. During one, each key handled here is marked with
    // Use, even where it then changes nothing.
    if (!_editing) return;
    int len = Length();
    switch (e.key) {
    case Key::Enter:
    case Key::NumpadEnter: {
        e.Use();
        // In a field of type MultiLineNewline, Enter adds a line and Control with Enter submits;
        // in the others both submit. Submitted is raised before EditEnded.
        if (_lineType == LineType::MultiLineNewline && !e.control) {
            Insert(U'\n');
            return;
        }
        RaiseWithCopy(Submitted);
        EndEdit();
        return;
    }
    case Key::Escape:
        e.Use();
        // The old text has to be put back before EndEdit, which wipes _original for a password and
        // hands the current text to EditEnded. ValueChanged is raised only if something differed.
        if (_text != _original) {
            Forget(_text);
            _text = _original;
            _caret = _anchor = std::min(_caret, Length());
            Changed(true);
        }
        EndEdit();
        return;
    case Key::Backspace:
        e.Use();
        if (_readOnly) return;
        if (HasSelectedText())
            DeleteSelection();
        else if (_caret > 0) {
            // Without a selection, the character before the caret is selected and deleted: from
            // caret 3 the range 2 to 3 goes and the caret ends at 2.
            _anchor = _caret - 1;
            DeleteSelection();
        } else
            return;
        Changed(true);
        return;
    case Key::Delete:
        e.Use();
        if (_readOnly) return;
        if (HasSelectedText())
            DeleteSelection();
        else if (_caret < len) {
            // The same trick forwards: from caret 3 the range 3 to 4 goes and the caret stays at
            // 3.
            _anchor = _caret + 1;
            DeleteSelection();
        } else
            return;
        Changed(true);
        return;
    case Key::LeftArrow:
    case Key::RightArrow: {
        e.Use();
        int step = e.key == Key::LeftArrow ? -1 : 1;
        // An arrow without Shift first closes the selection at the edge it points to: for 2 to 5,
        // left goes to 2 and right to 5, with no further step.
        if (!e.shift && HasSelectedText()) {
            int edge = step < 0 ? std::min(_anchor, _caret) : std::max(_anchor, _caret);
            SetCaretPosition(edge);
            return;
        }
        int next = std::clamp(_caret + step, 0, len);
        // Shift keeps the anchor and moves only the caret, so the selection grows or shrinks.
        if (e.shift)
            SetSelection(_anchor, next);
        else
            SetCaretPosition(next);
        return;
    }
    case Key::Home:
    case Key::End: {
        e.Use();
        int target = e.key == Key::Home ? 0 : len;
        if (e.shift)
            SetSelection(_anchor, target);
        else
            SetCaretPosition(target);
        return;
    }
    case Key::A:
        // Only Control with A is used up here; a plain A has no effect in this method.
        if (e.control) {
            e.Use();
            SetSelection(0, len);
        }
        return;
    default:
        return;
    }
}

void InputField::OnTextInput(char32_t cp) {
    if (!_editing) return;
    if (cp == U'\r' || cp == U'\n') return;  // Enter arrives as a key
    Insert(cp);
}

void InputField::OnDisable() {
    // Ends the edit before the base class is told, so EditEnded is raised and the soft keyboard
    // closed for a field disabled in mid-edit.
    if (_editing) DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace engine::ui
