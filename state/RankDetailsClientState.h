#pragma once
// RankDetailsClientState: the own rank details for the rank page, asked for
// when the page shows, on an own rank change and periodically. A request asked
// for while one is in flight is sent once more after the answer.
//
// Main thread only. Reset raises nothing.
#include "engine/Event.h"
#include "protocol/ProfilePackets.h"

namespace QELT::State {

class RankDetailsClientState {
public:
    RankDetailsClientState() = delete;

    static inline engine::Event<> Changed;

    static const Network::Packets::RankDetailsResponse& Latest();
    static bool IsFetched();
    static bool InFlight();

    // Queued guarded RankDetailsRequest.
    static void Request();
    static void HandleResponse(const Network::Packets::RankDetailsResponse& response);

    // Clears what the store holds (the session reset calls it).
    static void Reset();
};

}  // namespace QELT::State
