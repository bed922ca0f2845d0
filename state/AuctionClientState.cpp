/*
 * Keeps the last auction snapshot and patches single lots in it when bid answers arrive. Request
 * and OnState work as a pair around stateGuard, SendBid and OnBidResult around bidGuard: the send
 * occupies the guard and the answer completes it. The two guards are independent, so a pending
 * state request does not block a bid.
 */
#include "state/AuctionClientState.h"

#include "net/NetworkTime.h"
#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::Network {
namespace {

struct AuctionState {
    Packets::AuctionStatePacket state;
    bool hasState = false;
    std::int32_t dataVersion = 0;
    State::RequestGuard stateGuard;
    State::AwaitedResultGuard bidGuard;
};

AuctionState& S() {
    static AuctionState state;
    return state;
}

}  // namespace

const Packets::AuctionStatePacket& AuctionClientState::State() {
    return S().state;
}

bool AuctionClientState::HasState() {
    return S().hasState;
}

std::int32_t AuctionClientState::DataVersion() {
    return S().dataVersion;
}

const std::vector<Packets::AuctionLotState>& AuctionClientState::Lots() {
    return S().state.Lots;
}

bool AuctionClientState::IsLive() {
    // The end is exclusive: with EndsAtMs at 5000 the auction is live at 4999 and over at 5000.
    return S().state.HasAuction && NetworkTime::ServerNowMs() < S().state.EndsAtMs;
}

void AuctionClientState::Request() {
    QELT::State::GuardedSend(S().stateGuard, PacketType::AuctionStateRequest, Packets::AuctionStateRequest{});
}

bool AuctionClientState::SendBid(std::uint8_t lotIndex, std::int64_t amount) {
    return QELT::State::AwaitedSend(S().bidGuard, PacketType::AuctionBidRequest,
                                    Packets::AuctionBidRequest{lotIndex, amount});
}

bool AuctionClientState::BidInFlight() {
    return S().bidGuard.InFlight();
}

bool AuctionClientState::TakeTimedOut() {
    return S().bidGuard.TakeTimedOut();
}

void AuctionClientState::OnState(const Packets::AuctionStatePacket& state) {
    AuctionState& s = S();
    s.state = state;
    s.hasState = true;
    s.stateGuard.Complete();
    ++s.dataVersion;
}

void AuctionClientState::OnBidResult(const Packets::AuctionBidResponse& reply) {
    AuctionState& s = S();
    // Completed before BidResult is raised, so a listener can already send the next bid from its
    // callback.
    s.bidGuard.Complete();
    if (reply.Ok) {
        // Lots are matched by their LotIndex field, not by their position in the vector. An answer
        // for a lot that the snapshot does not hold patches nothing.
        for (Packets::AuctionLotState& lot : s.state.Lots) {
            if (lot.LotIndex != reply.LotIndex) continue;
            lot.MyBid = reply.MyBid;
            lot.IsLeading = reply.IsLeading;
            break;
        }
    }
    // Bumped for refused bids too, and ahead of the event, so a listener that compares versions
    // sees the change.
    ++s.dataVersion;
    BidResult.Raise(reply);
}

void AuctionClientState::Reset() {
    AuctionState& s = S();
    s.state = Packets::AuctionStatePacket{};
    s.hasState = false;
    // The counter goes on from its old value instead of returning to 0: a window that last saw 7
    // now sees 8 and redraws.
    ++s.dataVersion;
    s.stateGuard.Reset();
    s.bidGuard.Reset();
}

}  // namespace QELT::Network
