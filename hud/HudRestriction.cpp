/*
 * Switches a HUD-wide restricted mode on and off and hides or restores the registered objects with
 * it. One function-local state holds the flag, the entries, the change event and the enabled
 * guides, and both classes work on it. Register and Set share one hide step, so an object that
 * joins late is treated like the rest. The guides enter and leave their list as they are enabled
 * and disabled, and the rectangle lookup walks that list in order.
 */
#include "hud/HudRestriction.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/SceneGraph.h"
#include "engine/ui/RectTransform.h"
#include "ui/ConfirmDialog.h"
#include "ui/ExclusiveWindows.h"
#include "ui/WindowNavigator.h"

namespace QELT::Hud {

namespace {
struct Entry {
    engine::Ref<engine::Object> object;
    std::optional<bool> wasActive;  // the state the mode hid it from
};
struct State {
    bool active = false;
    std::vector<Entry> registered;
    engine::Event<> changed;
    std::vector<engine::Ref<HudGuide>> guides;  // enabled, in order
};
State& S() {
    static State state;
    return state;
}

void Hide(Entry& entry) {
    engine::Object* object = entry.object.Get();
    // Only the first hide records the state; a second one would store false, and the object would
    // stay hidden when the mode ends.
    if (!entry.wasActive) entry.wasActive = object->ActiveSelf();
    object->SetActive(false);
}
}  // namespace

bool HudRestriction::Active() {
    return S().active;
}

void HudRestriction::Set(bool active) {
    State& s = S();
    if (s.active == active) return;
    // The flag changes before anything is closed or hidden, so code run by those calls already
    // sees the new mode, and a Register among them hides its object itself.
    s.active = active;
    if (active) {
        UI::ExclusiveWindows::CloseActive();
        UI::WindowNavigator::Reset();
        UI::ConfirmDialog::Close();
    }
    std::erase_if(s.registered, [](const Entry& e) { return !e.object; });
    // Hiding or showing may destroy or register; walk a copy of the handles.
    std::vector<Entry> walk = s.registered;
    for (Entry& entry : walk) {
        if (!entry.object) continue;
        if (active) {
            Hide(entry);
        } else if (entry.wasActive) {
            entry.object->SetActive(*entry.wasActive);
        }
        if (!active) entry.wasActive.reset();
        // The walk works on copies, so the new state is written back to the live list by object,
        // not by index, which a registration may have shifted.
        for (Entry& kept : s.registered)
            if (kept.object == entry.object) kept.wasActive = entry.wasActive;
    }
    s.changed.Raise();
}

void HudRestriction::Register(engine::Object* object) {
    State& s = S();
    if (!object || object->IsDestroyed()) return;
    for (const Entry& e : s.registered)
        if (e.object.Get() == object) return;
    s.registered.push_back({engine::Ref<engine::Object>(object), std::nullopt});
    if (!s.active) return;
    Hide(s.registered.back());
    s.changed.Raise();
}

bool HudRestriction::Allows(const engine::Object* object) {
    if (!S().active || !object) return true;
    return std::none_of(S().registered.begin(), S().registered.end(),
                        [object](const Entry& e) { return e.object.Get() == object; });
}

engine::Event<>& HudRestriction::Changed() {
    return S().changed;
}

std::vector<engine::Object*> HudRestriction::Registered() {
    std::vector<engine::Object*> out;
    for (const Entry& e : S().registered)
        if (engine::Object* o = e.object.Get()) out.push_back(o);
    return out;
}

void HudRestriction::ResetForTests() {
    State& s = S();
    s.active = false;
    s.registered.clear();
    s.changed.Clear();
    s.guides.clear();
}

void HudGuide::OnEnable() {
    S().guides.emplace_back(this);
}

void HudGuide::OnDisable() {
    std::erase_if(S().guides, [this](const engine::Ref<HudGuide>& g) { return !g || g.Get() == this; });
}

bool HudGuide::TryGetScreenRect(HudGuideId id, engine::ui::Rect& rect) {
    rect = {};
    if (id == HudGuideId::None) return false;
    for (const engine::Ref<HudGuide>& ref : S().guides) {
        const HudGuide* guide = ref.Get();
        if (!guide || guide->id != id) continue;
        const auto* area = guide->GetComponent<engine::ui::RectTransform>();
        // A guide without a rectangle is passed over, and a later one with the same id can still
        // answer.
        if (!area) continue;
        const auto corners = area->WorldCorners();
        const engine::Vector3 scale = guide->GetObject().LossyScale();
        // The object's scale turns the inset from local into screen units: 10 at a scale of 1.5
        // takes 15 off each edge, so 30 off the width.
        const float gx = guide->inset * std::fabs(scale.x);
        const float gy = guide->inset * std::fabs(scale.y);
        const engine::Vector2 a{corners[0].x + gx, corners[0].y + gy};
        const engine::Vector2 b{corners[2].x - gx, corners[2].y - gy};
        rect = engine::ui::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
        return true;
    }
    return false;
}

}  // namespace QELT::Hud
