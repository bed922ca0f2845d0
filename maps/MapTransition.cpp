#include "maps/MapTransition.h"

#include <algorithm>

#include "engine/Time.h"
#include "state/LocalPlayerTeleport.h"

namespace QELT::Maps {

namespace {
MapTransition* g_instance = nullptr;
}

MapTransition* MapTransition::Instance() {
    return g_instance;
}

void MapTransition::Awake() {
    g_instance = this;
}

void MapTransition::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void MapTransition::SeedCombatTag(std::int32_t remainingMs) {
    if (remainingMs <= 0) return;
    const double end = engine::Time::UnscaledTimeAsDouble() + static_cast<double>(remainingMs) / 1000.0;
    _combatTagEndsAt = std::max(_combatTagEndsAt, end);
    _combatTagConfirmed = true;
}

void MapTransition::OnPreAuthResponse(const Network::Packets::EdgePreAuthResponse& response) {
    if (askedToMapId != 0 && response.ToMapId != askedToMapId) return;
    _transitionOffered = response.Granted;
}

void MapTransition::OnTransitionResponse(const Network::Packets::EdgeTransitionResponse& response) {
    _transitionPending = false;
    if (response.Success) {
        State::LocalPlayerTeleport::To(response.NewMapId, {response.EntryX, 0.0f, response.EntryY});
        _transitionOffered = false;
        return;
    }
    if (response.DenyReason == Network::Packets::EdgeTransitionDenyReason::InCombat)
        SeedCombatTag(response.RetryAfterMs);
}

}  // namespace QELT::Maps
