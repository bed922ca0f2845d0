#pragma once
// The missions panel: the side panel of the player's open missions, grouped in
// collapsible sections by period (tutorial, progression, daily, seasonal,
// one-time), each row with a title, a progress bar, a counter, a stage badge
// and a reward line. A row click opens the mission's hint in the information
// dialog; the tutorial row shows the last tutorial hint again.
//
// The panel only reads LocalMissionCache. Sections and rows are rebuilt only
// when the layout signature (periods and mission ids) changes; progress
// updates reuse the rows, and collapsed sections build no rows until opened.
// It reports "ui.missions.open" when it goes from hidden to shown and
// "ui.mission_hint.open" on a click of a tutorial row.
//
// One panel per scene, made from "UI/MissionsPanel" on the Overlay layer the
// first time the menu bar asks (the static Show and Toggle). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "protocol/TutorialPackets.h"

namespace QELT::UI {
class UiHoverFx;
}

namespace QELT::Guidance {

using MissionEntry = Network::Packets::MissionEntry;

// The text of a hint key with the server's argument tokens in the information dialog.
class MissionHintPresenter {
public:
    MissionHintPresenter() = delete;

    // The step header (when stepCount > 1), the welcome line (when asked) and the
    // message, one per line; nothing when the message is empty.
    static void Show(std::string_view messageKey, const std::vector<std::string>& args, int step, int stepCount,
                     bool welcome);
    // The message alone.
    static void ShowPlain(std::string_view messageKey, const std::vector<std::string>& args);
};

class MissionItemView : public engine::Component {
public:
    static constexpr engine::Color ColorRowClickable{0.89f, 0.72f, 0.38f, 0.22f};
    static constexpr engine::Color ColorRowPlain{1.0f, 1.0f, 1.0f, 0.0f};

    std::string_view TypeName() const override { return "MissionItemView"; }

    engine::Ref<engine::ui::Text> _title, _counter, _stageBadge, _rewardLabel;
    engine::Ref<engine::ui::Button> _rowButton;
    engine::Ref<engine::ui::Image> _rowBackground;
    engine::Ref<engine::Object> _clickBar;
    engine::Ref<UI::UiHoverFx> _hoverFx;
    engine::Ref<engine::ui::Image> _fill;
    engine::ui::SpriteRef _fillGreen, _fillGolden;

    void Bind(const MissionEntry& entry, bool goldenBar, std::function<void()> onClick);
    void SetProgress(const MissionEntry& entry);
    std::int32_t BoundStage() const { return _boundStage; }

    static std::string BuildRewardText(const MissionEntry& entry);
    static std::string Num(std::int64_t value);

private:
    void ApplyClickState(std::function<void()> onClick);
    void BindStageTexts(const MissionEntry& entry);

    std::int32_t _boundStage = -1;
    bool _goldenBar = false;
};

class MissionSectionView : public engine::Component {
public:
    static constexpr std::uint8_t TutorialPeriod = 4;

    std::string_view TypeName() const override { return "MissionSectionView"; }

    engine::Ref<engine::ui::Image> _separator;
    engine::Ref<engine::ui::Button> _headerButton;
    engine::Ref<engine::Object> _chevron;
    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::Object> _body;
    std::shared_ptr<const engine::Template> _itemPrefab;

    engine::Event<MissionSectionView&> OnHeaderClicked;

    std::uint8_t Period() const { return _period; }
    bool Expanded() const { return _expanded; }
    bool RowsBuilt() const { return _rowsBuilt; }
    const std::vector<engine::Ref<MissionItemView>>& Items() const { return _items; }

    void Bind(std::uint8_t period, const std::string& title, const std::vector<MissionEntry>& entries,
              bool goldenBar, std::function<void(const MissionEntry&)> onItemClicked);
    void SetProgress(const std::vector<MissionEntry>& entries);
    void SetExpanded(bool expanded);
    void SetSeparatorVisible(bool visible);

    void Awake() override;

private:
    void ClearRows();
    void BuildRows();

    std::uint8_t _period = 0;
    std::vector<engine::Ref<MissionItemView>> _items;
    std::vector<MissionEntry> _entries;
    std::function<void(const MissionEntry&)> _onItemClicked;
    bool _goldenBar = false, _rowsBuilt = false, _expanded = false;
};

class MissionsPanelController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/MissionsPanel";
    static constexpr std::string_view MissingTemplateError =
        "[HudMenuBar] Brak referencji missionsPanelPrefab — przypisz prefab MissionsPanel w Inspektorze.";

    static constexpr std::uint8_t PeriodDaily = 0;
    static constexpr std::uint8_t PeriodSeasonal = 1;
    static constexpr std::uint8_t PeriodOneTime = 3;
    static constexpr std::uint8_t PeriodTutorial = 4;
    static constexpr std::uint8_t PeriodProgression = 5;
    static constexpr std::uint8_t PeriodNone = 255;
    static constexpr std::string_view LblDaily = "mission.section.daily";
    static constexpr std::string_view LblSeasonal = "mission.section.seasonal";
    static constexpr std::string_view LblOneTime = "mission.section.special";
    static constexpr std::string_view LblTutorial = "mission.section.tutorial";
    static constexpr std::string_view LblProgression = "mission.section.progression";
    static constexpr std::uint8_t OrderedPeriods[] = {PeriodTutorial, PeriodProgression, PeriodDaily, PeriodSeasonal,
                                                      PeriodOneTime};

    std::string_view TypeName() const override { return "MissionsPanelController"; }

    engine::Ref<engine::Object> _panel;
    engine::Ref<engine::ui::Text> _headerText;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<engine::Object> _content;
    engine::Ref<engine::Object> _emptyLabel;
    engine::Ref<engine::ui::Text> _emptyText;
    std::shared_ptr<const engine::Template> _sectionPrefab;

    // --- the menu bar's side: the scene's one panel ---
    // Opens the panel, making it from its template on first use.
    static void Show();
    // Shows a hidden panel and hides a shown one (making it on first use).
    static void Toggle();
    static void Hide();
    static bool IsVisible();
    // The scene's panel, or nullptr before the first Show.
    static MissionsPanelController* Instance();

    // --- the panel ---
    void Init();
    bool IsPanelVisible() const;
    void SetVisible(bool visible);
    void Refresh();
    const std::vector<engine::Ref<MissionSectionView>>& Sections() const { return _sections; }
    std::uint8_t ExpandedPeriod() const { return _expandedPeriod; }
    const std::optional<std::string>& LayoutSignature() const { return _layoutSignature; }

    static std::string_view LabelFor(std::uint8_t period);
    // Open missions per period (ids ascending within each) and the layout signature.
    struct Buckets {
        std::vector<std::pair<std::uint8_t, std::vector<MissionEntry>>> byPeriod;
        std::string signature;
        const std::vector<MissionEntry>* Find(std::uint8_t period) const;
    };
    static Buckets BuildBuckets(const std::vector<MissionEntry>& missions);
    // A row click: the hint of the mission, or the last tutorial hint again.
    static void ShowHint(const MissionEntry& entry);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Rebuild(const Buckets& buckets);
    void ApplyExpansion();
    void HandleHeaderClicked(MissionSectionView& section);
    engine::ui::Text* EmptyText();

    std::vector<engine::Ref<MissionSectionView>> _sections;
    std::optional<std::string> _layoutSignature = std::string();
    std::uint8_t _expandedPeriod = PeriodTutorial;
    bool _initialized = false;
    engine::EventToken _missionsToken{}, _localeToken{}, _closeRequestedToken{};
};

}  // namespace QELT::Guidance
