#pragma once
// The gameplay scene's area zones: the slow and heal fields that abilities lay
// on the sea. The server owns every zone; the manager draws a decal for each,
// tinted by whose zone it is and whether it heals the player, shows a short
// cast burst for a freshly cast one, and removes the decal at the zone's end
// time (plus a grace) even when the expired message is lost. Times are server
// Unix milliseconds from NetworkTime.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"

namespace QELT::World {

class AoeZoneManager : public engine::Component {
public:
    static constexpr float FreshCastSeconds = 0.5f;
    static constexpr std::int64_t ExpiryGraceMs = 500;

    enum class ZoneRelation { Own = 0, Ally = 1, Enemy = 2 };

    std::string_view TypeName() const override { return "AoeZoneManager"; }

    // The zone decal (expected to carry a SlowFieldZoneView) and the burst of a fresh cast (may be empty).
    std::shared_ptr<const engine::Template> zoneDecalPrefab;
    std::shared_ptr<const engine::Template> castBurstPrefab;

    // Registers with the network client when it exists.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // One zone as the server placed it.
    struct Zone {
        float X = 0.0f;
        float Z = 0.0f;
        float Radius = 0.0f;
        std::int64_t ExpiresAt = 0;
        float DurationSeconds = 0.0f;
        float SlowMultiplier = 0.0f;  // does not change the drawing
        std::int32_t OwnerId = 0;
        std::int32_t HealPerSec = 0;
        bool AllyHeal = false;
    };
    struct ActiveZone {
        engine::Ref<engine::Object> Go;
        std::int64_t ExpiresAt = 0;
        Zone Data;
    };

    // Ignores an id already on display; without a decal template warns and
    // draws (and registers) nothing. A zone that arrives late starts part-way through its life.
    void OnZoneCreated(std::int32_t zoneId, const Zone& zone);
    // Removes the zone and destroys its decal; nothing for an id not on display.
    void OnZoneExpired(std::int32_t zoneId);
    const std::map<std::int32_t, ActiveZone>& Zones() const { return _activeZones; }
    // Destroys every zone decal and every cast burst still existing.
    void ClearAll();
    int ClearCount() const { return _clearCount; }
    std::size_t CastBurstCount() const { return _castBursts.size(); }

    static ZoneRelation RelationOf(std::int32_t ownerPlayerId);
    static bool HealsLocal(ZoneRelation relation, std::int32_t healPerSec, bool allyHeal);
    static engine::Color ColorOf(ZoneRelation relation);
    static bool CastBurstEnabled();
    // How far into its life a zone is when it arrives, in seconds (0 .. its duration).
    static float ElapsedOnArrival(std::int64_t expiresAt, float durationSec, std::int64_t nowMs);

private:
    int _clearCount = 0;
    std::map<std::int32_t, ActiveZone> _activeZones;
    std::vector<std::int32_t> _expiredScratch;
    std::vector<engine::Ref<engine::Object>> _castBursts;
};

}  // namespace QELT::World
