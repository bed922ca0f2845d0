/*
 * Combines the map's mode with the port-PvP state: active port PvP moves a haven from IsSafeNow to
 * IsPortUnderPvp, and makes PvpAllowedNow true whatever the mode.
 */
#include "maps/MapPvpHint.h"

#include "maps/ClusterConfig.h"
#include "state/PortPvpClientState.h"

namespace QELT::Maps {

bool MapPvpHint::IsPortUnderPvp(std::int32_t mapId) {
    return ClusterConfig::IsSafeHaven(mapId) && State::PortPvpClientState::IsActive(mapId);
}

bool MapPvpHint::PvpAllowedNow(std::int32_t mapId) {
    return ClusterConfig::PvpAllowed(mapId) || State::PortPvpClientState::IsActive(mapId);
}

bool MapPvpHint::IsSafeNow(std::int32_t mapId) {
    return ClusterConfig::IsSafeHaven(mapId) && !State::PortPvpClientState::IsActive(mapId);
}

}  // namespace QELT::Maps
