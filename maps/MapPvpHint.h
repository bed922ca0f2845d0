#pragma once
// Whether a map is safe right now: a safe haven without port fighting. The
// world layout that names the havens comes with the maps subsystem; until then
// the havens are configured here (none by default).
#include <cstdint>
#include <set>

namespace QELT::Maps {

class MapPvpHint {
public:
    MapPvpHint() = delete;

    static bool IsSafeNow(std::int32_t mapId);
    // True on player-versus-player maps, and on the others while port combat runs there.
    static bool PvpAllowedNow(std::int32_t mapId);

    static void SetSafeHavens(std::set<std::int32_t> mapIds);
    static void SetPortFightingActive(std::int32_t mapId, bool active);
    static void Reset();
};

}  // namespace QELT::Maps
