#pragma once
// IslandBattleZone: the start zone of an island battle and the respawn corners
// of both sides.
//
// While active, the own ship is held in a quarter circle of radius 20 around
// its side's bottom corner of the map: the map loader's sea mask darkens
// everything outside the circle, the map's movement plane collider is off and
// a quarter-disc collider on the ground layer takes the clicks on the sea
// instead, and every new destination goes through ClampDestination. When the
// freeze deadline (the server's freeze time, clamped to 0..300 s, plus 10 s,
// on real time since start) passes while the zone is still up, the start
// message was most likely lost: the zone lifts itself and tells the match
// store that combat started.
//
// Independently, both sides' corners are drawn on the sea (a green filled
// quarter disc with a pale green outline for the own side, red for the enemy),
// shown only while their battle map is loaded.
//
// Tick runs once per frame from the island-battle HUD and from the zone's own
// runner object (made by the first Activate); a second call in a frame does
// nothing. Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace QELT::Maps {

class IslandBattleZone {
public:
    IslandBattleZone() = delete;

    static constexpr float Radius = 20.0f;
    static constexpr double GraceSeconds = 10.0;
    static constexpr double MaxFreezeSeconds = 300.0;
    static constexpr int ArcSegments = 32;
    // The layer the click ray on the sea is cast against ("Ground").
    static constexpr int GroundLayer = 8;
    static constexpr std::string_view GreenMatPath = "Materials/Ocean_ZoneGreen";
    static constexpr std::string_view RedMatPath = "Materials/Ocean_ZoneRed";
    static constexpr float BorderPixels = 3.0f;
    // Orders are held half a unit inside the zone's edge.
    static constexpr float ClampMargin = 0.5f;
    static constexpr float ClampRadius = Radius - ClampMargin;
    // The exit point of the path is used only when at least this far ahead of the ship.
    static constexpr float SlideThreshold = 1.0f;
    // The colours of the own and the enemy side.
    static constexpr engine::Color OwnBorderColor{0.62f, 1.0f, 0.68f, 0.9f};
    static constexpr engine::Color EnemyBorderColor{1.0f, 0.55f, 0.5f, 0.9f};

    // The names of the scene objects the zone makes.
    static constexpr std::string_view ColliderName = "IBZoneCollider";
    static constexpr std::string_view OwnMarkerName = "IBMarkerOwn";
    static constexpr std::string_view EnemyMarkerName = "IBMarkerEnemy";
    static constexpr std::string_view OwnBorderName = "IBBorderOwn";
    static constexpr std::string_view EnemyBorderName = "IBBorderEnemy";

    // Raised after the markers were shown or cleared.
    static inline engine::Event<> MarkersChanged;

    // Side 0, the attackers, spawns in the right-hand corner; every other side
    // in the left-hand one.
    static bool SpawnsOnRight(std::uint8_t side) { return side == 0; }
    // The bottom corner of a map's room for a side (y = 0), and the start angle
    // in degrees of the quarter circle that runs from it into the map (180 on
    // the right, -90 on the left). False for a map outside the room table.
    static bool CornerOf(std::int32_t mapId, std::uint8_t side, engine::Vector3& corner);
    static float StartAngle(bool right) { return right ? 180.0f : -90.0f; }

    // Replaces any zone; for an unknown map warns and stays off.
    static void Activate(std::int32_t mapId, std::uint8_t side, std::int32_t freezeRemainingMs);
    // Lifts the zone and undoes each step of Activate; harmless when none is up.
    static void Deactivate();
    // Lifts the zone once its real-time deadline has passed; cheap when inactive.
    static void Tick();

    // The destination of a move from `from` towards `to` while the zone is up
    // (distances on the ground, the height always `to`'s): a target inside the
    // clamp circle stays; otherwise the point where the ship's straight path
    // leaves the circle when the ship is inside and that point lies at least
    // SlideThreshold ahead, else the target's radial projection on the circle.
    static engine::Vector3 ClampDestination(engine::Vector3 from, engine::Vector3 to);

    // Shows both sides' corners of the map (replacing any shown); for an
    // unknown map warns and shows nothing.
    static void ShowRespawnMarkers(std::int32_t mapId, std::uint8_t side);
    static void ClearMarkers();

    static bool IsActive();
    // Centre of the zone: the own side's bottom corner of the map, y = 0.
    static engine::Vector3 Corner();
    static std::int32_t ZoneMapId();
    static std::uint8_t ZoneSide();
    // Real time at which the zone lifts itself; 0 while inactive.
    static double DeadlineRealtime();
    // The map whose markers are shown, 0 when none; the side shown last
    // (kept after ClearMarkers).
    static std::int32_t MarkerMapId();
    static std::uint8_t MarkerSide();

    // Forgets the loaded marker materials.
    static void ResetForTests();

    // Drives Tick once per frame.
    class Runner : public engine::Component {
    public:
        std::string_view TypeName() const override { return "IslandBattleZoneRunner"; }
        void Update() override { IslandBattleZone::Tick(); }
    };
};

}  // namespace QELT::Maps
