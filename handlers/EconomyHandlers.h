#pragma once
// The receive handlers of the economy family: the buy-now answer, the auction,
// the resource-gain notices and the bank-deposit animation. (The wallet and
// the entitlements are fed by the progression family.) Each reads its whole
// record before it acts; the two that need the world reach it only through
// the handler context and do nothing, silently, when it is not there.
#include "protocol/EconomyPackets.h"
#include "handlers/HandlerSupport.h"
#include "state/AuctionClientState.h"
#include "state/BuyNowClientState.h"

namespace QELT::Network::Handlers {

// 126 -> BuyNowClientState::ApplyBuyResult.
class BuyNowResponseHandler final : public DecodeAndApply<Packets::BuyNowResponse, &BuyNowClientState::ApplyBuyResult> {
};

// 180 -> AuctionClientState::OnState.
class AuctionStateHandler final : public DecodeAndApply<Packets::AuctionStatePacket, &AuctionClientState::OnState> {};

// 182 -> AuctionClientState::OnBidResult.
class AuctionBidResponseHandler final
    : public DecodeAndApply<Packets::AuctionBidResponse, &AuctionClientState::OnBidResult> {};

// 206: the gains of known resources, in message order, to the feed over the
// own ship; an unknown resource is logged and skipped.
class ResourceGainedHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// 249: the coin flight from the depositing ship to the bank station of the
// loaded map, when both are there.
class BankDepositPlayedHandler final : public ContextHandler {
public:
    using ContextHandler::ContextHandler;
    void Handle(engine::transport::ByteReader& reader) override;
};

// Builds the five handlers above and hands each to sink with its packet type.
void RegisterEconomyHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
