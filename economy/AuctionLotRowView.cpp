/*
 * Fills one auction row from the values it is given and turns a press of its button into a
 * callback. Bind stores the callback and the lot, and OnBidClicked reads both at the moment of the
 * click, so the same row can be bound again to another lot.
 */
#include "economy/AuctionLotRowView.h"

#include "economy/ShopDigitsInput.h"
#include "ui/RectButtonView.h"

namespace QELT::UI::Shop {

void AuctionLotRowView::Bind(std::uint8_t lotIndex, const engine::ui::SpriteRef& icon, const std::string& name,
                             const std::string& description, const std::string& bidLabel,
                             const std::string& placeholder, BidAction onBid) {
    _onBid = std::move(onBid);
    LotIndex = lotIndex;
    if (engine::ui::Image* image = _itemIcon.Get()) {
        image->SetSprite(icon);
        image->SetEnabled(icon != nullptr);
    }
    if (_nameText.Get()) _nameText->SetText(name);
    if (_descText.Get()) _descText->SetText(description);
    // An empty placeholder leaves the hint already in the field.
    if (_placeholder.Get() && !placeholder.empty()) _placeholder->SetText(placeholder);
    if (engine::ui::InputField* field = _amountInput.Get()) {
        ConfigureDigitsInput(*field, MaxAmountDigits);
        field->SetText({});
    }
    if (RectButtonView* view = _bidButton.Get()) {
        view->SetLabel(bidLabel);
        if (engine::ui::Button* button = view->Button()) {
            // Without the clear, a second Bind would add a second handler and one click would bid
            // twice.
            button->Clicked.Clear();
            button->Clicked.Subscribe([this] { OnBidClicked(); });
        }
    }
}

void AuctionLotRowView::SetMeta(const std::string& text) {
    if (_metaText.Get()) _metaText->SetText(text);
}

void AuctionLotRowView::OnBidClicked() {
    const engine::ui::InputField* field = _amountInput.Get();
    // A missing field counts as 0, which still reaches the callback.
    const std::int64_t amount = field ? ReadDigits(field->GetText()) : 0;
    if (_onBid) _onBid(LotIndex, amount);
}

void AuctionLotRowView::ClearInput() {
    if (_amountInput.Get()) _amountInput->SetText({});
}

}  // namespace QELT::UI::Shop
