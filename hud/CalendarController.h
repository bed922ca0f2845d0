#pragma once
// The event calendar side panel: the server clock in UTC, the season day and
// the time left in the day or night, a "now" card for the most relevant live
// or next event, then one collapsible section per UTC day with a row per
// event (start time, countdown, map). Clicking a live event opens its board or
// an information dialog. The menu bar makes it on first use and flips its
// visibility; while visible it asks for the calendar every 5 s and ticks its
// countdowns once per second, rebuilding at midnight UTC, when a match starts
// or ends, on travel and when the card's event ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "protocol/EventPackets.h"
#include "ui/UiRowPool.h"
#include "ui/ViewRefreshTicker.h"

namespace QELT::UI {

class UiHoverFx;

using GameEventEntry = Network::Packets::GameEventEntry;

// A row's countdown and whether its event runs.
struct CalendarRowState {
    std::int64_t CountdownMs = 0;
    bool Ongoing = false;
};

class CalendarNowCardView : public engine::Component {
public:
    std::string_view TypeName() const override { return "CalendarNowCardView"; }

    engine::Ref<engine::ui::Button> _button;
    engine::Ref<engine::ui::Image> _background, _accentBar, _icon, _barFill;
    engine::Ref<UiHoverFx> _liveFx;
    engine::Ref<engine::ui::Text> _name, _mapName, _state, _countdown;
    engine::Ref<engine::Object> _bar;
    engine::Color _liveColor{0.44f, 0.81f, 0.48f, 1.0f};
    engine::Color _nextColor{0.92f, 0.78f, 0.45f, 1.0f};
    float _backgroundAlpha = 0.22f;

    engine::Event<> Clicked;

    void Awake() override;
    void Bind(engine::ui::SpriteRef icon, std::string_view name, std::string_view mapName, std::string_view state,
              bool live);
    // The countdown and, while live, the progress bar filled to progress (clamped to 0..1).
    void Tick(std::string_view countdown, float progress);
    bool Live() const { return _live; }

private:
    bool _live = false;
    bool _bound = false;
    bool _wired = false;
};

class CalendarEventRowView : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    std::string_view TypeName() const override { return "CalendarEventRowView"; }

    engine::Ref<engine::ui::Text> _time, _countdown, _name, _mapName;
    engine::Ref<engine::ui::Image> _icon;
    engine::Color _ongoingColor{0.15f, 0.55f, 0.2f, 1.0f};
    engine::Ref<UiHoverFx> _liveFx;
    engine::Ref<engine::Object> _liveBar;

    std::function<void(const GameEventEntry&)> Clicked;

    void Bind(const GameEventEntry& entry, std::string_view time, engine::ui::SpriteRef icon, std::string_view name,
              std::string_view mapName);
    void SetCountdown(std::string_view text, bool ongoing);
    const GameEventEntry& Entry() const { return _entry; }
    bool Ongoing() const { return _ongoing; }
    // A click while the event runs and the pointer was not dragging.
    void OnPointerClick(engine::ui::PointerEventData& e) override;

private:
    engine::Color _defaultColor{1, 1, 1, 1};
    engine::ui::FontStyle _defaultStyle = engine::ui::FontStyle::Regular;
    bool _colorCached = false;
    GameEventEntry _entry;
    bool _ongoing = false;
};

class CalendarDaySectionView : public engine::Component {
public:
    using RowBinder = std::function<void(CalendarEventRowView&, const GameEventEntry&)>;

    std::string_view TypeName() const override { return "CalendarDaySectionView"; }

    engine::Ref<engine::Object> _separator;
    engine::Ref<engine::ui::Button> _headerButton;
    engine::Ref<engine::ui::RectTransform> _chevron;
    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::RectTransform> _body;
    std::shared_ptr<const engine::Template> _rowTemplate;  // one CalendarEventRowView

    void Bind(std::int64_t day, std::string_view title, const std::vector<GameEventEntry>& entries,
              RowBinder bindRow, std::function<void(CalendarDaySectionView&)> onHeader);
    void SetExpanded(bool expanded);
    void SetSeparator(bool shown);
    // Ticks the countdowns of the bound rows while expanded.
    void Tick(const std::function<CalendarRowState(const GameEventEntry&)>& state);
    std::int64_t Day() const { return _day; }
    bool Expanded() const { return _expanded; }
    std::vector<CalendarEventRowView*> Rows() const;

private:
    void BindRows();

    std::int64_t _day = 0;
    std::vector<GameEventEntry> _entries;
    std::unique_ptr<UiRowPool<CalendarEventRowView>> _rows;
    RowBinder _bindRow;
    std::function<void(CalendarDaySectionView&)> _onHeaderClicked;
    bool _expanded = false;
    bool _wired = false;
};

class CalendarController : public engine::Component {
public:
    static constexpr std::int32_t SeasonLengthDays = 21;
    static constexpr std::int64_t DayMs = 86400000;
    static constexpr std::int64_t MinuteMs = 60000;
    // The expanded-day marker meaning that every day is collapsed.
    static constexpr std::int64_t CollapseAll = INT64_MAX;

    std::string_view TypeName() const override { return "CalendarController"; }

    // --- template references ---
    engine::Ref<engine::Object> _panel;
    engine::Ref<engine::ui::Text> _headerText;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<engine::ui::Text> _infoText, _clockText, _dayNightText;
    engine::Ref<CalendarNowCardView> _nowCard;
    engine::Ref<engine::ui::RectTransform> _content;
    std::shared_ptr<const engine::Template> _sectionTemplate;  // one CalendarDaySectionView
    engine::Ref<engine::Object> _emptyLabel;
    engine::ui::SpriteRef _iconIslandBattle, _iconBountyRaid, _iconSilverRaid, _iconTreasureHunt;

    // Once per instance, after it is made from its template.
    void Init();
    bool Initialized() const { return _initialized; }
    bool IsVisible() const;
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void Toggle() { SetVisible(!IsVisible()); }

    // Lower wins: during a match its island battle, then other island battles,
    // then the rest; outside one a raid or grand battle here, another event
    // here, an event elsewhere, and last any island battle.
    static int Priority(const GameEventEntry& e, bool inMatch, std::int32_t matchMapId, std::int32_t currentMapId);
    static CalendarRowState RowState(const GameEventEntry& e, std::int64_t nowMs);
    static std::string CountdownText(std::int64_t ms);
    // "Today", "Tomorrow" or "ddd dd.MM", with the day's event count.
    static std::string DayTitle(std::int64_t day, std::int64_t today, std::size_t count);
    // What a click on a live event does; nothing for one that is not live.
    static void OnEventClicked(const GameEventEntry& e);
    static std::int64_t DayOf(std::int64_t ms);

    const std::vector<GameEventEntry>& Events() const { return _events; }
    const std::vector<std::int64_t>& Days() const { return _days; }
    const std::vector<std::vector<GameEventEntry>>& DayEvents() const { return _dayEvents; }
    bool HasCard() const { return _hasCard; }
    const GameEventEntry& Card() const { return _card; }
    std::optional<std::int64_t> ExpandedDay() const { return _expandedDay; }
    std::vector<CalendarDaySectionView*> Sections() const;
    int RebuildCount() const { return _rebuilds; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Rebuild();
    void RefreshInfo();
    void BuildCard(std::int64_t now);
    void TickCard(std::int64_t now);
    void OnHeader(CalendarDaySectionView& section);
    void UpdateLayoutSignature();
    void BindRow(CalendarEventRowView& row, const GameEventEntry& e);
    engine::ui::SpriteRef IconFor(std::uint8_t type) const;
    std::int32_t CurrentMapId() const;

    std::vector<GameEventEntry> _events;
    std::vector<std::int64_t> _days;
    std::vector<std::vector<GameEventEntry>> _dayEvents;
    std::unique_ptr<UiRowPool<CalendarDaySectionView>> _sections;
    bool _hasCard = false;
    GameEventEntry _card;
    std::optional<std::int64_t> _expandedDay;
    std::int64_t _builtDay = 0;
    bool _builtInMatch = false;
    std::int32_t _builtMapId = 0;
    std::string _layoutSignature;
    float _nextTick = 0.0f;
    ViewRefreshTicker _refresh;
    bool _initialized = false;
    int _rebuilds = 0;
    engine::EventToken _missionToken = 0, _calendarToken = 0, _localeToken = 0;
    bool _listening = false;
};

}  // namespace QELT::UI
