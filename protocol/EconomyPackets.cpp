#include "protocol/EconomyPackets.h"

#include <algorithm>
#include <stdexcept>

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
constexpr std::size_t OrderedCount = 7;

// Item id -> row, built from Displayable on first use; nullptr for ids without a row.
const BuyItemDef* Find(BuyItemId id)
{
    static const std::array<const BuyItemDef*, 256> index = [] {
        std::array<const BuyItemDef*, 256> table{};
        for (const BuyItemDef& row : Rows) table[static_cast<std::uint8_t>(row.Id)] = &row;
        return table;
    }();
    return index[static_cast<std::uint8_t>(id)];
}

}  // namespace

const char* EnumName(BuyItemId value)
{
    switch (value) {
    case BuyItemId::TomeDamage: return "TomeDamage";
    case BuyItemId::TomeRange: return "TomeRange";
    case BuyItemId::Speed: return "Speed";
    case BuyItemId::SlowField: return "SlowField";
    case BuyItemId::MaxHp: return "MaxHp";
    case BuyItemId::AuctionHp: return "AuctionHp";
    case BuyItemId::Invisibility: return "Invisibility";
    case BuyItemId::SelfHeal: return "SelfHeal";
    }
    return nullptr;
}

void WalletUpdate::Serialize(ByteWriter& writer) const
{
    writer.WriteI64(Silver);
    writer.WriteI64(Gold);
    writer.WriteI64(Shards);
}

void WalletUpdate::Deserialize(ByteReader& reader)
{
    Silver = reader.ReadI64();
    Gold = reader.ReadI64();
    Shards = reader.ReadI64();
}

void EntitlementSnapshot::Serialize(ByteWriter& writer) const
{
    if (ItemIds.size() != ExpiriesMs.size())
        throw std::length_error("EntitlementSnapshot: item ids and expiries differ in length");
    if (ItemIds.size() > 255) throw std::length_error("EntitlementSnapshot: more than 255 items");
    writer.WriteCount(CountWidth::U8, ItemIds.size());
    for (std::size_t i = 0; i < ItemIds.size(); ++i) {
        writer.WriteU8(ItemIds[i]);
        writer.WriteI64(ExpiriesMs[i]);
    }
    writer.WriteBool(TutorialPerks);
}

void EntitlementSnapshot::Deserialize(ByteReader& reader)
{
    const std::size_t count = reader.ReadCount(CountWidth::U8, 9);
    ItemIds.clear();
    ExpiriesMs.clear();
    ItemIds.reserve(count);
    ExpiriesMs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ItemIds.push_back(reader.ReadU8());
        ExpiriesMs.push_back(reader.ReadI64());
    }
    TutorialPerks = reader.ReadBool();
}

std::span<const BuyItemDef> BuyItemCatalog::Ordered() { return std::span<const BuyItemDef>(Rows).first(OrderedCount); }

std::span<const BuyItemDef> BuyItemCatalog::Displayable() { return Rows; }

bool BuyItemCatalog::TryGet(BuyItemId id, BuyItemDef& item)
{
    const BuyItemDef* row = Find(id);
    if (!row) return false;
    item = *row;
    return true;
}

bool BuyItemCatalog::IsTutorialFree(BuyItemId id)
{
    const auto ordered = Ordered();
    return std::any_of(ordered.begin(), ordered.end(), [id](const BuyItemDef& row) { return row.Id == id; });
}

}  // namespace QELT::Network::Packets
