#pragma once
// PortPvpClientState: the current port PvP window, opened by a bandera
// holder's skill: the maps whose ports allow fighting until a server time.
// Static store; its state lives for the run of the program.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/AbilityPackets.h"

namespace QELT::State {

class PortPvpClientState {
public:
    PortPvpClientState() = delete;

    // Keeps the state as Latest; raises Changed.
    static void HandleState(const Network::Packets::PortPvpState& state);
    static const Network::Packets::PortPvpState& Latest();
    // Whether the window covers the map now (by the server clock).
    static bool IsActive(std::int32_t mapId);
    static bool AnyActive();
    // Milliseconds until the window ends, 0 when none is open.
    static std::int64_t RemainingMs();
    // Empties Latest; raises Changed.
    static void Reset();

    static inline engine::Event<> Changed;
};

}  // namespace QELT::State
