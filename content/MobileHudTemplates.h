#pragma once
// The gameplay scene's touch controls: the touch world input, and the mobile
// HUD on the Hud layer with the virtual joystick and its driver. On a desktop
// platform the touch input disables itself and the mobile HUD deactivates.
// The keyboard input bar's template.
namespace engine {
class Object;
}

namespace QELT::Content {

inline constexpr const char* JoystickShaderName = "QELT/UI/Joystick";

// The keyboard input bar's template ("UI/KeyboardInputBar"), when absent.
void RegisterMobileTemplates();
// The joystick's shader with the properties its material carries.
void RegisterJoystickShader();
// Makes the touch input under the root and the mobile HUD under the Hud layer's safe root.
void MakeMobileControls(engine::Object& root);

}  // namespace QELT::Content
