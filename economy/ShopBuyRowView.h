#pragma once
// One timed item of the shop's buy-now page: picture, name, description, a
// days input (digits only, no leading 0, at most two), the price of
// max(1, days) with a gold or silver coin, and the buy button. The window hands
// over the price, afford and lock rules; every edit of the days redraws the
// price and whether the row may buy.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class RectButtonView;
}

namespace QELT::UI::Shop {

class ShopBuyRowView : public engine::Component {
public:
    using BuyAction = std::function<void(std::int32_t days)>;
    using CostFunction = std::function<std::int64_t(std::int32_t days)>;
    using AffordFunction = std::function<bool(std::int64_t price)>;
    using LockFunction = std::function<bool()>;
    static constexpr int MaxDayDigits = 2;

    std::string_view TypeName() const override { return "ShopBuyRowView"; }

    engine::Ref<engine::ui::Image> _itemIcon;
    engine::Ref<engine::ui::Text> _nameText;
    engine::Ref<engine::ui::Text> _subText;
    engine::Ref<engine::ui::InputField> _daysInput;
    engine::Ref<engine::ui::Text> _placeholder;
    engine::Ref<RectButtonView> _buyButton;
    engine::Ref<engine::ui::Text> _costAmount;
    std::optional<engine::Color> _costAmountBase;
    engine::Ref<engine::ui::Image> _costIcon;
    engine::ui::SpriteRef _silverCoinSprite;
    engine::Color _silverCoinColor{0.784f, 0.804f, 0.831f, 1.0f};
    engine::ui::SpriteRef _goldCoinSprite;
    engine::Color _goldCoinColor{1, 1, 1, 1};

    void Bind(const engine::ui::SpriteRef& icon, const std::string& name, const std::string& description, bool isGold,
              const std::string& buyLabel, const std::string& daysPlaceholder, CostFunction costFor,
              AffordFunction canAfford, BuyAction onBuy, LockFunction locked);
    void Refresh();
    // The typed days; 0 without an input or for an empty text.
    std::int32_t Days() const;
    void OnBuyClicked();
    void ClearInput();
    // The buy button is the anchor prefix, the days input prefix + ".days".
    void SetTutorialAnchors(const std::string& prefix);
    // Whether the last Refresh let the row buy.
    bool CanBuy() const { return _canBuy; }

    void Awake() override { CaptureGoldCoin(); }
    void OnDestroy() override;

private:
    void CaptureGoldCoin();

    bool _coinCaptured = false;
    bool _canBuy = false;
    BuyAction _onBuy;
    CostFunction _costFor;
    AffordFunction _canAfford;
    LockFunction _locked;
    engine::EventToken _daysToken{};
    bool _daysSubscribed = false;
};

}  // namespace QELT::UI::Shop
