/*
 * Writes header and placeholder texts, comparing the header's with the current ones first so that
 * repeated calls with equal text set nothing.
 */
#include "ui/UiHeaderView.h"

#include <string>

namespace QELT::UI {

void UiHeaderView::SetTitle(std::string_view text) {
    if (engine::ui::Text* t = _title.Get(); t && t->GetText() != text) t->SetText(std::string(text));
}

void UiHeaderView::SetMeta(std::string_view text) {
    engine::ui::Text* meta = _meta.Get();
    if (!meta) return;
    SetActiveIfChanged(&meta->GetObject(), !text.empty());
    // Hiding leaves the old string in place, so showing the same text again only reactivates the
    // object.
    if (!text.empty() && meta->GetText() != text) meta->SetText(std::string(text));
}

void UiEmptyStateView::Show(std::string_view text) {
    if (engine::ui::Text* t = _text.Get()) t->SetText(std::string(text));
    SetActiveIfChanged(&GetObject(), true);
}

void UiEmptyStateView::Hide() {
    SetActiveIfChanged(&GetObject(), false);
}

}  // namespace QELT::UI
