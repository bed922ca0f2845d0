#pragma once
// The workshop window: one row per workshop line with the current value and
// the value after the next step, step pips, the step price (the same number in
// gold and in silver) and a buy button behind a confirmation. The server
// decides every purchase; the window reads WorkshopClientState and
// WorkshopCatalog and buys through the store. The workshop station hands over
// the template and opens, closes and asks it through the statics; one
// instance made on the first Show; takes part in ExclusiveWindows.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/WorkshopCatalog.h"
#include "economy/StationWindow.h"
#include "ui/ExclusiveWindows.h"
#include "ui/RectButtonView.h"
#include "ui/WindowFrameView.h"

namespace QELT::UI::Workshop {

class WorkshopLineRowView : public engine::Component,
                            public engine::ui::IPointerEnterHandler,
                            public engine::ui::IPointerExitHandler {
public:
    std::string_view TypeName() const override { return "WorkshopLineRowView"; }

    engine::Ref<engine::ui::Image> _icon;
    engine::Ref<engine::ui::Text> _nameLabel;
    engine::Ref<engine::ui::Text> _valueLabel;
    engine::Ref<engine::ui::Text> _stepsLabel;
    std::vector<engine::Ref<engine::ui::Image>> _stepSegments;
    engine::Ref<engine::Object> _priceRoot;
    engine::Ref<engine::ui::Text> _goldAmount;
    engine::Ref<engine::ui::Text> _silverAmount;
    engine::Ref<RectButtonView> _buyButton;
    engine::Ref<engine::ui::Text> _maxedLabel;
    engine::Color _stepDone{0.96f, 0.82f, 0.5f, 1.0f};
    engine::Color _stepFuture{0.79f, 0.63f, 0.35f, 0.25f};

    void SetIcon(const engine::ui::SpriteRef& sprite);
    void Bind(const std::string& name, const std::string& value, const std::string& tooltip, std::int32_t step,
              std::int32_t maxSteps, std::int64_t price, bool goldOk, bool silverOk, bool busy,
              const std::string& buyLabel, const std::string& maxedLabel, std::function<void()> onBuy);

    const std::string& Tooltip() const { return _tooltip; }

    void Awake() override;
    void OnDisable() override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;

private:
    std::optional<engine::Color> _goldBase;
    std::optional<engine::Color> _silverBase;
    std::function<void()> _onBuy;
    std::string _tooltip;
};

class WorkshopMenuController : public engine::Component,
                               public IExclusiveWindow,
                               public StationWindow<WorkshopMenuController> {
public:
    static constexpr std::string_view MissingPrefabWarning =
        "[WorkshopMenu] Brak prefabu — przypisz _workshopMenuPrefab w WorkshopInteractionManager (MainScene).";
    static constexpr std::string_view NextValueHex = "EDD18C";

    std::string_view TypeName() const override { return "WorkshopMenuController"; }

    engine::Ref<engine::Object> _root;
    engine::Ref<WindowFrameView> _frame;
    engine::Ref<engine::ui::RectTransform> _rowsRoot;
    std::shared_ptr<const engine::Template> _rowPrefab;
    std::vector<engine::ui::SpriteRef> _lineIcons = std::vector<engine::ui::SpriteRef>(2);
    engine::Ref<engine::ui::Text> _hintText;
    engine::Ref<engine::ui::Text> _loadingText;

    // Shows the window, then reports "ui.workshop.open" (on every call).
    static void Show();
    static void Close();

    void CloseExclusive() override;
    void Render();

    static std::string FormatValue(State::WorkshopLine line, std::int32_t step);
    static std::string FormatValueWithNext(State::WorkshopLine line, std::int32_t step, std::int32_t maxSteps);
    static std::string Tooltip(State::WorkshopLine line);
    static std::string ResultKey(State::WorkshopResult result);
    // "workshop.result." + ResultKey; "workshop.line." + the line's key (its name; + ".desc", ".tooltip").
    static std::string ResultTextKey(State::WorkshopResult result);
    static std::string LineTextKey(State::WorkshopLine line);

    const std::vector<engine::Ref<WorkshopLineRowView>>& Rows() const { return _rows; }
    // The buy action of a line as the last render bound it.
    void ConfirmBuy(State::WorkshopLine line, std::int32_t step, std::int32_t maxSteps, std::int64_t price);

    void Update() override;
    void OnDestroy() override;

private:
    friend class StationWindow<WorkshopMenuController>;
    void InitOnce();
    void BuildRows();
    void EnsureVisible();
    void HideInternal();
    void ApplyLocalization();
    void OnWorkshopChanged();
    void Buy(State::WorkshopLine line, std::int32_t step, std::int64_t price);

    bool _inited = false;
    std::vector<engine::Ref<WorkshopLineRowView>> _rows;
    engine::EventToken _workshopToken{};
    engine::EventToken _runeToken{};
    engine::EventToken _playerToken{};
    engine::EventToken _localeToken{};
    bool _subscribed = false;
};

}  // namespace QELT::UI::Workshop
