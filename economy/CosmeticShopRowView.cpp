/*
 * Fills one row from the values handed to Bind and keeps the buy callback until the button is
 * clicked. Bind can run again on the same row, so it sets every state both ways, and parts missing
 * from the template are skipped.
 */
#include "economy/CosmeticShopRowView.h"

#include "ui/RectButtonView.h"
#include "ui/UiFormat.h"
#include "ui/UiHeaderView.h"
#include "ui/UiImagePreview.h"
#include "ui/UiTextStyle.h"

namespace QELT::UI::Shop {

void CosmeticShopRowView::Bind(const std::vector<Item>& pictures, const std::string& name, const std::string& subLine,
                               std::int64_t price, bool owned, bool affordable, bool busy,
                               const std::string& buyLabel, const std::string& ownedLabel,
                               std::function<void()> onBuy) {
    _onBuy = std::move(onBuy);
    for (std::size_t i = 0; i < Places; ++i) {
        engine::ui::Image* image = _icons[i].Get();
        if (!image) continue;
        engine::Object* parent = image->GetObject().Parent();
        // Hides the frame around the picture together with it, unless the parent is the row
        // itself, which would make the whole row vanish.
        engine::Object* shown = parent && parent != &GetObject() ? parent : &image->GetObject();
        const bool used = i < pictures.size();
        SetActiveIfChanged(shown, used);
        if (!used) continue;
        const Item& picture = pictures[i];
        image->SetSprite(picture.Sprite);
        image->SetEnabled(picture.Sprite != nullptr);
        image->SetColor(picture.Owned ? OwnedTint : engine::Color::White());
        image->GetObject().SetLocalScale({picture.Zoom, picture.Zoom, 1.0f});
        SetActiveIfChanged(_ownedMarks[i].Get(), picture.Owned);
        if (auto* preview = shown->GetComponent<UiImagePreviewTrigger>())
            preview->Set(picture.Sprite, picture.Name, picture.Zoom);
    }
    if (_nameText.Get()) _nameText->SetText(name);
    if (_subText.Get()) _subText->SetText(subLine);
    if (engine::ui::Text* cost = _costAmount.Get()) {
        SetActiveIfChanged(&cost->GetObject(), !owned);
        cost->SetText(UiFormat::Thousands(price));
        // Dimmed only when the price is what blocks the purchase; an owned offer's hidden price
        // keeps its normal look.
        UiTextStyle::SetDimmed(cost, !owned && !affordable, _costAmountBase);
    }
    if (_costIcon.Get()) SetActiveIfChanged(&_costIcon->GetObject(), !owned);
    if (RectButtonView* view = _buyButton.Get()) {
        view->SetLabel(owned ? ownedLabel : buyLabel);
        view->SetInteractable(!owned && affordable && !busy);
        if (engine::ui::Button* button = view->Button()) {
            // Earlier handlers are removed first, otherwise each redraw would add one more and a
            // single click would run the purchase callback several times.
            button->Clicked.Clear();
            button->Clicked.Subscribe([this] {
                if (_onBuy) _onBuy();
            });
        }
    }
}

}  // namespace QELT::UI::Shop
