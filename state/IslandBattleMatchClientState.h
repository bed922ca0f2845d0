#pragma once
// IslandBattleMatchClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.

namespace QELT::Network {

class IslandBattleMatchClientState {
public:
    IslandBattleMatchClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    static void ClearPanel();

    static void ClearLastResult();

    // Creates the event HUD when the event is active (after gameplay is ready).
    static void EnsureHudIfActive();
};

}  // namespace QELT::Network
