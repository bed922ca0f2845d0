/*
 * Caches the last list of each category and guards its requests separately, so waiting for one
 * category does not block another. There is no age limit: a list stays until the next reply or
 * Reset.
 */
#include "state/LeaderboardClientState.h"

#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

namespace Packets = Network::Packets;

struct LeaderboardState {
    std::map<std::uint8_t, std::vector<Packets::LeaderboardEntry>> cache;
    // One guard for each value a byte can take, so indexing with Byte() stays in range even for an
    // unknown category.
    CategoryGuards<256> guards;
};

LeaderboardState& S() {
    static LeaderboardState state;
    return state;
}

std::uint8_t Byte(Packets::LeaderboardCategory category) {
    return static_cast<std::uint8_t>(category);
}

}  // namespace

void LeaderboardClientState::SendRequest(Category category) {
    Packets::LeaderboardRequest request;
    request.Category = category;
    GuardedSend(S().guards[Byte(category)], Network::PacketType::LeaderboardRequest, request);
}

bool LeaderboardClientState::InFlight(Category category) {
    return S().guards[Byte(category)].InFlight();
}

// Copies the list out; on false, entries is left as it was. A cached empty list still returns
// true.
bool LeaderboardClientState::TryGet(Category category, std::vector<Packets::LeaderboardEntry>& entries) {
    const auto it = S().cache.find(Byte(category));
    if (it == S().cache.end()) return false;
    entries = it->second;
    return true;
}

void LeaderboardClientState::HandleLeaderboard(Category category,
                                               const std::vector<Packets::LeaderboardEntry>& entries) {
    S().guards[Byte(category)].Complete();
    S().cache[Byte(category)] = entries;
    OnLeaderboard.Raise(category);
}

void LeaderboardClientState::Reset() {
    S().cache.clear();
    S().guards.ResetAll();
}

}  // namespace QELT::State
