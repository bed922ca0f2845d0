#pragma once
// One offer of a cosmetics page: up to five pictures (owned ones greyed and
// marked), a name, a sub line, the price in shards and the buy button. An owned
// offer shows the owned label and no price; one the player cannot afford has
// its price dimmed; the button works only for an affordable offer not owned
// while no purchase is in flight.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class RectButtonView;
}

namespace QELT::UI::Shop {

class CosmeticShopRowView : public engine::Component {
public:
    static constexpr std::size_t Places = 5;
    static constexpr engine::Color OwnedTint{0.6f, 0.6f, 0.6f, 1.0f};

    // One picture of the offer.
    struct Item {
        engine::ui::SpriteRef Sprite;
        std::string Name;
        bool Owned = false;
        float Zoom = 1.0f;
    };

    std::string_view TypeName() const override { return "CosmeticShopRowView"; }

    std::array<engine::Ref<engine::ui::Image>, Places> _icons;
    std::array<engine::Ref<engine::Object>, Places> _ownedMarks;
    engine::Ref<engine::ui::Text> _nameText;
    engine::Ref<engine::ui::Text> _subText;
    engine::Ref<RectButtonView> _buyButton;
    engine::Ref<engine::ui::Text> _costAmount;
    engine::Ref<engine::ui::Image> _costIcon;
    std::optional<engine::Color> _costAmountBase;

    void Bind(const std::vector<Item>& pictures, const std::string& name, const std::string& subLine,
              std::int64_t price, bool owned, bool affordable, bool busy, const std::string& buyLabel,
              const std::string& ownedLabel, std::function<void()> onBuy);

private:
    std::function<void()> _onBuy;
};

}  // namespace QELT::UI::Shop
