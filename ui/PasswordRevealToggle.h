#pragma once
// The eye button of a password field: shows the password as typed or hides it.
//
// Revealing keeps the field a password field (so an on-screen keyboard offers
// no suggestions and learns nothing) and only switches its display to the plain
// text; the caret and the selection stay where they were.
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"

namespace QELT::UI {

class PasswordRevealToggle : public engine::Component {
public:
    engine::Ref<engine::ui::InputField> input;
    engine::ui::SpriteRef visibleIcon;
    engine::ui::SpriteRef hiddenIcon;

    std::string_view TypeName() const override { return "PasswordRevealToggle"; }

    // Wires the click of the button on this object once, then hides the password.
    void Awake() override;
    void OnDestroy() override;

    void SetVisible(bool visible);
    void Toggle() { SetVisible(!_visible); }
    bool IsVisible() const { return _visible; }

private:
    bool _visible = false;
    bool _wired = false;
    engine::EventToken _click = 0;
};

}  // namespace QELT::UI
