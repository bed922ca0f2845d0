#pragma once
// GrandBattleClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.

namespace QELT::Network {

class GrandBattleClientState {
public:
    GrandBattleClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    // Creates the event HUD when the event is active (after gameplay is ready).
    static void EnsureHudIfActive();
};

}  // namespace QELT::Network
