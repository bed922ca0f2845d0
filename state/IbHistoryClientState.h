#pragma once
// IbHistoryClientState: the player's own island-battle history and, per past
// battle, its scoreboard, both fetched on demand by the history tab.
// Static store; its state lives for the run of the program.
//
// The scoreboard request (138) is shared with the match store, which asks for
// the latest battle with event id 0; both are answered by 139. The store keeps
// the ids it asked for (with the unscaled time of the ask) so that the result
// handler can tell its answers from the match store's (ClaimPending).
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Event.h"
#include "protocol/IslandBattleMatchPackets.h"

namespace QELT::Network {

class IbHistoryClientState {
public:
    IbHistoryClientState() = delete;

    // Seconds before an unanswered scoreboard request for one battle may be repeated.
    static constexpr double ScoreboardTimeoutSec = 5.0;

    // Raised when a history reply has been stored.
    static inline engine::Event<> OnList;
    // Raised with the event id when a scoreboard for it has been cached.
    static inline engine::Event<std::int64_t> OnScoreboard;

    // The last history received; empty before the first and after Reset.
    static const std::vector<Packets::IbHistoryEntry>& Entries();
    // A history reply has arrived since the last reset.
    static bool ListFetched();
    // The history request (153), guarded: refused while one is in flight (5 s).
    static bool ListInFlight();

    // Sends 153 when the guard allows (and a client instance exists).
    static void RequestList();
    // Asks for the scoreboard of a past battle: nothing for id 0, a cached one,
    // or one asked for less than 5 s ago.
    static void RequestScoreboard(std::int64_t eventId);
    // The cached scoreboard of that battle; false when none is cached.
    static bool TryGetScoreboard(std::int64_t eventId, Packets::IslandBattleLastResultResponse& out);
    // True when a request for that id was outstanding (and forgets it); false for 0.
    static bool ClaimPending(std::int64_t eventId);

    static void HandleHistory(const std::vector<Packets::IbHistoryEntry>& entries);
    // Caches a scoreboard that has a result and a non-zero event id.
    static void HandleResult(const Packets::IslandBattleLastResultResponse& response);

    // Clears what the store holds (the session reset calls it); raises nothing.
    static void Reset();
};

}  // namespace QELT::Network
