#pragma once
// What the developer lab scenes share (effects/labs/): still rigs made from the
// game's ship template, the fixed day or night lighting, keys read directly, the
// status label's key help and the control panel's scale.
//
// A rig is a copy of the ship template made under an inactive holder object
// "rig_holder", so that none of its components wakes yet; every behaviour
// component of the copy and its children (inactive ones included) is switched
// off except the ones the lab keeps; then the holder is activated, the copy is
// moved to the scene root and placed, and the holder is destroyed (what the
// copy's components add of themselves when they wake is switched off too). Components
// that come later (the model and effects a design brings with
// ShipAppearanceManager::ApplyDesign) run. The engine's own parts (renderers,
// particle systems, colliders, lights, texts) are not behaviour and stay on, so
// the rig still shows.
//
// A lab's lighting is the scene's day-night cycle switched off and one fixed
// state of it applied: mid-day at phase d / 2 or mid-night at d + (1 - d) / 2,
// d = dayMinutes / cycleMinutes clamped to 0.05..0.95.
//
// Labs read the keyboard directly (keys pressed this frame), not the player's
// key bindings, and draw their control panel with the immediate-mode interface
// (engine/gui/ImmediateGui.h) in panel units scaled by max(1, screen height / 900).
#include <functional>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/input/Key.h"
#include "world/DayNightCycle.h"

namespace engine {
class Camera;
namespace ui {
class Text;
}
}  // namespace engine

namespace QELT::Effects::Labs {

inline constexpr std::string_view RigHolderName = "rig_holder";

// Which behaviour components of a rig stay on.
using RigKeep = std::function<bool(const engine::Component&)>;

// Keeps the components of these classes and of classes derived from them.
template <typename... Kept>
RigKeep Keep() {
    return [](const engine::Component& c) { return (... || (dynamic_cast<const Kept*>(&c) != nullptr)); };
}

// False for the engine's own component classes (drawing, physics, light, sound,
// interface), true for the game's behaviour.
bool IsBehaviour(const engine::Component& component);

// A still rig (see the top of this file) named `name` at the pose; none without a template.
engine::Object* SpawnRig(const engine::Template* shipBase, std::string name, engine::Vector3 position,
                         engine::Quaternion rotation, const RigKeep& keep);

// --- lighting ---------------------------------------------------------------------
float DayFraction(const World::DayNightCycle::Config& config);
// The middle of the day or of the night.
float FixedPhase(const World::DayNightCycle::Config& config, bool night);
// Stops the cycle from driving the lighting on its own clock; nothing without one.
void SwitchOffCycle(World::DayNightCycle* cycle);
// Applies the cycle's lighting state at FixedPhase with its settings and captured daylight; nothing without one.
void ApplyFixedLighting(World::DayNightCycle* cycle, bool night);
// "NOC" at night, "DZIEŃ" by day.
std::string_view DayNightWord(bool night);

// --- keys ------------------------------------------------------------------------
// The key went down this frame (false without a keyboard).
bool KeyPressed(engine::Key key);
bool HasKeyboard();
// "=" or keypad plus; "-" or keypad minus.
bool ZoomInPressed();
bool ZoomOutPressed();

// --- label and panel -------------------------------------------------------------
// The status line followed by its key help in rich text at 55 % size.
std::string WithKeyHelp(std::string_view status, std::string_view keyHelp);
// max(1, screen height / 900).
float PanelScale();
// Starts a panel in this interface pass: the matrix scales panel units by PanelScale.
void BeginPanel();

// A caption in the world: an object "Caption" at the position turned 45 degrees
// about x (towards the lab camera) with a centred text of that size in a
// rectangle of `size` world units; the font of `fontFrom` when given. Text
// sizes are in tenths of a world unit (size 10 is one unit tall). The text is
// the caption's one child "Text".
engine::Object* SpawnCaption(std::string text, engine::Vector3 position, float fontSize, engine::Vector2 size,
                             const engine::ui::Text* fontFrom);

// --- camera ----------------------------------------------------------------------
// value + delta within range (x the smallest, y the largest).
float ClampZoom(float value, float delta, engine::Vector2 range);
// Orthographic with that size; nothing without a camera.
void SetOrthographic(engine::Camera* camera, float size);

}  // namespace QELT::Effects::Labs
