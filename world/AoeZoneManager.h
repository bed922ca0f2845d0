#pragma once
// The gameplay scene's area zones.
#include <cstdint>
#include <map>
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class AoeZoneManager : public engine::Component {
public:
    std::string_view TypeName() const override { return "AoeZoneManager"; }

    // Registers with the network client when it exists.
    void Awake() override;

    // One zone as the server placed it.
    struct Zone {
        float X = 0.0f;
        float Z = 0.0f;
        float Radius = 0.0f;
        std::int64_t ExpiresAt = 0;
        float DurationSeconds = 0.0f;
        float SlowMultiplier = 0.0f;
        std::int32_t OwnerId = 0;
        std::int32_t HealPerSec = 0;
        bool AllyHeal = false;
    };

    // Ignores an id it already holds; otherwise places the zone.
    void OnZoneCreated(std::int32_t zoneId, const Zone& zone);
    // Removes the zone; nothing for an id it does not hold.
    void OnZoneExpired(std::int32_t zoneId);
    const std::map<std::int32_t, Zone>& Zones() const { return _zones; }
    // Destroys every zone decal and cast burst.
    void ClearAll();

    int ClearCount() const { return _clearCount; }

private:
    int _clearCount = 0;
    std::map<std::int32_t, Zone> _zones;
};

}  // namespace QELT::World
