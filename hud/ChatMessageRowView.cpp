/*
 * Fills one reusable chat row with an entry's texts, gem and callbacks, and answers the pointer
 * over it. Bind stores the report and link state and then derives the report icon and the
 * highlight from it. Pointer enter and exit only flip the hover flag and run the same two
 * refreshes, so the look follows from the stored state. The tooltip component on the report button
 * passes its own hover back to the row, which tints the icon.
 */
#include "hud/ChatMessageRowView.h"

#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/Loc.h"
#include "ui/UiPointer.h"
#include "ui/UiTooltip.h"

namespace QELT::Hud {

void ChatMessageRowView::Bind(const std::string& meta, const std::string& body, engine::ui::SpriteRef gem,
                              std::int32_t profilePlayerId, ProfileCallback onProfile, bool offerReport,
                              bool reportSubmitted, engine::Color bodyColor, std::function<void()> onReport,
                              LinkCallback onLink) {
    if (auto* text = messageText.Get()) {
        text->SetText(body);
        text->SetColor(bodyColor);
    }
    if (auto* row = metaRow.Get()) row->SetActive(!meta.empty());
    if (auto* text = metaText.Get()) text->SetText(meta);
    if (auto* image = factionGem.Get()) {
        image->SetSprite(gem);
        image->GetObject().SetActive(gem != nullptr);
    }
    _profilePlayerId = profilePlayerId;
    if (auto* button = profileButton.Get()) {
        // The row may have served another entry before; without the clear, that entry's handler
        // would fire too and open the wrong profile.
        button->Clicked.Clear();
        // An id of 0, which BindRow passes for a line without an author, hides the button, and so
        // does an empty callback.
        const bool show = profilePlayerId > 0 && onProfile;
        button->GetObject().SetActive(show);
        if (show) button->Clicked.Subscribe([onProfile, profilePlayerId] { onProfile(profilePlayerId); });
    }
    _canReport = offerReport;
    _reportSubmitted = reportSubmitted;
    if (auto* button = reportButton.Get()) {
        button->Clicked.Clear();
        // A line already reported keeps its icon, but its button goes dead.
        const bool live = offerReport && !reportSubmitted;
        button->SetInteractable(live);
        if (live && onReport) button->Clicked.Subscribe(onReport);
        if (auto* tip = button->GetComponent<ChatReportIconTooltip>()) tip->Key = reportSubmitted ? "chat.reported" : "chat.report";
    }
    _onLinkClicked = std::move(onLink);
    RefreshReportIcon();
    RefreshHighlight();
}

// A submitted report stays visible without hover, as a mark on the line.
bool ChatMessageRowView::ReportIconVisible() const {
    return _canReport && (_reportSubmitted || _rowHovered || !UI::UiPointer::HoverRevealsActions());
}

void ChatMessageRowView::RefreshReportIcon() {
    engine::ui::CanvasGroup* group = reportGroup.Get();
    if (!group) return;
    const bool visible = ReportIconVisible();
    group->SetAlpha(visible ? 1.0f : 0.0f);
    // Alpha alone would leave an invisible icon catching the pointer.
    group->SetBlocksRaycasts(visible);
    group->SetInteractable(visible && !_reportSubmitted);
    if (auto* icon = reportIcon.Get()) icon->SetColor(_reportSubmitted ? reportSubmittedColor : reportIdleColor);
}

void ChatMessageRowView::SetIconHovered(bool hovered) {
    // Hovering must not paint over the submitted colour.
    if (!_canReport || _reportSubmitted) return;
    if (auto* icon = reportIcon.Get()) icon->SetColor(hovered ? reportHoverColor : reportIdleColor);
}

void ChatMessageRowView::RefreshHighlight() {
    engine::ui::Graphic* highlight = hoverBackground.Get();
    if (!highlight) return;
    engine::Color color = hoverBackgroundColor;
    if (!(_rowHovered && UI::UiPointer::HoverRevealsActions())) color.a = 0.0f;
    highlight->SetColor(color);
}

void ChatMessageRowView::OnPointerEnter(engine::ui::PointerEventData&) {
    _rowHovered = true;
    RefreshReportIcon();
    RefreshHighlight();
}

void ChatMessageRowView::OnPointerExit(engine::ui::PointerEventData&) {
    _rowHovered = false;
    RefreshReportIcon();
    RefreshHighlight();
}

void ChatMessageRowView::OnPointerClick(engine::ui::PointerEventData& e) {
    if (!_onLinkClicked) return;
    // The meta line is tried before the body, and the first link found ends the search.
    for (engine::ui::Text* text : {metaText.Get(), messageText.Get()}) {
        if (!text || !text->GetObject().ActiveInHierarchy()) continue;
        const std::string link = text->LinkAt(e.position);
        if (!link.empty()) {
            _onLinkClicked(link);
            return;
        }
    }
}

void ChatReportIconTooltip::OnPointerEnter(engine::ui::PointerEventData& e) {
    if (auto* view = row.Get()) view->SetIconHovered(true);
    // Key is looked up at each hover, so a change made by Bind shows from the next one.
    UI::UiTooltip::Request(this, UI::Loc::L(Key), &e);
}

void ChatReportIconTooltip::OnPointerExit(engine::ui::PointerEventData&) {
    if (auto* view = row.Get()) view->SetIconHovered(false);
    UI::UiTooltip::Cancel(this);
}

// Takes the tooltip down when the button is disabled while the pointer still rests on it.
void ChatReportIconTooltip::OnDisable() {
    UI::UiTooltip::Cancel(this);
}

}  // namespace QELT::Hud
