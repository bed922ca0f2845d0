/*
 * Two independent feeds fill one static record: OnSnapshot replaces the island owners,
 * OnLiveEvents replaces both event tables. Ended events stay stored until the next list or a
 * reset; GetLiveEvents filters them out against the caller's time.
 */
#include "state/WorldMapClientState.h"

#include <map>

#include "state/IslandBattleMatchClientState.h"

namespace QELT::State {
namespace {

using Network::Packets::WorldMapIsland;
using Network::Packets::WorldMapLiveEvent;

struct MapState {
    std::map<std::int32_t, WorldMapIsland> islands;
    std::map<std::int32_t, WorldMapLiveEvent> liveBattle;
    std::map<std::int32_t, std::vector<WorldMapLiveEvent>> liveOther;
    bool hasData = false;
};

MapState& S() {
    static MapState state;
    return state;
}

}  // namespace

bool WorldMapClientState::HasData() {
    return S().hasData;
}

bool WorldMapClientState::TryGetIsland(std::int32_t mapId, WorldMapIsland& island) {
    const auto it = S().islands.find(mapId);
    // Without an entry the caller's island is left untouched.
    if (it == S().islands.end()) return false;
    island = it->second;
    return true;
}

void WorldMapClientState::GetLiveEvents(std::int32_t mapId, std::int64_t nowMs, std::vector<WorldMapLiveEvent>& out) {
    GetLiveEvents(mapId, nowMs, Network::IslandBattleMatchClientState::InMatch(), out);
}

void WorldMapClientState::GetLiveEvents(std::int32_t mapId, std::int64_t nowMs, bool inMatch,
                                        std::vector<WorldMapLiveEvent>& out) {
    // The result replaces what the caller's vector held, and the events are copied, so they
    // outlast the next list.
    out.clear();
    const auto battle = S().liveBattle.find(mapId);
    const bool battleCurrent = battle != S().liveBattle.end() && battle->second.EndsAtMs > nowMs;
    if (battleCurrent && inMatch) {
        out.push_back(battle->second);
        return;
    }
    if (const auto others = S().liveOther.find(mapId); others != S().liveOther.end()) {
        for (const auto& event : others->second)
            if (event.EndsAtMs > nowMs) out.push_back(event);
    }
    // At nowMs 1000, with a battle ending at 2000 and another event ending at 1000, the other one
    // is already over and the battle is returned.
    if (battleCurrent && out.empty()) out.push_back(battle->second);
}

bool WorldMapClientState::AnyLive() {
    if (!S().liveBattle.empty()) return true;
    for (const auto& [map, events] : S().liveOther)
        if (!events.empty()) return true;
    return false;
}

void WorldMapClientState::OnSnapshot(const std::vector<WorldMapIsland>& islands) {
    S().islands.clear();
    // If a map appears twice, its later entry wins.
    for (const auto& island : islands) S().islands.insert_or_assign(island.MapId, island);
    S().hasData = true;
    Changed.Raise();
}

void WorldMapClientState::OnLiveEvents(const std::vector<WorldMapLiveEvent>& events) {
    // Both tables are emptied first, so a map absent from the new list loses its events.
    S().liveBattle.clear();
    S().liveOther.clear();
    for (const auto& event : events) {
        // A map keeps one battle event, the last in the list, but all its other events in list
        // order.
        if (event.Type == TypeIslandBattle)
            S().liveBattle.insert_or_assign(event.MapId, event);
        else
            S().liveOther[event.MapId].push_back(event);
    }
    Changed.Raise();
}

void WorldMapClientState::Reset() {
    S().islands.clear();
    S().liveBattle.clear();
    S().liveOther.clear();
    S().hasData = false;
    Changed.Raise();
}

}  // namespace QELT::State
