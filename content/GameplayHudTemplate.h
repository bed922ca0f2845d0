#pragma once
// The gameplay scene's HUD, built in code: the skill bar with its cooldowns and
// badges, the menu bar, the nearest-port button, the camera-lock compass, the
// administrator toggles, the target frame and the own status effects; and the
// diagnostics overlay's template with the ping, loss and frame-rate read-outs.
#include <string_view>

namespace QELT::Hud {
class HUDController;
}

namespace QELT::Content {

inline constexpr std::string_view GameplayHudTemplatePath = "UI/GameplayHud";

// Registers each template of the family that is absent.
void RegisterGameplayHudTemplates();
// The HUD made under the Hud layer's safe-area root; nullptr when it cannot be made.
Hud::HUDController* MakeGameplayHud();

}  // namespace QELT::Content
