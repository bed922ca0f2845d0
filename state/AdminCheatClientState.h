#pragma once
// AdminCheatClientState: the administrator's cheat toggles as the server
// reported them. Receiving the state at all marks the player as administrator.
// Static store; its state lives for the run of the program.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/SessionPackets.h"

namespace QELT::State {

using Network::AdminCheat;

class AdminCheatClientState {
public:
    AdminCheatClientState() = delete;

    // The cheats now on (bit n for AdminCheat n); marks the player as
    // administrator and raises Changed.
    static void Apply(std::uint8_t mask);
    static bool IsOn(AdminCheat cheat);
    static bool IsAdmin();
    static std::uint8_t Mask();
    // Clears both; Changed only when either was set.
    static void Reset();

    static inline engine::Event<> Changed;
};

}  // namespace QELT::State
