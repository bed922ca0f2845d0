#pragma once
// TimedEventClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.

namespace QELT::Network {

class TimedEventClientState {
public:
    TimedEventClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    // Whether the player is inside a timed-event instance (none are entered yet).
    static bool InInstance();
};

}  // namespace QELT::Network
