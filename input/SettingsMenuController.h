#pragma once
// The settings window: so far only what the menu bar calls to make it and show
// or hide it; its pages come with the settings window.
#include <string_view>

#include "engine/Component.h"

namespace QELT::UI {

class SettingsMenuController : public engine::Component {
public:
    std::string_view TypeName() const override { return "SettingsMenuController"; }

    // Once per instance, after it is made from its template.
    void Init() { _initialized = true; }
    bool Initialized() const { return _initialized; }
    bool IsVisible() const;
    void Show();
    void Hide();

private:
    bool _initialized = false;
};

}  // namespace QELT::UI
