#pragma once

namespace QELT::UI {

// The 5-second poll with which an open window asks its store for fresh data
// (unscaled time). A fresh ticker is due at once.
struct ViewRefreshTicker {
    static constexpr float IntervalSec = 5.0f;
    float nextAt = 0.0f;

    // True at most once per interval.
    bool Due();
    // The next poll one interval from now.
    void Restart();
};

}  // namespace QELT::UI
