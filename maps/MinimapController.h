#pragma once
// The sea-chart minimap: so far only the profile toggle the HUD's menu bar
// calls. The profile window it owns is not made here yet, so the toggle does
// nothing and the profile is never open.
#include <string_view>

#include "engine/Component.h"

namespace QELT::Maps {

class MinimapController : public engine::Component {
public:
    std::string_view TypeName() const override { return "MinimapController"; }
    // Closes an open profile window, else opens the own profile (or, with
    // useTarget, the targeted player's); nothing without the window.
    void ToggleProfile(bool useTarget);
    bool IsProfileOpen() const;
};

}  // namespace QELT::Maps
