#pragma once
// BountyRaidClientState: the bounty-raid panel of the player's current event,
// the own running score and the last result, as the server sent them. Views
// poll DataVersion. The result is asked for once per event when the panel
// shows results, again only after 10 s of real time without a reply.
//
// Static store, main thread only.
#include <cstdint>

#include "protocol/EventPackets.h"

namespace QELT::Network {

class BountyRaidClientState {
public:
    static constexpr float ResultTimeoutSec = 10.0f;

    BountyRaidClientState() = delete;

    // All zero (mode Hidden) before the first panel state.
    static const Packets::BountyRaidPanelState& Panel();
    // Zero when none, or when the panel moved to another event.
    static const Packets::BountyRaidMyScore& MyScore();
    static const Packets::BountyRaidResultResponse& Result();
    // Bumped by every change of the three records and by Reset.
    static std::int32_t DataVersion();
    // The stored panel's mode byte (Hidden 0, InEvent 1, Results 2).
    static std::uint8_t PanelMode();
    // A result of the stored panel's event whose showing time (server clock) has not passed.
    static bool HasFreshResult();

    // The handlers of 174, 175 and 177.
    static void OnPanelState(const Packets::BountyRaidPanelState& state);
    static void OnMyScore(const Packets::BountyRaidMyScore& score);
    static void SetResult(const Packets::BountyRaidResultResponse& response);

    // Creates the event HUD when the panel is not hidden and the player is in the world.
    static void EnsureHudIfActive();
    // The throttled result request for the stored panel's event.
    static void RequestResult();

    // Clears the records and the pending request (no HUD is made or destroyed).
    static void Reset();
};

}  // namespace QELT::Network
