#pragma once
// Slide-in panels at the screen side (calendar, missions). The newest panel to
// open asks the panels it covers to close after its first layout pass; other
// parts ask whether a rect lies under a settled panel.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace QELT::UI {

class SidePanel : public engine::Component, public engine::ui::ICanvasRaycastFilter {
public:
    std::string_view TypeName() const override { return "SidePanel"; }

    // The enabled side panels, in the order they were enabled.
    static const std::vector<SidePanel*>& Open();
    // A side panel opened, closed or changed its layout.
    static engine::Event<>& Changed();
    // A newer panel overlaps this one; its owner closes it.
    engine::Event<> CloseRequested;

    // The rect's screen rectangle overlaps an open panel that has settled.
    static bool AnyOverlaps(const engine::ui::RectTransform* rect);
    // Screen rect of a rect: from its lower-left to its upper-right world corner.
    static engine::ui::Rect ScreenRectOf(const engine::ui::RectTransform& rect);
    bool SettlePending() const { return _settlePending; }

    // Points a priority zone claims (the touch joystick) are not the panel's.
    bool IsRaycastLocationValid(engine::Vector2 screenPoint) const override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool _settlePending = false;
};

}  // namespace QELT::UI
