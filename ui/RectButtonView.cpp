/*
 * Keeps the parts of a button's look in step when it is enabled, disabled or selected. Dimming and
 * tinting both change the label's colour, so they share _labelBase, which holds the undimmed
 * colour while the label is dimmed.
 */
#include "ui/RectButtonView.h"

#include <string>

#include "ui/UiHoverFx.h"
#include "ui/UiTextStyle.h"

namespace QELT::UI {

engine::ui::Button* RectButtonView::Button() {
    if (!button) button = GetComponent<engine::ui::Button>();
    return button.Get();
}

void RectButtonView::SetLabel(std::string_view text) {
    if (engine::ui::Text* t = label.Get()) t->SetText(std::string(text));
}

void RectButtonView::SetInteractable(bool interactable) {
    if (engine::ui::Button* b = Button()) b->SetInteractable(interactable);
    UiTextStyle::SetDimmed(label.Get(), !interactable, _labelBase);
}

void RectButtonView::SetSelected(bool selected) {
    if (engine::Object* bg = selectedBg.Get(); bg && bg->ActiveSelf() != selected) bg->SetActive(selected);
    if (UiHoverFx* fx = hoverFx.Get()) fx->SetSelected(selected);
    engine::ui::Text* t = label.Get();
    // The background and the hover effect are already updated here; without tintLabel the label
    // keeps its colour.
    if (!tintLabel || !t) return;
    const engine::Color c = selected ? labelSelectedColor : labelColor;
    if (_labelBase) {
        // Dimmed: the tint becomes the colour to restore, and shows dimmed meanwhile.
        _labelBase = c;
        // Undimming first puts the new tint on the label, so the second call dims from that tint
        // and not from the already dimmed shade.
        UiTextStyle::SetDimmed(t, false, _labelBase);
        UiTextStyle::SetDimmed(t, true, _labelBase);
    } else {
        t->SetColor(c);
    }
}

void RectButtonView::Apply(engine::ui::Selectable* control, bool interactable) {
    if (!control) return;
    if (auto* view = control->GetComponent<RectButtonView>()) {
        view->SetInteractable(interactable);
        return;
    }
    control->SetInteractable(interactable);
}

}  // namespace QELT::UI
