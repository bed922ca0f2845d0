#pragma once
// The z-order of the interface: one overlay canvas per layer, its sorting order
// the layer's value, so a higher layer draws above and takes pointer input first.
#include <cstdint>
#include <string_view>

namespace QELT::UI {

enum class UILayer : std::int32_t {
    World = 0,
    Hud = 100,
    Overlay = 200,
    Modal = 300,
    Tutorial = 320,
    System = 350,
    Scoreboard = 370,
    Logout = 400,
    Loading = 500,
    Tooltip = 550,
    KeyboardBar = 580,
    Diagnostics = 600,
};

// The member name ("Modal"); "" for a value without a member.
std::string_view EnumName(UILayer layer);

}  // namespace QELT::UI
