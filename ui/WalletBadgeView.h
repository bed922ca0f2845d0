#pragma once
// The wallet badge: the player's gold, silver and shards in the compact form,
// each badge with a tooltip of the full amount when the compact form cuts it.
// Shown only while the network client is logged in; follows the player cache.
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

// Pointer enter and exit as callbacks (on each currency badge).
class UiPointerTrigger : public engine::Component,
                         public engine::ui::IPointerEnterHandler,
                         public engine::ui::IPointerExitHandler {
public:
    std::string_view TypeName() const override { return "UiPointerTrigger"; }
    std::function<void(engine::ui::PointerEventData&)> onEnter;
    std::function<void(engine::ui::PointerEventData&)> onExit;
    void OnPointerEnter(engine::ui::PointerEventData& e) override {
        if (onEnter) onEnter(e);
    }
    void OnPointerExit(engine::ui::PointerEventData& e) override {
        if (onExit) onExit(e);
    }
};

class WalletBadgeView : public engine::Component {
public:
    enum Currency { GoldBadge = 0, SilverBadge = 1, ShardsBadge = 2 };

    std::string_view TypeName() const override { return "WalletBadgeView"; }

    engine::Ref<engine::Object> content;
    engine::Ref<engine::ui::Text> goldText;
    engine::Ref<engine::ui::Text> silverText;
    engine::Ref<engine::ui::Text> shardsText;

    // The full amount a badge's tooltip shows; none when the badge already shows it.
    const std::optional<std::string>& FullText(Currency c) const { return _full[c]; }

    void Render();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ui::Text* TextOf(int c) const;
    std::optional<std::string> _full[3];
    engine::EventToken _token{};
};

}  // namespace QELT::UI
