#include "world/DayNightCycle.h"

#include "engine/Log.h"

namespace QELT::World {

namespace {
DayNightCycle* g_instance = nullptr;
}

DayNightCycle* DayNightCycle::Instance() {
    return g_instance;
}

void DayNightCycle::Awake() {
    if (g_instance && g_instance != this) {
        engine::Log::Warning("[DayNightCycle] A second cycle destroys itself");
        engine::Destroy(this);
        return;
    }
    g_instance = this;
}

void DayNightCycle::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void DayNightCycle::ApplyServerCycle(std::int64_t cycleMs, std::int64_t dayMs) {
    if (cycleMs <= 0 || dayMs < 0 || cycleMs < dayMs) return;
    _cycleMinutes = static_cast<double>(cycleMs) / 60000.0;
    _dayMinutes = static_cast<double>(dayMs) / 60000.0;
    ++_resyncCount;
}

}  // namespace QELT::World
