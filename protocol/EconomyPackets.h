#pragma once
// Economy messages: the wallet, the timed-item entitlements with the buy-now
// item table, the buy-now purchase, the auction, the bank deposit (a sale of
// silver) and the resource-gain notices. Each record writes and reads its
// body in wire order; the packet type is passed by the sender. The
// enumerations travel as single bytes; records carry them as plain bytes.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// A timed shop item (6 is not a member).
enum class BuyItemId : std::uint8_t {
    TomeDamage = 0,
    TomeRange = 1,
    Speed = 2,
    SlowField = 3,
    MaxHp = 4,
    AuctionHp = 5,
    Invisibility = 7,
    SelfHeal = 8,
};
inline constexpr EnumNames<BuyItemId, 8> BuyItemIdNames{{{
    {BuyItemId::TomeDamage, "TomeDamage"},
    {BuyItemId::TomeRange, "TomeRange"},
    {BuyItemId::Speed, "Speed"},
    {BuyItemId::SlowField, "SlowField"},
    {BuyItemId::MaxHp, "MaxHp"},
    {BuyItemId::AuctionHp, "AuctionHp"},
    {BuyItemId::Invisibility, "Invisibility"},
    {BuyItemId::SelfHeal, "SelfHeal"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(BuyItemId value) {
    return BuyItemIdNames.Find(value);
}

// Why the server refused an auction bid.
enum class AuctionBidReason : std::uint8_t {
    None = 0,
    NoAuction = 1,
    InvalidAmount = 2,
    NotEnoughGold = 3,
    TooLow = 4,
    AlreadyLeading = 5,
    ServerError = 6,
    UnknownLot = 7,
    TutorialLocked = 8,
};
inline constexpr EnumNames<AuctionBidReason, 9> AuctionBidReasonNames{{{
    {AuctionBidReason::None, "None"},
    {AuctionBidReason::NoAuction, "NoAuction"},
    {AuctionBidReason::InvalidAmount, "InvalidAmount"},
    {AuctionBidReason::NotEnoughGold, "NotEnoughGold"},
    {AuctionBidReason::TooLow, "TooLow"},
    {AuctionBidReason::AlreadyLeading, "AlreadyLeading"},
    {AuctionBidReason::ServerError, "ServerError"},
    {AuctionBidReason::UnknownLot, "UnknownLot"},
    {AuctionBidReason::TutorialLocked, "TutorialLocked"},
}}};
inline const char* EnumName(AuctionBidReason value) {
    return AuctionBidReasonNames.Find(value);
}

// What the bank buys (the client sells only silver).
enum class SellItemId : std::uint8_t { Silver = 0 };
inline constexpr EnumNames<SellItemId, 1> SellItemIdNames{{{{SellItemId::Silver, "Silver"}}}};
inline const char* EnumName(SellItemId value) {
    return SellItemIdNames.Find(value);
}

// A resource the player gains (4 is not a member).
enum class ResourceId : std::uint8_t { LevelPoints = 0, BattlePoints = 1, Silver = 2, Gold = 3, Shards = 5 };
inline constexpr EnumNames<ResourceId, 5> ResourceIdNames{{{
    {ResourceId::LevelPoints, "LevelPoints"},
    {ResourceId::BattlePoints, "BattlePoints"},
    {ResourceId::Silver, "Silver"},
    {ResourceId::Gold, "Gold"},
    {ResourceId::Shards, "Shards"},
}}};
inline const char* EnumName(ResourceId value) {
    return ResourceIdNames.Find(value);
}
// The byte names a member of ResourceId.
constexpr bool IsResourceId(std::uint8_t value) {
    return value <= 3 || value == 5;
}

// 121, server to client: the whole wallet. Silver i64, Gold i64, Shards i64.
struct WalletUpdate {
    std::int64_t Silver = 0;
    std::int64_t Gold = 0;
    std::int64_t Shards = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I64(Silver);
        io.I64(Gold);
        io.I64(Shards);
    }
    QELT_RECORD_IO
    bool operator==(const WalletUpdate&) const = default;
};

// 128, server to client: every timed item expiry. u8 count n, then n pairs
// (item id u8, expiry i64 server Unix ms), then TutorialPerks bool.
struct EntitlementSnapshot {
    std::vector<std::uint8_t> ItemIds;
    std::vector<std::int64_t> ExpiriesMs;  // same length as ItemIds
    bool TutorialPerks = false;

    // Serialize: arrays of different lengths, or more than 255 pairs, throw
    // std::length_error (nothing is written then).
    template <class Io>
    void Fields(Io& io) {
        io.Pairs(CountWidth::U8, ItemIds, ExpiriesMs);
        io.Bool(TutorialPerks);
    }
    QELT_RECORD_IO
    bool operator==(const EntitlementSnapshot&) const = default;
};

// 122, client to server: the bank deposit, a sale of an amount of an item.
// Answered by ActionResult (253) with request type 122.
struct SellItemRequest {
    std::uint8_t ItemId = 0;  // SellItemId
    std::int64_t Amount = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(ItemId);
        io.I64(Amount);
    }
    QELT_RECORD_IO
    bool operator==(const SellItemRequest&) const = default;
};

// 125, client to server: a timed item for a number of days.
struct BuyNowRequest {
    std::uint8_t ItemId = 0;  // BuyItemId
    std::int32_t Days = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(ItemId);
        io.I32(Days);
    }
    QELT_RECORD_IO
    bool operator==(const BuyNowRequest&) const = default;
};

// 126, server to client: the answer to 125. Reason (on failure): 1 not enough
// currency, 2 the 30-day cap reached, 6 free during the tutorial, any other
// value an invalid purchase.
struct BuyNowResponse {
    bool Success = false;
    std::uint8_t ItemId = 0;       // BuyItemId
    std::int64_t NewExpiryMs = 0;  // the item's new expiry when successful
    std::uint8_t Reason = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.U8(ItemId);
        io.I64(NewExpiryMs);
        io.U8(Reason);
    }
    QELT_RECORD_IO
    bool operator==(const BuyNowResponse&) const = default;
};

// 179, client to server: the current auction (no body).
struct AuctionStateRequest : EmptyRecord {};

// One lot of the auction.
struct AuctionLotState {
    static constexpr std::size_t WireSize = 27;  // every string empty
    std::uint8_t LotIndex = 0;
    std::string NameLocKey;
    std::string DescLocKey;
    std::int32_t PrizeHp = 0;    // the maximum-hit-point bonus won
    std::int32_t PrizeDays = 0;  // for how many days
    std::int64_t MyBid = 0;      // 0: none
    bool IsLeading = false;
    std::string LeaderNick;      // empty: no leader
    std::string PrevWinnerNick;  // the lot's winner in the previous auction
    bool HasPrevResult = false;

    template <class Io>
    void Fields(Io& io) {
        io.U8(LotIndex);
        io.Str(NameLocKey);
        io.Str(DescLocKey);
        io.I32(PrizeHp);
        io.I32(PrizeDays);
        io.I64(MyBid);
        io.Bool(IsLeading);
        io.Str(LeaderNick);
        io.Str(PrevWinnerNick);
        io.Bool(HasPrevResult);
    }
    QELT_RECORD_IO
    bool operator==(const AuctionLotState&) const = default;
};

// 180 (AuctionState), server to client: the current auction.
struct AuctionStatePacket {
    bool HasAuction = false;
    std::int64_t EndsAtMs = 0;
    std::vector<AuctionLotState> Lots;  // u8 count

    template <class Io>
    void Fields(Io& io) {
        io.Bool(HasAuction);
        io.I64(EndsAtMs);
        io.Records(CountWidth::U8, Lots, AuctionLotState::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const AuctionStatePacket&) const = default;
};

// 181, client to server: gold bid on a lot.
struct AuctionBidRequest {
    std::uint8_t LotIndex = 0;
    std::int64_t Amount = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(LotIndex);
        io.I64(Amount);
    }
    QELT_RECORD_IO
    bool operator==(const AuctionBidRequest&) const = default;
};

// 182, server to client: the answer to 181.
struct AuctionBidResponse {
    std::uint8_t LotIndex = 0;
    bool Ok = false;
    std::uint8_t Reason = 0;  // AuctionBidReason
    std::int64_t MyBid = 0;   // the player's bid on the lot now
    bool IsLeading = false;
    std::int64_t Refunded = 0;  // gold given back (shown with TooLow)

    template <class Io>
    void Fields(Io& io) {
        io.U8(LotIndex);
        io.Bool(Ok);
        io.U8(Reason);
        io.I64(MyBid);
        io.Bool(IsLeading);
        io.I64(Refunded);
    }
    QELT_RECORD_IO
    bool operator==(const AuctionBidResponse&) const = default;
};

// One gain of a ResourceGained notice.
struct ResourceGainEntry {
    static constexpr std::size_t WireSize = 9;
    std::uint8_t Resource = 0;  // ResourceId; other values are kept as they came
    std::int64_t Delta = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Resource);
        io.I64(Delta);
    }
    QELT_RECORD_IO
    bool operator==(const ResourceGainEntry&) const = default;
};

// 206, server to client: resources the player has just gained.
struct ResourceGained {
    std::vector<ResourceGainEntry> Entries;  // u8 count

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::U8, Entries, ResourceGainEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const ResourceGained&) const = default;
};

// 249, server to client: a ship made a deposit at the bank of the current map.
struct BankDepositPlayed {
    std::int32_t PlayerId = 0;  // entity id of the depositing ship

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
    }
    QELT_RECORD_IO
    bool operator==(const BankDepositPlayed&) const = default;
};

// One row of the buy-now item table.
struct BuyItemDef {
    BuyItemId Id = BuyItemId::TomeDamage;
    const char* ItemKey = "";  // the item's key in journal entries
    const char* NameLocKey = "";
    const char* DescLocKey = "";
    bool IsGold = true;  // priced in gold
    std::int64_t PricePerDay = 0;
};

// The buy-now item table.
class BuyItemCatalog {
public:
    static constexpr std::int64_t TomePricePerDay = 250;
    static constexpr std::int64_t SpeedPricePerDay = 50;
    static constexpr std::int64_t MaxHpPricePerDay = 125;
    static constexpr std::int64_t SlowFieldPricePerDay = 100;
    static constexpr std::int64_t InvisibilityPricePerDay = 100;
    static constexpr std::int64_t SelfHealPricePerDay = 100;

    BuyItemCatalog() = delete;

    // What the shop sells, in display order.
    static std::span<const BuyItemDef> Ordered();
    // Ordered plus the auction's prize (never sold, price 0).
    static std::span<const BuyItemDef> Displayable();
    // False (item untouched) when the id is not in Displayable.
    static bool TryGet(BuyItemId id, BuyItemDef& item);
    // One of the Ordered items; the auction prize and unknown ids are not.
    static bool IsTutorialFree(BuyItemId id);
};

}  // namespace QELT::Network::Packets
