#include "maps/IslandBattleZone.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "hud/ChatController.h"
#include "maps/MapTileLoader.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/Loc.h"

namespace QELT::Maps {
namespace {

struct ZoneState {
    bool active = false;
    std::int32_t mapId = 0;
    std::uint8_t side = 0;
    double deadline = 0.0;
    std::optional<std::int32_t> markersMap;
    std::uint8_t markersSide = 0;
    engine::Ref<IslandBattleZone::Runner> runner;
};

ZoneState& S() {
    static ZoneState state;
    return state;
}

void EnsureRunner() {
    ZoneState& s = S();
    if (s.runner.Get()) return;
    engine::Object* host = engine::Object::Create("IslandBattleZone");
    s.runner = host->AddComponent<IslandBattleZone::Runner>();
}

}  // namespace

bool IslandBattleZone::IsKnownMap(std::int32_t mapId) {
    return mapId >= 1 && mapId <= MapTileLoader::DefaultGridWidth * MapTileLoader::DefaultGridHeight;
}

void IslandBattleZone::Activate(std::int32_t mapId, std::uint8_t side, std::int32_t freezeRemainingMs) {
    Deactivate();
    if (!IsKnownMap(mapId)) {
        engine::Log::Warning(
            engine::Format("[IslandBattleZone] Nieznana mapa {0} — strefa startowa nieaktywna.", mapId));
        return;
    }
    ZoneState& s = S();
    s.active = true;
    s.mapId = mapId;
    s.side = side;
    const double freezeSec = std::clamp(static_cast<double>(freezeRemainingMs) / 1000.0, 0.0, MaxFreezeSec);
    s.deadline = engine::Time::RealtimeAsDouble() + freezeSec + FreezeSafetyMarginSec;
    EnsureRunner();
}

void IslandBattleZone::Deactivate() {
    ZoneState& s = S();
    s.active = false;
    s.mapId = 0;
    s.side = 0;
    s.deadline = 0.0;
}

void IslandBattleZone::ShowRespawnMarkers(std::int32_t mapId, std::uint8_t side) {
    if (!IsKnownMap(mapId)) {
        engine::Log::Warning(
            engine::Format("[IslandBattleZone] Nieznana mapa {0} — znaczniki respawnu nieaktywne.", mapId));
        return;
    }
    S().markersMap = mapId;
    S().markersSide = side;
    MarkersChanged.Raise();
}

void IslandBattleZone::ClearMarkers() {
    S().markersMap.reset();
    S().markersSide = 0;
    MarkersChanged.Raise();
}

void IslandBattleZone::Step() {
    ZoneState& s = S();
    if (!s.active || engine::Time::RealtimeAsDouble() < s.deadline) return;
    engine::Log::Warning(std::string("[IslandBattleZone] Minął budżet freezetime'u podany przez serwer ") +
                         engine::Format("+ {0:F0} s zapasu — zdejmuję strefę bezpiecznikiem. ", FreezeSafetyMarginSec) +
                         "Prawdopodobnie nie dotarł pakiet IslandBattleMatchStart (134).");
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

}  // namespace QELT::Maps
