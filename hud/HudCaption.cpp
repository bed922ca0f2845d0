/*
 * Writes the text on enabling, which also catches a language changed while it was disabled, and
 * then on each change.
 */
#include "hud/HudCaption.h"

#include "engine/Localisation.h"
#include "ui/Loc.h"

namespace QELT::Hud {

void HudCaption::OnEnable() {
    if (!_subscribed) {
        _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) { Apply(); });
        _subscribed = true;
    }
    Apply();
}

void HudCaption::OnDisable() {
    if (_subscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _subscribed = false;
}

void HudCaption::Apply() {
    // An empty key leaves the text as it is.
    if (engine::ui::Text* t = text.Get(); t && !key.empty()) t->SetText(UI::Loc::L(key));
}

}  // namespace QELT::Hud
