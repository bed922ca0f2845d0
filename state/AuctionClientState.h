#pragma once
// AuctionClientState: the last auction state the server sent, with a change
// counter that the shop window polls, and the bid whose answer the window
// waits for.
//
// A bid goes through an awaited-result guard like the purchases: while one bid
// is unanswered (for up to 5 s of unscaled time) a second is refused, so a
// double click sends one bid, and a lost answer is reported once by
// TakeTimedOut (the window then shows "common.no_response").
//
// Static store, main thread only.
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "protocol/EconomyPackets.h"

namespace QELT::Network {

class AuctionClientState {
public:
    AuctionClientState() = delete;

    // Raised with every bid answer.
    static inline engine::Event<const Packets::AuctionBidResponse&> BidResult;

    // All fields zero, no lots, before the first state.
    static const Packets::AuctionStatePacket& State();
    static bool HasState();
    // Bumped by every state, every bid answer and every reset.
    static std::int32_t DataVersion();
    // The stored lots; an empty list when none are stored, never missing.
    static const std::vector<Packets::AuctionLotState>& Lots();
    // An auction is stored and the server clock is before its end.
    static bool IsLive();

    // Asks for the auction state when no such request is in flight.
    static void Request();
    // Sends a bid (181). False, sending nothing, without a client or while a
    // bid is unanswered.
    static bool SendBid(std::uint8_t lotIndex, std::int64_t amount);
    // A bid is unanswered and younger than 5 s.
    static bool BidInFlight();
    // True exactly once for a bid without answer after 5 s.
    static bool TakeTimedOut();

    // The handlers of 180 and 182.
    static void OnState(const Packets::AuctionStatePacket& state);
    static void OnBidResult(const Packets::AuctionBidResponse& reply);

    static void Reset();
};

}  // namespace QELT::Network
