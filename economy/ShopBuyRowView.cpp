/*
 * Draws one shop item and turns the typed number of days into a live price and a buy request. Bind
 * stores the caller's callbacks for cost, affordability, lock and purchase, fills in the texts and
 * wires the input, then ends in Refresh. Refresh runs again on each edit of the days field and
 * whenever the owner calls it, asking those callbacks anew. The row itself knows nothing of
 * wallets or discounts. Bind may be called repeatedly on the same row.
 */
#include "economy/ShopBuyRowView.h"

#include <algorithm>
#include <limits>

#include "economy/ShopDigitsInput.h"
#include "guidance/TutorialAnchor.h"
#include "ui/RectButtonView.h"
#include "ui/UiFormat.h"
#include "ui/UiImagePreview.h"
#include "ui/UiTextStyle.h"

namespace QELT::UI::Shop {

// Remembers the coin the template came with as the gold one. It has to run before Bind first
// changes the icon, and only once: after a silver item the icon would hold the silver coin.
void ShopBuyRowView::CaptureGoldCoin() {
    if (_coinCaptured) return;
    engine::ui::Image* icon = _costIcon.Get();
    if (!icon) return;
    _goldCoinSprite = icon->GetSprite();
    _goldCoinColor = icon->GetColor();
    _coinCaptured = true;
}

void ShopBuyRowView::Bind(const engine::ui::SpriteRef& icon, const std::string& name, const std::string& description,
                          bool isGold, const std::string& buyLabel, const std::string& daysPlaceholder,
                          CostFunction costFor, AffordFunction canAfford, BuyAction onBuy, LockFunction locked) {
    CaptureGoldCoin();
    _costFor = std::move(costFor);
    _canAfford = std::move(canAfford);
    _onBuy = std::move(onBuy);
    _locked = std::move(locked);
    if (engine::ui::Image* image = _itemIcon.Get()) {
        image->SetSprite(icon);
        image->SetEnabled(icon != nullptr);
        UiImagePreviewTrigger* preview = image->GetComponentInParent<UiImagePreviewTrigger>();
        if (preview) preview->Set(icon, name, 1.0f);
    }
    if (_nameText.Get()) _nameText->SetText(name);
    if (_subText.Get()) _subText->SetText(description);
    if (_placeholder.Get() && !daysPlaceholder.empty()) _placeholder->SetText(daysPlaceholder);
    if (engine::ui::Image* coin = _costIcon.Get()) {
        coin->SetSprite(isGold ? _goldCoinSprite : _silverCoinSprite);
        coin->SetColor(isGold ? _goldCoinColor : _silverCoinColor);
    }
    if (engine::ui::InputField* field = _daysInput.Get()) {
        ConfigureDigitsInput(*field, MaxDayDigits);
        // Drops the handler of an earlier Bind, so binding again does not make one edit refresh
        // the row several times.
        if (_daysSubscribed) field->ValueChanged.Unsubscribe(_daysToken);
        _daysToken = field->ValueChanged.Subscribe([this](const std::string&) { Refresh(); });
        _daysSubscribed = true;
    }
    if (RectButtonView* view = _buyButton.Get()) {
        view->SetLabel(buyLabel);
        if (engine::ui::Button* button = view->Button()) {
            // Removes every click listener on the button, so one click leads to one request after
            // a rebind.
            button->Clicked.Clear();
            button->Clicked.Subscribe([this] { OnBuyClicked(); });
        }
    }
    Refresh();
}

void ShopBuyRowView::Refresh() {
    // Nothing to price before the first Bind.
    if (!_costFor) return;
    // An empty or zero field is priced as one day, the same minimum OnBuyClicked sends, so the
    // price shown belongs to the days requested.
    const std::int64_t price = _costFor(std::max(1, Days()));
    if (_costAmount.Get()) _costAmount->SetText(UiFormat::Thousands(price));
    // A missing callback does not block buying; when both are set, the price must be affordable
    // and the row unlocked.
    _canBuy = (!_canAfford || _canAfford(price)) && (!_locked || !_locked());
    if (RectButtonView* view = _buyButton.Get()) {
        view->SetInteractable(_canBuy);
        UiTextStyle::SetDimmed(_costAmount.Get(), !_canBuy, _costAmountBase);
    }
}

std::int32_t ShopBuyRowView::Days() const {
    const engine::ui::InputField* field = _daysInput.Get();
    if (!field) return 0;
    // Clamped before narrowing: 3000000000 becomes 2147483647 instead of wrapping to a negative
    // count.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(ReadDigits(field->GetText()), std::numeric_limits<std::int32_t>::max()));
}

void ShopBuyRowView::OnBuyClicked() {
    if (_onBuy) _onBuy(std::max(1, Days()));
}

void ShopBuyRowView::ClearInput() {
    if (_daysInput.Get()) _daysInput->SetText({});
}

void ShopBuyRowView::SetTutorialAnchors(const std::string& prefix) {
    if (engine::ui::InputField* field = _daysInput.Get()) {
        Guidance::TutorialAnchor* anchor = Guidance::TutorialAnchor::Ensure(&field->GetObject(), prefix + ".days", true);
        engine::Ref<engine::ui::InputField> days = field;
        // The step is pending while the days field is empty. The reference is checked on each
        // call, so a destroyed field counts as not pending.
        if (anchor) anchor->PendingProvider = [days] { return days.Get() && days->GetText().empty(); };
    }
    if (RectButtonView* view = _buyButton.Get()) {
        engine::Object* target = view->Button() ? &view->Button()->GetObject() : &view->GetObject();
        Guidance::TutorialAnchor::Ensure(target, prefix, true);
    }
}

void ShopBuyRowView::OnDestroy() {
    // The handler captures this row, so it must be removed before the row goes; the field may
    // already be gone.
    if (_daysSubscribed)
        if (engine::ui::InputField* field = _daysInput.Get()) field->ValueChanged.Unsubscribe(_daysToken);
    _daysSubscribed = false;
}

}  // namespace QELT::UI::Shop
