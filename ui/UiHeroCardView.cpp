/*
 * Fills the hero card and its stat tiles from values passed in by the caller. Each setter checks
 * its own references, so a card lacking some parts still updates the rest, and optional parts are
 * hidden instead of being blanked.
 */
#include "ui/UiHeroCardView.h"

#include <string>

#include "ui/UiHeaderView.h"

namespace QELT::UI {

void UiStatTileView::Bind(std::string_view label, std::string_view value) {
    if (engine::ui::Text* t = _label.Get()) t->SetText(std::string(label));
    if (engine::ui::Text* t = _value.Get()) t->SetText(std::string(value));
}

void UiHeroCardView::SetTexts(std::string_view title, std::string_view subtitle) {
    if (engine::ui::Text* t = _title.Get()) t->SetText(std::string(title));
    SetSubtitle(subtitle);
}

void UiHeroCardView::SetSubtitle(std::string_view text) {
    engine::ui::Text* subtitle = _subtitle.Get();
    if (!subtitle) return;
    SetActiveIfChanged(&subtitle->GetObject(), !text.empty());
    if (!text.empty()) subtitle->SetText(std::string(text));
}

void UiHeroCardView::SetIcon(engine::ui::SpriteRef picture) {
    engine::ui::Image* icon = _icon.Get();
    if (!icon) return;
    // Read before the move below, after which the parameter may no longer hold the picture.
    const bool shown = picture != nullptr;
    icon->SetSprite(std::move(picture));
    SetActiveIfChanged(&icon->GetObject(), shown);
}

void UiHeroCardView::SetAccent(engine::Color c) {
    if (engine::ui::Image* bar = _accentBar.Get()) bar->SetColor(c);
    if (engine::ui::Image* bg = _background.Get()) bg->SetColor({c.r, c.g, c.b, _backgroundAlpha});
    // Strength scales the colour channels while alpha stays 1: at 0.6, a red of 0.5 becomes 0.3.
    if (engine::ui::Graphic* glow = _glow.Get())
        glow->SetColor({c.r * _glowStrength, c.g * _glowStrength, c.b * _glowStrength, 1.0f});
}

void UiHeroCardView::SetTile(int index, std::optional<std::string_view> label, std::string_view value) {
    if (index < 0 || index >= TileCount()) return;
    UiStatTileView* tile = _tiles[static_cast<size_t>(index)].Get();
    if (!tile) return;
    SetActiveIfChanged(&tile->GetObject(), label.has_value());
    // Without a label the hidden tile keeps its old texts until the next Bind.
    if (label) tile->Bind(*label, value);
}

}  // namespace QELT::UI
