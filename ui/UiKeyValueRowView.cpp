#include "ui/UiKeyValueRowView.h"

#include "ui/RectButtonView.h"
#include "ui/UiTooltip.h"

namespace QELT::UI {

void UiKeyValueRowView::Bind(std::string_view label, std::string_view value) {
    if (engine::ui::Text* t = _label.Get()) t->SetText(std::string(label));
    if (engine::ui::Text* t = _value.Get()) t->SetText(std::string(value));
}

void UiKeyValueRowView::SetTooltip(std::string_view text) {
    _tooltip = std::string(text);
    if (_tooltip.empty()) return;
    if (engine::ui::Text* t = _label.Get()) t->SetRaycastTarget(true);
    if (engine::ui::Text* t = _value.Get()) t->SetRaycastTarget(true);
}

void UiKeyValueRowView::OnPointerEnter(engine::ui::PointerEventData& e) {
    if (!_tooltip.empty()) UiTooltip::Request(this, _tooltip, &e);
}

void UiKeyValueRowView::OnPointerExit(engine::ui::PointerEventData&) {
    UiTooltip::Cancel(this);
}

void UiKeyValueRowView::OnDisable() {
    UiTooltip::Cancel(this);
}

engine::ui::Button* UiInputRowView::Button() const {
    RectButtonView* view = _button.Get();
    return view ? view->Button() : nullptr;
}

std::string UiInputRowView::Text() const {
    const engine::ui::InputField* f = _input.Get();
    return f ? f->GetText() : std::string();
}

void UiInputRowView::SetButtonLabel(std::string_view text) {
    if (RectButtonView* view = _button.Get()) view->SetLabel(text);
}

void UiInputRowView::SetPlaceholder(std::string_view text) {
    if (engine::ui::Text* t = _placeholder.Get()) t->SetText(std::string(text));
}

void UiInputRowView::Clear() {
    if (engine::ui::InputField* f = _input.Get()) f->SetText({});
}

}  // namespace QELT::UI
