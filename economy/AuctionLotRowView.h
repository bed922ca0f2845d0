#pragma once
// One lot of the shop's auctions page: picture, name, prize, the meta line, a
// gold amount input (digits only, no leading 0, at most seven) and the bid
// button, which hands the lot and the typed amount (0 when empty) to the window.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class RectButtonView;
}

namespace QELT::UI::Shop {

class AuctionLotRowView : public engine::Component {
public:
    using BidAction = std::function<void(std::uint8_t lotIndex, std::int64_t amount)>;
    static constexpr int MaxAmountDigits = 7;

    std::string_view TypeName() const override { return "AuctionLotRowView"; }

    engine::Ref<engine::ui::Image> _itemIcon;
    engine::Ref<engine::ui::Text> _nameText;
    engine::Ref<engine::ui::Text> _descText;
    engine::Ref<engine::ui::Text> _metaText;
    engine::Ref<engine::ui::InputField> _amountInput;
    engine::Ref<engine::ui::Text> _placeholder;
    engine::Ref<RectButtonView> _bidButton;
    std::uint8_t LotIndex = 0;

    void Bind(std::uint8_t lotIndex, const engine::ui::SpriteRef& icon, const std::string& name,
              const std::string& description, const std::string& bidLabel, const std::string& placeholder,
              BidAction onBid);
    void SetMeta(const std::string& text);
    void OnBidClicked();
    void ClearInput();

private:
    BidAction _onBid;
};

}  // namespace QELT::UI::Shop
