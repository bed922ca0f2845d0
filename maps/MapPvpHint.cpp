#include "maps/MapPvpHint.h"

#include "maps/ClusterConfig.h"

namespace QELT::Maps {

namespace {
std::set<std::int32_t>& Havens() {
    static std::set<std::int32_t> havens;
    return havens;
}
std::set<std::int32_t>& PortFights() {
    static std::set<std::int32_t> fights;
    return fights;
}
}  // namespace

bool MapPvpHint::IsSafeNow(std::int32_t mapId) {
    return Havens().count(mapId) != 0 && PortFights().count(mapId) == 0;
}

bool MapPvpHint::PvpAllowedNow(std::int32_t mapId) {
    return ClusterConfig::IsPvp(mapId) || PortFights().count(mapId) != 0;
}

void MapPvpHint::SetSafeHavens(std::set<std::int32_t> mapIds) {
    Havens() = std::move(mapIds);
}

void MapPvpHint::SetPortFightingActive(std::int32_t mapId, bool active) {
    if (active) {
        PortFights().insert(mapId);
    } else {
        PortFights().erase(mapId);
    }
}

void MapPvpHint::Reset() {
    Havens().clear();
    PortFights().clear();
}

}  // namespace QELT::Maps
