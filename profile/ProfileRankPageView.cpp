/*
 * Fills the own rank page from the latest rank details and asks for newer ones while the page is
 * enabled. Enabling subscribes first, then requests, renders and starts a one-second loop; new
 * details come back through the Changed event into Render. Render settles two flags: present
 * (there is a computed result to show) and ranked (the player holds a tier in it), and the Bind
 * methods follow them. The lists by tier keep tier t at index t - 1, while the ladder rows run
 * from tier 16 down to 1.
 */
#include "profile/ProfileRankPageView.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Rounding.h"
#include "engine/SceneGraph.h"
#include "net/NetworkTime.h"
#include "profile/ProfileMenuController.h"
#include "profile/RankEmblems.h"
#include "state/RankClientState.h"
#include "state/RankDetailsClientState.h"
#include "ui/Loc.h"
#include "ui/UiFormat.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/UiTextStyle.h"

namespace QELT::UI::Rank {

namespace {

using Network::Packets::RankDetailsResponse;
using Network::Packets::RankDetailsStatus;
// Shown where there is no number to give: no next tier, the margin in tier 1, the threshold of a
// ladder tier without players.
constexpr std::string_view Dash = "\xE2\x80\x94";

// A text without a UiTextStyle keeps its look. The tone is set only when it differs, so repeated
// renders do not apply it again.
void SetTone(engine::ui::Text* text, UiTextTone tone) {
    if (!text) return;
    if (auto* style = text->GetComponent<UiTextStyle>(); style && style->Tone() != tone) style->SetTone(tone);
}

void SetText(engine::ui::Text* text, std::string_view value) {
    if (text) text->SetText(std::string(value));
}

// Reads a list the server sent without trusting its length: an index outside it gives T{}, which
// is 0 for the numbers used here.
template <class T>
T EntryOr(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : T{};
}

std::string FromPoints(std::int64_t points) {
    return Loc::L("rank.from_points", UiFormat::Thousands(points));
}

const RankDetailsResponse& Details() {
    return State::RankDetailsClientState::Latest();
}

}  // namespace

// --- shared texts ---------------------------------------------------------------------------

std::string StandingText::FormatUtc(std::int64_t ms) {
    return engine::Format("{0:yyyy-MM-dd HH:mm}", engine::DateTimeUtc::FromUnixMs(ms)) + " UTC";
}

std::string StandingText::Clock(std::int64_t ms) {
    return engine::Format("{0:HH:mm}", engine::DateTimeUtc::FromUnixMs(ms)) + " UTC";
}

// Both times must come from the same clock in milliseconds; the page passes the server's. With
// nextAtMs 90000 and nowMs 30000, 60000 ms are formatted; at equal times the difference is 0 and
// the text is already the pending one.
std::string StandingText::RecomputeValue(std::int64_t nextAtMs, std::int64_t nowMs) {
    const std::int64_t remaining = nextAtMs - nowMs;
    if (remaining <= 0) return Loc::L("rank.recompute_pending");
    return Loc::L("rank.recompute_in", ProfileMenuController::FormatRemaining(remaining), Clock(nextAtMs));
}

void BindLadderRow(engine::ui::Image* icon, engine::ui::SpriteRef sprite, engine::ui::Text* name,
                   engine::ui::Text* threshold, engine::ui::Text* count, engine::Object* ownHighlight,
                   std::string_view nameText, std::string_view thresholdText, std::string_view countText, bool own,
                   bool empty) {
    if (icon) {
        icon->SetSprite(sprite);
        if (icon->Enabled() != static_cast<bool>(sprite)) icon->SetEnabled(static_cast<bool>(sprite));
    }
    SetText(name, nameText);
    SetText(threshold, thresholdText);
    SetText(count, countText);
    SetActiveIfChanged(ownHighlight, own);
    // The two tones differ for the own tier: its name stays Ink even when the tier counts as
    // empty, which can happen when the details carry no count for it.
    SetTone(name, empty && !own ? UiTextTone::Muted : UiTextTone::Ink);
    SetTone(threshold, empty ? UiTextTone::Muted : UiTextTone::Ink);
}

void RankLadderRowView::Bind(int tier, std::string_view name, std::string_view threshold, std::string_view count,
                             bool own, bool empty) {
    const RankIconSet* set = RankIconSet::Instance();
    BindLadderRow(_icon.Get(), set ? set->IconFor(tier) : engine::ui::SpriteRef{}, _name.Get(), _threshold.Get(),
                  _count.Get(), _ownHighlight.Get(), name, threshold, count, own, empty);
}

// --- tiers and weights ----------------------------------------------------------------------

int ProfileRankPageView::TierOf(const std::vector<std::int64_t>& cutoffs, std::int64_t points) {
    // Going from the top down makes the highest reached tier win. Missing entries read as 0 and
    // are skipped like unset thresholds. With cutoffs 0, 100, 0, 300 and 250 points, tier 4 is too
    // high, tier 3 has no threshold and tier 2 is returned.
    for (int t = TierCount; t >= 2; --t) {
        const std::int64_t threshold = EntryOr(cutoffs, t - 1);
        if (threshold > 0 && threshold <= points) return t;
    }
    return 1;
}

bool ProfileRankPageView::TryNext(const std::vector<std::int64_t>& cutoffs, std::int64_t points, int tier,
                                  int& nextTier, std::int64_t& needed) {
    nextTier = 0;
    needed = 0;
    // Tier 16 has nothing above it. Tier 0 is accepted and starts the search at the first cutoff.
    if (tier < 0 || tier >= TierCount) return false;
    // Index tier holds the threshold of tier + 1, so the own tier's threshold is not looked at.
    for (int i = tier; i < TierCount && static_cast<std::size_t>(i) < cutoffs.size(); ++i) {
        const std::int64_t threshold = cutoffs[static_cast<std::size_t>(i)];
        if (threshold > points) {
            // Asking TierOf, rather than taking i + 1, names the highest tier when several share a
            // threshold. With cutoffs 0, 100, 300, 300, tier 2 and 250 points, the search stops at
            // 300 for tier 3, but the result is tier 4 with 50 points needed.
            nextTier = TierOf(cutoffs, threshold);
            needed = threshold - points;
            return true;
        }
    }
    return false;
}

std::string ProfileRankPageView::FormatWeight(double weight) {
    // NaN compares false with everything, so without its own test it would reach the conversion to
    // an integer below. As examples, 2.5 keeps its fraction, while 100.5 becomes 100 and 101.5
    // becomes 102.
    if (std::isnan(weight) || weight < 100.0)
        return engine::FormatWithCulture(engine::Localisation::Instance().SelectedCulture(), "{0:0.##}", weight);
    return UiFormat::Thousands(engine::Rounding::HalfToEvenToInt64(weight));
}

// --- life -----------------------------------------------------------------------------------

void ProfileRankPageView::OnEnable() {
    // The callbacks capture this, so they may live only as long as the page is enabled; OnDisable
    // clears them. Subscribing before the request means that its answer cannot be missed.
    _subscriptions.emplace_back(State::RankDetailsClientState::Changed, [this] { Render(); });
    _subscriptions.emplace_back(State::RankClientState::Changed, [this] { OnOwnRankChanged(); });
    _subscriptions.emplace_back(engine::Localisation::Instance().OnLocaleChanged,
                                [this](const std::string&) { Render(); });
    State::RankDetailsClientState::Request();
    // Restarting the wait right after a request keeps the next tick from asking again at once.
    _refresh.Restart();
    Render();
    // Stops a loop that may still run before its handle is overwritten; otherwise two loops could
    // tick side by side.
    _ticker.Stop();
    _ticker = StartRoutine(TickEverySecond());
}

void ProfileRankPageView::OnDisable() {
    _subscriptions.clear();
    _ticker.Stop();
}

// Does not render by itself: the page still holds the old details here and is redrawn when the new
// ones raise their Changed event.
void ProfileRankPageView::OnOwnRankChanged() {
    State::RankDetailsClientState::Request();
    _refresh.Restart();
}

// Waits before the first tick, since OnEnable has just rendered. The loop has no end of its own
// and runs until _ticker is stopped.
engine::Routine ProfileRankPageView::TickEverySecond() {
    for (;;) {
        co_await engine::WaitSecondsRealtime{1.0f};
        Tick();
    }
}

void ProfileRankPageView::Tick() {
    if (!State::RankDetailsClientState::IsFetched()) return;
    const RankDetailsResponse& d = Details();
    // Without a computed result there is no recompute time to wait for, so due stays true and the
    // refresh ticker alone spaces the requests.
    bool due = true;
    if (d.Status != RankDetailsStatus::NotComputed) {
        BindRecompute();
        due = Network::NetworkTime::ServerNowMs() >= d.NextRecomputeAtMs;
    }
    if (due && _refresh.Due()) State::RankDetailsClientState::Request();
}

// --- render ---------------------------------------------------------------------------------

void ProfileRankPageView::Render() {
    const bool fetched = State::RankDetailsClientState::IsFetched();
    const RankDetailsResponse& d = Details();
    if (UiHeaderView* header = _header.Get()) header->SetTitle(Loc::L("profile.tab_rank"));
    SetText(_note.Get(), Loc::L("rank.note"));
    // Fewer than 16 cutoffs count as not computed, so the code below can rely on a threshold entry
    // for each tier.
    const bool present = fetched && d.Status != RankDetailsStatus::NotComputed && d.Cutoffs.size() >= TierCount;
    // An Ok status with a tier outside 1 to 16 is shown as unranked, which keeps the name, icon
    // and cutoff lookups in range.
    const bool ranked = present && d.Status == RankDetailsStatus::Ok && d.Tier >= 1 && d.Tier <= TierCount;
    if (UiEmptyStateView* empty = _empty.Get())
        empty->ShowIf(!present, Loc::L(fetched ? "rank.not_computed" : "guild.loading"));
    if (UiHeroCardView* hero = _hero.Get()) SetActiveIfChanged(&hero->GetObject(), present);
    for (const auto& block : _dayBlocks) SetActiveIfChanged(block.Get(), present);
    for (const auto& block : _rankedBlocks) SetActiveIfChanged(block.Get(), ranked);
    // The header is not hidden here, so its computed-at text must be emptied when there is nothing
    // to show.
    if (UiHeaderView* header = _header.Get())
        header->SetMeta(present ? Loc::L("rank.computed_at", StandingText::FormatUtc(d.ComputedAtMs)) : std::string());
    // The blocks are hidden by now; their old texts stay in place until the next render with
    // details.
    if (!present) return;
    BindHero(ranked);
    if (ranked) BindPoints();
    BindThresholds(ranked);
    BindLadder(ranked);
}

void ProfileRankPageView::BindHero(bool ranked) {
    UiHeroCardView* hero = _hero.Get();
    if (!hero) return;
    const RankDetailsResponse& d = Details();
    // The same card serves both states, so the unranked one must clear the icon and each tile that
    // a ranked render left behind.
    if (!ranked) {
        hero->SetAccent(UiHeroCardView::NeutralAccent);
        hero->SetIcon({});
        hero->SetTexts(Loc::L("rank.unranked_title"), Loc::L("rank.unranked_sub"));
        for (int i = 0; i < hero->TileCount(); ++i) hero->SetTile(i, std::nullopt, "");
        return;
    }
    const RankIconSet* set = RankIconSet::Instance();
    hero->SetIcon(set ? set->IconFor(d.Tier) : engine::ui::SpriteRef{});
    hero->SetAccent(HeroAccent);
    hero->SetTexts(RankTierNames::Name(d.Tier), Loc::L("rank.hero_sub", static_cast<int>(d.Tier), TierCount));
    hero->SetTile(0, Loc::L("ranking.col_rank_points"), UiFormat::Thousands(d.RankPoints));
    int next = 0;
    std::int64_t needed = 0;
    const bool hasNext = TryNext(d.Cutoffs, d.RankPoints, d.Tier, next, needed);
    hero->SetTile(1, Loc::L("rank.tile_up"), hasNext ? UiFormat::Thousands(needed) : std::string(Dash));
    // The margin is the distance down to the own threshold: 1250 points over a cutoff of 1000 give
    // 250. Tier 1 needs no threshold and so has no margin.
    hero->SetTile(2, Loc::L("rank.tile_margin"),
                  d.Tier == 1 ? std::string(Dash)
                              : UiFormat::Thousands(d.RankPoints - EntryOr(d.Cutoffs, d.Tier - 1)));
}

// Amounts, Weights and Parts must follow the order of ComponentKeys. A row reads like "40 × 2.5 =
// 100", but the product is the server's part and the total its RankPoints; nothing is calculated
// here.
void ProfileRankPageView::BindPoints() {
    const RankDetailsResponse& d = Details();
    if (UiHeaderView* header = _pointsHeader.Get()) header->Set(Loc::L("rank.section_points"), "");
    for (int i = 0; i < ComponentCount; ++i) {
        UiKeyValueRowView* row = _componentRows[static_cast<std::size_t>(i)].Get();
        if (!row) continue;
        row->Bind(Loc::L(ComponentKeys[static_cast<std::size_t>(i)]),
                  UiFormat::Thousands(EntryOr(d.Amounts, i)) + " × " + FormatWeight(EntryOr(d.Weights, i)) + " = " +
                      UiFormat::Thousands(EntryOr(d.Parts, i)));
    }
    if (UiKeyValueRowView* total = _totalRow.Get())
        total->Bind(Loc::L("profile.bd.total"), UiFormat::Thousands(d.RankPoints));
}

void ProfileRankPageView::BindThresholds(bool ranked) {
    const RankDetailsResponse& d = Details();
    if (UiHeaderView* header = _thresholdsHeader.Get()) header->Set(Loc::L("rank.section_thresholds"), "");
    int next = 0;
    std::int64_t needed = 0;
    // Unranked players skip the search, so next stays 0; the row is then hidden and next - 1 is
    // not used as an index.
    const bool hasNext = ranked && TryNext(d.Cutoffs, d.RankPoints, d.Tier, next, needed);
    if (UiKeyValueRowView* row = _nextRow.Get()) {
        SetActiveIfChanged(&row->GetObject(), hasNext);
        if (hasNext)
            row->Bind(Loc::L("rank.row_next", RankTierNames::Name(next)), FromPoints(EntryOr(d.Cutoffs, next - 1)));
    }
    if (UiKeyValueRowView* row = _currentRow.Get()) {
        SetActiveIfChanged(&row->GetObject(), ranked);
        if (ranked)
            row->Bind(Loc::L("rank.row_current", RankTierNames::Name(d.Tier)),
                      FromPoints(EntryOr(d.Cutoffs, d.Tier - 1)));
    }
    BindRecompute();
}

// Kept apart from Render so that the tick can move the countdown without binding the whole page
// again. Unranked players see this row too.
void ProfileRankPageView::BindRecompute() {
    UiKeyValueRowView* row = _recomputeRow.Get();
    if (!row) return;
    row->Bind(Loc::L("rank.row_recompute"),
              StandingText::RecomputeValue(Details().NextRecomputeAtMs, Network::NetworkTime::ServerNowMs()));
}

void ProfileRankPageView::BindLadder(bool ranked) {
    const RankDetailsResponse& d = Details();
    if (UiHeaderView* header = _ladderHeader.Get())
        header->Set(Loc::L("rank.section_ladder"), Loc::L("rank.ladder_meta", UiFormat::Thousands(d.Population)));
    engine::Object* root = _ladderRoot.Get();
    if (!root || !_ladderRowTemplate) return;
    // Rows are created once and reused by later renders. If the template yields no row view, the
    // stray object is destroyed and the ladder stays unbound; the next render tries again from the
    // rows made so far.
    while (_ladderRows.size() < TierCount) {
        engine::Object* o = engine::Instantiate(*_ladderRowTemplate, root);
        RankLadderRowView* row = o ? o->GetComponent<RankLadderRowView>() : nullptr;
        if (!row) {
            if (o) engine::Destroy(o);
            return;
        }
        // The name depends on the size before the row is added: the first row is RankLadderRow_16,
        // the last RankLadderRow_1.
        o->SetName(engine::Format("RankLadderRow_{0}", TierCount - static_cast<int>(_ladderRows.size())));
        _ladderRows.emplace_back(row);
    }
    for (int index = 0; index < TierCount; ++index) {
        RankLadderRowView* row = _ladderRows[static_cast<std::size_t>(index)].Get();
        if (!row) continue;
        // Index 0 is tier 16 and index 15 is tier 1, matching the names given above.
        const int tier = TierCount - index;
        std::int32_t count = EntryOr(d.TierCounts, tier - 1);
        const bool empty = count == 0;
        const std::string threshold = empty ? std::string(Dash) : FromPoints(EntryOr(d.Cutoffs, tier - 1));
        if (empty) count = 0;
        row->Bind(tier, RankTierNames::Name(tier), threshold, Loc::L("rank.players", UiFormat::Thousands(count)),
                  ranked && tier == d.Tier, empty);
    }
}

}  // namespace QELT::UI::Rank
