/*
 * Resolves a text's role, fit, tone and surface into engine text settings, and writes only those
 * that differ. Apply is the single place where this happens: the setters, OnEnable, a re-parenting
 * and the typography's change event all lead to it. A text that is the typed text of an input
 * field takes a separate path, with its own overflow rule and with listeners that OnEnable adds
 * and OnDisable removes. Pointer events pass the full string of a cut text to UiTooltip.
 */
#include "ui/UiTextStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Rounding.h"
#include "engine/ui/Canvas.h"
#include "ui/UiTooltip.h"

namespace QELT::UI {

namespace {

// The distance is squared, so the 1e-10 limit in Apply stands for a real distance of 1e-5.
float ColorDistance(engine::Color a, engine::Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da;
}

}  // namespace

UiSurface UiSurfaceScope::Resolve(const engine::Component* component) {
    if (!component) return UiSurface::Parchment;
    const auto* scope = component->GetComponentInParent<UiSurfaceScope>(true);
    return scope ? scope->Surface() : UiSurface::Parchment;
}

// Size 24 gives 14.4, rounded to 14; size 14 gives 8 and is raised to 10; size 8 is raised to 10
// and then capped at 8, so the minimum never passes the maximum.
float UiTextStyle::LabelMinSize(float roleSize) {
    const float rounded = static_cast<float>(engine::Rounding::HalfToEven(roleSize * LabelMinRatio));
    return std::min(std::max(rounded, LabelMinFloor), roleSize);
}

// At pixel scale 1 and line height 20 one unit is 1 pixel, so 1.05 pixels round up to 2 units; at
// scale 0.5 the result is 3. The negated tests also turn NaN into 0, which FitCaret takes as
// leaving the caret alone.
int UiTextStyle::CaretWidthFor(float pixelScale, float lineHeight) {
    if (!(pixelScale > 0.0f) || !(lineHeight > 0.0f)) return 0;
    const double width = std::ceil(CaretTargetPixels / (static_cast<double>(pixelScale) * lineHeight * 0.05));
    return static_cast<int>(std::clamp(width, 1.0, 10.0));
}

engine::ui::Text* UiTextStyle::TextRenderer() {
    if (!_text) _text = GetComponent<engine::ui::Text>();
    return _text;
}

// The lookup runs once and its answer, found or not, is kept. Only the field's own text component
// counts, so a placeholder under the same field is styled as an ordinary text.
engine::ui::InputField* UiTextStyle::Field() {
    if (!_inputFieldResolved) {
        _inputFieldResolved = true;
        auto* field = GetComponentInParent<engine::ui::InputField>(true);
        if (field && field->TextComponent() == TextRenderer()) _inputField = field;
    }
    return _inputField.Get();
}

// These three fits end in an ellipsis; the other two let the text overflow, so nothing is cut that
// a tooltip could complete.
bool UiTextStyle::CanTooltip() {
    return _tooltipWhenTruncated &&
           (_fit == UiTextFit::Line || _fit == UiTextFit::Label || _fit == UiTextFit::ParagraphClamp) && !Field();
}

void UiTextStyle::SetDimmed(bool v) {
    if (v == _dimmed) return;
    _dimmed = v;
    Apply();
}

void UiTextStyle::Apply() {
    engine::ui::Text* text = TextRenderer();
    if (!text) return;
    const float size = UiTypography::SizeOf(_role);
    // Typed text must be neither shortened with an ellipsis nor shrunk while it is edited. Its
    // wrapping is left as the field has it.
    if (Field()) {
        if (text->Overflow() != engine::ui::TextOverflow::Overflow)
            text->SetOverflow(engine::ui::TextOverflow::Overflow);
        if (text->AutoSize()) text->SetAutoSize(false);
    } else {
        bool wrap = false, autoSize = false;
        auto overflow = engine::ui::TextOverflow::Ellipsis;
        float min = size;
        switch (_fit) {
        case UiTextFit::Line:
            break;
        case UiTextFit::Paragraph:
            wrap = true;
            overflow = engine::ui::TextOverflow::Overflow;
            break;
        case UiTextFit::Label:
            autoSize = true;
            min = LabelMinSize(size);
            break;
        case UiTextFit::ParagraphInBox:
            wrap = true;
            overflow = engine::ui::TextOverflow::Overflow;
            autoSize = true;
            // The text's own minimum is kept here, but never above the role size, which becomes
            // the maximum.
            min = std::min(size, text->FontSizeMin());
            break;
        case UiTextFit::ParagraphClamp:
            wrap = true;
            break;
        }
        if (text->Wrapping() != wrap) text->SetWrapping(wrap);
        if (text->Overflow() != overflow) text->SetOverflow(overflow);
        if (text->AutoSize() != autoSize) text->SetAutoSize(autoSize);
        if (autoSize &&
            (!engine::ui::NearlyEqual(text->FontSizeMin(), min) || !engine::ui::NearlyEqual(text->FontSizeMax(), size)))
            text->SetAutoSizeBounds(min, size);
    }
    if (!engine::ui::NearlyEqual(text->FontSize(), size)) text->SetFontSize(size);
    const UiSurface surface = UiSurfaceScope::Resolve(this);
    std::optional<engine::Color> color = UiTypography::ColorOf(_tone, surface);
    // Dimming replaces only a colour that the tone resolved; a tone that yields none leaves the
    // text's colour alone.
    if (_dimmed && color) color = UiTypography::ColorOf(UiTextTone::Placeholder, surface);
    if (color && ColorDistance(*color, text->GetColor()) >= 1e-10f) text->SetColor(*color);
    // Pointer events reach only raycast targets, so a text that may need a tooltip has to become
    // one.
    if (CanTooltip() && !text->RaycastTarget()) text->SetRaycastTarget(true);
}

void UiTextStyle::SetDimmed(engine::ui::Text* text, bool dimmed, std::optional<engine::Color>& base) {
    if (!text) return;
    // A style with a tone would write its own colour over ours at its next Apply, so it does the
    // dimming itself.
    if (auto* style = text->GetComponent<UiTextStyle>(); style && style->Tone() != UiTextTone::Keep) {
        style->SetDimmed(dimmed);
        return;
    }
    if (dimmed) {
        // Only the first dimming stores the colour. A red of 0.8 becomes 0.36 and stays 0.36 on
        // repeated calls instead of shrinking each time.
        if (!base) base = text->GetColor();
        text->SetColor({base->r * DimmedRgb, base->g * DimmedRgb, base->b * DimmedRgb, base->a});
    } else if (base) {
        text->SetColor(*base);
        base.reset();
    }
}

void UiTextStyle::OnEnable() {
    _changedToken = UiTypography::Changed().Subscribe([this] { Apply(); });
    Apply();
    if (engine::ui::InputField* field = Field()) {
        _listening = true;
        if (field->GetLineType() == engine::ui::InputField::LineType::SingleLine) {
            // The position is taken on enabling so that ScrollBack can undo the shift that typing
            // a long line leaves behind.
            if (auto* rect = GetComponent<engine::ui::RectTransform>()) _inputRestPosition = rect->AnchoredPosition();
            _deselectToken = field->FieldDeselected.Subscribe([this](const std::string&) { ScrollBack(); });
            _endEditToken = field->EditEnded.Subscribe([this](const std::string&) { ScrollBack(); });
        }
        _selectToken = field->FieldSelected.Subscribe([this](const std::string&) { FitCaret(); });
    }
}

void UiTextStyle::OnDisable() {
    UiTypography::Changed().Unsubscribe(_changedToken);
    UiTooltip::Cancel(this);
    if (!_listening) return;
    _listening = false;
    if (engine::ui::InputField* field = _inputField.Get()) {
        field->FieldDeselected.Unsubscribe(_deselectToken);
        field->EditEnded.Unsubscribe(_endEditToken);
        field->FieldSelected.Unsubscribe(_selectToken);
    }
}

// The surface comes from the ancestors, so a new parent can change the colour. An inactive text
// catches up in OnEnable.
void UiTextStyle::OnTransformParentChanged() {
    if (IsActiveAndEnabled()) Apply();
}

void UiTextStyle::ScrollBack() {
    engine::ui::InputField* field = _inputField.Get();
    if (!field) return;
    field->SetStringPosition(0);
    if (auto* rect = GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition(_inputRestPosition);
}

// Runs on each selection, so it uses the scale and font size of that moment. The root canvas's
// scale factor times this object's scale relative to the root gives pixels per text unit: factor 2
// at half the root's scale gives 1.
void UiTextStyle::FitCaret() {
    engine::ui::InputField* field = _inputField.Get();
    engine::ui::Text* text = TextRenderer();
    auto* canvas = GetComponentInParent<engine::ui::Canvas>(true);
    engine::ui::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    if (!field || !text || !root) return;
    const float rootScale = root->GetObject().LossyScale().x;
    const float relative = rootScale > 0.0f ? GetObject().LossyScale().x / rootScale : 1.0f;
    const float pixelScale = root->ScaleFactor() * relative;
    const float lineHeight = text->GetFont().Face(text->BaseStyle()).LineHeight(text->FontSize());
    const int width = CaretWidthFor(pixelScale, lineHeight);
    if (width > 0 && width != field->CaretWidth()) field->SetCaretWidth(width);
}

void UiTextStyle::OnPointerEnter(engine::ui::PointerEventData& e) {
    engine::ui::Text* text = TextRenderer();
    if (text && CanTooltip() && text->IsTruncated()) UiTooltip::Request(this, text->GetText(), &e);
}

void UiTextStyle::OnPointerExit(engine::ui::PointerEventData&) {
    UiTooltip::Cancel(this);
}

}  // namespace QELT::UI
