#pragma once
// RemoteProfileClientState: the last profile fetched of another player. One
// profile is held at a time; a request for another player is sent at once
// even while one for the first is in flight (the guard follows the player
// asked for last).
//
// Main thread only. Reset raises nothing.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/ProfilePackets.h"

namespace QELT::State {

class RemoteProfileClientState {
public:
    RemoteProfileClientState() = delete;

    // Raised with every profile stored.
    static inline engine::Event<const Network::Packets::PlayerProfileResponse&> OnReceived;

    static const Network::Packets::PlayerProfileResponse& Latest();
    // Real time since start at which Latest arrived.
    static float ReceivedAt();
    static bool InFlight();

    // Keyed guarded PlayerProfileRequest.
    static void SendRequest(std::int32_t playerId);
    // Stores any profile (also one of a player not asked for last); completes
    // the guard only for the player it serves.
    static void Apply(const Network::Packets::PlayerProfileResponse& profile);
    // profile = Latest; true only for a held profile of that player (id > 0).
    static bool TryGet(std::int32_t playerId, Network::Packets::PlayerProfileResponse& profile);

    static void Reset();
};

}  // namespace QELT::State
