#pragma once
// CosmeticShopCatalog: the fixed table with which the client shows and prices
// the cosmetic shop before a purchase is sent. The server decides every
// purchase; this table only has to agree with it. Prices are shards.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "protocol/CosmeticPackets.h"

namespace QELT::Network {

enum class ShipTier : std::uint8_t {
    Common = 0,
    Rare = 1,
    Epic = 2,
    Legendary = 3,
};

// A bundle of the shop, sold under its Id.
struct CosmeticBundleDef {
    std::uint8_t Id = 0;
    std::string_view Key;
    CosmeticSlot Slot = CosmeticSlot::Emote;
    std::span<const std::int32_t> Ids;
    std::int64_t Price = 0;
    std::string_view Theme;  // the shop's name key is "shop.emote_bundle." + Theme
};

struct ShipOffer {
    std::int32_t DesignId = 0;
    ShipTier Tier = ShipTier::Common;
};

class CosmeticShopCatalog {
public:
    // Tells whether the player owns an item of the bundle's slot.
    using OwnsTest = std::function<bool(std::int32_t id)>;

    static constexpr std::int32_t DefaultShipId = 1;
    static constexpr std::int32_t DefaultSpeedId = 1;
    static constexpr std::int32_t DefaultProjectileId = 1;
    static constexpr std::int32_t DefaultTeleportId = 1;

    CosmeticShopCatalog() = delete;

    // The ship models on sale, in display order, and their design ids alone.
    static std::span<const ShipOffer> ShipOffers();
    static std::span<const std::int32_t> ShipIds();
    // The emotes every player owns for good.
    static std::span<const std::int32_t> EmoteStarters();
    static std::span<const std::int32_t> ShopProjectileIds();
    static std::span<const std::int32_t> NotForSaleSpeedIds();
    static std::span<const CosmeticBundleDef> Bundles();

    // For slot Ship the tier price of an offered model; otherwise the slot's item price.
    static std::int64_t UnitPrice(CosmeticSlot slot, std::int32_t id);
    // The slot's item price (0 for a value that is not a slot).
    static std::int64_t UnitPrice(CosmeticSlot slot);
    // 100 + 50 x tier for tiers 0 to 3, else 0.
    static std::int64_t TierPrice(std::int32_t tier);
    // The first offer of that design; false with Common when there is none.
    static bool TryGetShipTier(std::int32_t id, ShipTier& tier);
    static bool IsPermanent(CosmeticSlot slot, std::int32_t id);
    static bool IsNotForSale(CosmeticSlot slot, std::int32_t id);
    // How many of the bundle's items the test says are not owned.
    static std::int32_t MissingCount(const CosmeticBundleDef& bundle, const OwnsTest& owns);
    // The smaller of the bundle's price and the item price times the missing count.
    static std::int64_t PriceFor(const CosmeticBundleDef& bundle, const OwnsTest& owns);
};

}  // namespace QELT::Network
