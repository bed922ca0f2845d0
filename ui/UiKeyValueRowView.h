#pragma once
// A label/value row with an optional hover tooltip, and an input row (a text
// field with a button beside it).
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class RectButtonView;

class UiKeyValueRowView : public engine::Component,
                          public engine::ui::IPointerEnterHandler,
                          public engine::ui::IPointerExitHandler {
public:
    std::string_view TypeName() const override { return "UiKeyValueRowView"; }

    engine::Ref<engine::ui::Text> _label;
    engine::Ref<engine::ui::Text> _value;
    std::string _tooltip;

    void Bind(std::string_view label, std::string_view value);
    // A non-empty tooltip also makes the texts pointer targets (they stay so when it is cleared).
    void SetTooltip(std::string_view text);
    const std::string& Tooltip() const { return _tooltip; }

    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void OnDisable() override;
};

class UiInputRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "UiInputRowView"; }

    engine::Ref<engine::ui::InputField> _input;
    engine::Ref<RectButtonView> _button;
    engine::Ref<engine::ui::Text> _placeholder;

    engine::ui::InputField* Input() const { return _input.Get(); }
    // The button of its RectButtonView; nullptr without one.
    engine::ui::Button* Button() const;
    // The field's text; empty without a field.
    std::string Text() const;
    void SetButtonLabel(std::string_view text);
    void SetPlaceholder(std::string_view text);
    void Clear();
};

}  // namespace QELT::UI
