#include "server/LocalServerEconomy.h"

#include <algorithm>

#include "engine/Log.h"
#include "protocol/PacketType.h"
#include "protocol/SessionPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {
namespace {

using namespace Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;

template <class T>
T Read(ByteReader& body) {
    T record;
    record.Deserialize(body);
    return record;
}

constexpr std::int32_t LotPrizeHp[] = {500, 1000};
constexpr std::int32_t LotPrizeDays[] = {7, 14};

}  // namespace

LocalServerEconomy::LocalServerEconomy(ServerOutput& output) : _output(output) {}

bool LocalServerEconomy::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    const auto packet = static_cast<PacketType>(type);
    if (packet != PacketType::SellItemRequest && packet != PacketType::BuyNowRequest &&
        packet != PacketType::AuctionStateRequest && packet != PacketType::AuctionBidRequest) {
        return false;
    }
    if (!connection.IsLoggedIn()) {
        engine::Log::Warning("[LocalServer] Economy message " + std::to_string(type) + " before login dropped");
        return true;
    }
    StartAuctionIfDue();
    switch (packet) {
    case PacketType::SellItemRequest:
        HandleDeposit(connection, body);
        break;
    case PacketType::BuyNowRequest:
        HandleBuyNow(connection, body);
        break;
    case PacketType::AuctionStateRequest:
        HandleAuctionState(connection);
        break;
    default:
        HandleBid(connection, body);
        break;
    }
    return true;
}

const LocalServerEconomy::Wallet& LocalServerEconomy::WalletOf(std::int32_t playerId) {
    return Mutable(playerId);
}

LocalServerEconomy::Wallet& LocalServerEconomy::Mutable(std::int32_t playerId) {
    return _wallets[playerId];
}

void LocalServerEconomy::Credit(std::int32_t playerId, std::int64_t silver, std::int64_t gold) {
    Wallet& wallet = Mutable(playerId);
    wallet.Silver += silver;
    wallet.Gold += gold;
    SendWalletTo(playerId);
}

void LocalServerEconomy::SendWallet(ServerConnection& connection) {
    const Wallet& wallet = Mutable(connection.PlayerId());
    _output.Send(connection, PacketType::WalletUpdate, WalletUpdate{wallet.Silver, wallet.Gold, wallet.Shards});
}

void LocalServerEconomy::ChargeSilver(ServerConnection& connection, std::int64_t silver) {
    Wallet& wallet = Mutable(connection.PlayerId());
    wallet.Silver -= std::clamp<std::int64_t>(silver, 0, wallet.Silver);
    SendWallet(connection);
}

void LocalServerEconomy::SendWalletTo(std::int32_t playerId) {
    for (const auto& connection : _output.Connections()) {
        if (connection->IsLoggedIn() && connection->PlayerId() == playerId) SendWallet(*connection);
    }
}

// --- the bank ---

void LocalServerEconomy::HandleDeposit(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<SellItemRequest>(body);
    Wallet& wallet = Mutable(connection.PlayerId());
    const bool ok = request.ItemId == static_cast<std::uint8_t>(SellItemId::Silver) && request.Amount > 0 &&
                    request.Amount <= wallet.Silver;
    if (ok) {
        wallet.Silver -= request.Amount;
        wallet.Banked += request.Amount;
    }
    _output.Send(connection, PacketType::ActionResult,
                 ActionResult{PacketType::SellItemRequest, ok, ok ? DepositDoneKey : DepositInvalidKey});
    if (!ok) return;
    SendWallet(connection);
    // Everyone on the depositor's map sees the coins fly.
    const std::int32_t mapId = connection.Account->MapId;
    for (const auto& other : _output.Connections()) {
        if (other->IsLoggedIn() && other->InWorld && other->Account->MapId == mapId) {
            _output.Send(*other, PacketType::BankDepositPlayed, BankDepositPlayed{connection.PlayerId()});
        }
    }
}

// --- buy-now ---

void LocalServerEconomy::HandleBuyNow(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<BuyNowRequest>(body);
    Wallet& wallet = Mutable(connection.PlayerId());
    BuyNowResponse response;
    response.ItemId = request.ItemId;
    const auto item = static_cast<BuyItemId>(request.ItemId);
    BuyItemDef def;
    if (!BuyItemCatalog::IsTutorialFree(item) || !BuyItemCatalog::TryGet(item, def) || request.Days < 1 ||
        request.Days > MaxDays) {
        response.Reason = InvalidPurchase;
    } else {
        const std::int64_t now = _output.NowMs();
        const std::int64_t price = def.PricePerDay * request.Days;
        const std::int64_t from = std::max(now, wallet.ExpiriesMs[request.ItemId]);
        const std::int64_t expiry = from + request.Days * DayMs;
        if (expiry - now > MaxDays * DayMs) {
            response.Reason = DayCapReached;
        } else if (wallet.Gold < price) {
            response.Reason = NotEnoughCurrency;
        } else {
            wallet.Gold -= price;
            wallet.ExpiriesMs[request.ItemId] = expiry;
            response.Success = true;
            response.NewExpiryMs = expiry;
        }
    }
    _output.Send(connection, PacketType::BuyNowResponse, response);
    if (response.Success) SendWallet(connection);
}

// --- the auction ---

void LocalServerEconomy::StartAuctionIfDue() {
    const std::int64_t now = _output.NowMs();
    if (now < _auctionEndsAtMs) return;
    // The leaders of the last auction keep their prizes; their gold stays spent.
    for (std::size_t i = 0; i < LotCount; ++i) _lots[i] = Lot{LotPrizeHp[i], LotPrizeDays[i]};
    _auctionEndsAtMs = now + AuctionLengthMs;
}

AuctionStatePacket LocalServerEconomy::StateFor(std::int32_t playerId) {
    AuctionStatePacket state;
    state.HasAuction = true;
    state.EndsAtMs = _auctionEndsAtMs;
    for (std::size_t i = 0; i < LotCount; ++i) {
        const Lot& lot = _lots[i];
        AuctionLotState view;
        view.LotIndex = static_cast<std::uint8_t>(i);
        view.NameLocKey = "shop.auction_prize_name";
        view.DescLocKey = "shop.auction_prize_desc";
        view.PrizeHp = lot.PrizeHp;
        view.PrizeDays = lot.PrizeDays;
        view.IsLeading = lot.LeaderId != 0 && lot.LeaderId == playerId;
        view.MyBid = view.IsLeading ? lot.LeaderBid : 0;
        view.LeaderNick = lot.LeaderNick;
        state.Lots.push_back(std::move(view));
    }
    return state;
}

void LocalServerEconomy::HandleAuctionState(ServerConnection& connection) {
    _output.Send(connection, PacketType::AuctionState, StateFor(connection.PlayerId()));
}

void LocalServerEconomy::HandleBid(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<AuctionBidRequest>(body);
    const std::int32_t playerId = connection.PlayerId();
    Wallet& wallet = Mutable(playerId);
    AuctionBidResponse response;
    response.LotIndex = request.LotIndex;
    auto reason = AuctionBidReason::None;
    if (request.LotIndex >= LotCount) {
        reason = AuctionBidReason::UnknownLot;
    } else {
        Lot& lot = _lots[request.LotIndex];
        if (request.Amount <= 0) {
            reason = AuctionBidReason::InvalidAmount;
        } else if (lot.LeaderId == playerId) {
            reason = AuctionBidReason::AlreadyLeading;
        } else if (request.Amount <= lot.LeaderBid) {
            reason = AuctionBidReason::TooLow;
            response.Refunded = request.Amount;  // nothing was taken
        } else if (wallet.Gold < request.Amount) {
            reason = AuctionBidReason::NotEnoughGold;
        } else {
            const std::int32_t previous = lot.LeaderId;
            const std::int64_t previousBid = lot.LeaderBid;
            wallet.Gold -= request.Amount;
            lot.LeaderId = playerId;
            lot.LeaderNick = connection.Account->Nickname;
            lot.LeaderBid = request.Amount;
            if (previous != 0) {
                Mutable(previous).Gold += previousBid;
                SendWalletTo(previous);
            }
        }
        response.IsLeading = lot.LeaderId == playerId;
        response.MyBid = response.IsLeading ? lot.LeaderBid : 0;
    }
    response.Ok = reason == AuctionBidReason::None;
    response.Reason = static_cast<std::uint8_t>(reason);
    _output.Send(connection, PacketType::AuctionBidResponse, response);
    if (response.Ok) SendWallet(connection);
}

}  // namespace QELT::Server
