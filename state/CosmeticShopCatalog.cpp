/*
 * Answers what the shop sells and at what price from constant tables, with no mutable state, so
 * calls may come in any order. The list getters return spans over these tables, which live for the
 * whole run. An item's price goes from its id through the ship tier or the slot's flat price; a
 * bundle's price builds on the flat price and the count of missing items. Whether an item may be
 * sold is a separate question that the price functions do not ask.
 */
#include "state/CosmeticShopCatalog.h"

#include <algorithm>
#include <array>

namespace QELT::Network {

namespace {

// ShipIdList repeats these ids in the same order, so a model added, removed or moved here must be
// changed there too, or ShipOffers() and ShipIds() disagree.
constexpr std::array<ShipOffer, 7> Offers{{
    {34, ShipTier::Rare},
    {56, ShipTier::Rare},
    {41, ShipTier::Epic},
    {42, ShipTier::Epic},
    {38, ShipTier::Legendary},
    {39, ShipTier::Legendary},
    {53, ShipTier::Legendary},
}};
constexpr std::array<std::int32_t, 7> ShipIdList{34, 56, 41, 42, 38, 39, 53};
constexpr std::array<std::int32_t, 4> Starters{101, 104, 105, 109};
constexpr std::array<std::int32_t, 1> ProjectileIds{2};
constexpr std::array<std::int32_t, 10> SpeedNotForSale{2, 3, 4, 5, 6, 9, 10, 11, 12, 13};

// The spans in BundleList point into these arrays without copying them, so they must have static
// lifetime and stand before it.
constexpr std::array<std::int32_t, 5> KindnessIds{102, 103, 106, 107, 108};
constexpr std::array<std::int32_t, 5> OctopusBattleIds{110, 113, 114, 115, 116};
constexpr std::array<std::int32_t, 5> GreetingsIds{701, 702, 703, 704, 707};
constexpr std::array<std::int32_t, 5> TauntsIds{705, 708, 717, 718, 719};
constexpr std::array<std::int32_t, 5> LoveIds{402, 403, 406, 407, 424};
constexpr std::array<std::int32_t, 5> CrabBattleIds{410, 413, 414, 415, 416};

// Bundle ids 4, 6 and 7 are not used.
constexpr std::array<CosmeticBundleDef, 6> BundleList{{
    {1, "octopus_kindness", CosmeticSlot::Emote, KindnessIds, 40, "kindness"},
    {2, "octopus_battle", CosmeticSlot::Emote, OctopusBattleIds, 40, "battle"},
    {3, "pirate_greetings", CosmeticSlot::Emote, GreetingsIds, 40, "greetings"},
    {5, "pirate_taunts", CosmeticSlot::Emote, TauntsIds, 40, "taunts"},
    {8, "crab_love", CosmeticSlot::Emote, LoveIds, 40, "love"},
    {9, "crab_battle", CosmeticSlot::Emote, CrabBattleIds, 40, "battle"},
}};

bool Contains(std::span<const std::int32_t> ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::span<const ShipOffer> CosmeticShopCatalog::ShipOffers() {
    return Offers;
}
std::span<const std::int32_t> CosmeticShopCatalog::ShipIds() {
    return ShipIdList;
}
std::span<const std::int32_t> CosmeticShopCatalog::EmoteStarters() {
    return Starters;
}
std::span<const std::int32_t> CosmeticShopCatalog::ShopProjectileIds() {
    return ProjectileIds;
}
std::span<const std::int32_t> CosmeticShopCatalog::NotForSaleSpeedIds() {
    return SpeedNotForSale;
}
std::span<const CosmeticBundleDef> CosmeticShopCatalog::Bundles() {
    return BundleList;
}

std::int64_t CosmeticShopCatalog::UnitPrice(CosmeticSlot slot, std::int32_t id) {
    ShipTier tier = ShipTier::Common;
    // An offered ship is priced by tier: 41 is Epic (2) and costs 100 + 50 x 2 = 200. A ship
    // without an offer falls through to the slot price of 100, the same as tier Common.
    if (slot == CosmeticSlot::Ship && TryGetShipTier(id, tier)) return TierPrice(static_cast<std::int32_t>(tier));
    return UnitPrice(slot);
}

std::int64_t CosmeticShopCatalog::UnitPrice(CosmeticSlot slot) {
    switch (slot) {
    case CosmeticSlot::Ship:
        return 100;
    case CosmeticSlot::Speed:
        return 50;
    case CosmeticSlot::Projectile:
        return 100;
    case CosmeticSlot::Teleport:
        return 75;
    case CosmeticSlot::Emote:
        return 10;
    }
    return 0;
}

std::int64_t CosmeticShopCatalog::TierPrice(std::int32_t tier) {
    if (tier < 0 || tier > 3) return 0;
    return 100 + 50 * static_cast<std::int64_t>(tier);
}

bool CosmeticShopCatalog::TryGetShipTier(std::int32_t id, ShipTier& tier) {
    for (const ShipOffer& offer : Offers) {
        if (offer.DesignId == id) {
            tier = offer.Tier;
            return true;
        }
    }
    tier = ShipTier::Common;
    return false;
}

bool CosmeticShopCatalog::IsPermanent(CosmeticSlot slot, std::int32_t id) {
    switch (slot) {
    case CosmeticSlot::Emote:
        return Contains(Starters, id);
    case CosmeticSlot::Ship:
        return id == DefaultShipId;
    case CosmeticSlot::Speed:
        return id == DefaultSpeedId;
    case CosmeticSlot::Projectile:
        return id == DefaultProjectileId;
    case CosmeticSlot::Teleport:
        return id == DefaultTeleportId;
    }
    return true;  // not a slot: nothing to sell
}

bool CosmeticShopCatalog::IsNotForSale(CosmeticSlot slot, std::int32_t id) {
    if (IsPermanent(slot, id)) return true;
    // Speeds are barred by a list, projectiles admitted by one: a new speed id is not refused
    // until it is listed, a new projectile id is refused until it joins ProjectileIds.
    if (slot == CosmeticSlot::Speed) return Contains(SpeedNotForSale, id);
    if (slot == CosmeticSlot::Projectile) return !Contains(ProjectileIds, id);
    return false;
}

std::int32_t CosmeticShopCatalog::MissingCount(const CosmeticBundleDef& bundle, const OwnsTest& owns) {
    std::int32_t missing = 0;
    for (std::int32_t id : bundle.Ids) {
        // An empty std::function throws when called, so it is tested first; without a test each
        // item counts as missing.
        if (!owns || !owns(id)) ++missing;
    }
    return missing;
}

std::int64_t CosmeticShopCatalog::PriceFor(const CosmeticBundleDef& bundle, const OwnsTest& owns) {
    // For five emotes at 10 and a bundle price of 40, three missing cost min(40, 30) = 30, five
    // cost min(40, 50) = 40, and none missing costs 0.
    return std::min(bundle.Price, UnitPrice(bundle.Slot) * MissingCount(bundle, owns));
}

}  // namespace QELT::Network
