/*
 * Binds the QueuedDetails template to the bandera request and response types and forwards the
 * public calls to the one instance behind S(), so the fetching rules live in the template and not
 * here.
 */
#include "state/BanderaDetailsClientState.h"

#include "state/QueuedDetails.h"

namespace QELT::State {
namespace {

namespace Packets = Network::Packets;
using Details = QueuedDetails<Packets::BanderaDetailsRequest, Packets::BanderaDetailsResponse,
                              Network::PacketType::BanderaDetailsRequest>;

Details& S() {
    static Details state;
    return state;
}

}  // namespace

const Packets::BanderaDetailsResponse& BanderaDetailsClientState::Latest() {
    return S().Latest();
}
bool BanderaDetailsClientState::IsFetched() {
    return S().IsFetched();
}
bool BanderaDetailsClientState::InFlight() {
    return S().InFlight();
}
void BanderaDetailsClientState::Request() {
    S().Request();
}
void BanderaDetailsClientState::HandleResponse(const Packets::BanderaDetailsResponse& response) {
    // Changed is a member of this class, so the shared template has to be handed it. Reset passes
    // no event along.
    S().HandleResponse(response, Changed);
}

void BanderaDetailsClientState::Reset() {
    S().Reset();
}

}  // namespace QELT::State
