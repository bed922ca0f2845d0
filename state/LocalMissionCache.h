#pragma once
// LocalMissionCache: the own mission list and the season day, as the server
// last sent them. Fed by the mission-state push; the tutorial guide, the
// minimap and the map exits read IsTutorialPending.
//
// Main thread only. OnUpdated is raised after the change is complete.
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "protocol/TutorialPackets.h"

namespace QELT::State {

class LocalMissionCache {
public:
    LocalMissionCache() = delete;

    // Raised after every Apply and Reset.
    static inline engine::Event<> OnUpdated;

    // The held missions; empty until the first list.
    static const std::vector<Network::Packets::MissionEntry>& Missions();
    static std::int32_t SeasonDay();
    static std::int32_t SeasonIndex();
    // A tutorial mission (period 4) is still open (status 0 or 1).
    static bool IsTutorialPending();

    // Stores the list and the season; plays the mission-done sound when a held
    // open mission arrives completed (never for the first list).
    static void Apply(std::int32_t seasonDay, std::int32_t seasonIndex,
                      std::vector<Network::Packets::MissionEntry> missions);
    static void Apply(const Network::Packets::MissionStatePacket& state);

    // Empty list, season day and index 0, then OnUpdated.
    static void Reset();
};

}  // namespace QELT::State
