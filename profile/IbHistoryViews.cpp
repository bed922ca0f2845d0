/*
 * Fills one battle row or turns a row into the caption line, and marks the sorted column of a
 * scoreboard header. Bind can be called again on the same row, as it overwrites the texts and
 * replaces the click action, but it does not undo BindHeader, so a caption row stays one. A click
 * on the header only raises Clicked with the column; the arrow moves when Show is called.
 */
#include "profile/IbHistoryViews.h"

#include <utility>

#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHoverFx.h"
#include "ui/UiTextStyle.h"

namespace QELT::UI::Ranking {

namespace {

// A label that is not there is skipped, so a row without it still shows the rest.
void SetText(const engine::Ref<engine::ui::Text>& text, std::string_view value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(std::string(value));
}

// Writes only on a change, and leaves a label without a UiTextStyle as it is.
void SetTone(engine::ui::Text* text, UiTextTone tone) {
    if (!text) return;
    if (auto* style = text->GetComponent<UiTextStyle>(); style && style->Tone() != tone) style->SetTone(tone);
}

}  // namespace

// --- IbHistoryRowView -----------------------------------------------------------------------

void IbHistoryRowView::Bind(std::string_view date, std::string_view map, std::string_view sides, std::string_view mine,
                            bool won, std::function<void()> onOpen) {
    SetText(_dateLabel, date);
    SetText(_mapLabel, map);
    SetText(_scoreLabel, sides);
    SetText(_mineLabel, mine);
    if (UiHoverFx* hover = _hoverFx.Get()) hover->SetSelected(won);
    if (engine::ui::Button* button = _openButton.Get()) {
        // Without this a row bound again would also run the action of the battle it showed before.
        button->Clicked.Clear();
        if (onOpen) button->Clicked.Subscribe(std::move(onOpen));
    }
}

void IbHistoryRowView::BindHeader(std::string_view date, std::string_view map, std::string_view sides,
                                  std::string_view mine) {
    SetText(_dateLabel, date);
    SetText(_mapLabel, map);
    SetText(_scoreLabel, sides);
    SetText(_mineLabel, mine);
    if (UiHoverFx* hover = _hoverFx.Get()) {
        hover->SetSelected(false);
        hover->SetEnabled(false);
    }
    if (auto* actions = GetObject().GetComponent<UiRowHoverActions>()) actions->SetEnabled(false);
    engine::ui::Button* button = _openButton.Get();
    if (!button) return;
    button->Clicked.Clear();
    auto* group = button->GetComponentInParent<engine::ui::CanvasGroup>();
    // Alpha 0 hides the button without deactivating it, which keeps its place in the layout. The
    // settings reach everything under the group, not the button alone.
    if (!group) group = button->GetObject().AddComponent<engine::ui::CanvasGroup>();
    group->SetAlpha(0.0f);
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
}

// --- IbResultSortHeaderView -------------------------------------------------------------------

void IbResultSortHeaderView::Show(int column, bool descending) {
    if (column < 0 || column >= ColumnCount) return;
    if (column != _active) {
        // Before the first Show _active is -1 and there is no earlier column to reset.
        if (_active >= 0) {
            SetTone(_labels[static_cast<std::size_t>(_active)].Get(), UiTextTone::Muted);
            if (engine::ui::Image* arrow = _arrows[static_cast<std::size_t>(_active)].Get())
                SetActiveIfChanged(&arrow->GetObject(), false);
        }
        SetTone(_labels[static_cast<std::size_t>(column)].Get(), UiTextTone::Ink);
        _active = column;
    }
    engine::ui::Text* label = _labels[static_cast<std::size_t>(column)].Get();
    engine::ui::Image* arrow = _arrows[static_cast<std::size_t>(column)].Get();
    // The column already counts as active here, even when it has no arrow to place.
    if (!label || !arrow) return;
    arrow->SetSprite(descending ? _arrowDown : _arrowUp);
    auto* rect = arrow->GetObject().GetComponent<engine::ui::RectTransform>();
    if (rect) {
        rect->SetSizeDelta({_arrowSize, _arrowSize});
        // Distance from the caption's right end to the arrow's middle: for a width of 40 it is 40
        // + 3 + 5 = 48. A centred caption is measured from its own middle, so half the width comes
        // off and 28 remains.
        float offset = label->PreferredWidth() + _arrowGap + _arrowSize / 2;
        const engine::ui::TextAnchor a = label->Alignment();
        const bool centred = a == engine::ui::TextAnchor::UpperCenter || a == engine::ui::TextAnchor::MiddleCenter ||
                             a == engine::ui::TextAnchor::LowerCenter;
        if (centred) {
            rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            offset -= label->PreferredWidth() / 2;
        } else {
            rect->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
        }
        rect->SetAnchoredPosition({-offset, 0});
    }
    SetActiveIfChanged(&arrow->GetObject(), true);
}

// The first caption whose rectangle holds the point wins; a click beside them all raises nothing.
void IbResultSortHeaderView::OnPointerClick(engine::ui::PointerEventData& e) {
    for (int i = 0; i < ColumnCount; ++i) {
        engine::ui::Text* label = _labels[static_cast<std::size_t>(i)].Get();
        if (!label) continue;
        const auto* rect = label->GetObject().GetComponent<engine::ui::RectTransform>();
        if (rect && engine::ui::RectTransform::ContainsScreenPoint(*rect, e.position)) {
            Clicked.Raise(i);
            return;
        }
    }
}

}  // namespace QELT::UI::Ranking
