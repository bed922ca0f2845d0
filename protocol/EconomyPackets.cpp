/*
 * Keeps the shop's items in one constant table and answers the catalog's questions from it. Lists
 * are views of that table, while lookup by id goes through an index of row pointers built on first
 * use. Row order matters, because the first seven rows form the ordered list.
 */
#include "protocol/EconomyPackets.h"

#include <algorithm>

namespace QELT::Network::Packets {
namespace {

constexpr std::array<BuyItemDef, 8> Rows{{
    {BuyItemId::TomeDamage, "tome_damage", "kb_book_damage", "shop.desc_tome_damage", true,
     BuyItemCatalog::TomePricePerDay},
    {BuyItemId::TomeRange, "tome_range", "kb_book_range", "shop.desc_tome_range", true,
     BuyItemCatalog::TomePricePerDay},
    {BuyItemId::Speed, "speed", "kb_speed_boost", "shop.desc_speed", true, BuyItemCatalog::SpeedPricePerDay},
    {BuyItemId::MaxHp, "max_hp", "shop.item_max_hp", "shop.desc_max_hp", true, BuyItemCatalog::MaxHpPricePerDay},
    {BuyItemId::SelfHeal, "self_heal", "skill.self_heal", "shop.desc_self_heal", true,
     BuyItemCatalog::SelfHealPricePerDay},
    {BuyItemId::SlowField, "slow_field", "kb_slow_field", "shop.desc_slow_field", true,
     BuyItemCatalog::SlowFieldPricePerDay},
    {BuyItemId::Invisibility, "invisibility", "kb_invisibility", "shop.desc_invisibility", true,
     BuyItemCatalog::InvisibilityPricePerDay},
    {BuyItemId::AuctionHp, "auction_hp", "shop.auction_prize_name", "shop.auction_prize_desc", true, 0},
}};
// Leaves out the eighth row, AuctionHp, whose price is 0; a row inserted before it needs this
// count raised as well.
constexpr std::size_t OrderedCount = 7;

// Item id -> row, built from Displayable on first use; nullptr for ids without a row.
const BuyItemDef* Find(BuyItemId id) {
    // The byte cast keeps every subscript within 0 to 255, so unlisted ids land on a null entry.
    static const std::array<const BuyItemDef*, 256> index = [] {
        std::array<const BuyItemDef*, 256> table{};
        for (const BuyItemDef& row : Rows) table[static_cast<std::uint8_t>(row.Id)] = &row;
        return table;
    }();
    return index[static_cast<std::uint8_t>(id)];
}

}  // namespace

std::span<const BuyItemDef> BuyItemCatalog::Ordered() {
    return std::span<const BuyItemDef>(Rows).first(OrderedCount);
}

std::span<const BuyItemDef> BuyItemCatalog::Displayable() {
    return Rows;
}

// On an id without a row, item is left untouched.
bool BuyItemCatalog::TryGet(BuyItemId id, BuyItemDef& item) {
    const BuyItemDef* row = Find(id);
    if (!row) return false;
    item = *row;
    return true;
}

// True exactly for the ordered rows, so AuctionHp gives false although TryGet finds it.
bool BuyItemCatalog::IsTutorialFree(BuyItemId id) {
    const auto ordered = Ordered();
    return std::any_of(ordered.begin(), ordered.end(), [id](const BuyItemDef& row) { return row.Id == id; });
}

}  // namespace QELT::Network::Packets
