// The buy-now tab of the shop window: one row per timed item, its price with
// the gold discount, the 30-day limit ahead of now, and the purchase.
#include <algorithm>

#include "economy/ShopBuyRowView.h"
#include "economy/ShopMenuController.h"
#include "economy/TomeText.h"
#include "engine/SceneGraph.h"
#include "net/NetworkTime.h"
#include "state/BuyNowClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/RuneCatalog.h"
#include "state/RuneClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/UiHeaderView.h"

namespace QELT::UI::Shop {

using Network::BuyNowClientState;
using Network::Packets::BuyItemCatalog;
using Network::Packets::BuyItemDef;
using State::LocalPlayerCache;

namespace {

std::uint8_t IdOf(const BuyItemDef& item) {
    return static_cast<std::uint8_t>(item.Id);
}

}  // namespace

// The one prefix for an item's tutorial anchors: the buy button uses it as it is, the days field
// adds ".days" and the dialog's confirm button adds ".confirm".
std::string ShopMenuController::TutorialBuyAnchor(const BuyItemDef& item) {
    return "shop.buy." + std::string(item.ItemKey);
}

void ShopMenuController::BuildRowsOnce() {
    engine::Object* parent = _itemsRoot.Get();
    if (_rowsBuilt || !parent || !_buyRowPrefab) return;
    // Set only after the root and template are known to exist, so an early call does not use up
    // the single build.
    _rowsBuilt = true;
    for (const BuyItemDef& item : BuyItemCatalog::Ordered()) {
        engine::Object* o = engine::Instantiate(*_buyRowPrefab, parent);
        auto* row = o ? o->GetComponent<ShopBuyRowView>() : nullptr;
        if (o) o->SetName("ShopBuyRow_" + std::string(item.ItemKey));
        if (row) {
            BindBuyRow(*row, item);
            row->SetTutorialAnchors(TutorialBuyAnchor(item));
        }
        // Null entries are kept, since RebindBuyRows matches row i with item i of the catalog and
        // a skipped entry would shift all later rows.
        _spawnedRows.emplace_back(row);
    }
}

engine::ui::SpriteRef ShopMenuController::IconFor(Network::Packets::BuyItemId id) const {
    const auto index = static_cast<std::size_t>(id);
    return index < _itemIcons.size() ? _itemIcons[index] : nullptr;
}

void ShopMenuController::BindBuyRow(ShopBuyRowView& row, const BuyItemDef& item) {
    // The callbacks outlive this call, so they capture a copy of the item and not the caller's
    // reference. They read the wallet, discount and lock state when run, which is why a plain
    // Refresh of the row is enough after those change.
    const BuyItemDef def = item;
    row.Bind(
        IconFor(item.Id), Loc::L(item.NameLocKey), Workshop::TomeText::Description(item), item.IsGold,
        Loc::L("shop.buy"), Loc::L("shop.days_placeholder"), [def](std::int32_t days) { return CostFor(def, days); },
        [def](std::int64_t price) { return (def.IsGold ? LocalPlayerCache::Gold() : LocalPlayerCache::Silver()) >= price; },
        [this, def](std::int32_t days) { OnBuyRequested(def, days); },
        [def] { return LocalPlayerCache::IsTutorialFree(IdOf(def)) || BuyNowClientState::InFlight(); });
}

void ShopMenuController::RefreshBuyRows() {
    for (const engine::Ref<ShopBuyRowView>& row : _spawnedRows)
        if (row.Get()) row->Refresh();
}

void ShopMenuController::RebindBuyRows() {
    const auto items = BuyItemCatalog::Ordered();
    for (std::size_t i = 0; i < _spawnedRows.size() && i < items.size(); ++i)
        if (ShopBuyRowView* row = _spawnedRows[i].Get()) BindBuyRow(*row, items[i]);
}

// The discount is worked out on the total for all days, not on one day's price. The row and the
// confirm dialog both use this function, so they agree for the same days and discount level. The
// cast keeps the product in 64 bits for large day counts.
std::int64_t ShopMenuController::CostFor(const BuyItemDef& item, std::int32_t days) {
    const std::int64_t base = item.PricePerDay * static_cast<std::int64_t>(days);
    return State::RuneCatalog::PriceFor(base, item.IsGold, State::RuneClientState::DiscountLevel());
}

// New days are added after the current expiry, or from now if it has passed, and the limit is
// measured from now. With a 30-day limit, an expired item allows 30 days and one with 10 days left
// allows 20. A part day rounds up: 10.5 days left leave 19.5, which gives 20.
std::int32_t ShopMenuController::MaxPurchasableDays(std::int64_t expiryMs, std::int64_t nowMs) {
    const std::int64_t start = std::max(nowMs, expiryMs);
    const std::int64_t room = nowMs + MaxDays * DayMs - start;
    if (room <= 0) return 0;
    return static_cast<std::int32_t>((room + DayMs - 1) / DayMs);
}

void ShopMenuController::RenderBuyNowPage() {
    if (UiHeaderView* header = _buyNowHeader.Get()) {
        header->SetMeta(LocalPlayerCache::TutorialPerks()
                            ? Loc::L("profile.item_tutorial")
                            : Loc::L("shop.discount_meta",
                                     State::RuneCatalog::ShopGoldDiscountPct(State::RuneClientState::DiscountLevel())));
    }
    if (UiEmptyStateView* empty = _buyNowEmpty.Get()) empty->ShowIf(_spawnedRows.empty(), Loc::L("shop.buy_empty"));
}

void ShopMenuController::OnBuyRequested(const BuyItemDef& item, std::int32_t days) {
    // Checked before the day count, so an item that is free in the tutorial gets its own message
    // whatever number was typed.
    if (LocalPlayerCache::IsTutorialFree(IdOf(item))) {
        Feedback(Loc::L("shop.result_tutorial_free"));
        return;
    }
    if (days <= 0) {
        Feedback(Loc::L("shop.result_invalid"));
        return;
    }
    const std::int32_t max =
        MaxPurchasableDays(LocalPlayerCache::GetEntitlementExpiry(IdOf(item)), Network::NetworkTime::ServerNowMs());
    if (max <= 0 || days > max) {
        Feedback(Loc::L("shop.result_cap", MaxDays));
        return;
    }
    // Copied because item refers into the row's callback, which a rebind may replace while the
    // dialog is still open.
    const Network::Packets::BuyItemId id = item.Id;
    ConfirmDialog::Show(Loc::L("shop.confirm_buy", Loc::L(item.NameLocKey), days, CostFor(item, days),
                               Loc::L(item.IsGold ? "shop.currency_gold" : "shop.currency_silver")),
                        [id, days] { BuyNowClientState::SendBuy(id, days); }, Loc::L("shop.buy"),
                        Loc::L("common.cancel"));
    // Must follow Show, as it tags the confirm button of the dialog just opened.
    ConfirmDialog::TagConfirmForTutorial(TutorialBuyAnchor(item) + ".confirm");
}

std::string ShopMenuController::BuyResultMessage(const Network::Packets::BuyNowResponse& response) {
    if (response.Success) return Loc::L("shop.result_ok");
    switch (response.Reason) {
    case 6: return Loc::L("shop.result_tutorial_free");
    case 2: return Loc::L("shop.result_cap", MaxDays);
    case 1: return Loc::L("shop.result_insufficient");
    default: return Loc::L("shop.result_invalid");
    }
}

// A successful purchase clears the days field in every row, not just the bought item's; after a
// refusal the typed days stay.
void ShopMenuController::OnBuyResult(const Network::Packets::BuyNowResponse& response) {
    Feedback(BuyResultMessage(response));
    if (!response.Success) return;
    for (const engine::Ref<ShopBuyRowView>& row : _spawnedRows)
        if (row.Get()) row->ClearInput();
}

void ShopMenuController::OnWalletUpdated() {
    RefreshBuyRows();
    RenderBuyNowPage();
}

// The discount level feeds both the row prices and the percentage in the header, so both are
// redrawn.
void ShopMenuController::OnRunesChanged() {
    RefreshBuyRows();
    RenderBuyNowPage();
}

// Descriptions are handed over as finished text in Bind, and Refresh only updates price and button
// state, so the rows have to be bound again.
void ShopMenuController::OnWorkshopChanged() {
    RebindBuyRows();
}

}  // namespace QELT::UI::Shop
