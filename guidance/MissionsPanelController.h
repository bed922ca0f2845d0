#pragma once
// The missions side panel: so far only what the menu bar calls to make it and
// show, hide or toggle it; its list comes with the missions panel.
#include <string_view>

#include "engine/Component.h"

namespace QELT::UI {

class MissionsPanelController : public engine::Component {
public:
    std::string_view TypeName() const override { return "MissionsPanelController"; }

    // Once per instance, after it is made from its template.
    void Init() { _initialized = true; }
    bool Initialized() const { return _initialized; }
    bool IsVisible() const;
    void Show();
    void Hide();
    void Toggle();

private:
    bool _initialized = false;
};

}  // namespace QELT::UI
