#pragma once
// LeaderboardClientState: one leaderboard per category, as last received.
// Each category byte has its own guard, so categories never hold each other
// back; there is no freshness limit: choosing a tab again after the answer
// asks again, and while an answer is outstanding the cached list stands.
//
// Main thread only. Reset raises nothing.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/Event.h"
#include "protocol/ProfilePackets.h"

namespace QELT::State {

class LeaderboardClientState {
public:
    using Category = Network::Packets::LeaderboardCategory;

    LeaderboardClientState() = delete;

    // Raised with the category after its leaderboard was stored.
    static inline engine::Event<Category> OnLeaderboard;

    // Guarded LeaderboardRequest for the category.
    static void SendRequest(Category category);
    static bool InFlight(Category category);
    // The cached list and true, or false for a category not received since the last reset.
    static bool TryGet(Category category, std::vector<Network::Packets::LeaderboardEntry>& entries);
    static void HandleLeaderboard(Category category, const std::vector<Network::Packets::LeaderboardEntry>& entries);

    // Clears what the store holds (the session reset calls it).
    static void Reset();
};

}  // namespace QELT::State
