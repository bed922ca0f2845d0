#pragma once
// GuildClientState: the client's copy of the server's state of this feature.
// Static store; its state lives for the run of the program.
#include "protocol/SessionPackets.h"

namespace QELT::State {

class GuildClientState {
public:
    GuildClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    // Takes the store's part of the own ship data (LocalPlayerCache::Apply passes it on).
    static void ApplyShipData(const Network::Packets::PlayerShipDataResponse& data);
};

}  // namespace QELT::State
