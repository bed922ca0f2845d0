/*
 * Draws the event calendar panel from the client's calendar data: one card for the event that
 * matters most, and the other events grouped into a section per UTC day. Rebuild does the heavy
 * work: it filters the events, picks the card, groups the rest and rebinds pooled sections and
 * rows. Update only refreshes texts once a second and calls Rebuild when the card's event has
 * ended or the day, match state or map differs from the values stored at the last build. Init
 * wires the clicks once, while OnEnable and OnDisable hold the subscriptions to shared sources.
 */
#include "hud/CalendarController.h"

#include <algorithm>
#include <cctype>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/Layout.h"
#include "hud/ChatController.h"
#include "hud/EventHudControllers.h"
#include "hud/GameEventText.h"
#include "hud/IslandBattleHudController.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkTime.h"
#include "state/GameEventCalendarClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMissionCache.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/SidePanel.h"
#include "ui/UiHoverFx.h"
#include "ui/UiRefs.h"
#include "world/DayNightCycle.h"

namespace QELT::UI {
namespace {

using Calendar = Network::GameEventCalendarClientState;
using Match = Network::IslandBattleMatchClientState;

using Refs::SetShown;
using Refs::SetText;
void SetIcon(const engine::Ref<engine::ui::Image>& ref, const engine::ui::SpriteRef& sprite) {
    engine::ui::Image* image = ref.Get();
    if (!image) return;
    image->SetSprite(sprite);
    // An empty sprite disables the image, so a pooled row doesn't keep showing an icon from its
    // previous event.
    image->SetEnabled(static_cast<bool>(sprite));
}

std::int64_t Now() {
    return Network::NetworkTime::ServerNowMs();
}
// The end is exclusive: Rebuild keeps an event while its end is greater than now, and Update
// treats the card as over from that very millisecond.
std::int64_t EndOf(const GameEventEntry& e) {
    return e.StartMs + e.DurationMs;
}
// Identity is start, type and map only; entries that differ in duration, ruleset or live flag
// still count as the same event.
bool SameEvent(const GameEventEntry& a, const GameEventEntry& b) {
    return a.StartMs == b.StartMs && a.Type == b.Type && a.MapId == b.MapId;
}
// Hours, minutes and seconds of the UTC day.
struct Clock {
    int h, m, s;
};
Clock ClockOf(std::int64_t ms) {
    // The second modulo keeps times before 1970 in range: -1000 ms becomes 86399000, which reads
    // 23:59:59.
    const std::int64_t inDay = ((ms % CalendarController::DayMs) + CalendarController::DayMs) % CalendarController::DayMs;
    const int total = static_cast<int>(inDay / 1000);
    return {total / 3600, total / 60 % 60, total % 60};
}
// Year, month and day of a day count since 1970-01-01 (the civil calendar).
void CivilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    // Shifts the count to start at 0000-03-01, so the leap day falls at the end of a year. Days
    // are then split into eras of 400 years, or 146097 days. Day 0 gives era 4, year-of-era 369,
    // day-of-year 306 and month index 10, hence 1 January; January and February belong to the next
    // civil year, so y is 369 + 1600 + 1 = 1970.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}
std::string Two(unsigned v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

}  // namespace

// --- the now card --------------------------------------------------------------------------------

void CalendarNowCardView::Awake() {
    // Init also calls this by hand, so a second run must not subscribe twice. Without a button the
    // flag stays false and a later call can still wire it.
    if (_wired) return;
    if (engine::ui::Button* button = _button.Get()) {
        button->Clicked.Subscribe([this] { Clicked.Raise(); });
        _wired = true;
    }
}

void CalendarNowCardView::Bind(engine::ui::SpriteRef icon, std::string_view name, std::string_view mapName,
                               std::string_view state, bool live) {
    SetIcon(_icon, icon);
    SetText(_name, name);
    SetText(_mapName, mapName);
    SetText(_state, state);
    // Colours, bar and button depend only on the live flag, so they are skipped while it stays the
    // same. _bound forces the first pass, since _live starts as false and would otherwise match an
    // upcoming event.
    if (_bound && live == _live) return;
    _bound = true;
    _live = live;
    const engine::Color colour = live ? _liveColor : _nextColor;
    if (engine::ui::Image* accent = _accentBar.Get()) accent->SetColor(colour);
    if (engine::ui::Text* stateText = _state.Get()) stateText->SetColor(colour);
    if (engine::ui::Image* background = _background.Get())
        background->SetColor({colour.r, colour.g, colour.b, _backgroundAlpha});
    if (UiHoverFx* fx = _liveFx.Get()) {
        fx->SetSelected(live);
        // A card that is not live can't be clicked, so a hover left from its live time is cleared
        // too.
        if (!live) fx->SetHovered(false);
    }
    SetShown(_bar, live);
    if (engine::ui::Button* button = _button.Get()) button->SetInteractable(live);
}

void CalendarNowCardView::Tick(std::string_view countdown, float progress) {
    SetText(_countdown, countdown);
    // The bar is hidden unless the event is live, so progress is ignored for an upcoming one.
    if (_live)
        if (engine::ui::Image* fill = _barFill.Get()) fill->SetFillAmount(std::clamp(progress, 0.0f, 1.0f));
}

// --- a row ---------------------------------------------------------------------------------------

void CalendarEventRowView::Bind(const GameEventEntry& entry, std::string_view time, engine::ui::SpriteRef icon,
                                std::string_view name, std::string_view mapName) {
    _entry = entry;
    SetText(_time, time);
    SetIcon(_icon, icon);
    SetText(_name, name);
    SetText(_mapName, mapName);
}

void CalendarEventRowView::SetCountdown(std::string_view text, bool ongoing) {
    engine::ui::Text* countdown = _countdown.Get();
    // The template's look is saved once, before the first change. Saved later, a row already
    // marked as ongoing would take that look for its default and keep it when reused for another
    // event.
    if (countdown && !_colorCached) {
        _defaultColor = countdown->GetColor();
        _defaultStyle = countdown->BaseStyle();
        _colorCached = true;
    }
    _ongoing = ongoing;
    SetText(_countdown, text);
    if (countdown) {
        countdown->SetColor(ongoing ? _ongoingColor : _defaultColor);
        // The ongoing style is the default with its lowest bit set, so other style bits of the
        // template survive.
        countdown->SetBaseStyle(ongoing ? static_cast<engine::ui::FontStyle>(static_cast<int>(_defaultStyle) | 1)
                                        : _defaultStyle);
    }
    if (UiHoverFx* fx = _liveFx.Get()) fx->SetSelected(ongoing);
    SetShown(_liveBar, ongoing);
}

void CalendarEventRowView::OnPointerClick(engine::ui::PointerEventData& e) {
    if (!_ongoing || e.dragging) return;
    if (Clicked) Clicked(_entry);
}

// --- a day section -------------------------------------------------------------------------------

void CalendarDaySectionView::Bind(std::int64_t day, std::string_view title, const std::vector<GameEventEntry>& entries,
                                  RowBinder bindRow, std::function<void(CalendarDaySectionView&)> onHeader) {
    _day = day;
    SetText(_title, title);
    // The section keeps its own copy because rows may be bound much later, when it is expanded,
    // and the controller's lists are cleared and refilled by each Rebuild.
    _entries = entries;
    _bindRow = std::move(bindRow);
    _onHeaderClicked = std::move(onHeader);
    // The button is subscribed once per pooled section. Its handler looks up _onHeaderClicked at
    // click time, so rebinding swaps the callback without adding another subscription.
    if (!_wired) {
        if (engine::ui::Button* header = _headerButton.Get()) {
            header->Clicked.Subscribe([this] {
                if (_onHeaderClicked) _onHeaderClicked(*this);
            });
            _wired = true;
        }
    }
    // A collapsed section binds no rows here; SetExpanded does it from the stored entries when the
    // section opens.
    if (_expanded) BindRows();
}

void CalendarDaySectionView::SetExpanded(bool expanded) {
    _expanded = expanded;
    SetShown(_body, expanded);
    if (engine::ui::RectTransform* chevron = _chevron.Get())
        chevron->GetObject().SetLocalEulerAngles({0, 0, expanded ? -90.0f : 0.0f});
    if (expanded) BindRows();
}

void CalendarDaySectionView::SetSeparator(bool shown) {
    SetShown(_separator, shown);
}

void CalendarDaySectionView::BindRows() {
    // The pool is made on first expansion. If the body or template is absent nothing is kept, and
    // the next call tries again.
    if (!_rows) {
        engine::ui::RectTransform* body = _body.Get();
        if (!body || !_rowTemplate) return;
        _rows = std::make_unique<UiRowPool<CalendarEventRowView>>(_rowTemplate, &body->GetObject());
    }
    _rows->Begin();
    for (const GameEventEntry& e : _entries) {
        CalendarEventRowView* row = _rows->Next();
        if (!row) break;
        if (_bindRow) _bindRow(*row, e);
    }
    _rows->End();
}

// Rows carry their own entry, so the caller supplies only the rule that turns an entry into a
// countdown. Collapsed sections cost nothing.
void CalendarDaySectionView::Tick(const std::function<CalendarRowState(const GameEventEntry&)>& state) {
    if (!_expanded || !_rows) return;
    for (int i = 0; i < _rows->Count(); ++i) {
        if (CalendarEventRowView* row = (*_rows)[i]) {
            const CalendarRowState s = state(row->Entry());
            row->SetCountdown(CalendarController::CountdownText(s.CountdownMs), s.Ongoing);
        }
    }
}

std::vector<CalendarEventRowView*> CalendarDaySectionView::Rows() const {
    std::vector<CalendarEventRowView*> out;
    if (!_rows) return out;
    for (int i = 0; i < _rows->Count(); ++i)
        if (CalendarEventRowView* row = (*_rows)[i]) out.push_back(row);
    return out;
}

// --- the controller ------------------------------------------------------------------------------

std::int64_t CalendarController::DayOf(std::int64_t ms) {
    // Division rounds towards minus infinity: 86399999 ms is day 0, while -1 ms is day -1. Plain
    // integer division would put both in day 0.
    return ms >= 0 ? ms / DayMs : -((-ms + DayMs - 1) / DayMs);
}

int CalendarController::Priority(const GameEventEntry& e, bool inMatch, std::int32_t matchMapId,
                                 std::int32_t currentMapId) {
    // The island test comes before the map test. Outside a match on map 5, a bounty raid there
    // scores 0, a treasure hunt there 1, one on map 7 scores 3, and an island battle on map 5
    // still scores 4. Scores of the two branches are not comparable; BuildCard uses one inMatch
    // value for a whole pass.
    const bool island = e.Type == GameEventText::TypeIslandBattle;
    if (inMatch) {
        if (island) return e.MapId == matchMapId ? 0 : 1;
        return 2;
    }
    if (island) return 4;
    if (e.MapId == currentMapId)
        return e.Type == GameEventText::TypeBountyRaid || e.Type == GameEventText::TypeGrandBattle ? 0 : 1;
    return 3;
}

CalendarRowState CalendarController::RowState(const GameEventEntry& e, std::int64_t nowMs) {
    // The entry's Live flag decides, not the clock. A live event counts to its end but never below
    // a minute, so 20 s left still reads as 1 minute. Any other event counts to its start and
    // stops at 0.
    if (e.Live) return {std::max(EndOf(e) - nowMs, MinuteMs), true};
    return {std::max<std::int64_t>(e.StartMs - nowMs, 0), false};
}

std::string CalendarController::CountdownText(std::int64_t ms) {
    // Partial minutes are dropped and at most two units are shown. 93784000 ms is 1563 minutes or
    // 26 hours, giving 1 day and 2 hours; 59999 ms gives 0 minutes.
    const std::int64_t minutes = std::max<std::int64_t>(ms, 0) / MinuteMs;
    const std::int64_t hours = minutes / 60;
    if (hours >= 24) return Loc::L("calendar.cd_dh", std::to_string(hours / 24), std::to_string(hours % 24));
    if (hours >= 1) return Loc::L("calendar.cd_hm", std::to_string(hours), std::to_string(minutes % 60));
    return Loc::L("calendar.cd_m", std::to_string(minutes));
}

std::string CalendarController::DayTitle(std::int64_t day, std::int64_t today, std::size_t count) {
    std::string title;
    if (day == today) {
        title = Loc::L("calendar.today");
    } else if (day == today + 1) {
        title = Loc::L("calendar.tomorrow");
    } else {
        // 1970-01-01 was a Thursday.
        static constexpr const char* English[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
        static constexpr const char* Polish[] = {"czw", "pt", "sob", "niedz", "pon", "wt", "śr"};
        // The index stays in 0..6 for negative days as well. Day 0 picks "Thu" and day 4 picks
        // "Mon". Both name tables must keep this Thursday-first order.
        const std::size_t weekday = static_cast<std::size_t>(((day % 7) + 7) % 7);
        const bool polish = engine::Localisation::Instance().SelectedLocale().rfind("pl", 0) == 0;
        int y = 0;
        unsigned m = 0, d = 0;
        CivilFromDays(day, y, m, d);
        title = std::string(polish ? Polish[weekday] : English[weekday]) + " " + Two(d) + "." + Two(m);
        // The cast is needed because toupper is undefined for negative char values, which bytes
        // outside ASCII can be.
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    }
    return engine::Format("{0} <size=10><color=#B2B2B2>\xC2\xB7 {1}</color></size>", title, std::to_string(count));
}

void CalendarController::OnEventClicked(const GameEventEntry& e) {
    // Live is the flag copied with the entry when it was bound, so the answer can lag behind the
    // server until the next rebuild.
    if (!e.Live) return;
    // Used when a scoreboard can't be toggled; without a chat controller the click passes
    // silently.
    const auto fallback = [] {
        if (Hud::ChatController* chat = Hud::ChatController::Instance())
            chat->ShowSystemMessage(Loc::L("event.scoreboard_on_map_only"));
    };
    switch (e.Type) {
    case GameEventText::TypeBountyRaid:
        if (!Hud::BountyRaidHudController::TryToggleBoard()) fallback();
        return;
    case GameEventText::TypeSilverRaid:
        ConfirmDialog::ShowInfo(Loc::L("event.silver_raid_info"), "", {});
        return;
    case GameEventText::TypeTreasureHunt:
        ConfirmDialog::ShowInfo(Loc::L("event.treasure_info"));
        return;
    case GameEventText::TypeGrandBattle:
        if (!Hud::GrandBattleHudController::TryToggleBoard()) fallback();
        return;
    default:
        // Island battles and unknown types land here. The match test runs first, so outside a
        // match the board is never touched and the chat message appears instead.
        if (!Match::InMatch() || !Hud::IslandBattleHudController::TryToggleBoard()) fallback();
        return;
    }
}

void CalendarController::Init() {
    // The subscriptions below are not guarded one by one, so a second run would make each click
    // act twice.
    if (_initialized) return;
    _initialized = true;
    SetText(_headerText, Loc::L("calendar.title"));
    if (engine::ui::Button* close = _closeButton.Get()) close->Clicked.Subscribe([this] { Hide(); });
    if (engine::Object* panel = _panel.Get())
        if (SidePanel* side = panel->GetComponent<SidePanel>()) side->CloseRequested.Subscribe([this] { Hide(); });
    if (CalendarNowCardView* card = _nowCard.Get()) {
        card->Awake();
        card->Clicked.Subscribe([this] {
            // The card is read at click time, so this one subscription stays right however often
            // BuildCard changes _card.
            if (_hasCard && _card.Live) OnEventClicked(_card);
        });
    }
}

bool CalendarController::IsVisible() const {
    // Without a separate panel the controller's own object stands in for it, here and in
    // SetVisible. An inactive parent also counts as hidden.
    const engine::Object* panel = _panel.Get();
    return panel ? panel->ActiveInHierarchy() : GetObject().ActiveInHierarchy();
}

void CalendarController::SetVisible(bool visible) {
    engine::Object* panel = _panel.Get();
    if (!panel) panel = &GetObject();
    panel->SetActive(visible);
    if (!visible) return;
    // When the panel is a separate object, showing it alone would leave this component inactive
    // and its Update not running.
    if (!GetObject().ActiveSelf()) GetObject().SetActive(true);
    // The request only asks for newer data; Rebuild below shows what is already held, and a later
    // Calendar::OnUpdated builds again.
    Calendar::Request();
    _refresh.Restart();
    _nextTick = engine::Time::UnscaledTime() + 1.0f;
    Rebuild();
}

void CalendarController::OnEnable() {
    // Tokens are single fields: subscribing twice would overwrite them and leave the first
    // handlers impossible to remove.
    if (_listening) return;
    _missionToken = State::LocalMissionCache::OnUpdated.Subscribe([this] {
        if (IsVisible()) Rebuild();
    });
    _calendarToken = Calendar::OnUpdated.Subscribe([this] {
        if (IsVisible()) Rebuild();
    });
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        // The title is set outside Rebuild, so it must follow the language even while the panel is
        // hidden.
        SetText(_headerText, Loc::L("calendar.title"));
        if (IsVisible()) Rebuild();
    });
    _listening = true;
}

// The sources are shared and outlive this object, and their handlers capture this, so they have to
// be removed. OnDestroy calls it again; _listening makes the second call a no-op.
void CalendarController::OnDisable() {
    if (!_listening) return;
    State::LocalMissionCache::OnUpdated.Unsubscribe(_missionToken);
    Calendar::OnUpdated.Unsubscribe(_calendarToken);
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _listening = false;
}

void CalendarController::OnDestroy() {
    OnDisable();
    // Drops the handler from Init that captures this, in case the card outlives the controller.
    if (CalendarNowCardView* card = _nowCard.Get()) card->Clicked.Clear();
}

std::int32_t CalendarController::CurrentMapId() const {
    const Maps::MapTileLoader* maps = Maps::MapTileLoader::Instance();
    return maps ? maps->GetCurrentMapId() : 0;
}

engine::ui::SpriteRef CalendarController::IconFor(std::uint8_t type) const {
    switch (type) {
    case GameEventText::TypeBountyRaid:
        return _iconBountyRaid;
    case GameEventText::TypeSilverRaid:
        return _iconSilverRaid;
    case GameEventText::TypeTreasureHunt:
        return _iconTreasureHunt;
    // Grand battles and unknown types share the island battle icon.
    default:
        return _iconIslandBattle;
    }
}

void CalendarController::Update() {
    if (!IsVisible()) return;
    // Checked every frame, ahead of the one-second gate, so the ticker alone sets the pace of
    // requests.
    if (_refresh.Due()) Calendar::Request();
    const float t = engine::Time::UnscaledTime();
    if (t < _nextTick) return;
    _nextTick = t + 1.0f;
    RefreshInfo();
    const std::int64_t now = Now();
    // Rebuild drops events whose end is not after now, the exact opposite of this test, so an
    // ended card is replaced at once and doesn't trigger a rebuild every second.
    if (_hasCard && now >= EndOf(_card)) {
        Rebuild();
        return;
    }
    // Rebuild and BuildCard store these three values as they run; a new input that changes the
    // layout needs the same pair of store and compare.
    if (DayOf(now) != _builtDay || Match::InMatch() != _builtInMatch || CurrentMapId() != _builtMapId) {
        Rebuild();
        return;
    }
    TickCard(now);
    for (CalendarDaySectionView* section : Sections())
        section->Tick([now](const GameEventEntry& e) { return RowState(e, now); });
}

void CalendarController::RefreshInfo() {
    // The info text gates the whole method: without it the clock and the day or night text are not
    // updated either.
    if (!_infoText.Get()) return;
    const std::int64_t now = Now();
    const Clock c = ClockOf(now);
    SetText(_clockText, engine::Format("{0}:{1}:{2} UTC", Two(static_cast<unsigned>(c.h)),
                                       Two(static_cast<unsigned>(c.m)), Two(static_cast<unsigned>(c.s))));
    const std::int32_t day = State::LocalMissionCache::SeasonDay();
    // Zero or less means no season day is known yet. Later days are capped, so day 23 reads as 21
    // of 21.
    SetText(_infoText, day <= 0 ? Loc::L("calendar.season_waiting")
                                : Loc::L("calendar.info_season", std::to_string(std::min(day, SeasonLengthDays)),
                                         std::to_string(SeasonLengthDays)));
    World::DayNightCycle* cycle = World::DayNightCycle::Active();
    SetShown(_dayNightText, cycle != nullptr);
    if (!cycle) return;
    const World::DayNightCycle::PhaseLeft left = World::DayNightCycle::TimeLeftInPhase(now, cycle->Settings());
    // Held at one minute or more, like a live event, so the phase never shows 0 minutes left.
    const std::string countdown = CountdownText(std::max(left.leftMs, MinuteMs));
    SetText(_dayNightText, Loc::L(left.isDay ? "calendar.day_left" : "calendar.night_left", countdown));
}

void CalendarController::Rebuild() {
    ++_rebuilds;
    RefreshInfo();
    const std::int64_t now = Now();
    _events.clear();
    for (const GameEventEntry& e : Calendar::Events())
        if (EndOf(e) > now) _events.push_back(e);
    // Must precede the section titles below, which compare each day with _builtDay to choose
    // "today" or "tomorrow".
    _builtDay = DayOf(now);
    // The card has to be chosen before grouping, because its event is left out of the day lists.
    BuildCard(now);

    _days.clear();
    std::size_t lists = 0;
    for (const GameEventEntry& e : _events) {
        if (_hasCard && SameEvent(e, _card)) continue;
        const std::int64_t day = DayOf(e.StartMs);
        // Only the last day is compared, so this relies on the calendar being ordered by start
        // time; a day that came back later would get a second section.
        if (_days.empty() || _days.back() != day) {
            _days.push_back(day);
            // Inner vectors from the previous build are cleared and reused to save allocations.
            // The resize after the loop cuts off those beyond the new day count, keeping
            // _dayEvents parallel to _days.
            if (_dayEvents.size() < _days.size()) _dayEvents.emplace_back();
            _dayEvents[_days.size() - 1].clear();
            lists = _days.size();
        }
        _dayEvents[lists - 1].push_back(e);
    }
    _dayEvents.resize(_days.size());

    if (_content.Get() && _sectionTemplate) {
        if (!_sections)
            _sections = std::make_unique<UiRowPool<CalendarDaySectionView>>(_sectionTemplate, &_content->GetObject());
        const bool listed = _expandedDay && std::find(_days.begin(), _days.end(), *_expandedDay) != _days.end();
        // The user's choice survives a rebuild: an open day stays open while listed, and
        // CollapseAll stays collapsed. With day 100 open and only 101 and 102 left, 101 opens.
        // With no days the choice is reset, so the first day opens once events arrive.
        if (!_expandedDay || (*_expandedDay != CollapseAll && !listed)) {
            if (_days.empty())
                _expandedDay.reset();
            else
                _expandedDay = _days.front();
        }
        _sections->Begin();
        for (std::size_t i = 0; i < _days.size(); ++i) {
            CalendarDaySectionView* section = _sections->Next();
            if (!section) break;
            section->Bind(
                _days[i], DayTitle(_days[i], _builtDay, _dayEvents[i].size()), _dayEvents[i],
                [this](CalendarEventRowView& row, const GameEventEntry& e) { BindRow(row, e); },
                [this](CalendarDaySectionView& s) { OnHeader(s); });
            section->SetSeparator(i > 0);
            // Set after Bind because pooled sections keep the expanded state of the day they
            // showed before.
            section->SetExpanded(_expandedDay && *_expandedDay == _days[i]);
        }
        _sections->End();
        UpdateLayoutSignature();
    }

    if (engine::Object* empty = _emptyLabel.Get()) {
        if (auto* text = empty->GetComponent<engine::ui::Text>())
            text->SetText(Loc::L(Calendar::HasData() ? "calendar.list_empty" : "loading_text"));
        // Tests _events, not _days: when the only event sits on the card there are no sections,
        // yet the list is not called empty.
        SetShown(empty, _events.empty());
    }
}

void CalendarController::BuildCard(std::int64_t now) {
    const bool inMatch = Match::InMatch();
    const std::int32_t map = CurrentMapId();
    // Stored before any early return, so Update's comparison holds even without a card view or
    // events.
    _builtInMatch = inMatch;
    _builtMapId = map;
    _hasCard = !_events.empty();
    if (_hasCard) {
        // With nothing live the first event, the next to start, takes the card. INT32_MAX lets the
        // first live event replace it, and the strict comparison keeps the earlier entry on equal
        // priority.
        _card = _events.front();
        int best = INT32_MAX;
        for (const GameEventEntry& e : _events) {
            if (!e.Live) continue;
            const int p = Priority(e, inMatch, Match::MatchMapId(), map);
            if (p < best) {
                best = p;
                _card = e;
            }
        }
    }
    CalendarNowCardView* card = _nowCard.Get();
    if (!card) return;
    SetShown(&card->GetObject(), _hasCard);
    if (!_hasCard) return;
    card->Bind(IconFor(_card.Type), GameEventText::EventName(_card.Type, _card.Ruleset, _card.BountyMode),
               Maps::MapTileLoader::GetDisplayName(_card.MapId),
               Loc::L(_card.Live ? "calendar.now_live" : "calendar.now_next"), _card.Live);
    // Fills in the countdown at once; otherwise the previous event's time would stay until the
    // next one-second tick.
    TickCard(now);
}

void CalendarController::TickCard(std::int64_t now) {
    CalendarNowCardView* card = _nowCard.Get();
    if (!card || !_hasCard) return;
    // A zero duration would divide by zero, so it gives 0. 15 minutes into a 60-minute event is
    // 0.25; before the start the value is negative, which the view ignores.
    const float progress =
        _card.DurationMs > 0 ? static_cast<float>(now - _card.StartMs) / static_cast<float>(_card.DurationMs) : 0.0f;
    card->Tick(CountdownText(RowState(_card, now).CountdownMs), progress);
}

void CalendarController::BindRow(CalendarEventRowView& row, const GameEventEntry& e) {
    const Clock c = ClockOf(e.StartMs);
    row.Bind(e, Two(static_cast<unsigned>(c.h)) + ":" + Two(static_cast<unsigned>(c.m)), IconFor(e.Type),
             GameEventText::EventName(e.Type, e.Ruleset, e.BountyMode), Maps::MapTileLoader::GetDisplayName(e.MapId));
    // Set while binding, so a freshly opened section shows right times before its first tick.
    const CalendarRowState s = RowState(e, Now());
    row.SetCountdown(CountdownText(s.CountdownMs), s.Ongoing);
    // Assignment replaces the callback, so a reused row never fires twice. The lambda captures
    // nothing because OnEventClicked is static.
    row.Clicked = [](const GameEventEntry& clicked) { OnEventClicked(clicked); };
}

void CalendarController::OnHeader(CalendarDaySectionView& section) {
    // At most one day is open: clicking an open header stores CollapseAll, which matches no day,
    // and clicking a closed one opens it and shuts the rest. This runs inside the section's own
    // _onHeaderClicked, so calling Rebuild here would replace the function while it executes.
    _expandedDay = section.Expanded() ? CollapseAll : section.Day();
    for (CalendarDaySectionView* s : Sections()) s->SetExpanded(_expandedDay && *_expandedDay == s->Day());
    UpdateLayoutSignature();
}

void CalendarController::UpdateLayoutSignature() {
    std::size_t expandedCount = 0;
    for (std::size_t i = 0; i < _days.size(); ++i)
        if (_expandedDay && *_expandedDay == _days[i]) expandedCount = _dayEvents[i].size();
    // Sums up what changes the content's height: day count, open day, its row count and whether a
    // card exists. Three days with day 20000 open on 4 rows and a card give "3|20000|4|True". The
    // costly forced layout runs only when this text changes, not on each refresh.
    const std::string signature =
        engine::Format("{0}|{1}|{2}|{3}", std::to_string(_days.size()), std::to_string(_expandedDay.value_or(0)),
                       std::to_string(expandedCount), _hasCard ? "True" : "False");
    if (signature == _layoutSignature) return;
    _layoutSignature = signature;
    if (engine::ui::RectTransform* content = _content.Get())
        engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
}

// The pointers belong to the pool and the list is gathered anew per call, so callers should not
// keep it across a Rebuild.
std::vector<CalendarDaySectionView*> CalendarController::Sections() const {
    std::vector<CalendarDaySectionView*> out;
    if (!_sections) return out;
    for (int i = 0; i < _sections->Count(); ++i)
        if (CalendarDaySectionView* s = (*_sections)[i]) out.push_back(s);
    return out;
}

}  // namespace QELT::UI
