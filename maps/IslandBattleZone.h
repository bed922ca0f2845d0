#pragma once
// IslandBattleZone: the start zone of an island battle (the own ship held in
// its side's start circle during the freeze time) and the respawn markers of
// both sides. Only what the network layer and the match store call so far;
// the zone keeps what it was given, and its drawing comes with the maps
// subsystem.
//
// The per-frame step runs on a small runner object made by the first
// Activate: when the freeze deadline (the server's freeze time, clamped to
// 0..300 s, plus 10 s of real time) passes while the zone is still up, the
// start message was most likely lost, so the zone lifts itself and tells the
// match store that combat started.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace QELT::Maps {

class IslandBattleZone {
public:
    IslandBattleZone() = delete;

    static constexpr float StartCircleRadius = 20.0f;
    static constexpr double FreezeSafetyMarginSec = 10.0;
    static constexpr double MaxFreezeSec = 300.0;
    // Orders are held half a unit inside the zone's edge.
    static constexpr float ClampMargin = 0.5f;
    static constexpr float ClampRadius = StartCircleRadius - ClampMargin;
    // The colours of the own and the enemy side's start-zone borders.
    static constexpr engine::Color OwnBorderColor{0.62f, 1.0f, 0.68f, 0.9f};
    static constexpr engine::Color EnemyBorderColor{1.0f, 0.55f, 0.5f, 0.9f};

    // Raised when the markers are shown or cleared.
    static inline engine::Event<> MarkersChanged;

    // A map of the world layout (the sixteen rooms).
    static bool IsKnownMap(std::int32_t mapId);

    // Replaces any zone; for an unknown map warns and stays off.
    static void Activate(std::int32_t mapId, std::uint8_t side, std::int32_t freezeRemainingMs);
    // Lifts the zone and clears the deadline; harmless when none is up.
    static void Deactivate();
    // Shows the own side's and the enemy's corner markers of the map; for an
    // unknown map warns and shows nothing.
    static void ShowRespawnMarkers(std::int32_t mapId, std::uint8_t side);
    static void ClearMarkers();

    // The destination of a move from `from` towards `to` while the zone is up:
    // a target outside the clamp circle around the zone's corner becomes the
    // point where the straight path leaves the circle (when the ship is inside
    // and that point lies at least 1 unit ahead), else the target's radial
    // projection on the circle; the height is always `to`'s. Without a zone,
    // `to` unchanged.
    static engine::Vector3 ClampDestination(engine::Vector3 from, engine::Vector3 to);
    // Centre of the zone: the own side's bottom corner of the map, y = 0.
    static engine::Vector3 Corner();

    // The per-frame step: the start zone's safety release once its real-time
    // deadline has passed (the runner calls it).
    static void Tick();

    // Side 0, the attackers, spawns in the right-hand corner; every other side
    // in the left-hand one.
    static bool SpawnsOnRight(std::uint8_t side) { return side == 0; }

    static bool IsActive();
    static std::int32_t ZoneMapId();
    static std::uint8_t ZoneSide();
    // Real time at which the zone lifts itself.
    static double DeadlineRealtime();
    // The map and side whose markers are shown, when any.
    static std::optional<std::int32_t> MarkersMapId();
    static std::uint8_t MarkersSide();

    // Drives Tick once per frame.
    class Runner : public engine::Component {
    public:
        std::string_view TypeName() const override { return "IslandBattleZoneRunner"; }
        void Update() override { IslandBattleZone::Tick(); }
    };
};

}  // namespace QELT::Maps
