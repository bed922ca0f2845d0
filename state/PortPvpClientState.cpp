/*
 * Holds the last port PvP state received and answers questions about it against the server clock.
 * Nothing is raised when the window runs out: Changed marks a new state or a reset, so a countdown
 * has to poll.
 */
#include "state/PortPvpClientState.h"

#include <algorithm>

#include "net/NetworkTime.h"

namespace QELT::State {

namespace {
Network::Packets::PortPvpState g_latest;

bool WindowOpenNow() {
    // The end is exclusive: at exactly EndsAtMs the window is closed.
    return Network::NetworkTime::ServerNowMs() < g_latest.EndsAtMs;
}
}  // namespace

void PortPvpClientState::HandleState(const Network::Packets::PortPvpState& state) {
    g_latest = state;
    Changed.Raise();
}

const Network::Packets::PortPvpState& PortPvpClientState::Latest() {
    return g_latest;
}

bool PortPvpClientState::IsActive(std::int32_t mapId) {
    const auto& ids = g_latest.MapIds;
    if (std::find(ids.begin(), ids.end(), mapId) == ids.end()) return false;
    return WindowOpenNow();
}

bool PortPvpClientState::AnyActive() {
    // A state that lists no maps counts as no window, whatever its end time.
    return !g_latest.MapIds.empty() && WindowOpenNow();
}

std::int64_t PortPvpClientState::RemainingMs() {
    return AnyActive() ? g_latest.EndsAtMs - Network::NetworkTime::ServerNowMs() : 0;
}

void PortPvpClientState::Reset() {
    g_latest = Network::Packets::PortPvpState{};
    Changed.Raise();
}

}  // namespace QELT::State
