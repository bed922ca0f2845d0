#pragma once
// WorldMapClientState: per map, the island owner and the live events, for the
// sea chart, the map overlay and the minimap. Static store; main thread only.
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "protocol/FactionPackets.h"

namespace QELT::State {

class WorldMapClientState {
public:
    // The Type of an island-battle live event.
    static constexpr std::uint8_t TypeIslandBattle = 1;

    WorldMapClientState() = delete;

    // Raised after every snapshot, every live-event list and every reset.
    static inline engine::Event<> Changed;

    // An owner snapshot arrived since the last reset.
    static bool HasData();
    // The owner entry of the map from the last snapshot; false when there is none.
    static bool TryGetIsland(std::int32_t mapId, Network::Packets::WorldMapIsland& island);
    // The events of a map current at nowMs (end strictly after it): inside an
    // island-battle match the battle event alone; outside one the other events,
    // or the battle event when no other event is current.
    static void GetLiveEvents(std::int32_t mapId, std::int64_t nowMs,
                              std::vector<Network::Packets::WorldMapLiveEvent>& out);
    // The same, with whether the player is in a match given.
    static void GetLiveEvents(std::int32_t mapId, std::int64_t nowMs, bool inMatch,
                              std::vector<Network::Packets::WorldMapLiveEvent>& out);
    // Some map holds a live event, whether or not it has ended.
    static bool AnyLive();

    static void OnSnapshot(const std::vector<Network::Packets::WorldMapIsland>& islands);
    static void OnLiveEvents(const std::vector<Network::Packets::WorldMapLiveEvent>& events);

    // Clears the maps and HasData (the session reset calls it); raises Changed.
    static void Reset();
};

}  // namespace QELT::State
