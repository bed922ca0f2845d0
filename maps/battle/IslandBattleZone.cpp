/*
 * Keeps a ship inside a quarter disc at its side's corner of the map until the fight starts, and
 * draws quarter-disc respawn markers for both sides. Zone and markers share one static state but
 * live apart: Activate and Deactivate handle the zone, ShowRespawnMarkers and ClearMarkers the
 * markers. While the zone is active, its mesh collider stands in for the movement plane's collider
 * and ClampDestination pulls targets back inside the radius. Tick ends the zone once a real-time
 * deadline passes. Both starting calls first undo the previous run, so they can be repeated.
 */
#include "maps/battle/IslandBattleZone.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "hud/ChatController.h"
#include "maps/MapLayoutDef.h"
#include "maps/MapTileLoader.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/Loc.h"
#include "world/GroundBorderUtil.h"
#include "world/GroundMeshUtil.h"

namespace QELT::Maps {
namespace {

using engine::Vector3;

// Two groups with separate lifetimes: the zone fields, which Deactivate clears except for corner,
// and the marker fields, which ClearMarkers handles. The materials are a cache that outlasts both.
struct ZoneState {
    std::shared_ptr<engine::Material> greenMat, redMat;
    bool active = false;
    std::uint8_t markerSide = 0;
    std::int32_t mapId = 0;
    std::uint8_t side = 0;
    Vector3 corner{};
    engine::Ref<engine::Object> zoneCollider;
    engine::Ref<engine::Object> ownMarker, enemyMarker, ownBorder, enemyBorder;
    engine::Ref<engine::Collider> movementCollider;
    std::int32_t markerMapId = 0;
    bool markerHooked = false;
    engine::EventToken mapLoadedToken = 0;
    double deadlineRealtime = 0.0;
    engine::Ref<IslandBattleZone::Runner> runner;
};

ZoneState& S() {
    static ZoneState state;
    return state;
}

// Deactivate leaves the runner in place, so later activations reuse it; a new host is made only
// when the ref no longer yields one.
void EnsureRunner() {
    ZoneState& s = S();
    if (s.runner.Get()) return;
    engine::Object* host = engine::Object::Create("IslandBattleZone");
    s.runner = host->AddComponent<IslandBattleZone::Runner>();
}

// Laid on the sea: the local XY plane turned to face up (local (x, y, 0) is world (x, 0, -y)).
engine::Object* GroundObject(std::string_view name, Vector3 position) {
    engine::Object* object = engine::Object::Create(std::string(name));
    object->SetPosition(position);
    object->SetRotation(engine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    return object;
}

// The ref is emptied even when its object is already gone, so a second call does nothing.
void DestroyAndForget(engine::Ref<engine::Object>& ref) {
    if (engine::Object* object = ref.Get()) engine::Destroy(object);
    ref.Reset();
}

// A failed load is not cached: the next call tries again and logs again. The caller then receives
// null, which BuildMarker accepts.
std::shared_ptr<engine::Material> LoadMarkerMaterial(std::shared_ptr<engine::Material>& cached, std::string_view path) {
    if (!cached) cached = std::const_pointer_cast<engine::Material>(engine::Resources::Load<engine::Material>(path));
    if (!cached) {
        engine::Log::Error("[IslandBattleZone] Brak materiału '" + std::string(path) +
                           "' w Resources — znacznik respawnu nie zostanie pokazany.");
    }
    return cached;
}

// Gives an empty ref without a material, so the fill is missing while its border is still built.
// The arc mesh is sized by the object's scale, unlike the border, whose points already contain
// Radius.
engine::Ref<engine::Object> BuildMarker(std::string_view name, Vector3 corner, float startDeg,
                                        const std::shared_ptr<engine::Material>& material) {
    if (!material) return {};
    engine::Object* marker = GroundObject(name, {corner.x, -0.05f, corner.z});
    marker->SetLayer(0);
    marker->SetLocalScale({IslandBattleZone::Radius, IslandBattleZone::Radius, 1.0f});
    marker->AddComponent<engine::MeshFilter>()->SetSharedMesh(
        World::GroundMeshUtil::CreateArcMesh(IslandBattleZone::ArcSegments, startDeg, 90.0f));
    auto* renderer = marker->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->SetShadowCasting(engine::ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);
    return marker;
}

// The whole quarter disc: the centre, the arc, and back to the centre (the loop closes it).
engine::Ref<engine::Object> BuildBorder(std::string_view name, Vector3 corner, float startDeg, engine::Color colour) {
    // Lies 0.01 above the marker's fill at -0.05, so the two do not share a plane.
    engine::Object* border = GroundObject(name, {corner.x, -0.04f, corner.z});
    border->SetLayer(0);
    engine::LineRenderer* line =
        World::GroundBorderUtil::ConfigureLine(*border, colour, IslandBattleZone::BorderPixels);
    std::vector<Vector3> points;
    points.reserve(IslandBattleZone::ArcSegments + 2);
    points.push_back(Vector3::Zero());
    // The inclusive end gives ArcSegments + 1 arc points, from startDeg to exactly startDeg + 90;
    // with the centre that makes the ArcSegments + 2 reserved above.
    for (int i = 0; i <= IslandBattleZone::ArcSegments; ++i) {
        const float a =
            (startDeg + static_cast<float>(i) * 90.0f / IslandBattleZone::ArcSegments) * engine::Mathf::Deg2Rad;
        points.push_back({IslandBattleZone::Radius * std::cos(a), IslandBattleZone::Radius * std::sin(a), 0.0f});
    }
    line->SetPositions(points);
    return border;
}

// Runs on map loads after the markers were built: they are hidden on other maps and shown again on
// their own, without a rebuild. Empty refs are skipped, such as a marker whose material was
// missing.
void OnMapLoaded(std::int32_t mapId) {
    ZoneState& s = S();
    const bool shown = mapId == s.markerMapId;
    for (engine::Ref<engine::Object>* ref : {&s.ownMarker, &s.enemyMarker, &s.ownBorder, &s.enemyBorder}) {
        if (engine::Object* object = ref->Get()) object->SetActive(shown);
    }
}

}  // namespace

// The room is centred on the origin, so a 200 by 100 room gives (100, 0, -50) on the right and
// (-100, 0, -50) on the left. For an unknown map the result is false and corner is left untouched.
bool IslandBattleZone::CornerOf(std::int32_t mapId, std::uint8_t side, Vector3& corner) {
    RoomDef room;
    if (!MapLayoutDef::TryGetRoom(mapId, room)) return false;
    const float halfWidth = room.W / 2.0f;
    corner = {SpawnsOnRight(side) ? halfWidth : -halfWidth, 0.0f, -room.H / 2.0f};
    return true;
}

void IslandBattleZone::Activate(std::int32_t mapId, std::uint8_t side, std::int32_t freezeRemainingMs) {
    // Must come first: it switches the movement plane's collider back on before this call looks it
    // up and disables it again. It also means an unknown map ends with no zone at all.
    Deactivate();
    ZoneState& s = S();
    Vector3 corner;
    if (!CornerOf(mapId, side, corner)) {
        engine::Log::Warning(
            engine::Format("[IslandBattleZone] Nieznana mapa {0} — strefa startowa nieaktywna.", mapId));
        return;
    }
    s.corner = corner;
    s.mapId = mapId;
    s.side = side;

    MapTileLoader* loader = MapTileLoader::Instance();
    if (loader) {
        loader->SetMovementBlockedZone(corner.x, corner.z, Radius);
    } else {
        engine::Log::Warning(
            "[IslandBattleZone] Brak MapTileLoadera — ruch będzie ograniczony do ćwiartki, ale BEZ przyciemnienia "
            "reszty mapy (gracz nie zobaczy, gdzie jest granica).");
    }

    engine::Object* zone = GroundObject(ColliderName, corner);
    zone->SetLayer(GroundLayer);
    zone->SetLocalScale({Radius, Radius, 1.0f});
    auto* collider = zone->AddComponent<engine::MeshCollider>();
    collider->SetConvex(false);
    collider->SetIsTrigger(false);
    collider->SetSharedMesh(World::GroundMeshUtil::CreateArcMesh(ArcSegments, StartAngle(SpawnsOnRight(side)), 90.0f));
    s.zoneCollider = zone;

    engine::Object* plane = loader ? loader->MovementCollider() : nullptr;
    if (!plane) plane = engine::FindObject("MovementPlane");
    engine::Collider* planeCollider = plane ? plane->GetComponent<engine::Collider>() : nullptr;
    if (!planeCollider) {
        engine::Log::Warning(
            "[IslandBattleZone] Nie znaleziono 'MovementPlane' — nie da się ograniczyć ruchu do strefy startowej.");
    } else {
        // Remembered so that Deactivate can enable this same collider again; losing the ref would
        // leave the plane switched off. When no plane is found the zone still becomes active, so
        // the clamp and the deadline keep working.
        s.movementCollider = planeCollider;
        planeCollider->SetEnabled(false);
    }

    // A negative remainder counts as zero: -500 ms gives a deadline of now plus GraceSeconds. The
    // upper clamp stops a huge value from holding the zone for longer than MaxFreezeSeconds plus
    // the grace.
    const double freeze = std::clamp(static_cast<double>(freezeRemainingMs) / 1000.0, 0.0, MaxFreezeSeconds);
    s.deadlineRealtime = freeze + engine::Time::RealtimeAsDouble() + GraceSeconds;
    s.active = true;
    EnsureRunner();
}

// Works without an active zone too, since each step tolerates missing objects. Respawn markers
// stay.
void IslandBattleZone::Deactivate() {
    ZoneState& s = S();
    if (MapTileLoader* loader = MapTileLoader::Instance()) loader->ClearMovementBlockedZone();
    DestroyAndForget(s.zoneCollider);
    if (engine::Collider* plane = s.movementCollider.Get()) plane->SetEnabled(true);
    s.movementCollider.Reset();
    s.deadlineRealtime = 0.0;
    s.active = false;
    s.mapId = 0;
    s.side = 0;
}

// Uses real time, so game time scale does not stretch the wait. Deactivate clears the active flag,
// so the forced start and the chat message happen once per activation.
void IslandBattleZone::Tick() {
    ZoneState& s = S();
    if (!s.active || engine::Time::RealtimeAsDouble() < s.deadlineRealtime) return;
    engine::Log::Warning(std::string("[IslandBattleZone] Minął budżet freezetime'u podany przez serwer ") +
                         engine::Format("+ {0:F0} s zapasu — zdejmuję strefę bezpiecznikiem. ", GraceSeconds) +
                         "Prawdopodobnie nie dotarł pakiet IslandBattleMatchStart (134).");
    Deactivate();
    Network::IslandBattleMatchClientState::ForceCombatStarted();
    if (Hud::ChatController* chat = Hud::ChatController::Instance()) {
        chat->ShowSystemMessage(UI::Loc::L("ib.zone.unlocked"));
    }
}

void IslandBattleZone::ShowRespawnMarkers(std::int32_t mapId, std::uint8_t side) {
    // Removes the old objects and subscription, so each showing holds a single hook. It also
    // raises MarkersChanged, so listeners hear of the removal even if the map turns out to be
    // unknown.
    ClearMarkers();
    ZoneState& s = S();
    Vector3 own;
    if (!CornerOf(mapId, side, own)) {
        engine::Log::Warning(
            engine::Format("[IslandBattleZone] Nieznana mapa {0} — znaczniki respawnu nieaktywne.", mapId));
        return;
    }
    const bool right = SpawnsOnRight(side);
    // Both corners lie on the same z edge, so mirroring x is enough; the arc's start angle is
    // flipped to match.
    const Vector3 enemy{-own.x, 0.0f, own.z};
    s.ownMarker = BuildMarker(OwnMarkerName, own, StartAngle(right), LoadMarkerMaterial(s.greenMat, GreenMatPath));
    s.enemyMarker = BuildMarker(EnemyMarkerName, enemy, StartAngle(!right), LoadMarkerMaterial(s.redMat, RedMatPath));
    s.ownBorder = BuildBorder(OwnBorderName, own, StartAngle(right), OwnBorderColor);
    s.enemyBorder = BuildBorder(EnemyBorderName, enemy, StartAngle(!right), EnemyBorderColor);
    s.markerMapId = mapId;
    s.markerSide = side;
    if (!s.markerHooked) {
        s.mapLoadedToken = MapTileLoader::OnMapLoaded().Subscribe(&OnMapLoaded);
        s.markerHooked = true;
    }
    // Raised last, so listeners read the new map id and side.
    MarkersChanged.Raise();
}

void IslandBattleZone::ClearMarkers() {
    ZoneState& s = S();
    if (s.markerHooked) {
        MapTileLoader::OnMapLoaded().Unsubscribe(s.mapLoadedToken);
        s.markerHooked = false;
    }
    s.markerMapId = 0;
    DestroyAndForget(s.ownMarker);
    DestroyAndForget(s.enemyMarker);
    DestroyAndForget(s.ownBorder);
    DestroyAndForget(s.enemyBorder);
    MarkersChanged.Raise();
}

bool IslandBattleZone::IsActive() {
    return S().active;
}
// Keeps the last zone's corner after Deactivate; check IsActive before relying on it.
Vector3 IslandBattleZone::Corner() {
    return S().corner;
}
std::int32_t IslandBattleZone::ZoneMapId() {
    return S().mapId;
}
std::uint8_t IslandBattleZone::ZoneSide() {
    return S().side;
}
double IslandBattleZone::DeadlineRealtime() {
    return S().deadlineRealtime;
}
std::int32_t IslandBattleZone::MarkerMapId() {
    return S().markerMapId;
}
std::uint8_t IslandBattleZone::MarkerSide() {
    return S().markerSide;
}

// Drops only the cached materials, so the next ShowRespawnMarkers loads them afresh; zone and
// markers are not touched.
void IslandBattleZone::ResetForTests() {
    S().greenMat.reset();
    S().redMat.reset();
}

// Returns the target unchanged when no zone is active or it lies within ClampRadius of the corner.
// Otherwise it picks a point on the circle, keeping the target's height.
Vector3 IslandBattleZone::ClampDestination(Vector3 from, Vector3 to) {
    const ZoneState& s = S();
    if (!s.active) return to;
    constexpr float R2 = ClampRadius * ClampRadius;
    const engine::Vector2 v{to.x - s.corner.x, to.z - s.corner.z};
    const float vv = v.x * v.x + v.y * v.y;
    if (vv <= R2) return to;
    const float vLength = std::sqrt(vv);
    // Default answer: the target pulled straight towards the corner onto the circle. The length
    // cannot be zero here, because the target is already known to be outside.
    engine::Vector2 result{v.x / vLength * ClampRadius, v.y / vLength * ClampRadius};
    const engine::Vector2 f{from.x - s.corner.x, from.z - s.corner.z};
    const engine::Vector2 d{to.x - from.x, to.z - from.z};
    const float ff = f.x * f.x + f.y * f.y;
    const float dd = d.x * d.x + d.y * d.y;
    // Needs a start inside the circle and a real move; the second test also prevents a division by
    // zero below.
    if (ff < R2 && dd > 0.000001f) {
        const float g = f.x * d.x + f.y * d.y;
        // Positive root of |f + d*t| = ClampRadius, where the path leaves the circle. With radius
        // 10, f (6, 0) and d (0, 20): ff is 36, dd 400, g 0, so t = 160 / 400 = 0.4 and the exit
        // is (6, 8).
        const float t = (std::sqrt(std::max(0.0f, g * g - (ff - R2) * dd)) - g) / dd;
        const engine::Vector2 p{f.x + d.x * t, f.y + d.y * t};
        const float ax = p.x - f.x;
        const float az = p.y - f.y;
        // The exit point keeps the ship on its chosen heading, but near the edge it would hardly
        // move. Below SlideThreshold the pulled-in target stands instead, which lets the ship
        // slide along the arc.
        if (ax * ax + az * az >= SlideThreshold * SlideThreshold) result = p;
    }
    return {s.corner.x + result.x, to.y, s.corner.z + result.y};
}

}  // namespace QELT::Maps
