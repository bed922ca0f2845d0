/*
 * Shows a hover text for a skill button: entering composes the provider's pair into one request
 * made in this component's name, and leaving or disabling cancels it.
 */
#include "hud/HudSkillTooltip.h"

#include "input/mobile/PlatformHud.h"
#include "ui/UiPointer.h"
#include "ui/UiTooltip.h"

namespace QELT::Hud {

HudSkillTooltip* HudSkillTooltip::Ensure(engine::Object* target, std::function<TextPair()> provider) {
    if (!target) return nullptr;
    HudSkillTooltip* tooltip = target->GetComponent<HudSkillTooltip>();
    if (!tooltip) tooltip = target->AddComponent<HudSkillTooltip>();
    // A repeated call replaces the provider on the existing component.
    if (tooltip) tooltip->Provider = std::move(provider);
    return tooltip;
}

std::string HudSkillTooltip::Compose(const TextPair& text) {
    if (text.first.empty()) return {};
    std::string out = "<b>" + text.first + "</b>";
    if (!text.second.empty()) out += "\n" + text.second;
    return out;
}

void HudSkillTooltip::OnPointerEnter(engine::ui::PointerEventData& e) {
    if (!Provider || Mobile::PlatformHud::IsMobile() || UI::UiPointer::IsTouch(&e)) return;
    const std::string text = Compose(Provider());
    if (text.empty()) return;
    UI::UiTooltip::Request(this, text, &e);
}

void HudSkillTooltip::OnPointerExit(engine::ui::PointerEventData&) {
    UI::UiTooltip::Cancel(this);
}

void HudSkillTooltip::OnDisable() {
    // A button hidden under the pointer must not leave its tooltip behind, even if no exit event
    // comes.
    UI::UiTooltip::Cancel(this);
}

}  // namespace QELT::Hud
