/*
 * Gives the rank page static access to one QueuedDetails instance, which holds the answer, the
 * fetched flag and the guard. Request and HandleResponse pass straight through; this class adds
 * its own Changed event, raised once the answer is stored and before a queued request goes out.
 */
#include "state/RankDetailsClientState.h"

#include "state/QueuedDetails.h"

namespace QELT::State {
namespace {

namespace Packets = Network::Packets;
using Details =
    QueuedDetails<Packets::RankDetailsRequest, Packets::RankDetailsResponse, Network::PacketType::RankDetailsRequest>;

// Built on first use, so the store does not depend on the initialization order of other static
// objects.
Details& S() {
    static Details state;
    return state;
}

}  // namespace

const Packets::RankDetailsResponse& RankDetailsClientState::Latest() {
    return S().Latest();
}
bool RankDetailsClientState::IsFetched() {
    return S().IsFetched();
}
bool RankDetailsClientState::InFlight() {
    return S().InFlight();
}
void RankDetailsClientState::Request() {
    S().Request();
}
void RankDetailsClientState::HandleResponse(const Packets::RankDetailsResponse& response) {
    S().HandleResponse(response, Changed);
}

void RankDetailsClientState::Reset() {
    S().Reset();
}

}  // namespace QELT::State
