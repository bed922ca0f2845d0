#pragma once
// The gameplay scene's touch controls: the touch world input, and the mobile
// HUD on the Hud layer: the virtual joystick with its driver, the chat and
// approach slots, the approach and cancel-target buttons, the menu button with
// its drawer mirroring the desktop menu bar, and the battery. On a desktop
// platform the touch input disables itself and the mobile HUD stays asleep.
// Also the keyboard input bar's and the drawer row's templates.
namespace engine {
class Object;
}

namespace QELT::Content {

inline constexpr const char* JoystickShaderName = "QELT/UI/Joystick";
inline constexpr const char* MenuRowPath = "UI/MobileMenuRow";

// The keyboard input bar's and the drawer row's templates, when absent.
void RegisterMobileTemplates();
// The joystick's shader with the properties its material carries.
void RegisterJoystickShader();
// Makes the touch input under the root and the mobile HUD under the Hud layer's safe root.
void MakeMobileControls(engine::Object& root);

}  // namespace QELT::Content
