/*
 * Tracks the open side panels and asks older ones to close when a new one covers them. OnEnable
 * adds the panel to a shared list as unsettled; its next LateUpdate fits the height, raises
 * CloseRequested on overlapping panels and then announces the change. Closing is only a request: a
 * panel leaves the list in its own OnDisable.
 */
#include "ui/SidePanel.h"

#include <algorithm>

#include "input/GuideFitHeight.h"
#include "ui/UiInputPriority.h"

namespace QELT::UI {

namespace {
std::vector<SidePanel*>& OpenList() {
    static std::vector<SidePanel*> open;
    return open;
}
}  // namespace

const std::vector<SidePanel*>& SidePanel::Open() {
    return OpenList();
}

engine::Event<>& SidePanel::Changed() {
    static engine::Event<> changed;
    return changed;
}

engine::ui::Rect SidePanel::ScreenRectOf(const engine::ui::RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    // Corners 0 and 2 are taken as opposite ones, lower left and upper right, so the result fits a
    // rect that is not rotated.
    return engine::ui::Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
}

bool SidePanel::AnyOverlaps(const engine::ui::RectTransform* rect) {
    if (!rect || OpenList().empty()) return false;
    const engine::ui::Rect r = ScreenRectOf(*rect);
    for (SidePanel* panel : OpenList()) {
        // An unsettled panel may not have its final height yet, so it does not count.
        if (panel->_settlePending) continue;
        const auto* own = panel->GetComponent<engine::ui::RectTransform>();
        if (own && ScreenRectOf(*own).Overlaps(r)) return true;
    }
    return false;
}

bool SidePanel::IsRaycastLocationValid(engine::Vector2 screenPoint) const {
    // Refuses points that UiInputPriority claims, so the panel takes no pointer input there.
    return !UiInputPriority::Claims(screenPoint);
}

void SidePanel::OnEnable() {
    OpenList().push_back(this);
    _settlePending = true;
}

void SidePanel::OnDisable() {
    auto& open = OpenList();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    _settlePending = false;
    Changed().Raise();
}

void SidePanel::LateUpdate() {
    if (auto* fitter = GetComponent<Input::GuideFitHeight>()) {
        // Fit runs every frame, also after settling, so a later height change is announced as
        // well.
        const bool changed = fitter->Fit();
        if (!_settlePending) {
            if (changed) Changed().Raise();
            return;
        }
    } else if (!_settlePending) {
        return;
    }
    // Cleared before the events are raised, so a handler that calls AnyOverlaps already counts
    // this panel.
    _settlePending = false;
    const auto* own = GetComponent<engine::ui::RectTransform>();
    if (own) {
        const engine::ui::Rect mine = ScreenRectOf(*own);
        // A copy, because a CloseRequested handler may disable panels and so erase from the list
        // during the loop.
        const std::vector<SidePanel*> snapshot = OpenList();
        for (SidePanel* other : snapshot) {
            if (other == this) continue;
            // A panel closed by an earlier handler has left the list.
            if (std::find(OpenList().begin(), OpenList().end(), other) == OpenList().end()) continue;
            const auto* rect = other->GetComponent<engine::ui::RectTransform>();
            if (rect && ScreenRectOf(*rect).Overlaps(mine)) other->CloseRequested.Raise();
        }
    }
    Changed().Raise();
}

}  // namespace QELT::UI
