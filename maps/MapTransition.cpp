#include "maps/MapTransition.h"

#include <algorithm>

#include "engine/Time.h"

namespace QELT::Maps {

namespace {
MapTransition* g_instance = nullptr;
}

MapTransition* MapTransition::Instance() { return g_instance; }

void MapTransition::Awake() { g_instance = this; }

void MapTransition::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void MapTransition::SeedCombatTag(std::int32_t remainingMs) {
    if (remainingMs <= 0) return;
    const double end = engine::Time::UnscaledTimeAsDouble() + static_cast<double>(remainingMs) / 1000.0;
    _combatTagEndsAt = std::max(_combatTagEndsAt, end);
    _combatTagConfirmed = true;
}

}  // namespace QELT::Maps
