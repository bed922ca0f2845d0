#pragma once
// Text input fields.
//
// Selecting the field (a press on it, or SetSelected) starts editing: it
// raises FieldSelected, opens the soft keyboard where the platform has one,
// and from then on typed text and editing keys go to it. Every accepted
// character passes the content type's rule, then the per-character validator
// (which may replace it or refuse it with 0), then the character limit (code
// points). Every change of the text raises ValueChanged with the new text, also
// a change made from inside a ValueChanged handler. Enter on a single-line field
// raises Submitted and then EditEnded; Escape puts back the text editing started
// with and raises EditEnded; losing the selection ends editing (EditEnded) and
// raises FieldDeselected. Caret and selection positions count code points.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

class InputField : public Selectable, public IKeyInputHandler, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class ContentType : std::int32_t {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    enum class LineType : std::int32_t { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    // (text so far, insert position, character) -> the character to insert, 0 to refuse.
    using Validator = std::function<char32_t(const std::string& text, int position, char32_t c)>;

    // A password or pin field overwrites every copy of its text it lets go of.
    ~InputField() override;

    const std::string& GetText() const { return _text; }
    // Applies the character limit; raises ValueChanged when the text changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    ContentType GetContentType() const { return _contentType; }
    // Sets the line type, keyboard and display that go with the type (not for Custom).
    void SetContentType(ContentType t);
    LineType GetLineType() const { return _lineType; }
    void SetLineType(LineType t) { _lineType = t; }
    KeyboardType GetKeyboardType() const { return _keyboard; }
    void SetKeyboardType(KeyboardType k) { _keyboard = k; }
    // 0: no limit.
    int CharacterLimit() const { return _limit; }
    void SetCharacterLimit(int limit);
    bool ReadOnly() const { return _readOnly; }
    void SetReadOnly(bool v) { _readOnly = v; }
    // Shows the text as this character (password and pin); 0 shows it as typed.
    char32_t AsteriskChar() const { return _asterisk; }
    void SetAsteriskChar(char32_t c);
    bool IsPassword() const { return _contentType == ContentType::Password || _contentType == ContentType::Pin; }
    // Overrides the display of a password field (a reveal toggle).
    void SetRevealPassword(bool reveal);
    Validator& OnValidateInput() { return _validator; }
    void SetValidator(Validator v) { _validator = std::move(v); }

    Text* TextComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* t);
    Graphic* Placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* g);
    // The placeholder when it is a text, else nullptr.
    Text* PlaceholderText() const { return dynamic_cast<Text*>(_placeholder.Get()); }

    // The soft-keyboard request of the field's latest editing (its status tells
    // whether it is still shown, done, cancelled or lost the focus); nullptr while
    // the field never opened one.
    const std::shared_ptr<OnScreenKeyboardRequest>& Keyboard() const { return _keyboardRequest; }

    bool IsFocused() const { return _editing; }
    int CaretPosition() const { return _caret; }
    void SetCaretPosition(int p);
    // The caret's index in the text (code points, as the caret position).
    int StringPosition() const { return _caret; }
    void SetStringPosition(int p) { SetCaretPosition(p); }
    int SelectionAnchorPosition() const { return _anchor; }
    int SelectionFocusPosition() const { return _caret; }
    void SetSelection(int anchor, int focus);
    bool HasSelectedText() const { return _anchor != _caret; }
    std::string SelectedText() const;
    int CaretWidth() const { return _caretWidth; }
    void SetCaretWidth(int w);
    // The caret in the text component's rect space (x, bottom, width, height).
    Rect CaretRect();

    // Starts and ends editing without going through the selection.
    void ActivateInputField();
    void DeactivateInputField();

    Event<const std::string&> ValueChanged;
    Event<const std::string&> Submitted;
    Event<const std::string&> EditEnded;
    Event<const std::string&> FieldSelected;
    Event<const std::string&> FieldDeselected;

    std::string_view KindName() const override { return "InputField"; }
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData&) override {}
    void OnSubmit(BaseEventData& e) override;
    void OnKeyDown(KeyEventData& e) override;
    void OnTextInput(char32_t cp) override;
    void OnDisable() override;

private:
    bool Accepts(char32_t c, int position) const;
    void Insert(char32_t c);
    void DeleteSelection();
    void Changed(bool notify);
    void UpdateDisplay();
    void EndEdit();
    int Length() const;
    // Wipes a copy of a password's text; other texts are left to their owner.
    void Forget(std::string& copy) const;
    void RaiseWithCopy(Event<const std::string&>& event);

    std::string _text;
    std::u32string _scratch;
    std::string _original;
    ContentType _contentType = ContentType::Standard;
    LineType _lineType = LineType::SingleLine;
    KeyboardType _keyboard = KeyboardType::Default;
    int _limit = 0;
    bool _readOnly = false;
    char32_t _asterisk = U'*';
    bool _reveal = false;
    Validator _validator;
    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    std::shared_ptr<OnScreenKeyboardRequest> _keyboardRequest;
    bool _editing = false;
    int _caret = 0;
    int _anchor = 0;
    int _caretWidth = 1;
};

}  // namespace engine::ui
