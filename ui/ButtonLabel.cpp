/*
 * Finds, reads and writes the caption of a button whether or not it has a RectButtonView, and
 * replaces click listeners and placeholders. Null buttons and fields are accepted throughout.
 */
#include "ui/ButtonLabel.h"

#include "ui/RectButtonView.h"

namespace QELT::UI {

engine::ui::Text* ButtonCaption(const engine::ui::Selectable* button) {
    if (!button) return nullptr;
    if (const auto* view = button->GetComponent<RectButtonView>(); view && view->Label()) return view->Label();
    return button->GetObject().GetComponentInChildren<engine::ui::Text>(/*includeInactive=*/true);
}

void SetButtonLabel(const engine::ui::Selectable* button, const std::string& text) {
    if (!button) return;
    if (auto* view = button->GetComponent<RectButtonView>()) {
        // The view takes the text itself, so the search for a child text is skipped even if the
        // view has no label.
        view->SetLabel(text);
        return;
    }
    if (engine::ui::Text* caption = ButtonCaption(button)) caption->SetText(text);
}

std::string ButtonLabelText(const engine::ui::Selectable* button) {
    engine::ui::Text* caption = ButtonCaption(button);
    return caption ? caption->GetText() : std::string();
}

void RewireClick(engine::ui::Button* button, std::function<void()> action) {
    if (!button) return;
    // Removes listeners added elsewhere too; an empty action leaves the button without any.
    button->Clicked.Clear();
    if (action) button->Clicked.Subscribe(std::move(action));
}

void SetPlaceholderText(engine::ui::InputField* field, const std::string& text) {
    if (!field) return;
    if (engine::ui::Text* placeholder = field->PlaceholderText()) placeholder->SetText(text);
}

}  // namespace QELT::UI
