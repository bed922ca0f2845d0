/*
 * Stateless helpers for the lab scenes: callers pass in the scene objects, settings and current
 * zoom, and get new objects or values back. SpawnRig is the most involved and relies on
 * IsBehaviour to choose what to switch off. The lighting helpers build on one another, from
 * DayFraction through FixedPhase to ApplyFixedLighting. A panel calls BeginPanel before its first
 * control, so that its rectangles are scaled.
 */
#include "effects/labs/LabScaffold.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "engine/input/Keyboard.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace QELT::Effects::Labs {

bool IsBehaviour(const engine::Component& component) {
    // The engine's classes live in namespace engine (and its nested ones): their
    // mangled names start with it.
    const std::string_view name = typeid(component).name();
    // In Itanium C++ ABI names N opens a nested name and 6 is the length of "engine":
    // engine::Camera gives N6engine6CameraE, while a QELT::World class starts with N4QELT. typeid
    // on the reference yields the object's real class, not Component.
    return !name.starts_with("N6engine");
}

engine::Object* SpawnRig(const engine::Template* shipBase, std::string name, engine::Vector3 position,
                         engine::Quaternion rotation, const RigKeep& keep) {
    if (!shipBase) return nullptr;
    engine::Object* holder = engine::Object::Create(std::string(RigHolderName));
    holder->SetActive(false);
    engine::Object* rig = engine::Instantiate(*shipBase, holder);
    if (!rig) {
        engine::Destroy(holder);
        return nullptr;
    }
    rig->SetName(std::move(name));
    // Collects the components afresh on each call, which is how the second pass reaches those
    // added on waking. An empty keep means that no behaviour stays on.
    auto switchOff = [&] {
        for (engine::Component* c : rig->GetComponentsInChildren<engine::Component>(true)) {
            if (!IsBehaviour(*c) || (keep && keep(*c))) continue;
            c->SetEnabled(false);
        }
    };
    switchOff();
    holder->SetActive(true);
    // What the copy's own components added of themselves when they woke (its
    // health, its speed boost) is part of the copy: off too.
    switchOff();
    // The copy must leave the holder before the holder is destroyed, and it takes its pose once it
    // has no parent.
    rig->SetParent(nullptr, false);
    rig->SetPositionAndRotation(position, rotation);
    engine::Destroy(holder);
    return rig;
}

float DayFraction(const World::DayNightCycle::Config& config) {
    // A zero cycle length counts as 0, which the clamp raises to 0.05, so neither day nor night
    // shrinks to nothing.
    const float d = config.cycleMinutes != 0.0f ? config.dayMinutes / config.cycleMinutes : 0.0f;
    return std::clamp(d, 0.05f, 0.95f);
}

float FixedPhase(const World::DayNightCycle::Config& config, bool night) {
    const float d = DayFraction(config);
    // With 6 day minutes in a cycle of 10, d is 0.6: day gives 0.3 and night 0.6 + 0.4 * 0.5 =
    // 0.8.
    return night ? d + (1.0f - d) * 0.5f : d * 0.5f;
}

void SwitchOffCycle(World::DayNightCycle* cycle) {
    if (cycle) cycle->SetEnabled(false);
}

void ApplyFixedLighting(World::DayNightCycle* cycle, bool night) {
    if (!cycle) return;
    const auto& config = cycle->Settings();
    cycle->Apply(World::DayNightCycle::Evaluate(FixedPhase(config, night), config, cycle->Day()));
}

std::string_view DayNightWord(bool night) {
    return night ? "NOC" : "DZIEŃ";
}

bool HasKeyboard() {
    return engine::Keyboard::Current() != nullptr;
}

bool KeyPressed(engine::Key key) {
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    return keyboard && keyboard->WasPressedThisFrame(key);
}

bool ZoomInPressed() {
    return KeyPressed(engine::Key::Equals) || KeyPressed(engine::Key::NumpadPlus);
}

bool ZoomOutPressed() {
    return KeyPressed(engine::Key::Minus) || KeyPressed(engine::Key::NumpadMinus);
}

std::string WithKeyHelp(std::string_view status, std::string_view keyHelp) {
    std::string out(status);
    out += "<size=55%>";
    out += keyHelp;
    out += "</size>";
    return out;
}

float PanelScale() {
    // A height of 1080 gives 1.2; 720 would give 0.8 and is raised to 1.
    return std::max(1.0f, static_cast<float>(engine::ui::Screen::Height()) / 900.0f);
}

void BeginPanel() {
    const float s = PanelScale();
    engine::Gui::SetMatrix(engine::Matrix4x4::Scale({s, s, 1.0f}));
}

engine::Object* SpawnCaption(std::string text, engine::Vector3 position, float fontSize, engine::Vector2 size,
                             const engine::ui::Text* fontFrom) {
    constexpr float UnitsPerWorld = 10.0f;
    engine::Object* caption = engine::ui::CreateUiObject("Caption", nullptr);
    caption->SetPositionAndRotation(position, engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
    // Undoes the enlarged rectangles below: a size of 12 by 2 becomes 120 by 20 canvas units,
    // shown as 12 by 2 in the world.
    caption->SetLocalScale({1.0f / UnitsPerWorld, 1.0f / UnitsPerWorld, 1.0f / UnitsPerWorld});
    auto* canvas = caption->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::WorldSpace);
    caption->GetComponent<engine::ui::RectTransform>()->SetSizeDelta(size * UnitsPerWorld);
    engine::Object* line = engine::ui::CreateUiObject("Text", caption);
    auto* rect = line->GetComponent<engine::ui::RectTransform>();
    rect->SetSizeDelta(size * UnitsPerWorld);
    auto* label = line->AddComponent<engine::ui::Text>();
    if (fontFrom) label->SetFont(std::make_shared<engine::ui::Font>(fontFrom->GetFont()));
    label->SetFontSize(fontSize);
    label->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    label->SetText(std::move(text));
    return caption;
}

float ClampZoom(float value, float delta, engine::Vector2 range) {
    // std::clamp needs its lower bound first, so min and max accept a range given in either order.
    // 39 + 2 in 8..40 gives 40.
    return std::clamp(value + delta, std::min(range.x, range.y), std::max(range.x, range.y));
}

void SetOrthographic(engine::Camera* camera, float size) {
    if (!camera) return;
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(size);
}

}  // namespace QELT::Effects::Labs
