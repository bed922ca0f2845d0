#pragma once
// FactionIslandClientState: the state of the faction island (the island on map
// 16 that the three factions fight over), its towers and their upgrades. The
// faction-island window asks for it while shown and rebuilds when DataVersion
// moves. Static store; main thread only.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/FactionPackets.h"

namespace QELT::State {

class FactionIslandClientState {
public:
    static constexpr std::int32_t MapId = 16;
    // The window asks (forced) this often while it is shown.
    static constexpr float PollIntervalSec = 5.0f;
    // Unforced requests closer together than this are dropped.
    static constexpr float MinRequestIntervalSec = 1.0f;

    FactionIslandClientState() = delete;

    // Treasury results of action FactionUpgrade (forwarded from IslandTreasuryClientState::OnResult).
    static engine::Event<Network::Packets::IslandTreasuryResult>& OnUpgradeResult();

    static const Network::Packets::FactionIslandState& State();
    static bool HasState();
    // Bumped by every state and every reset.
    static std::uint32_t DataVersion();

    // Unless forced, nothing within 1 s of real time of the last admitted request.
    static void Request(bool forced);
    // An index outside 0..255 is not sent (logged as a warning).
    static void SendUpgrade(std::int32_t towerIndex);

    // The reply to 17; raises nothing (readers follow DataVersion).
    static void OnState(const Network::Packets::FactionIslandState& state);

    // Clears the state (the session reset calls it); raises no event.
    static void Reset();
};

}  // namespace QELT::State
