/*
 * Works out where a map can be left and whether the way is open. On the chart a room is a
 * rectangle starting at X, Y with the size W, H, while world positions count from the room's
 * centre; the code moves between the two by half the size. Touches compares edge lines, NeighborAt
 * adds the shared span, and TryExitAt picks one edge for a position. Collect lists the stretches
 * of a whole map, and LockOf is asked separately, so locked exits are reported too.
 */
#include "maps/MapExits.h"

#include <algorithm>
#include <cmath>

#include "maps/ClusterConfig.h"
#include "maps/MapAccess.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMissionCache.h"
#include "state/LocalPlayerCache.h"

namespace QELT::Maps {

namespace {

bool NorthOrSouth(MapEdge edge) {
    return edge == MapEdge::North || edge == MapEdge::South;
}

// The world position's distance to the edge (negative outside the map).
float DistanceTo(const RoomDef& room, engine::Vector3 p, MapEdge edge) {
    switch (edge) {
        case MapEdge::North: return room.H / 2.0f - p.z;
        case MapEdge::South: return p.z + room.H / 2.0f;
        case MapEdge::East: return room.W / 2.0f - p.x;
        case MapEdge::West: return p.x + room.W / 2.0f;
    }
    return 0.0f;
}

}  // namespace

// A room with Y 0 and H 100 has its northern line at 100: a neighbour with Y 100.3 touches it, one
// with Y 100.5 does not.
bool MapExits::Touches(const RoomDef& r, const RoomDef& n, MapEdge edge) {
    switch (edge) {
        case MapEdge::North: return std::fabs(n.Y - (r.Y + r.H)) < EdgeTolerance;
        case MapEdge::South: return std::fabs((n.Y + n.H) - r.Y) < EdgeTolerance;
        case MapEdge::East: return std::fabs(n.X - (r.X + r.W)) < EdgeTolerance;
        case MapEdge::West: return std::fabs((n.X + n.W) - r.X) < EdgeTolerance;
    }
    return false;
}

std::optional<std::int32_t> MapExits::NeighborAt(const RoomDef& r, engine::Vector3 p, MapEdge edge) {
    for (std::int32_t id : r.Neighbors) {
        const RoomDef* n = MapLayoutDef::FindRoom(id);
        if (!n || !Touches(r, *n, edge)) continue;
        if (NorthOrSouth(edge)) {
            // With X 100, W 200 and p.x -30 the chart position is 170. Both ends of a span count,
            // so where two neighbours meet the first one listed is returned.
            const float t = r.X + r.W / 2.0f + p.x;
            if (t >= n->X && t <= n->X + n->W) return id;
        } else {
            const float t = r.Y + r.H / 2.0f + p.z;
            if (t >= n->Y && t <= n->Y + n->H) return id;
        }
    }
    return std::nullopt;
}

bool MapExits::TryExitAt(const RoomDef& r, engine::Vector3 p, float tolerance, std::int32_t& neighborId,
                         MapEdge& edge) {
    bool found = false;
    float best = 0.0f;
    std::int32_t bestId = 0;
    MapEdge bestEdge = MapEdge::North;
    for (MapEdge e : PriorityOrder) {
        const float d = DistanceTo(r, p, e);
        // d is negative beyond the edge, so a position already outside still passes and counts as
        // inside the exit zone.
        if (d > tolerance) continue;
        const std::optional<std::int32_t> n = NeighborAt(r, p, e);
        if (!n) continue;
        // With a tolerance of 20, a northern exit 12 away is only remembered, and an eastern one 3
        // away then returns at once.
        if (d <= ExitZoneDepth) {
            neighborId = *n;
            edge = e;
            return true;
        }
        // Only a smaller distance replaces the best, so on a tie the earlier edge of PriorityOrder
        // stays.
        if (!found || d < best) {
            found = true;
            best = d;
            bestId = *n;
            bestEdge = e;
        }
    }
    neighborId = found ? bestId : 0;
    edge = found ? bestEdge : MapEdge::North;
    return found;
}

void MapExits::Collect(std::int32_t mapId, std::vector<MapExit>& exits) {
    exits.clear();
    const RoomDef* r = MapLayoutDef::FindRoom(mapId);
    if (!r) return;
    for (std::int32_t id : r->Neighbors) {
        const RoomDef* n = MapLayoutDef::FindRoom(id);
        if (!n) continue;
        for (MapEdge e : {MapEdge::North, MapEdge::South, MapEdge::East, MapEdge::West}) {
            if (!Touches(*r, *n, e)) continue;
            const bool ns = NorthOrSouth(e);
            const float a = ns ? r->X : r->Y;
            const float s = ns ? r->W : r->H;
            const float b = ns ? n->X : n->Y;
            const float u = ns ? n->W : n->H;
            const float hi = std::min(a + s, b + u);
            const float lo = std::max(a, b);
            if (hi - lo <= EdgeTolerance) continue;  // a corner or a sliver
            // A room with X 0 and W 200 and a neighbour with X 150 and W 100 share 150..200; less
            // the centre at 100, this gives 50..100.
            exits.push_back({e, lo - (a + s / 2.0f), hi - (a + s / 2.0f), id});
        }
    }
}

// The order decides which reason is reported: a map both unreleased and above the player's level
// gives Unreleased. An unknown id counts as unreleased.
ExitLock MapExits::LockOf(std::int32_t n) {
    const bool released = MapAccess::IsReleased(n);
    if (!released || State::LocalPlayerCache::Level() < MapAccess::RequiredLevel(n))
        return released ? ExitLock::Level : ExitLock::Unreleased;
    if (ClusterConfig::PvpAllowed(n) && State::LocalMissionCache::IsTutorialPending()) return ExitLock::Tutorial;
    if (Network::IslandBattleMatchClientState::IsTravelLocked(n)) return ExitLock::Battle;
    return ExitLock::None;
}

}  // namespace QELT::Maps
