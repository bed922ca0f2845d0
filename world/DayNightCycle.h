#pragma once
// The gameplay scene's day-night cycle, timed by the server.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class DayNightCycle : public engine::Component {
public:
    std::string_view TypeName() const override { return "DayNightCycle"; }

    // The single live cycle, or nullptr.
    static DayNightCycle* Instance();

    void Awake() override;
    void OnDestroy() override;

    // Ignored when the cycle is shorter than the day, the cycle is 0 or less,
    // or the day is negative; otherwise stores both in minutes and restarts
    // the running cycle in step with them.
    void ApplyServerCycle(std::int64_t cycleMs, std::int64_t dayMs);

    double CycleMinutes() const { return _cycleMinutes; }
    double DayMinutes() const { return _dayMinutes; }
    int ResyncCount() const { return _resyncCount; }

private:
    double _cycleMinutes = 0.0;
    double _dayMinutes = 0.0;
    int _resyncCount = 0;
};

}  // namespace QELT::World
