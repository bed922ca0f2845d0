/*
 * Keeps the server's last report of level points per faction and works out shares from it on
 * demand, so no share can go stale against the points. Requests go out through a guard that the
 * report completes. Before the first report and after a reset, shares are 0 while each faction
 * counts as reachable.
 */
#include "state/FactionPopulationClientState.h"

#include <limits>

#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

using Network::Packets::FactionPopulationState;

struct PopulationState {
    FactionPopulationState last;
    bool has = false;
    RequestGuard guard;
};

PopulationState& S() {
    static PopulationState state;
    return state;
}

// a + b, held at the i64 bounds: the level points come from the server.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    // A sum can overflow upwards only if both numbers are positive and downwards only if both are
    // negative, so the sign of b picks the bound.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// The quotient in 64-bit floating point, returned narrowed; 0 without data or total.
float Ratio(std::int64_t part) {
    const std::int64_t total = FactionPopulationClientState::Total();
    // The total test prevents a division by zero when no faction has points, and keeps a negative
    // total from producing a share.
    if (!S().has || total <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(part) / static_cast<double>(total));
}

}  // namespace

bool FactionPopulationClientState::Has() {
    return S().has;
}

std::int64_t FactionPopulationClientState::Total() {
    return SaturatingAdd(SaturatingAdd(S().last.Faction1Lp, S().last.Faction2Lp), S().last.Faction3Lp);
}

std::int64_t FactionPopulationClientState::Lp(std::uint8_t factionId) {
    switch (factionId) {
    case 1:
        return S().last.Faction1Lp;
    case 2:
        return S().last.Faction2Lp;
    case 3:
        return S().last.Faction3Lp;
    default:
        // An unknown faction has 0 points, so its Share is 0 as well.
        return 0;
    }
}

float FactionPopulationClientState::Share(std::uint8_t factionId) {
    return Ratio(Lp(factionId));
}
std::int64_t FactionPopulationClientState::OwnGuildLp() {
    return S().has ? S().last.OwnGuildLp : 0;
}
float FactionPopulationClientState::OwnGuildShare() {
    return Ratio(OwnGuildLp());
}
// The guild's points are added to the target while the total stays as it is, since a move shifts
// points between factions. With 300 of 1000 and a guild of 50, the result is 350 / 1000 = 0.35.
float FactionPopulationClientState::ShareAfterGuildMove(std::uint8_t factionId) {
    return Ratio(SaturatingAdd(Lp(factionId), OwnGuildLp()));
}

bool FactionPopulationClientState::Reachable(std::uint8_t factionId) {
    // Without a report nothing is ruled out, not even an unknown id; once there is one, unknown
    // ids are unreachable.
    if (!S().has) return true;
    switch (factionId) {
    case 1:
        return S().last.Faction1Reachable;
    case 2:
        return S().last.Faction2Reachable;
    case 3:
        return S().last.Faction3Reachable;
    default:
        return false;
    }
}

void FactionPopulationClientState::SendRequest() {
    GuardedSend(S().guard, Network::PacketType::FactionPopulationRequest, Network::Packets::FactionPopulationRequest{});
}

void FactionPopulationClientState::HandleState(const FactionPopulationState& state) {
    // The guard is completed and the data stored before the event, so a listener reads the new
    // points and may send a request at once.
    S().guard.Complete();
    S().last = state;
    S().has = true;
    OnChanged.Raise();
}

// Raises no OnChanged, so a view that shows shares has to be refreshed by other means.
void FactionPopulationClientState::Reset() {
    S().last = FactionPopulationState{};
    S().has = false;
    S().guard.Reset();
}

}  // namespace QELT::State
