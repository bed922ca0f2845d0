/*
 * Spaces polls by storing the next due time, counted from the successful call, so missed intervals
 * do not pile up.
 */
#include "ui/ViewRefreshTicker.h"

#include "engine/Time.h"

namespace QELT::UI {

bool ViewRefreshTicker::Due() {
    const float now = engine::Time::UnscaledTime();
    if (now < nextAt) return false;
    nextAt = now + IntervalSec;
    return true;
}

void ViewRefreshTicker::Restart() {
    nextAt = engine::Time::UnscaledTime() + IntervalSec;
}

}  // namespace QELT::UI
