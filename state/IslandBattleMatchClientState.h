#pragma once
// IslandBattleMatchClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.
#include <cstdint>

namespace QELT::Network {

class IslandBattleMatchClientState {
public:
    IslandBattleMatchClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    static void ClearPanel();

    static void ClearLastResult();

    // The own ship is in an island-battle match (false until the match messages are handled).
    static bool InMatch();
    // The own side in the match: 0 attack, 1 defend (0 outside a match).
    static std::uint8_t MySide();

    // Creates the event HUD when the event is active (after gameplay is ready).
    static void EnsureHudIfActive();
};

}  // namespace QELT::Network
