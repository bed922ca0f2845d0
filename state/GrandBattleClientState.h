#pragma once
// GrandBattleClientState: the grand-battle panel of the player's current
// event, the own running score and the last result, as the server sent them.
// Views poll DataVersion. The result is asked for once per event when the
// panel shows results, again only after 10 s of real time without a reply.
//
// Static store, main thread only.
#include <cstdint>

#include "protocol/EventPackets.h"

namespace QELT::Network {

class GrandBattleClientState {
public:
    static constexpr float ResultTimeoutSec = 10.0f;

    GrandBattleClientState() = delete;

    // All zero (mode Hidden) before the first panel state.
    static const Packets::GrandBattlePanelState& Panel();
    // Zero when none, or when the panel moved to another event.
    static const Packets::GrandBattleMyScore& MyScore();
    static const Packets::GrandBattleResultResponse& Result();
    // Bumped by every change of the three records and by Reset.
    static std::int32_t DataVersion();
    // A result of the stored panel's event whose showing time (server clock) has not passed.
    static bool HasFreshResult();

    // The handlers of 22, 23 and 25.
    static void OnPanelState(const Packets::GrandBattlePanelState& state);
    static void OnMyScore(const Packets::GrandBattleMyScore& score);
    static void SetResult(const Packets::GrandBattleResultResponse& response);

    // Creates the event HUD when the panel is not hidden and the player is in the world.
    static void EnsureHudIfActive();
    // The throttled result request for the stored panel's event.
    static void RequestResult();

    // Clears the records and the pending request (no HUD is made or destroyed).
    static void Reset();
};

}  // namespace QELT::Network
