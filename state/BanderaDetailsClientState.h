#pragma once
// BanderaDetailsClientState: the own bandera details for the bandera page,
// asked for when the page shows, when the own bandera changes and
// periodically. A request asked for while one is in flight is sent once more
// after the answer.
//
// Main thread only. Reset raises nothing.
#include "engine/Event.h"
#include "protocol/ProfilePackets.h"

namespace QELT::State {

class BanderaDetailsClientState {
public:
    BanderaDetailsClientState() = delete;

    static inline engine::Event<> Changed;

    static const Network::Packets::BanderaDetailsResponse& Latest();
    static bool IsFetched();
    static bool InFlight();

    // Queued guarded BanderaDetailsRequest.
    static void Request();
    static void HandleResponse(const Network::Packets::BanderaDetailsResponse& response);

    // Clears what the store holds (the session reset calls it).
    static void Reset();
};

}  // namespace QELT::State
