/*
 * Draws a profile page with the player's tier, day and live figures, thresholds and tier ladder,
 * and a separate section for activating a PvP skill. Both views read the latest response from
 * client state stores and redraw on the stores' Changed events while enabled. On the page, Render
 * decides whether the response can be shown and whether the player has a tier, then hands that to
 * the Bind methods. A one-second routine moves the countdowns and, on the page, asks for new data
 * when due. Tiers run from 1 to TierCount, and tier t has its entry at index t - 1 of Cutoffs and
 * Counts.
 */
#include "profile/ProfileBanderaPageView.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "net/NetworkTime.h"
#include "profile/ProfileRankPageView.h"
#include "profile/RankEmblems.h"
#include "state/BanderaDetailsClientState.h"
#include "state/BanderaPvpSkillClientState.h"
#include "state/PortPvpClientState.h"
#include "state/RankClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UiFormat.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiKeyValueRowView.h"

namespace QELT::UI::Bandera {

namespace {

namespace Packets = Network::Packets;
using Packets::BanderaDetailsResponse;
using Packets::BanderaDetailsStatus;
using Packets::BanderaPvpActivateReason;
using Packets::BanderaPvpSkillStatus;
using Rank::StandingText;
// An em dash in UTF-8, shown in place of a figure or cutoff that does not apply.
constexpr std::string_view Dash = "\xE2\x80\x94";

// Returns a default value, 0 for numbers, when the index is negative or past the end. A list
// shorter than TierCount therefore reads as zeros instead of out of bounds.
template <class T>
T EntryOr(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : T{};
}

const BanderaDetailsResponse& Details() {
    return State::BanderaDetailsClientState::Latest();
}

// Wraps the pattern into a format item, so "0.00" becomes "{0:0.00}", and formats with the
// selected culture so that the decimal separator follows the player's language.
std::string Decimal(std::string_view pattern, double value) {
    return engine::FormatWithCulture(engine::Localisation::Instance().SelectedCulture(),
                                     "{0:" + std::string(pattern) + "}", value);
}

// Takes the cutoff in the same milli units that Kda returns, so both can be compared and printed
// alike.
std::string FromKda(std::int64_t cutoff) {
    return Loc::L("bandera.from_kda", ProfileBanderaPageView::KdaText(cutoff));
}

void BindRow(const engine::Ref<UiKeyValueRowView>& ref, std::string_view label, std::string_view value) {
    if (UiKeyValueRowView* row = ref.Get()) row->Bind(label, value);
}

}  // namespace

// --- ladder row -----------------------------------------------------------------------------

void BanderaLadderRowView::Bind(int tier, std::string_view name, std::string_view threshold, std::string_view count,
                                bool own, bool empty) {
    // The icon set may be absent; the row then gets an empty sprite and its texts are still bound.
    const BanderaIconSet* set = BanderaIconSet::Instance();
    // A white tint leaves the sprite's own colours unchanged. It is set before the shared bind, so
    // a colour applied there is not overwritten.
    if (engine::ui::Image* flag = _flag.Get()) flag->SetColor({1, 1, 1, 1});
    Rank::BindLadderRow(_flag.Get(), set ? set->IconFor(tier) : engine::ui::SpriteRef{}, _name.Get(),
                        _threshold.Get(), _count.Get(), _ownHighlight.Get(), name, threshold, count, own, empty);
}

// --- numbers --------------------------------------------------------------------------------

std::int64_t ProfileBanderaPageView::Kda(std::int64_t sinksMilli, std::int32_t deaths) {
    // The divisor is at least 1, so zero deaths gives the sinks themselves and no division by
    // zero. The result stays in milli units and the division drops the remainder: 7500 with 2
    // deaths gives 3750, with 0 deaths 7500.
    return sinksMilli / std::max<std::int64_t>(1, deaths);
}

std::string ProfileBanderaPageView::KdaText(std::int64_t kdaMilli) {
    return Decimal("0.00", static_cast<double>(kdaMilli) / MilliPerUnit);
}

std::string ProfileBanderaPageView::SinksText(std::int64_t sinksMilli) {
    return Decimal("0.#", static_cast<double>(sinksMilli) / MilliPerUnit);
}

// Expects a fraction, not a percentage: 0.025 becomes 2.5 and then "2.5%". The pattern drops a
// zero decimal, so 0.05 reads "5%".
std::string ProfileBanderaPageView::ShareText(double share) {
    return Decimal("0.#", share * 100.0) + "%";
}

// Darkens the flag colour to 55 percent but keeps each channel at 0.28 or more, so dark flags
// still give a visible accent. A channel of 1.0 becomes 0.55; one of 0.4 would be 0.22 and is
// raised to 0.28.
engine::Color ProfileBanderaPageView::AccentOf(int tier) {
    const engine::Color flag = BanderaNames::FlagColor(tier);
    const auto channel = [](float c) { return std::max(c * 0.55f, 0.28f); };
    return {channel(flag.r), channel(flag.g), channel(flag.b), 1.0f};
}

// --- life -----------------------------------------------------------------------------------

void ProfileBanderaPageView::OnEnable() {
    // Subscribing comes before the request below, so a Changed raised while requesting already
    // reaches this page.
    _subscriptions.emplace_back(State::BanderaDetailsClientState::Changed, [this] { Render(); });
    _subscriptions.emplace_back(State::RankClientState::Changed, [this] { OnOwnRankChanged(); });
    _subscriptions.emplace_back(engine::Localisation::Instance().OnLocaleChanged,
                                [this](const std::string&) { Render(); });
    State::BanderaDetailsClientState::Request();
    _refresh.Restart();
    // Draws what the store holds now, or the loading text, without waiting for the answer.
    Render();
    // Stopping first keeps a single loop running even if an earlier one is still active.
    _ticker.Stop();
    _ticker = StartRoutine(TickEverySecond());
}

void ProfileBanderaPageView::OnDisable() {
    // The handlers capture this view, so they must go while it is disabled. OnEnable adds them
    // again, and without the clear each enabling would add a second set.
    _subscriptions.clear();
    _ticker.Stop();
}

// Does not draw by itself: the new answer arrives through Changed, which calls Render. The refresh
// timer restarts so that the next periodic request counts from this one.
void ProfileBanderaPageView::OnOwnRankChanged() {
    State::BanderaDetailsClientState::Request();
    _refresh.Restart();
}

engine::Routine ProfileBanderaPageView::TickEverySecond() {
    for (;;) {
        co_await engine::WaitSecondsRealtime{1.0f};
        Tick();
    }
}

void ProfileBanderaPageView::Tick() {
    if (_refresh.Due()) State::BanderaDetailsClientState::Request();
    // Just the recompute row depends on the current time, so the rest of the page is left alone
    // between responses.
    if (State::BanderaDetailsClientState::IsFetched() && Details().Status != BanderaDetailsStatus::NotComputed)
        BindRecompute();
}

// --- render ---------------------------------------------------------------------------------

void ProfileBanderaPageView::Render() {
    const bool fetched = State::BanderaDetailsClientState::IsFetched();
    const BanderaDetailsResponse& d = Details();
    if (UiHeaderView* header = _header.Get()) header->SetTitle(Loc::L("bandera.title"));
    // Requiring TierCount cutoffs guards against a partial response; such a response is shown as
    // not computed.
    const bool shown = fetched && d.Status != BanderaDetailsStatus::NotComputed && d.Cutoffs.size() >= TierCount;
    // The range check matters because the tier is used below for names, icons and list positions.
    // Without a valid tier the page still shows, but with the neutral hero and no next or current
    // row.
    const bool classified = shown && d.Status == BanderaDetailsStatus::Ok && d.Bandera >= 1 && d.Bandera <= TierCount;
    if (UiEmptyStateView* empty = _empty.Get())
        empty->ShowIf(!shown, Loc::L(fetched ? "bandera.not_computed" : "guild.loading"));
    // Visibility is switched before the early return, so figures from an earlier response
    // disappear when a later one cannot be shown.
    if (UiHeroCardView* hero = _hero.Get()) SetActiveIfChanged(&hero->GetObject(), shown);
    for (const auto& block : _dayBlocks) SetActiveIfChanged(block.Get(), shown);
    if (UiHeaderView* header = _header.Get())
        header->SetMeta(shown ? Loc::L("rank.computed_at", StandingText::FormatUtc(d.ComputedAtMs)) : std::string());
    if (!shown) return;
    if (engine::ui::Text* note = _note.Get()) note->SetText(Loc::L("bandera.note", d.MinDeaths));
    BindHero(classified);
    BindLive();
    BindThresholds(classified);
    BindLadder(classified);
}

void ProfileBanderaPageView::BindHero(bool classified) {
    UiHeroCardView* hero = _hero.Get();
    if (!hero) return;
    const BanderaDetailsResponse& d = Details();
    if (classified) {
        const BanderaIconSet* set = BanderaIconSet::Instance();
        hero->SetIcon(set ? set->IconFor(d.Bandera) : engine::ui::SpriteRef{});
        hero->SetAccent(AccentOf(d.Bandera));
        std::string subtitle = Loc::L("bandera.hero_sub", static_cast<int>(d.Bandera), TierCount);
        // Tier 1 gets no share, since counting from the lowest tier upwards would take in the
        // whole ladder. The population check avoids dividing by zero.
        if (d.Bandera >= 2 && d.Population > 0) {
            std::int64_t atOrAbove = 0;
            // Adds the players of the own tier and of those above it. If they come to 5 in a
            // population of 200, the share is 0.025 and the subtitle says 2.5%.
            for (int t = d.Bandera; t <= TierCount; ++t) atOrAbove += EntryOr(d.Counts, t - 1);
            subtitle += " · " + Loc::L("bandera.top_share",
                                       ShareText(static_cast<double>(atOrAbove) / static_cast<double>(d.Population)));
        }
        hero->SetTexts(BanderaNames::Name(d.Bandera), subtitle);
    } else {
        hero->SetIcon({});
        hero->SetAccent(UiHeroCardView::NeutralAccent);
        std::string subtitle;
        // The live deaths decide which text is shown. With a minimum of 10 and 7 live deaths it
        // asks for 3 more; once the minimum is reached, it says the result is pending.
        if (d.Status == BanderaDetailsStatus::FewDeaths)
            subtitle = d.LiveDeaths < d.MinDeaths ? Loc::L("bandera.few_deaths_sub", d.MinDeaths - d.LiveDeaths)
                                                  : Loc::L("bandera.pending_sub");
        else
            subtitle = Loc::L("bandera.inactive_sub");
        hero->SetTexts(BanderaNames::Name(0), subtitle);
    }
    // Depends on the status alone, so a player with too few deaths has no tier but still sees the
    // day's figures. Other statuses show dashes.
    const bool figures = d.Status == BanderaDetailsStatus::Ok || d.Status == BanderaDetailsStatus::FewDeaths;
    hero->SetTile(0, Loc::L("bandera.tile_kda"), figures ? KdaText(Kda(d.DaySinksMilli, d.DayDeaths)) : std::string(Dash));
    hero->SetTile(1, Loc::L("bandera.tile_sinks"), figures ? SinksText(d.DaySinksMilli) : std::string(Dash));
    hero->SetTile(2, Loc::L("bandera.tile_deaths"), figures ? UiFormat::Thousands(d.DayDeaths) : std::string(Dash));
}

// Uses the same labels as the hero tiles but reads the Live fields instead of the Day fields, so
// the two sets of figures can differ.
void ProfileBanderaPageView::BindLive() {
    const BanderaDetailsResponse& d = Details();
    if (UiHeaderView* header = _liveHeader.Get())
        header->Set(Loc::L("bandera.section_live"), Loc::L("bandera.live_meta"));
    BindRow(_liveKdaRow, Loc::L("bandera.tile_kda"), KdaText(Kda(d.LiveSinksMilli, d.LiveDeaths)));
    BindRow(_liveSinksRow, Loc::L("bandera.tile_sinks"), SinksText(d.LiveSinksMilli));
    BindRow(_liveDeathsRow, Loc::L("bandera.tile_deaths"), UiFormat::Thousands(d.LiveDeaths));
}

// Finds the nearest cutoff above the day's KDA, then the highest tier reached at that cutoff. Say
// tiers 2 to 5 need 1000, 2000, 2000 and 5000, and a tier 2 player has 1500: the first cutoff
// above is 2000, and the search from the top skips tier 5 and names tier 4.
void ProfileBanderaPageView::BindThresholds(bool classified) {
    const BanderaDetailsResponse& d = Details();
    if (UiHeaderView* header = _thresholdsHeader.Get()) header->Set(Loc::L("rank.section_thresholds"), "");
    // Zero means there is nothing to aim for, and the row below is hidden.
    int next = 0;
    if (classified) {
        const std::int64_t kda = Kda(d.DaySinksMilli, d.DayDeaths);
        // Index d.Bandera is already the tier above the own one, because the list starts at index
        // 0 for tier 1.
        for (int i = d.Bandera; i < TierCount; ++i) {
            const std::int64_t cutoff = EntryOr(d.Cutoffs, i);
            // Passes over cutoffs the day's KDA already meets, which includes the zero that
            // EntryOr gives for a missing entry.
            if (cutoff <= kda) continue;
            next = 1;
            for (int t = TierCount; t >= 2; --t) {
                const std::int64_t c = EntryOr(d.Cutoffs, t - 1);
                // A cutoff of zero is no real threshold, so the c > 0 test keeps such a tier from
                // being named as the goal.
                if (c > 0 && c <= cutoff) {
                    next = t;
                    break;
                }
            }
            break;
        }
    }
    if (UiKeyValueRowView* row = _nextRow.Get()) {
        SetActiveIfChanged(&row->GetObject(), next > 0);
        if (next > 0)
            row->Bind(Loc::L("rank.row_next", BanderaNames::Name(next)), FromKda(EntryOr(d.Cutoffs, next - 1)));
    }
    // Tier 1 has no current row, just as the ladder shows no threshold for it.
    const bool current = classified && d.Bandera >= 2;
    if (UiKeyValueRowView* row = _currentRow.Get()) {
        SetActiveIfChanged(&row->GetObject(), current);
        if (current)
            row->Bind(Loc::L("bandera.row_current", BanderaNames::Name(d.Bandera)),
                      FromKda(EntryOr(d.Cutoffs, d.Bandera - 1)));
    }
    BindRecompute();
}

// Called on a full render and from Tick, so the time left is measured against server time each
// second without rebuilding the page.
void ProfileBanderaPageView::BindRecompute() {
    BindRow(_recomputeRow, Loc::L("rank.row_recompute"),
            StandingText::RecomputeValue(Details().NextRecomputeAtMs, Network::NetworkTime::ServerNowMs()));
}

void ProfileBanderaPageView::BindLadder(bool classified) {
    const BanderaDetailsResponse& d = Details();
    if (UiHeaderView* header = _ladderHeader.Get())
        header->Set(Loc::L("bandera.section_ladder"),
                    Loc::L("bandera.ladder_meta", UiFormat::Thousands(d.Population)));
    engine::Object* root = _ladderRoot.Get();
    if (!root || !_ladderRowTemplate) return;
    // Rows are created once and reused by later renders. The loop continues from the number
    // already held, so a render after a failed attempt adds just the missing rows.
    while (_ladderRows.size() < TierCount) {
        engine::Object* o = engine::Instantiate(*_ladderRowTemplate, root);
        BanderaLadderRowView* row = o ? o->GetComponent<BanderaLadderRowView>() : nullptr;
        if (!row) {
            // An instance without the row component is destroyed at once; otherwise each further
            // render would leave another stray object under the root.
            if (o) engine::Destroy(o);
            return;
        }
        // Rows are made from the highest tier down: the first, with no rows held yet, is named
        // after TierCount and the last after tier 1. The binding loop below uses the same order.
        o->SetName(engine::Format("BanderaLadderRow_{0}", TierCount - static_cast<int>(_ladderRows.size())));
        _ladderRows.emplace_back(row);
    }
    for (int index = 0; index < TierCount; ++index) {
        BanderaLadderRowView* row = _ladderRows[static_cast<std::size_t>(index)].Get();
        if (!row) continue;
        const int tier = TierCount - index;
        const std::int32_t count = EntryOr(d.Counts, tier - 1);
        const bool empty = count == 0;
        // Tier 1 and tiers without players show a dash, as there is no cutoff to state for them.
        const std::string threshold = tier >= 2 && !empty ? FromKda(EntryOr(d.Cutoffs, tier - 1)) : std::string(Dash);
        row->Bind(tier, BanderaNames::Name(tier), threshold, Loc::L("rank.players", UiFormat::Thousands(count)),
                  classified && d.Bandera == tier, empty);
    }
}

// --- the PvP skill section ------------------------------------------------------------------

std::int32_t BanderaPvpSkillSectionView::Minutes(std::int32_t durationMs) {
    // Whole minutes, rounded down but at least 1: 150000 ms gives 2, and 30000 ms gives 1 instead
    // of 0.
    return std::max<std::int32_t>(1, durationMs / 60000);
}

// Minutes and seconds, with negative times shown as 0:00. 125000 ms is 125 s and reads "2:05".
// Minutes do not roll over into hours, so 3900000 ms reads "65:00".
std::string BanderaPvpSkillSectionView::ClockText(std::int64_t ms) {
    const std::int64_t seconds = std::max<std::int64_t>(0, ms) / 1000;
    return engine::Format("{0}:{1:00}", seconds / 60, seconds % 60);
}

// Coarser than ClockText, for long waits: 5430000 ms is 90 whole minutes and reads "1h 30m".
// Anything under a minute, including a time already past, reads "< 1m".
std::string BanderaPvpSkillSectionView::RemainingText(std::int64_t ms) {
    const std::int64_t minutes = std::max<std::int64_t>(0, ms) / 60000;
    if (minutes < 1) return "< 1m";
    return engine::Format("{0}h {1}m", minutes / 60, minutes % 60);
}

// An empty key means success and makes OnActivateResult stay silent. Reasons without a case of
// their own fall back to the general failure text.
std::string_view BanderaPvpSkillSectionView::ReasonKey(BanderaPvpActivateReason reason) {
    switch (reason) {
    case BanderaPvpActivateReason::Ok:
        return {};
    case BanderaPvpActivateReason::NotHolder:
        return "bandera.pvp_err_not_holder";
    case BanderaPvpActivateReason::AlreadyUsed:
        return "bandera.pvp_err_used";
    case BanderaPvpActivateReason::NoPortOpen:
        return "bandera.pvp_err_no_port";
    case BanderaPvpActivateReason::WindowOpen:
        return "bandera.pvp_err_window_open";
    default:
        return "bandera.pvp_err_failed";
    }
}

void BanderaPvpSkillSectionView::Awake() {
    // This handler is not held in _subscriptions, so OnDisable leaves it in place. Adding it in
    // OnEnable instead would stack one more handler with each enabling, and one click would then
    // run several times.
    if (RectButtonView* view = _activateButton.Get())
        if (engine::ui::Button* button = view->Button()) button->Clicked.Subscribe([this] { OnActivateClicked(); });
}

void BanderaPvpSkillSectionView::OnEnable() {
    _subscriptions.emplace_back(State::BanderaPvpSkillClientState::Changed, [this] { Render(); });
    _subscriptions.emplace_back(State::PortPvpClientState::Changed, [this] { Render(); });
    // Subscribed while the view is enabled, so a result that arrives after it is disabled opens no
    // dialog from here.
    _subscriptions.emplace_back(State::BanderaPvpSkillClientState::ActivateResult,
                                [this](BanderaPvpActivateReason reason) { OnActivateResult(reason); });
    _subscriptions.emplace_back(engine::Localisation::Instance().OnLocaleChanged,
                                [this](const std::string&) { Render(); });
    Render();
    _ticker.Stop();
    _ticker = StartRoutine(RenderEverySecond());
}

void BanderaPvpSkillSectionView::OnDisable() {
    _subscriptions.clear();
    _ticker.Stop();
}

engine::Routine BanderaPvpSkillSectionView::RenderEverySecond() {
    for (;;) {
        co_await engine::WaitSecondsRealtime{1.0f};
        // Everything is redrawn, not just the clock, because the passing of time can also change
        // the status text, as when an active skill reaches its end.
        Render();
    }
}

void BanderaPvpSkillSectionView::Render() {
    const Packets::BanderaPvpSkillState& s = State::BanderaPvpSkillClientState::Latest();
    const bool has = s.Status != BanderaPvpSkillStatus::None;
    // Hides the content, not this component, so the subscriptions and the ticker can bring it back
    // when a skill appears.
    SetActiveIfChanged(_content.Get(), has);
    if (!has) return;
    const std::int32_t minutes = Minutes(s.DurationMs);
    if (UiHeaderView* header = _header.Get()) header->SetTitle(Loc::L("bandera.pvp_section"));
    if (engine::ui::Text* description = _description.Get())
        description->SetText(Loc::L("bandera.pvp_desc", minutes));
    const std::int64_t now = Network::NetworkTime::ServerNowMs();
    std::string status;
    bool shown = false;
    bool interactable = false;
    switch (s.Status) {
    case BanderaPvpSkillStatus::Available:
        shown = true;
        // While a port PvP window is open the button stays visible but disabled, and the status
        // counts down to the end of that window.
        if (State::PortPvpClientState::AnyActive()) {
            status = Loc::L("bandera.pvp_wait_window", ClockText(State::PortPvpClientState::RemainingMs()));
        } else {
            status = Loc::L("bandera.pvp_available", RemainingText(s.ExpiresAtMs - now));
            // Disabled while a request is under way, so a second click cannot start another
            // activation.
            interactable = !State::BanderaPvpSkillClientState::IsActivating();
        }
        break;
    case BanderaPvpSkillStatus::Active:
        // Once server time reaches EndsAtMs the text changes to used at the next tick, without
        // waiting for a new status from the store.
        status = now < s.EndsAtMs ? Loc::L("bandera.pvp_active", ClockText(s.EndsAtMs - now)) : Loc::L("bandera.pvp_used");
        break;
    case BanderaPvpSkillStatus::Used:
        status = Loc::L("bandera.pvp_used");
        break;
    default:
        status = Loc::L("bandera.pvp_expired");
        break;
    }
    BindRow(_statusRow, Loc::L("bandera.pvp_status"), status);
    if (RectButtonView* button = _activateButton.Get()) {
        SetActiveIfChanged(&button->GetObject(), shown);
        button->SetLabel(Loc::L("bandera.pvp_activate"));
        button->SetInteractable(interactable);
    }
}

void BanderaPvpSkillSectionView::OnActivateClicked() {
    const Packets::BanderaPvpSkillState& s = State::BanderaPvpSkillClientState::Latest();
    // Repeats the conditions under which Render enables the button, since the state may have
    // changed after the last draw.
    if (s.Status != BanderaPvpSkillStatus::Available || State::BanderaPvpSkillClientState::IsActivating() ||
        State::PortPvpClientState::AnyActive())
        return;
    // The confirm handler captures nothing from this view and talks to the store alone. The
    // outcome comes back separately through ActivateResult.
    ConfirmDialog::Show(Loc::L("bandera.pvp_confirm", Minutes(s.DurationMs)),
                        [] { State::BanderaPvpSkillClientState::Activate(); }, Loc::L("bandera.pvp_activate"), {},
                        DialogOwner(this));
}

void BanderaPvpSkillSectionView::OnActivateResult(BanderaPvpActivateReason reason) {
    const std::string_view key = ReasonKey(reason);
    if (!key.empty()) ResultDialog::Show(Loc::L(key));
}

}  // namespace QELT::UI::Bandera
