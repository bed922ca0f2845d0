/*
 * Builds link markup and turns pointer clicks on such links into LinkClicked events. Awake must
 * find a text on the same object; otherwise clicks are ignored.
 */
#include "ui/TextLinkClickHandler.h"

#include "ui/UiHoverFx.h"
#include "ui/UiTypography.h"

namespace QELT::UI {

std::pair<std::string, std::string> TextLinkClickHandler::Markup(std::string_view linkId) {
    std::string opening = "<link=\"";
    opening += linkId;
    opening += "\"><color=#";
    opening += UiTypography::Hex(UiGlyphButton::Gold);
    opening += "><u>";
    return {std::move(opening), "</u></color></link>"};
}

void TextLinkClickHandler::Awake() {
    engine::ui::Text* text = GetObject().GetComponent<engine::ui::Text>();
    _text = text;
    if (!text) return;
    text->SetRaycastTarget(true);
    text->SetRichText(true);
}

void TextLinkClickHandler::OnPointerClick(engine::ui::PointerEventData& e) {
    engine::ui::Text* text = _text.Get();
    if (!text) return;
    const std::string id = text->LinkAt(e.position);
    // The click landed on the text but not on a link, so listeners hear nothing.
    if (id.empty()) return;
    LinkClicked.Raise(id);
}

}  // namespace QELT::UI
