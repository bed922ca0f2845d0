/*
 * Keeps a wallet for each player id and serves the economy messages: silver deposits, timed item
 * purchases, the auction and the cosmetic shop. A message passes a type check and a login check,
 * then brings the auction up to date, then reaches one handler, which validates the request,
 * changes the wallet, answers, and sends the new balances after a success. The auction has no
 * timer here; its lots change over when one of these messages arrives. Wallets are created on
 * first use, so no handler has to register a player first.
 */
#include "server/LocalServerEconomy.h"

#include <algorithm>

#include "engine/Log.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/PacketType.h"
#include "protocol/SessionPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerLooks.h"
#include "state/CosmeticShopCatalog.h"
#include "state/RuneCatalog.h"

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

// The lots without a configuration.
const std::vector<LocalAuctionLot> BuiltInLots{{500, 7, false, {}}, {1000, 14, false, {}}};

// Every lot is shown under these same two keys; lots differ by their prize numbers.
constexpr const char* LotNameKey = "shop.auction_prize_name";
constexpr const char* LotDescKey = "shop.auction_prize_desc";

// The owned list of a cosmetic slot in the account's looks.
std::vector<std::int32_t>* OwnedList(LocalAccountLooks& looks, Network::CosmeticSlot slot) {
    // The result points into the account's own looks, so inserting through it changes what the
    // account owns. A value outside the enumeration gives null.
    switch (slot) {
    case Network::CosmeticSlot::Ship: return &looks.OwnedDesigns;
    case Network::CosmeticSlot::Speed: return &looks.OwnedSpeedDesigns;
    case Network::CosmeticSlot::Projectile: return &looks.OwnedProjectileDesigns;
    case Network::CosmeticSlot::Teleport: return &looks.OwnedTeleportDesigns;
    case Network::CosmeticSlot::Emote: return &looks.OwnedEmotes;
    }
    return nullptr;
}

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The emote ids the shop may sell one by one (the catalogue's packs are id / 100).
constexpr std::int32_t MaxEmoteId = 9999;

}  // namespace

LocalServerEconomy::LocalServerEconomy(ServerOutput& output) : _output(output), _lotConfig(BuiltInLots) {}

// The lots are read from this configuration once, when the first auction starts; a later call
// leaves existing lots alone. The new length and pause count from the next time they are used, and
// the starting shards apply only to wallets made afterwards.
void LocalServerEconomy::Configure(const LocalServerConfig& config) {
    _lotConfig = config.AuctionLots.empty() ? BuiltInLots : config.AuctionLots;
    _auctionLengthMs = config.AuctionLengthMs;
    _auctionPauseMs = config.AuctionPauseMs;
    _startShards = config.StartShards;
}

// Returns false only for a type that is not one of the five handled here. A message dropped for
// lack of a login still returns true, because its type belongs to this class.
bool LocalServerEconomy::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    const auto packet = static_cast<PacketType>(type);
    if (packet != PacketType::SellItemRequest && packet != PacketType::BuyNowRequest &&
        packet != PacketType::AuctionStateRequest && packet != PacketType::AuctionBidRequest &&
        packet != PacketType::CosmeticBuyRequest) {
        return false;
    }
    if (!connection.IsLoggedIn()) {
        engine::Log::Warning("[LocalServer] Economy message " + std::to_string(type) + " before login dropped");
        return true;
    }
    // This must run before the handlers, since they judge the auction by its stored end time and
    // do not start or close one themselves.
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
    case PacketType::CosmeticBuyRequest:
        HandleCosmeticBuy(connection, body);
        break;
    // Only a bid reaches this branch: the check at the top admits five types and the other four
    // have their own cases.
    default:
        HandleBid(connection, body);
        break;
    }
    return true;
}

// Even this read-only view creates the wallet, with the starting shards, when the player has none
// yet.
const LocalServerEconomy::Wallet& LocalServerEconomy::WalletOf(std::int32_t playerId) {
    return Mutable(playerId);
}

LocalServerEconomy::Wallet& LocalServerEconomy::Mutable(std::int32_t playerId) {
    const auto [it, made] = _wallets.try_emplace(playerId);
    // Only a wallet made by this very call gets the starting shards, so spent shards do not come
    // back on a later lookup.
    if (made) it->second.Shards = _startShards;
    return it->second;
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

// Takes at most what the wallet holds and never goes below zero: charging 50 from 30 silver leaves
// 0, and a negative charge takes nothing. The caller is not told that the charge fell short.
void LocalServerEconomy::ChargeSilver(ServerConnection& connection, std::int64_t silver) {
    Wallet& wallet = Mutable(connection.PlayerId());
    wallet.Silver -= std::clamp<std::int64_t>(silver, 0, wallet.Silver);
    SendWallet(connection);
}

// Sends nothing when the player is not logged in; the balance has already changed and stays in the
// wallet.
void LocalServerEconomy::SendWalletTo(std::int32_t playerId) {
    for (const auto& connection : _output.Connections()) {
        if (connection->IsLoggedIn() && connection->PlayerId() == playerId) SendWallet(*connection);
    }
}

// --- the bank ---

void LocalServerEconomy::HandleDeposit(ServerConnection& connection, ByteReader& body) {
    const auto request = Read<SellItemRequest>(body);
    // With deposits switched off the request is dropped without any answer, not refused.
    if (!AnswerDeposits) return;
    Wallet& wallet = Mutable(connection.PlayerId());
    // Whole gold only: 10 silver make 1 gold in the vault.
    const bool ok = request.ItemId == static_cast<std::uint8_t>(SellItemId::Silver) && request.Amount > 0 &&
                    request.Amount % SilverPerGold == 0 && request.Amount <= wallet.Silver;
    // At 10 silver to the gold, a deposit of 250 moves 250 silver into Banked and adds 25 gold,
    // while 255 is refused whole instead of being rounded down.
    if (ok) {
        wallet.Silver -= request.Amount;
        wallet.Banked += request.Amount;
        wallet.Gold += request.Amount / SilverPerGold;
    }
    _output.Send(connection, PacketType::ActionResult,
                 ActionResult{PacketType::SellItemRequest, ok, ok ? DepositDoneKey : DepositInvalidKey});
    if (!ok) return;
    SendWallet(connection);
    // Everyone on the depositor's map sees the coins fly.
    const std::int32_t mapId = connection.Account->MapId;
    for (const auto& other : _output.Connections()) {
        // A connection that is logged in but not yet in the world is skipped. The depositor's own
        // connection is not excluded.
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
    // The item must pass both catalogue tests, and the second one also fills the definition used
    // for the price below. The range check on the days comes before any arithmetic with them.
    if (!BuyItemCatalog::IsTutorialFree(item) || !BuyItemCatalog::TryGet(item, def) || request.Days < 1 ||
        request.Days > MaxDays) {
        response.Reason = InvalidPurchase;
    } else {
        const std::int64_t now = _output.NowMs();
        // The price the shop shows: gold items with the gold discount.
        const std::int32_t level = DiscountLevelOf ? DiscountLevelOf(connection.PlayerId()) : 0;
        const std::int64_t price = State::RuneCatalog::PriceFor(def.PricePerDay * request.Days, def.IsGold, level);
        // A reference to the balance in the item's currency, so the subtraction below changes the
        // wallet itself.
        std::int64_t& purse = def.IsGold ? wallet.Gold : wallet.Silver;
        // Running time is extended and lapsed time is not counted: with 3 days left, buying 5
        // gives an expiry 8 days from now, while an item that ran out last week gets 5 days from
        // now.
        const std::int64_t from = std::max(now, wallet.ExpiriesMs[request.ItemId]);
        const std::int64_t expiry = from + request.Days * DayMs;
        // The cap covers the time left plus the new days, not just this purchase. It is tested
        // before the price, so a player at the cap gets that reason even when short of money.
        if (expiry - now > MaxDays * DayMs) {
            response.Reason = DayCapReached;
        } else if (purse < price) {
            response.Reason = NotEnoughCurrency;
        } else {
            purse -= price;
            wallet.ExpiriesMs[request.ItemId] = expiry;
            response.Success = true;
            response.NewExpiryMs = expiry;
        }
    }
    _output.Send(connection, PacketType::BuyNowResponse, response);
    if (response.Success) SendWallet(connection);
}

// --- the auction ---

bool LocalServerEconomy::AuctionRunning() const {
    return _auctionStarted && _output.NowMs() < _auctionEndsAtMs;
}

void LocalServerEconomy::StartAuctionIfDue() {
    const std::int64_t now = _output.NowMs();
    if (AuctionRunning()) return;
    // True once per finished auction. A start sets the next time to 0, which is below the end; the
    // changeover then sets it to the end plus the pause. With a pause, later messages during it
    // find the next time past the end and skip this block, which would otherwise overwrite the
    // winners with the cleared leaders.
    if (_auctionStarted && _nextAuctionAtMs <= _auctionEndsAtMs) {
        // The auction just ended: its leaders are the winners the next one shows.
        // The leaders keep their prizes; their gold stays spent.
        for (Lot& lot : _lots) {
            lot.HasPrevResult = true;
            lot.PrevWinnerNick = lot.LeaderNick;
            lot.LeaderId = 0;
            lot.LeaderNick.clear();
            lot.LeaderBid = 0;
        }
        _nextAuctionAtMs = _auctionEndsAtMs + _auctionPauseMs;
    }
    // With a pause of 0 the next time equals the end, which has passed, so the same call goes on
    // to start the new auction.
    if (_auctionStarted && now < _nextAuctionAtMs) return;
    if (!_auctionStarted) {
        for (const LocalAuctionLot& config : _lotConfig) {
            Lot lot;
            lot.PrizeHp = config.PrizeHp;
            lot.PrizeDays = config.PrizeDays;
            lot.HasPrevResult = config.HasPrevResult;
            lot.PrevWinnerNick = config.PrevWinnerNick;
            _lots.push_back(std::move(lot));
        }
    }
    _auctionStarted = true;
    // The length counts from the message that starts the auction, not from the planned start. With
    // a length of 60 minutes and no pause, an auction that ended at minute 60 and is next looked
    // at in minute 75 is followed by one ending at minute 135.
    _auctionEndsAtMs = now + _auctionLengthMs;
    _nextAuctionAtMs = 0;
}

AuctionStatePacket LocalServerEconomy::StateFor(std::int32_t playerId) {
    AuctionStatePacket state;
    state.HasAuction = AuctionRunning();
    // While no auction runs, this field carries the time from which the next one may start.
    state.EndsAtMs = state.HasAuction ? _auctionEndsAtMs : _nextAuctionAtMs;
    for (std::size_t i = 0; i < _lots.size(); ++i) {
        const Lot& lot = _lots[i];
        AuctionLotState view;
        view.LotIndex = static_cast<std::uint8_t>(i);
        view.NameLocKey = LotNameKey;
        view.DescLocKey = LotDescKey;
        view.PrizeHp = lot.PrizeHp;
        view.PrizeDays = lot.PrizeDays;
        // Leader id 0 means nobody has bid, so it must not count as a match.
        view.IsLeading = lot.LeaderId != 0 && lot.LeaderId == playerId;
        view.MyBid = view.IsLeading ? lot.LeaderBid : 0;
        view.LeaderNick = lot.LeaderNick;
        view.HasPrevResult = lot.HasPrevResult;
        view.PrevWinnerNick = lot.PrevWinnerNick;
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
    if (!AuctionRunning()) {
        reason = AuctionBidReason::NoAuction;
    } else if (request.LotIndex >= _lots.size()) {
        reason = AuctionBidReason::UnknownLot;
    } else {
        Lot& lot = _lots[request.LotIndex];
        if (request.Amount <= 0) {
            // The order of these checks decides the reason given. A leader cannot raise its own
            // bid, and a bid equal to the leading one is too low. A lot without bids has a leading
            // bid of 0, so any positive amount the player can pay takes it.
            reason = AuctionBidReason::InvalidAmount;
        } else if (lot.LeaderId == playerId) {
            reason = AuctionBidReason::AlreadyLeading;
        } else if (request.Amount <= lot.LeaderBid) {
            reason = AuctionBidReason::TooLow;
            response.Refunded = request.Amount;  // nothing was taken
        } else if (wallet.Gold < request.Amount) {
            reason = AuctionBidReason::NotEnoughGold;
        } else {
            // The old leader and bid are saved before being overwritten, because the refund needs
            // them. Gold is taken when the bid is placed: if one player leads with 40 and another
            // bids 50, the second pays 50 at once and the first gets 40 back, even when offline.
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
    }
    // Read after the attempt, so the answer shows where the player now stands, also when the bid
    // was refused: a player who already leads still sees the bid that leads.
    if (request.LotIndex < _lots.size()) {
        const Lot& lot = _lots[request.LotIndex];
        response.IsLeading = lot.LeaderId == playerId;
        response.MyBid = response.IsLeading ? lot.LeaderBid : 0;
    }
    response.Ok = reason == AuctionBidReason::None;
    response.Reason = static_cast<std::uint8_t>(reason);
    _output.Send(connection, PacketType::AuctionBidResponse, response);
    if (response.Ok) SendWallet(connection);
}

// --- the cosmetic shop ---

void LocalServerEconomy::HandleCosmeticBuy(ServerConnection& connection, ByteReader& body) {
    using Network::CosmeticShopCatalog;
    using Network::CosmeticSlot;
    const auto request = Read<CosmeticBuyRequest>(body);
    // Invalid doubles as the mark that no other verdict has been reached; the check before payment
    // relies on it.
    CosmeticBuyResponse response{request.Slot, static_cast<std::uint8_t>(CosmeticBuyResult::Invalid)};
    // The slot is compared with the last one before it is cast and looked up; a null list makes
    // both purchase kinds below fall through to Invalid.
    std::vector<std::int32_t>* owned = request.Slot <= static_cast<std::uint8_t>(CosmeticSlot::Emote)
                                           ? OwnedList(connection.Account->Looks, static_cast<CosmeticSlot>(request.Slot))
                                           : nullptr;
    const auto slot = static_cast<CosmeticSlot>(request.Slot);
    std::vector<std::int32_t> adding;
    std::int64_t price = 0;
    if (owned && request.Kind == static_cast<std::uint8_t>(CosmeticBuyKind::Single)) {
        const std::int32_t id = request.Id;
        Network::ShipTier tier{};
        // Ships must also have a tier in the catalogue, and emotes must not exceed the highest id
        // sold singly.
        const bool onSale = id > 0 && !CosmeticShopCatalog::IsNotForSale(slot, id) &&
                            (slot != CosmeticSlot::Ship || CosmeticShopCatalog::TryGetShipTier(id, tier)) &&
                            (slot != CosmeticSlot::Emote || id <= MaxEmoteId);
        if (onSale) {
            adding.push_back(id);
            price = CosmeticShopCatalog::UnitPrice(slot, id);
            if (Contains(*owned, id)) response.Result = static_cast<std::uint8_t>(CosmeticBuyResult::AlreadyOwned);
        }
    } else if (owned && request.Kind == static_cast<std::uint8_t>(CosmeticBuyKind::Bundle)) {
        for (const Network::CosmeticBundleDef& bundle : CosmeticShopCatalog::Bundles()) {
            if (bundle.Id != request.Id || bundle.Slot != slot) continue;
            // The same ownership test picks the missing ids and is handed to the price
            // calculation, so both work from one view. From a bundle of three with one already
            // owned, only the other two are added.
            const auto owns = [&](std::int32_t id) {
                return CosmeticShopCatalog::IsPermanent(slot, id) || Contains(*owned, id);
            };
            for (std::int32_t id : bundle.Ids)
                if (!owns(id)) adding.push_back(id);
            price = CosmeticShopCatalog::PriceFor(bundle, owns);
            if (adding.empty()) response.Result = static_cast<std::uint8_t>(CosmeticBuyResult::AlreadyOwned);
            break;
        }
    }
    Wallet& wallet = Mutable(connection.PlayerId());
    // An already owned single id is still in the list of additions, so the list alone is not
    // enough; the result must also be untouched.
    const bool valid = !adding.empty() && response.Result == static_cast<std::uint8_t>(CosmeticBuyResult::Invalid);
    if (valid && wallet.Shards < price) {
        response.Result = static_cast<std::uint8_t>(CosmeticBuyResult::Insufficient);
    } else if (valid) {
        wallet.Shards -= price;
        owned->insert(owned->end(), adding.begin(), adding.end());
        response.Result = static_cast<std::uint8_t>(CosmeticBuyResult::Ok);
    }
    _output.Send(connection, PacketType::CosmeticBuyResponse, response);
    if (response.Result != static_cast<std::uint8_t>(CosmeticBuyResult::Ok)) return;
    SendWallet(connection);
    // The callback is optional and runs last, when the shards are paid and the new ids are already
    // in the account's looks.
    if (OnOwnershipChanged) OnOwnershipChanged(connection);
}

}  // namespace QELT::Server
