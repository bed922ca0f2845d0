/*
 * Shows the guild's incoming, outgoing and scheduled island battle challenges and a form to send a
 * new one. Render redraws everything from the last list in the client store, and store events, a
 * locale change and the view's own state changes lead to it. Requests pass through Send, which
 * allows one at a time. The lock opens when a list arrives after the result, or when Update finds
 * that the wait took too long. The map, day and time dropdowns each have a parallel vector that
 * turns an option index into its value, and times depend on the chosen day.
 */
#include "guild/IbChallengesTabView.h"

#include <algorithm>
#include <utility>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/RichText.h"
#include "guild/GuildJoinTabs.h"
#include "guild/GuildMenuController.h"
#include "input/settings/SettingsRows.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkTime.h"
#include "state/FactionCatalog.h"
#include "state/IslandBattleMetaClientState.h"
#include "state/IslandBattleReasonText.h"
#include "ui/ConfirmDialog.h"
#include "ui/RectButtonView.h"
#include "ui/Loc.h"
#include "ui/LoginFieldFocus.h"
#include "ui/ResultDialog.h"
#include "ui/UiHeaderView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/UiTypography.h"

namespace QELT::Guild {

namespace {

namespace Packets = Network::Packets;
using Network::IslandBattleMetaClientState;
using UI::Loc;

constexpr std::int64_t MinuteMs = 60000;
// Short weekday names, Sunday first.
constexpr std::string_view WeekdayKeys[] = {"common.weekday_short.0", "common.weekday_short.1", "common.weekday_short.2",
                                            "common.weekday_short.3", "common.weekday_short.4", "common.weekday_short.5",
                                            "common.weekday_short.6"};

// Unscaled, so that the request timeout does not stretch or stop with the game's time scale.
float Now() {
    return engine::Time::UnscaledTime();
}

template <class T>
int IndexOf(const std::vector<T>& list, const T& value) {
    // Gives the first match, or -1 when the value is missing; callers use the -1 to detect a
    // selection that is no longer offered.
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::string MapName(std::int32_t mapId) {
    return Maps::MapTileLoader::GetDisplayName(mapId);
}

}  // namespace

// --- life -------------------------------------------------------------------------------------

void IbChallengesTabView::Awake() {
    // Held from Awake to OnDestroy, unlike the store subscriptions, which last only while the view
    // is enabled.
    _locale.emplace(engine::Localisation::Instance().OnLocaleChanged, [this](const std::string&) { Render(); });
}

void IbChallengesTabView::OnDestroy() {
    _locale.reset();
    _store.clear();
}

void IbChallengesTabView::OnEnable() {
    Wire();
    // Old subscriptions are dropped before new ones are added, so no event is handled twice.
    _store.clear();
    _store.emplace_back(IslandBattleMetaClientState::OnChallenges,
                        [this](const Packets::IbChallengeListResponse& list) { OnChallenges(list); });
    _store.emplace_back(IslandBattleMetaClientState::OnChallengeResult,
                        [this](const Packets::IbChallengeResult& result) { OnChallengeResult(result); });
    // Stale events only ask for a new list; the redraw follows when OnChallenges receives it.
    _store.emplace_back(IslandBattleMetaClientState::OnChallengesStale, [this] { Fetch(); });
    _store.emplace_back(IslandBattleMetaClientState::OnStateStale, [this] { Fetch(); });
    // While the view was disabled its store subscriptions were gone, so an answer may have passed
    // unseen. Starting unlocked keeps the form from waiting for it.
    _pending = false;
    _resultSeen = false;
    Render();
}

void IbChallengesTabView::OnDisable() {
    _store.clear();
}

void IbChallengesTabView::Wire() {
    // Runs once per view. The dropdown handlers are added without clearing, so a second run would
    // make each change fire twice. The row references must therefore be set before the first
    // enable.
    if (_wired) return;
    _wired = true;
    if (UI::UiInputRowView* row = _tagRow.Get(); row && row->Button()) {
        row->Button()->Clicked.Clear();
        row->Button()->Clicked.Subscribe([this] { OnChallengeClicked(); });
    }
    if (Settings::SettingsDropdownRow* row = _mapRow.Get()) {
        row->OnChanged.Subscribe([this](int i) {
            // The check matters for an empty list too: the dropdown then still shows one
            // placeholder option, whose index 0 has no entry in the vector.
            if (i >= 0 && i < static_cast<int>(_mapIds.size())) _selMapId = _mapIds[static_cast<std::size_t>(i)];
        });
    }
    if (Settings::SettingsDropdownRow* row = _dayRow.Get()) {
        row->OnChanged.Subscribe([this](int i) {
            if (i < 0 || i >= static_cast<int>(_dayKeys.size())) return;
            _selDayKey = _dayKeys[static_cast<std::size_t>(i)];
            // The time slots belong to one day, so a new day needs a new time list and possibly
            // another selected slot.
            RebuildTimes();
        });
    }
    if (Settings::SettingsDropdownRow* row = _timeRow.Get()) {
        row->OnChanged.Subscribe([this](int i) {
            if (i >= 0 && i < static_cast<int>(_slotMs.size())) _selSlotMs = _slotMs[static_cast<std::size_t>(i)];
        });
    }
}

void IbChallengesTabView::Fetch() {
    // A stale event may reach the view when it is not showing; no request is sent then.
    if (IsActiveAndEnabled()) IslandBattleMetaClientState::SendChallengeListRequest();
}

void IbChallengesTabView::Update() {
    // Without an answer the lock would hold for good. After the timeout the redraw brings back the
    // send button and the row actions, and a result that comes later is ignored because nothing is
    // pending.
    if (_pending && Now() - _pendingSince > PendingTimeout) {
        _pending = false;
        Render();
    }
}

// --- drawing ----------------------------------------------------------------------------------

void IbChallengesTabView::Render() {
    const bool has = IslandBattleMetaClientState::HasChallenges();
    const Packets::IbChallengeListResponse& list = IslandBattleMetaClientState::LastChallenges();
    // The form needs a list without a refusal reason, while the three lists below need only that a
    // reply has arrived.
    const bool ok = has && list.ReasonCode == 0;
    const Packets::IbChallengeRules& rules = list.Rules;
    if (UI::UiHeaderView* h = _pageHeader.Get()) h->Set(Loc::L("guild.tab_ib_challenges"), "");
    if (engine::ui::Text* note = _note.Get()) {
        // The duration comes in milliseconds and is shown in whole minutes: 5,400,000 / 60,000
        // gives 90.
        note->SetText(has ? Loc::L("ib.challenge.note", rules.MinEligibleMembers, rules.UnlockLevel,
                                   rules.DurationMs / MinuteMs, rules.SlotStepMinutes)
                          : Loc::L("guild.loading"));
    }
    if (UI::UiHeaderView* h = _formHeader.Get()) {
        h->Set(Loc::L("ib.challenge.form_header"),
               ok ? Loc::L("ib.challenge.eligible_meta", rules.EligibleMembers, rules.MinEligibleMembers) : "");
    }
    RenderForm(rules, ok);
    RenderLists(has, list);
}

void IbChallengesTabView::RenderForm(const Packets::IbChallengeRules& rules, bool ok) {
    // Labels are set before the early return below, so that a locale change reaches them even when
    // there are no usable rules.
    if (auto* row = _mapRow.Get()) row->SetLabel(Loc::L("ib.challenge.map_label"));
    if (auto* row = _dayRow.Get()) row->SetLabel(Loc::L("ib.challenge.day_label"));
    if (auto* row = _timeRow.Get()) row->SetLabel(Loc::L("ib.challenge.time_label"));
    if (UI::UiInputRowView* row = _tagRow.Get()) {
        row->SetPlaceholder(Loc::L("ib.challenge.tag_placeholder"));
        row->SetButtonLabel(Loc::L("ib.challenge.send_button"));
        // The button is off while a request is pending, and Send redraws right after setting that
        // state.
        if (row->_button) row->_button->SetInteractable(ok && !_pending);
    }
    // Without usable rules the dropdowns keep their former options and selections.
    if (!ok) return;
    // Filled in step with the options, so that option i stands for _mapIds[i]; skipping an entry
    // in just one of them would select the wrong map.
    _mapIds.clear();
    std::vector<std::string> options;
    for (const Packets::IbChallengeMap& map : rules.Maps) {
        _mapIds.push_back(map.MapId);
        options.push_back(Loc::L("ib.challenge.map_option", MapName(map.MapId), map.TeamSize));
    }
    SetOptions(_mapRow.Get(), options, IndexOf(_mapIds, _selMapId));
    // A map that is no longer offered gives index -1, which SetOptions shows as the first option.
    // The stored selection moves to that same first map, so display and value agree.
    if (!_mapIds.empty() && IndexOf(_mapIds, _selMapId) < 0) _selMapId = _mapIds.front();
    RebuildDays(rules);
}

void IbChallengesTabView::SetOptions(Settings::SettingsDropdownRow* row, const std::vector<std::string>& options,
                                     int index) {
    if (!row) return;
    // An empty list is replaced by a single placeholder option, which makes index 0 valid in every
    // case.
    row->SetOptions(options.empty() ? std::vector<std::string>{std::string(NoOption)} : options);
    row->SetValue(std::max(0, index));
}

std::int32_t IbChallengesTabView::DayKey(std::int64_t unixMs) {
    std::int64_t day = unixMs / DayMs;
    // Division rounds toward zero, which is wrong for times before 1970. For -1 ms the quotient is
    // 0 and the remainder -1, so the key is corrected to -1.
    if (unixMs % DayMs < 0) --day;
    return static_cast<std::int32_t>(day);
}

std::int64_t IbChallengesTabView::DayStart(std::int32_t dayKey) {
    return static_cast<std::int64_t>(dayKey) * DayMs;
}

std::int64_t IbChallengesTabView::FirstSlot(std::int32_t dayKey, std::int64_t earliestMs, int stepMinutes) {
    // A step below 1 is raised to one minute, which rules out a division by zero.
    const std::int64_t step = std::max(1, stepMinutes) * MinuteMs;
    const std::int64_t from = std::max(DayStart(dayKey), earliestMs);
    // Rounds up to the slot grid, which counts from the Unix epoch. With a 30 minute step
    // (1,800,000 ms), day 0 and an earliest time of 36,420,001 (just after 10:07), the quotient 20
    // gives 36,000,000, or 10:00. That is too early, so one step is added: 37,800,000, or 10:30.
    // The result may fall on a later day, so callers check the upper end.
    std::int64_t slot = (from / step) * step;
    if (slot < from) slot += step;
    return slot;
}

void IbChallengesTabView::RebuildDays(const Packets::IbChallengeRules& rules) {
    const std::int64_t now = Network::NetworkTime::ServerNowMs();
    // One millisecond more than the lead time, so a slot lying exactly on the signup close limit
    // is left out.
    const std::int64_t earliest = now + rules.SignupCloseLeadMs + 1;
    const std::int64_t latest = now + rules.MaxAheadMs;
    _dayKeys.clear();
    std::vector<std::string> options;
    for (std::int32_t day = DayKey(earliest); day <= DayKey(latest); ++day) {
        const std::int64_t last = std::min(latest, DayStart(day + 1) - 1);
        // Leaves out days without a single slot. With a 60 minute step and an earliest time of
        // 23:20, the first slot is midnight of the next day, past this day's last millisecond, so
        // today is not offered.
        if (FirstSlot(day, earliest, rules.SlotStepMinutes) > last) continue;
        _dayKeys.push_back(day);
        options.push_back(DayText(day));
    }
    // The chosen day survives a redraw as long as it is still offered. Otherwise the first day is
    // taken, or -1 when there is none.
    if (IndexOf(_dayKeys, _selDayKey) < 0) _selDayKey = _dayKeys.empty() ? -1 : _dayKeys.front();
    SetOptions(_dayRow.Get(), options, IndexOf(_dayKeys, _selDayKey));
    // Must come last, because it reads the day selected just above.
    RebuildTimes();
}

void IbChallengesTabView::RebuildTimes() {
    // Read from the store, since the day dropdown's handler calls this with no rules at hand.
    const Packets::IbChallengeRules& rules = IslandBattleMetaClientState::LastChallenges().Rules;
    _slotMs.clear();
    std::vector<std::string> options;
    const int step = rules.SlotStepMinutes;
    // A step of 0 or less would keep the loop below from ever getting past the end of the day, and
    // a day of -1 means none is selected.
    if (_selDayKey >= 0 && step > 0) {
        // The window is measured again from the current server time. It may have moved on since
        // the days were built, so a day can have fewer slots left than it had then.
        const std::int64_t now = Network::NetworkTime::ServerNowMs();
        const std::int64_t latest = now + rules.MaxAheadMs;
        const std::int64_t dayEnd = DayStart(_selDayKey + 1);
        for (std::int64_t t = FirstSlot(_selDayKey, now + rules.SignupCloseLeadMs + 1, step);
             t < dayEnd && t <= latest; t += step * MinuteMs) {
            _slotMs.push_back(t);
            options.push_back(engine::FormatUtc(t, "HH:mm"));
        }
    }
    // Keeps the chosen slot while it is still in the list. The value 0 stands for no slot, and
    // UnmetConditions tests for it.
    if (IndexOf(_slotMs, _selSlotMs) < 0) _selSlotMs = _slotMs.empty() ? 0 : _slotMs.front();
    SetOptions(_timeRow.Get(), options, IndexOf(_slotMs, _selSlotMs));
}

std::string IbChallengesTabView::DayText(std::int32_t dayKey) {
    const std::int64_t midnight = DayStart(dayKey);
    std::string weekday;
    if (engine::Localisation::Instance().HasSelectedLocale()) {
        const std::int64_t days = dayKey;
        // The offset 11 is 4 for the Thursday start plus 7 to stay positive for negative days. Day
        // 0 gives 11 % 7 = 4, day 3 gives 14 % 7 = 0 (Sunday), and day -1 gives 10 % 7 = 3
        // (Wednesday).
        const int index = static_cast<int>(((days % 7) + 11) % 7);  // 0 = Sunday; day 0 was a Thursday
        weekday = Loc::L(WeekdayKeys[index]);
    } else {
        // With no locale selected there are no translated names to look up, so the date formatter
        // supplies the weekday.
        weekday = engine::FormatUtc(midnight, "ddd");
    }
    return weekday + " " + engine::FormatUtc(midnight, "dd.MM");
}

std::string IbChallengesTabView::When(std::int64_t unixMs) {
    return engine::FormatUtc(unixMs, "dd.MM HH:mm");
}

std::optional<std::string> IbChallengesTabView::Meta(int count) {
    // A negative count means that no list has arrived, and the header then shows no number; a
    // loaded but empty list shows 0.
    if (count < 0) return std::nullopt;
    return std::to_string(count);
}

void IbChallengesTabView::ShowEmpty(UI::UiEmptyStateView* empty, bool has, std::uint8_t reasonCode, int count,
                                    std::string_view emptyKey) {
    // The order of the cases matters: loading comes first, then a refusal reason, but only if the
    // list has no entries, and last the usual empty text, shown only at a count of 0 or less.
    if (!empty) return;
    if (!has)
        empty->Show(Loc::L("guild.loading"));
    else if (reasonCode != 0 && count <= 0)
        empty->Show(Loc::L(Network::IslandBattleReasonText::KeyFor(reasonCode)));
    else
        empty->ShowIf(count <= 0, Loc::L(emptyKey));
}

std::string IbChallengesTabView::Label(std::string_view tag, std::uint8_t faction, std::int32_t mapId,
                                       std::uint8_t teamSize, std::int64_t startMs) {
    // The tag is text from other players and is escaped here, because the row's Bind takes a
    // finished label with markup. An empty tag becomes the placeholder.
    std::string tagPart =
        tag.empty() ? std::string(NoOption) : engine::Format("[{0}]", engine::ui::RichText::Escape(tag));
    // Faction 0 leaves the tag uncoloured.
    if (faction != 0)
        tagPart = engine::Format("<color=#{0}>{1}</color>",
                                 UI::UiTypography::Hex(State::FactionCatalog::FactionColor(faction)), tagPart);
    return engine::Format("{0}  <color=#{1}>{2}</color>", tagPart, UI::UiTypography::MutedHexOn(UI::UiSurface::Dark),
                          Loc::L("ib.challenge.row_detail", MapName(mapId), teamSize, When(startMs)));
}

void IbChallengesTabView::RenderLists(bool has, const Packets::IbChallengeListResponse& reply) {
    // Rows are rebuilt rather than updated, so the old objects are destroyed before the list that
    // tracks them is cleared.
    for (const engine::Ref<engine::Object>& row : _rows) engine::Destroy(row.Get());
    _rows.clear();
    // Before the first reply the counts are -1, which keeps the headers from claiming 0 entries.
    const int incoming = has ? static_cast<int>(reply.Incoming.size()) : -1;
    const int outgoing = has ? static_cast<int>(reply.Outgoing.size()) : -1;
    const int scheduled = has ? static_cast<int>(reply.Scheduled.size()) : -1;
    const auto header = [](UI::UiHeaderView* h, std::string_view key, int count) {
        if (h) h->Set(Loc::L(key), Meta(count).value_or(""));
    };
    header(_incomingHeader.Get(), "ib.challenge.incoming_header", incoming);
    header(_outgoingHeader.Get(), "ib.challenge.outgoing_header", outgoing);
    header(_scheduledHeader.Get(), "ib.challenge.scheduled_header", scheduled);
    ShowEmpty(_incomingEmpty.Get(), has, reply.ReasonCode, incoming, "ib.challenge.incoming_empty");
    ShowEmpty(_outgoingEmpty.Get(), has, reply.ReasonCode, outgoing, "ib.challenge.outgoing_empty");
    ShowEmpty(_scheduledEmpty.Get(), has, reply.ReasonCode, scheduled, "ib.challenge.scheduled_empty");
    // Headers and empty states are already up to date here; only the rows need a reply and a
    // template.
    if (!has || !_rowTemplate) return;
    // While a request is pending the actions stay empty, so the rows appear without accept and
    // cancel buttons and keep just the profile button.
    const bool free = !_pending;
    if (engine::Object* root = _incomingRoot.Get()) {
        for (const Packets::IbChallengeEntry& c : reply.Incoming) {
            RowAction accept, decline;
            if (free) {
                // The entry is captured by value, because the click comes long after this loop and
                // a newer reply may have replaced the list by then.
                accept = [this, c] {
                    std::vector<std::string> unmet;
                    // Only the member count is checked: map and start time are already fixed by
                    // the challenge, so the form's selections play no part.
                    AddMembersCondition(unmet);
                    if (ShowUnmet(unmet)) return;
                    UI::ConfirmDialog::Show(
                        Loc::L("ib.challenge.accept_confirm", engine::ui::RichText::Escape(c.Tag), MapName(c.MapId),
                               When(c.StartUnixMs)),
                        [this, id = c.ChallengeId] {
                            // Send tests the lock again, as another request may have started while
                            // the dialog was open.
                            Send([id] { IslandBattleMetaClientState::SendChallengeRespond(id, true); });
                        },
                        Loc::L("common.yes"), Loc::L("common.cancel"));
                };
                decline = [this, id = c.ChallengeId] {
                    // Declining and withdrawing are sent at once, without a confirmation dialog.
                    Send([id] { IslandBattleMetaClientState::SendChallengeRespond(id, false); });
                };
            }
            AddRow(root, Label(c.Tag, c.Faction, c.MapId, c.TeamSize, c.StartUnixMs), std::move(accept),
                   std::move(decline), c.GuildId);
        }
    }
    if (engine::Object* root = _outgoingRoot.Get()) {
        for (const Packets::IbChallengeEntry& c : reply.Outgoing) {
            RowAction withdraw;
            if (free)
                withdraw = [this, id = c.ChallengeId] {
                    // The flag tells the two kinds of id apart: false goes with a challenge id,
                    // true with the event id of a scheduled battle.
                    Send([id] { IslandBattleMetaClientState::SendChallengeCancel(id, false); });
                };
            AddRow(root, Label(c.Tag, c.Faction, c.MapId, c.TeamSize, c.StartUnixMs), {}, std::move(withdraw),
                   c.GuildId);
        }
    }
    if (engine::Object* root = _scheduledRoot.Get()) {
        for (const Packets::IbChallengeBattleEntry& b : reply.Scheduled) {
            RowAction cancel;
            // Besides the lock, the entry itself must allow the cancellation.
            if (free && b.CanCancel) {
                cancel = [this, b] {
                    UI::ConfirmDialog::Show(
                        Loc::L("ib.challenge.cancel_battle_confirm", engine::ui::RichText::Escape(b.OpponentTag),
                               MapName(b.MapId), When(b.StartUnixMs)),
                        [this, id = b.EventId] {
                            Send([id] { IslandBattleMetaClientState::SendChallengeCancel(id, true); });
                        },
                        Loc::L("common.yes"), Loc::L("common.cancel"));
                };
            }
            AddRow(root, Label(b.OpponentTag, b.OpponentFaction, b.MapId, b.TeamSize, b.StartUnixMs), {},
                   std::move(cancel), b.OpponentGuildId);
        }
    }
}

void IbChallengesTabView::AddRow(engine::Object* container, const std::string& label, RowAction onAccept,
                                 RowAction onCancel, std::int32_t guildId) {
    GuildPlayerActionRowView* row = GuildPlayerActionRowView::Make(_rowTemplate, container);
    // No row can be made without a container or a suitable template; the entry is then skipped.
    if (!row) return;
    RowAction profile;
    // A guild id of 0 leaves the profile action empty, which hides that button.
    if (guildId != 0) profile = [guildId] { GuildMenuController::InspectGuild(guildId); };
    row->Bind(label, std::move(onAccept), std::move(onCancel), std::move(profile));
    // Remembered so that the next RenderLists can destroy it; a row left out here would stay on
    // screen beside its replacement.
    _rows.emplace_back(&row->GetObject());
}

// --- sending ----------------------------------------------------------------------------------

void IbChallengesTabView::AddMembersCondition(std::vector<std::string>& unmet) {
    const Packets::IbChallengeRules& rules = IslandBattleMetaClientState::LastChallenges().Rules;
    // Compares the numbers of the last reply: 4 eligible members with a minimum of 5 adds a line,
    // 5 of 5 does not.
    if (rules.EligibleMembers < rules.MinEligibleMembers)
        unmet.push_back(Loc::L("ib.challenge.unmet_members", rules.EligibleMembers, rules.MinEligibleMembers,
                               rules.UnlockLevel));
}

std::vector<std::string> IbChallengesTabView::UnmetConditions(std::string_view tag) const {
    std::vector<std::string> unmet;
    // Conditions are gathered rather than stopping at the first, so the player sees all open
    // points in one dialog.
    AddMembersCondition(unmet);
    if (!TypedTag(tag)) unmet.push_back(Loc::L("ib.challenge.unmet_tag"));
    // Both selections use 0 for none, and one shared line covers either being missing.
    if (_selMapId == 0 || _selSlotMs == 0) unmet.push_back(Loc::L("ib.challenge.unmet_slot"));
    return unmet;
}

bool IbChallengesTabView::ShowUnmet(const std::vector<std::string>& unmet) {
    // Returns true when the dialog was shown, which tells the caller to stop; an empty list lets
    // the action go on.
    if (unmet.empty()) return false;
    std::string text = Loc::L("ib.challenge.unmet_header");
    for (const std::string& line : unmet) text += "\n\xE2\x80\xA2 " + line;
    UI::ResultDialog::Show(text);
    return true;
}

void IbChallengesTabView::OnChallengeClicked() {
    const UI::UiInputRowView* row = _tagRow.Get();
    // A missing row gives an empty tag, which then goes through the same condition check as typed
    // text. Tag, map and slot are copied into the confirm action below, so a redraw or a changed
    // dropdown cannot make the sent challenge differ from the confirmed one.
    const std::string tag = row ? UI::TrimmedField(row->Text()) : std::string();
    if (ShowUnmet(UnmetConditions(tag))) return;
    // The confirmation shows the tag exactly as it goes out.
    UI::ConfirmDialog::Show(
        Loc::L("ib.challenge.send_confirm", engine::ui::RichText::Escape(tag), MapName(_selMapId), When(_selSlotMs)),
        [this, tag, map = _selMapId, start = _selSlotMs] {
            Send([tag, map, start] { IslandBattleMetaClientState::SendChallengeCreate(tag, map, start); });
        },
        Loc::L("common.yes"), Loc::L("common.cancel"));
}

void IbChallengesTabView::Send(const std::function<void()>& action) {
    // A second request during the wait is dropped without a message, not queued.
    if (_pending) return;
    // The state is set before the action runs, so that any store event raised during it already
    // finds a pending request. The redraw comes after and takes the buttons away.
    _pending = true;
    _resultSeen = false;
    _pendingSince = Now();
    action();
    Render();
}

// --- store events -----------------------------------------------------------------------------

void IbChallengesTabView::OnChallengeResult(const Packets::IbChallengeResult& result) {
    // A result does not open the lock by itself. It is only noted, and the list that follows ends
    // the wait, so the buttons return together with the new entries.
    if (!_pending) return;
    _resultSeen = true;
    // Only a successful create empties the tag field; after a refusal the typed tag stays for
    // another try.
    if (result.Action == static_cast<std::uint8_t>(Packets::IbChallengeAction::Create) && result.ReasonCode == 0) {
        if (UI::UiInputRowView* row = _tagRow.Get()) row->Clear();
    }
}

void IbChallengesTabView::OnChallenges(const Packets::IbChallengeListResponse&) {
    // A list may also answer an earlier fetch and arrive before the result. Such a list is drawn,
    // but the lock stays until the result has been seen.
    if (_pending && _resultSeen) _pending = false;
    Render();
}

}  // namespace QELT::Guild
