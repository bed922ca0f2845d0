/*
 * Puts the texts, picture and click action a caller hands over into the parts of a tile or an item
 * row, skipping parts the template lacks. A tile can be bound again for another design, which also
 * resets its selection. The selection has no field of its own: it is the active state of the
 * frame, so a tile without a frame reads as unselected.
 */
#include "profile/ProfileViews.h"

#include <string>

#include "ui/UiHoverFx.h"
#include "ui/UiTextStyle.h"

namespace QELT::UI {

void ProfileDesignSlotView::Bind(std::int32_t designId, std::string_view displayName,
                                 engine::ui::SpriteRef thumbnail, std::function<void()> onClick) {
    DesignId = designId;
    if (engine::ui::Image* image = _thumbnail.Get()) {
        // Must be read before the move below, after which thumbnail can no longer be relied on.
        const bool has = static_cast<bool>(thumbnail);
        image->SetSprite(std::move(thumbnail));
        if (image->Enabled() != has) image->SetEnabled(has);
    }
    if (engine::ui::Text* name = _nameLabel.Get()) name->SetText(std::string(displayName));
    if (engine::ui::Button* button = _button.Get()) {
        // Without clearing, a tile bound again would also run the actions of its earlier designs.
        button->Clicked.Clear();
        if (onClick) button->Clicked.Subscribe(std::move(onClick));
    }
    // A caller that wants the tile selected must call SetSelected after Bind.
    SetSelected(false);
}

void ProfileDesignSlotView::SetSelected(bool selected) {
    if (engine::Object* frame = _selectedFrame.Get(); frame && frame->ActiveSelf() != selected)
        frame->SetActive(selected);
}

bool ProfileDesignSlotView::IsSelected() const {
    const engine::Object* frame = _selectedFrame.Get();
    return frame && frame->ActiveSelf();
}

void ProfileDesignSlotView::Pop(const std::shared_ptr<engine::Material>& material) {
    if (!material) return;
    for (engine::ui::Image* image : GetObject().GetComponentsInChildren<engine::ui::Image>(true)) {
        auto* fx = image->GetComponent<UiGlyphScaleFx>();
        // The effect is added on the first pop and found again on later ones, so images do not
        // collect several.
        if (!fx) fx = image->GetObject().AddComponent<UiGlyphScaleFx>();
        fx->Transition(UiGlyphScaleFx::StPop, UiGlyphScaleFx::StHover);
    }
}

void ProfileItemRowView::Bind(std::string_view itemName, std::string_view remaining, bool active) {
    if (engine::ui::Text* name = _name.Get()) name->SetText(std::string(itemName));
    SetRemaining(remaining, active);
}

// Separate from Bind so that the time can be updated without touching the name.
void ProfileItemRowView::SetRemaining(std::string_view remaining, bool active) {
    engine::ui::Text* text = _remaining.Get();
    if (!text) return;
    text->SetText(std::string(remaining));
    if (auto* style = text->GetComponent<UiTextStyle>()) {
        const UiTextTone tone = active ? UiTextTone::Ink : UiTextTone::Muted;
        if (style->Tone() != tone) style->SetTone(tone);
    }
}

}  // namespace QELT::UI
