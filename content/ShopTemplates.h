#pragma once
// The shop window with its three kinds of page, and the rows they list: a
// timed item, an auction lot and a cosmetic offer.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view ShopMenuPath = "UI/ShopMenu";
inline constexpr std::string_view ShopBuyRowPath = "UI/ShopBuyRow";
inline constexpr std::string_view AuctionLotRowPath = "UI/AuctionLotRow";
inline constexpr std::string_view CosmeticShopRowPath = "UI/CosmeticShopRow";

// Registers each of them that is not registered yet.
void RegisterShopTemplates();

}  // namespace QELT::Content
