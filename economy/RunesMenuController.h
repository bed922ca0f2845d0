#pragma once
// The runes window: a read-only full window that shows the player's progress
// in the four rune bonuses, one row (name, value with the next level's value,
// four stage bars with their step texts, pips and a tip at the fill front) and
// one circular gauge per bonus. The rune shrine hands over the template and
// opens, closes and asks it through the statics; one instance made on the
// first Show; takes part in ExclusiveWindows.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/RuneCatalog.h"
#include "economy/StationWindow.h"
#include "ui/ExclusiveWindows.h"
#include "ui/UiShaderEffects.h"
#include "ui/WindowFrameView.h"

namespace QELT::UI::Runes {

// Pips of the four stages: full below the level, the current colour at it.
class RuneStagePips {
public:
    RuneStagePips() = delete;
    static void Apply(const std::array<engine::Ref<engine::ui::Image>, 4>& pips, std::int32_t points,
                      const engine::ui::SpriteRef& full, const engine::ui::SpriteRef& empty, engine::Color done,
                      engine::Color current, engine::Color future);
};

class RuneBonusRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "RuneBonusRowView"; }

    engine::Ref<engine::ui::Image> _icon;
    engine::Ref<engine::ui::Text> _nameLabel;
    engine::Ref<engine::ui::Text> _valueLabel;
    std::array<engine::Ref<engine::ui::Image>, 4> _stageFills;
    std::array<engine::Ref<engine::ui::Text>, 4> _stageLabels;
    std::array<engine::Ref<engine::ui::Image>, 4> _stagePips;
    engine::Ref<engine::ui::RectTransform> _tip;
    engine::Color _fillDone{0.79f, 0.63f, 0.35f, 1.0f};
    engine::Color _fillCurrent{0.96f, 0.82f, 0.5f, 1.0f};
    engine::ui::SpriteRef _pipFull;
    engine::ui::SpriteRef _pipEmpty;
    engine::Color _pipDone{0.93f, 0.82f, 0.55f, 1.0f};
    engine::Color _pipCurrent{0.93f, 0.82f, 0.55f, 1.0f};
    engine::Color _pipFuture{0.79f, 0.63f, 0.35f, 0.35f};

    void SetIcon(const engine::ui::SpriteRef& sprite);
    void SetTexts(const std::string& name, const std::string& value);
    void SetProgress(std::int32_t points, std::int32_t currentStage, const std::array<std::string, 4>& stageTexts);
    void PlaceTip(std::int32_t points, std::int32_t stage, bool full);

    std::int32_t DrawnStage() const { return _drawnStage; }

private:
    std::int32_t _drawnStage = -1;
};

class RuneGaugeView : public engine::Component {
public:
    std::string_view TypeName() const override { return "RuneGaugeView"; }

    engine::Ref<engine::ui::Image> _fill;
    engine::Ref<UiSeededLocalUvEffect> _halo;
    engine::Ref<engine::ui::Image> _icon;
    engine::Ref<engine::ui::Text> _percentLabel;
    engine::Ref<engine::ui::Text> _nameLabel;
    std::array<engine::Ref<engine::ui::Image>, 4> _stagePips;
    std::array<engine::Ref<engine::ui::RectTransform>, 4> _ticks;
    engine::ui::SpriteRef _pipFull;
    engine::ui::SpriteRef _pipEmpty;
    engine::Color _pipDone{0.93f, 0.82f, 0.55f, 1.0f};
    engine::Color _pipCurrent{0.93f, 0.82f, 0.55f, 1.0f};
    engine::Color _pipFuture{0.79f, 0.63f, 0.35f, 0.35f};

    void Init(const engine::ui::SpriteRef& icon, std::int32_t index);
    void SetName(const std::string& text);
    void SetProgress(std::int32_t points, const std::string& percentText);
};

class RunesMenuController : public engine::Component,
                            public IExclusiveWindow,
                            public StationWindow<RunesMenuController> {
public:
    static constexpr std::string_view MissingPrefabWarning =
        "[RunesMenu] Brak prefabu — przypisz _runesMenuPrefab w RuneShrineInteractionManager (MainScene).";
    static constexpr std::string_view NextValueHex = "EDD18C";

    std::string_view TypeName() const override { return "RunesMenuController"; }

    engine::Ref<engine::Object> _root;
    engine::Ref<WindowFrameView> _frame;
    engine::Ref<engine::ui::RectTransform> _rowsRoot;
    std::shared_ptr<const engine::Template> _rowPrefab;
    engine::Ref<engine::Object> _gaugesRoot;
    std::array<engine::Ref<RuneGaugeView>, 4> _gauges;
    std::array<engine::ui::SpriteRef, 4> _bonusIcons;
    engine::Ref<engine::ui::Text> _hintText;
    engine::Ref<engine::ui::Text> _loadingText;

    static void Show();
    static void Close();

    void CloseExclusive() override;
    void Render();
    void ApplyLocalization();

    // A bonus's value at a rune level, and with the next level's value after it.
    static std::string FormatValue(State::RuneBonus bonus, std::int32_t level);
    // "rune.bonus." + the bonus's key (its name; + ".desc" its value line).
    static std::string BonusKey(State::RuneBonus bonus);
    static std::string FormatValueWithNext(State::RuneBonus bonus, std::int32_t level);

    const std::vector<engine::Ref<RuneBonusRowView>>& Rows() const { return _rows; }

    void Update() override;
    void OnDestroy() override;

private:
    friend class StationWindow<RunesMenuController>;
    void InitOnce();
    void BuildRows();
    void EnsureVisible();
    void HideInternal();

    bool _inited = false;
    std::vector<engine::Ref<RuneBonusRowView>> _rows;
    std::array<std::string, 4> _stageTexts;
    engine::EventToken _storeToken{};
    engine::EventToken _localeToken{};
    bool _subscribed = false;
};

}  // namespace QELT::UI::Runes
