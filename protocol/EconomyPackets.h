#pragma once
// Economy messages: the wallet and the timed-item entitlements, with the
// buy-now item table. Each record writes and reads its body in wire order;
// the packet type is passed by the sender.
#include <array>
#include <cstdint>
#include <span>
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
