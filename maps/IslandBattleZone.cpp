/*
 * Keeps the starting zone of an island battle, a circle about one corner of the room. While it is
 * active, ClampDestination pulls move targets back inside. Tick lifts the zone once the freeze
 * time and a margin have passed. The respawn markers share the one static state but are set and
 * cleared by their own calls, so they outlast the zone.
 */
#include "maps/IslandBattleZone.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "hud/ChatController.h"
#include "maps/MapLayoutDef.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/Loc.h"

namespace QELT::Maps {
namespace {

struct ZoneState {
    bool active = false;
    std::int32_t mapId = 0;
    std::uint8_t side = 0;
    engine::Vector3 corner{};
    double deadline = 0.0;
    std::optional<std::int32_t> markersMap;
    std::uint8_t markersSide = 0;
    engine::Ref<IslandBattleZone::Runner> runner;
};

// Built on first use, so no call depends on the order in which static objects are initialised.
ZoneState& S() {
    static ZoneState state;
    return state;
}

void EnsureRunner() {
    ZoneState& s = S();
    // An existing runner is reused over later activations; a new one is made only when the
    // reference is empty.
    if (s.runner.Get()) return;
    engine::Object* host = engine::Object::Create("IslandBattleZone");
    s.runner = host->AddComponent<IslandBattleZone::Runner>();
}

}  // namespace

bool IslandBattleZone::IsKnownMap(std::int32_t mapId) {
    return MapLayoutDef::FindRoom(mapId) != nullptr;
}

void IslandBattleZone::Activate(std::int32_t mapId, std::uint8_t side, std::int32_t freezeRemainingMs) {
    // The old zone goes first, so an unknown map leaves no zone at all instead of the previous
    // one.
    Deactivate();
    // The world layout's room (the first battle's local room included); maps are centred on the origin.
    const RoomDef* room = MapLayoutDef::FindRoom(mapId);
    if (!room) {
        engine::Log::Warning(
            engine::Format("[IslandBattleZone] Nieznana mapa {0} — strefa startowa nieaktywna.", mapId));
        return;
    }
    ZoneState& s = S();
    s.active = true;
    s.mapId = mapId;
    s.side = side;
    // Side 0 starts on the right: (+W/2, 0, -H/2), every other side on the left.
    const float halfWidth = room->W / 2.0f;
    const float halfHeight = room->H / 2.0f;
    // A room of W = 200 and H = 100 gives (100, 0, -50) for side 0 and (-100, 0, -50) for the
    // others.
    s.corner = engine::Vector3{side == 0 ? halfWidth : -halfWidth, 0.0f, -halfHeight};
    // A negative remainder counts as 0 and a huge one is capped, so a bad value can neither end
    // the zone before the margin nor hold it without limit.
    const double freezeSec = std::clamp(static_cast<double>(freezeRemainingMs) / 1000.0, 0.0, MaxFreezeSec);
    s.deadline = engine::Time::RealtimeAsDouble() + freezeSec + FreezeSafetyMarginSec;
    EnsureRunner();
}

// The corner keeps its old value; ClampDestination does not read it while the zone is inactive.
void IslandBattleZone::Deactivate() {
    ZoneState& s = S();
    s.active = false;
    s.mapId = 0;
    s.side = 0;
    s.deadline = 0.0;
}

void IslandBattleZone::ShowRespawnMarkers(std::int32_t mapId, std::uint8_t side) {
    // An unknown map leaves the markers already shown in place and raises no event.
    if (!IsKnownMap(mapId)) {
        engine::Log::Warning(
            engine::Format("[IslandBattleZone] Nieznana mapa {0} — znaczniki respawnu nieaktywne.", mapId));
        return;
    }
    S().markersMap = mapId;
    S().markersSide = side;
    // Raised after both fields are set, so listeners read the new pair.
    MarkersChanged.Raise();
}

void IslandBattleZone::ClearMarkers() {
    S().markersMap.reset();
    S().markersSide = 0;
    MarkersChanged.Raise();
}

void IslandBattleZone::Tick() {
    ZoneState& s = S();
    if (!s.active || engine::Time::RealtimeAsDouble() < s.deadline) return;
    engine::Log::Warning(std::string("[IslandBattleZone] Minął budżet freezetime'u podany przez serwer ") +
                         engine::Format("+ {0:F0} s zapasu — zdejmuję strefę bezpiecznikiem. ", FreezeSafetyMarginSec) +
                         "Prawdopodobnie nie dotarł pakiet IslandBattleMatchStart (134).");
    // Deactivating makes the next Tick return at its first test, so the warning and the chat line
    // come once per activation.
    Deactivate();
    Network::IslandBattleMatchClientState::ForceCombatStarted();
    if (Hud::ChatController* chat = Hud::ChatController::Instance()) {
        chat->ShowSystemMessage(UI::Loc::L("ib.zone.unlocked"));
    }
}

bool IslandBattleZone::IsActive() {
    return S().active;
}
std::int32_t IslandBattleZone::ZoneMapId() {
    return S().mapId;
}
std::uint8_t IslandBattleZone::ZoneSide() {
    return S().side;
}
double IslandBattleZone::DeadlineRealtime() {
    return S().deadline;
}
std::optional<std::int32_t> IslandBattleZone::MarkersMapId() {
    return S().markersMap;
}
std::uint8_t IslandBattleZone::MarkersSide() {
    return S().markersSide;
}

engine::Vector3 IslandBattleZone::Corner() {
    return S().corner;
}

// Works in offsets from the corner, where a Vector2's y stands for the world z. Targets inside the
// circle pass unchanged.
engine::Vector3 IslandBattleZone::ClampDestination(engine::Vector3 from, engine::Vector3 to) {
    const ZoneState& s = S();
    if (!s.active) return to;
    constexpr float R2 = ClampRadius * ClampRadius;
    const engine::Vector2 v{to.x - s.corner.x, to.z - s.corner.z};
    if (v.x * v.x + v.y * v.y <= R2) return to;
    const float vLength = std::sqrt(v.x * v.x + v.y * v.y);
    // The fallback is the rim point in the target's direction as seen from the corner.
    engine::Vector2 result{v.x / vLength * ClampRadius, v.y / vLength * ClampRadius};
    const engine::Vector2 f{from.x - s.corner.x, from.z - s.corner.z};
    const engine::Vector2 d{to.x - from.x, to.z - from.z};
    const float ff = f.x * f.x + f.y * f.y;
    const float dd = d.x * d.x + d.y * d.y;
    // For a ship inside the circle the rim point on its own course is preferred. The lower bound
    // on dd avoids dividing by almost zero.
    if (ff < R2 && dd > 0.000001f) {
        const float g = f.x * d.x + f.y * d.y;
        // The positive root of dd*t*t + 2*g*t + (ff - R2) = 0. With a radius of 10, from (6, 0) to
        // (6, 20): g = 0, t = sqrt(64 * 400) / 400 = 0.4, which gives (6, 8).
        const float t = (std::sqrt(std::max(0.0f, g * g - (ff - R2) * dd)) - g) / dd;
        const engine::Vector2 p{f.x + d.x * t, f.y + d.y * t};
        const float ax = p.x - f.x;
        const float az = p.y - f.y;
        // A crossing less than 1 unit ahead would barely move the ship, so the fallback stands and
        // it can slide along the rim.
        if (ax * ax + az * az >= 1.0f) result = p;
    }
    return {s.corner.x + result.x, to.y, s.corner.z + result.y};
}

}  // namespace QELT::Maps
