#pragma once
// The HUD's restricted mode (the offline first battle turns it on): registered
// HUD objects are hidden, and open windows and the dialog closed, until it is
// turned off again; each hidden object then gets back the active state it had.
// Objects are held by weak handle: one of an unloaded scene is dropped at the
// next switch. HudGuide marks a HUD rectangle with an id, so that the mobile
// layout can fit other elements against it. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/UiTypes.h"

namespace QELT::Hud {

class HudRestriction {
public:
    HudRestriction() = delete;

    static bool Active();
    // Nothing when unchanged. Turning on closes the open window, the window
    // history and the dialog, then hides every registered object; turning off
    // restores them. Raises Changed.
    static void Set(bool active);
    // Adds an object once (hidden at once, raising Changed, while the mode is on).
    static void Register(engine::Object* object);
    // The mode is off, the object is empty, or it is not registered.
    static bool Allows(const engine::Object* object);
    static engine::Event<>& Changed();

    // Registered objects still alive, in order (tests).
    static std::vector<engine::Object*> Registered();
    // Off, nothing registered, subscribers dropped (tests).
    static void ResetForTests();
};

enum class HudGuideId : std::int32_t { None = 0, CombatFrames = 1, Joystick = 2, ChatMin = 3, Minimap = 4, SkillWheel = 5 };

class HudGuide : public engine::Component {
public:
    std::string_view TypeName() const override { return "HudGuide"; }

    HudGuideId id = HudGuideId::None;
    float inset = 0.0f;  // in the rectangle's local units

    void OnEnable() override;
    void OnDisable() override;

    // The screen rectangle of the first enabled guide with the id, shrunk by its
    // inset; false for None or when no guide carries the id.
    static bool TryGetScreenRect(HudGuideId id, engine::ui::Rect& rect);
};

}  // namespace QELT::Hud
