#pragma once
// The style of one text: its role, fit and tone resolved against the typography
// and the surface it sits on, re-resolved whenever they change. It also gives a
// cut text a tooltip with its full content, dims texts of unavailable choices,
// and keeps single-line input fields readable (scroll back, caret width).
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/UiTypography.h"

namespace QELT::UI {

// Marks the surface of a subtree.
class UiSurfaceScope : public engine::Component {
public:
    std::string_view TypeName() const override { return "UiSurfaceScope"; }
    UiSurface _surface = UiSurface::Dark;
    UiSurface Surface() const { return _surface; }
    // The nearest scope on the object or above (inactive ones too); Parchment without one.
    static UiSurface Resolve(const engine::Component* component);
};

// Marks a text that keeps a fixed size, with a reason for the reader.
class UiTextFixedSize : public engine::Component {
public:
    std::string_view TypeName() const override { return "UiTextFixedSize"; }
    std::string _reason;
    const std::string& Reason() const { return _reason; }
};

class UiTextStyle : public engine::Component,
                    public engine::ui::IPointerEnterHandler,
                    public engine::ui::IPointerExitHandler {
public:
    static constexpr float LabelMinRatio = 0.6f;
    static constexpr float LabelMinFloor = 10.0f;
    static constexpr float DimmedRgb = 0.45f;
    static constexpr float CaretTargetPixels = 1.05f;

    std::string_view TypeName() const override { return "UiTextStyle"; }

    UiTextRole Role() const { return _role; }
    void SetRole(UiTextRole v) {
        _role = v;
        Apply();
    }
    UiTextFit Fit() const { return _fit; }
    void SetFit(UiTextFit v) {
        _fit = v;
        Apply();
    }
    UiTextTone Tone() const { return _tone; }
    void SetTone(UiTextTone v) {
        _tone = v;
        Apply();
    }
    bool TooltipWhenTruncated() const { return _tooltipWhenTruncated; }
    void SetTooltipWhenTruncated(bool v) {
        _tooltipWhenTruncated = v;
        Apply();
    }
    bool Dimmed() const { return _dimmed; }
    void SetDimmed(bool v);
    bool CanTooltip();

    void Apply();
    // The label minimum of a role size: size x 0.6 rounded (halves to even), at
    // least 10, never above the size.
    static float LabelMinSize(float roleSize);
    // Dims or undims any text; base holds the undimmed colour between calls.
    static void SetDimmed(engine::ui::Text* text, bool dimmed, std::optional<engine::Color>& base);
    // Caret width in units of 0.05 line heights for a pixel scale and line height; 0 when they are not positive.
    static int CaretWidthFor(float pixelScale, float lineHeight);

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;

    UiTextRole _role = UiTextRole::Body;
    UiTextFit _fit = UiTextFit::Line;
    UiTextTone _tone = UiTextTone::Keep;
    bool _tooltipWhenTruncated = true;
    bool _dimmed = false;

private:
    engine::ui::Text* TextRenderer();
    engine::ui::InputField* Field();
    void ScrollBack();
    void FitCaret();

    engine::ui::Text* _text = nullptr;
    engine::Ref<engine::ui::InputField> _inputField;
    bool _inputFieldResolved = false;
    engine::Vector2 _inputRestPosition{};
    engine::EventToken _changedToken{}, _deselectToken{}, _endEditToken{}, _selectToken{};
    bool _listening = false;
};

}  // namespace QELT::UI
