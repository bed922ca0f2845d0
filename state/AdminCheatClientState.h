#pragma once
// AdminCheatClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.
#include <cstdint>

namespace QELT::State {

class AdminCheatClientState {
public:
    AdminCheatClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    // The cheats now on (bit n for AdminCheat n), as the server reported them.
    static void Apply(std::uint8_t mask);
};

}  // namespace QELT::State
