#pragma once
// InvisibilityClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.

namespace QELT::State {

class InvisibilityClientState {
public:
    InvisibilityClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    // Starts the invisibility cooldown with the remaining seconds the server reported.
    static void SeedCooldown(float remainingSeconds);
    static float SeededCooldown();
};

}  // namespace QELT::State
