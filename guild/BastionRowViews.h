#pragma once
// The Bastions tab's rows: one bastion with its tier pips and upgrade button,
// and one treasury contributor (or the list's header row).
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class RectButtonView;
class UiHoverFx;
}  // namespace QELT::UI

namespace QELT::Guild {

class BastionRowView : public engine::Component {
public:
    using Action = std::function<void()>;
    std::string_view TypeName() const override { return "BastionRowView"; }

    engine::Ref<engine::ui::Text> _label;
    engine::Ref<engine::ui::Text> _tierText;
    engine::Ref<engine::ui::Button> _upgradeButton;
    engine::Ref<UI::RectButtonView> _upgradeButtonView;
    engine::Ref<engine::ui::Text> _upgradeCostText;
    std::optional<engine::Color> _upgradeCostBase;
    std::vector<engine::Ref<engine::ui::Image>> _tierPips;
    engine::ui::SpriteRef _pipFull, _pipEmpty;
    engine::Color _pipDone{0.93f, 0.82f, 0.55f, 1.0f};
    engine::Color _pipFuture{0.79f, 0.63f, 0.35f, 0.35f};

    // The button shows only with an action; interactable also dims the price when off.
    void Bind(std::string_view title, std::string_view tierText, int tier, std::string_view buttonLabel,
              std::string_view costText, Action onUpgrade, bool interactable);
};

class TreasuryContributorRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "TreasuryContributorRowView"; }

    engine::Ref<engine::ui::Text> _rankLabel, _nameLabel, _depositedLabel, _raidLabel, _totalLabel;
    engine::Ref<UI::UiHoverFx> _hoverFx;

    // The nick as a display text (escaped); the total is deposited + raid, held at the i64 bounds.
    void Bind(int rank, std::string_view nick, std::int64_t deposited, std::int64_t raid, bool ownRow);
    void BindHeader(std::string_view rank, std::string_view nick, std::string_view deposited, std::string_view raid,
                    std::string_view total);
};

}  // namespace QELT::Guild
