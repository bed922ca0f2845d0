/*
 * Drives one password field and its eye icon from the button on the same object. Awake subscribes
 * Toggle to the click and starts hidden; a click flips _visible through SetVisible, which updates
 * the field first and then the icon.
 */
#include "ui/PasswordRevealToggle.h"

#include "engine/ui/Selectable.h"

namespace QELT::UI {

void PasswordRevealToggle::Awake() {
    if (!_wired) {
        if (auto* button = GetObject().GetComponent<engine::ui::Button>()) {
            _click = button->Clicked.Subscribe([this] { Toggle(); });
            _wired = true;
        }
    }
    SetVisible(false);
}

void PasswordRevealToggle::OnDestroy() {
    if (!_wired) return;
    if (auto* button = GetObject().GetComponent<engine::ui::Button>()) button->Clicked.Unsubscribe(_click);
    _wired = false;
}

void PasswordRevealToggle::SetVisible(bool visible) {
    _visible = visible;
    if (engine::ui::InputField* field = input.Get()) {
        // Read before the content type and the reveal flag change, so that the caret can be put
        // back afterwards.
        const int caret = field->CaretPosition();
        if (field->GetContentType() != engine::ui::InputField::ContentType::Password) {
            field->SetContentType(engine::ui::InputField::ContentType::Password);
        }
        field->SetRevealPassword(visible);
        field->SetSelection(caret, caret);
    }
    engine::ui::Image* image = nullptr;
    if (auto* button = GetObject().GetComponent<engine::ui::Button>()) {
        image = dynamic_cast<engine::ui::Image*>(button->TargetGraphic());
    }
    // Used when the button is absent, or when its target graphic is null or not an Image.
    if (!image) image = GetObject().GetComponent<engine::ui::Image>();
    const engine::ui::SpriteRef& icon = visible ? visibleIcon : hiddenIcon;
    if (image && icon) image->SetSprite(icon);
}

}  // namespace QELT::UI
