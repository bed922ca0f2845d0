// The own profile's rank and bandera tabs: the tier rules and number texts,
// the pages as they render the server's details on the fake clock, their
// requests, and the bandera holder's PvP skill section.
#include "profile/tests/ProfileTestSupport.h"

#include "profile/ProfileBanderaPageView.h"
#include "profile/ProfileRankPageView.h"
#include "ui/RectButtonView.h"
#include "ui/UiTextStyle.h"

namespace profiletest {
namespace {

using QELT::State::BanderaDetailsClientState;
using QELT::State::BanderaPvpSkillClientState;
using QELT::State::PortPvpClientState;
using QELT::State::RankDetailsClientState;
using QELT::UI::UiTextTone;
using QELT::UI::Bandera::BanderaPvpSkillSectionView;
using QELT::UI::Bandera::ProfileBanderaPageView;
using QELT::UI::Rank::ProfileRankPageView;
using QELT::UI::Rank::StandingText;

// Midnight UTC, so clock texts can be read off the offset: Now + 2 h shows as 02:00, and Now - 30
// min falls on 2023-12-31.
constexpr std::int64_t Now = engine::FakeClock::DefaultUtcMs;  // 2024-01-01 00:00 UTC
constexpr std::int64_t Minute = 60'000, Hour = 60 * Minute, Day = 24 * Hour;
const std::string Dash = "\xE2\x80\x94";

// Tier t needs 1000 * (t - 1) points; tiers 1 to 16.
std::vector<std::int64_t> Cutoffs() {
    // Index t - 1 holds the threshold of tier t, so tier 1 starts at 0 and tier 16 at 15000.
    std::vector<std::int64_t> c;
    for (int t = 1; t <= 16; ++t) c.push_back(1000LL * (t - 1));
    return c;
}

TEST(RankTiers, TierOfAndTryNext) {
    auto shared = Cutoffs();
    // Index 5 is tier 6. Raising 5000 and 6000 to 7000 keeps the list ascending, so 4500 points
    // stay in tier 5 and the next threshold is 7000 - 4500 = 2500 away.
    shared[5] = 7000;  // tiers 6 and 7 share one threshold; 8 keeps 7000 too
    shared[6] = 7000;
    shared[7] = 7000;
    // A next of 0 stands for no higher tier; the loop below derives the expected return value of
    // TryNext from it.
    struct Case {
        std::vector<std::int64_t> cutoffs;
        std::int64_t points;
        int tier, next;
        std::int64_t needed;
    } cases[] = {
        {Cutoffs(), 0, 1, 2, 1000},
        {Cutoffs(), 999, 1, 2, 1},
        {Cutoffs(), 1000, 2, 3, 1000},
        {Cutoffs(), 15500, 16, 0, 0},
        {Cutoffs(), 99'999, 16, 0, 0},
        {shared, 4500, 5, 8, 2500},  // the higher of the tiers sharing the threshold
        {{0, 0, 500}, 200, 1, 3, 300},  // thresholds of 0 are skipped
        {{}, 50, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const int tier = ProfileRankPageView::TierOf(c.cutoffs, c.points);
        EXPECT_EQ(tier, c.tier) << c.points;
        // Both outputs start at -1, a value no case expects, so the checks also prove that TryNext
        // writes 0 to them when it returns false.
        int next = -1;
        std::int64_t needed = -1;
        EXPECT_EQ(ProfileRankPageView::TryNext(c.cutoffs, c.points, tier, next, needed), c.next != 0) << c.points;
        EXPECT_EQ(next, c.next) << c.points;
        EXPECT_EQ(needed, c.needed) << c.points;
    }
}

// Opens the real profile window on a fixed time. The tests feed packets straight into the static
// client states, as a server answer would, and then read the widgets of the page that follows that
// state.
class StandingPagesTest : public ProfileWindowTest {
protected:
    void SetUp() override {
        ProfileWindowTest::SetUp();
        // Set after the base set-up, so that each test starts at exactly Now whatever that set-up
        // does with the clock.
        eng.Clock().SetUtcNowMs(Now);
    }
    // The numeric value of a tab is its index in the window's contents, and the page component
    // sits on that content object itself.
    ProfileRankPageView* RankPage() const {
        return window->_contents[static_cast<std::size_t>(Tab::Rank)]->GetComponent<ProfileRankPageView>();
    }
    ProfileBanderaPageView* BanderaPage() const {
        return window->_contents[static_cast<std::size_t>(Tab::Bandera)]->GetComponent<ProfileBanderaPageView>();
    }
    // Unlike the pages, the section sits on a descendant that is found by name, so the object must
    // keep the name "PvpSection".
    BanderaPvpSkillSectionView* Section() const {
        return window->_contents[static_cast<std::size_t>(Tab::Bandera)]
            ->FindInDescendants("PvpSection")
            ->GetComponent<BanderaPvpSkillSectionView>();
    }
    // An Ok answer with 16 tiers. Tier and points are taken as given and not matched to each
    // other, which lets a test send a tier that does not exist.
    static Packets::RankDetailsResponse Rank(std::uint8_t tier, std::int64_t points) {
        Packets::RankDetailsResponse d;
        d.Status = Packets::RankDetailsStatus::Ok;
        d.Tier = tier;
        d.RankPoints = points;
        d.Amounts = {12500, 300, 4, 2, 1};
        // Amount times weight gives each part below: 12500 × 0.2 = 2500, 300 × 1.5 = 450, 4 ×
        // 250.5 = 1002, 2 × 251.5 = 503, 1 × 2 = 2. The two halves exercise the rounding of the
        // weight text.
        d.Weights = {0.2, 1.5, 250.5, 251.5, 2};
        d.Parts = {2500, 450, 1002, 503, 2};
        d.Cutoffs = Cutoffs();
        d.TierCounts = std::vector<std::int32_t>(16, 3);
        d.TierCounts[14] = 0;  // nobody in tier 15
        d.Population = 1234;
        d.ComputedAtMs = Now - 30 * Minute;
        d.NextRecomputeAtMs = Now + 2 * Hour + 5 * Minute;
        return d;
    }
    // KDA values are in thousandths. The day gives 4500 / 3 = 1500, between the cutoffs of tier 3
    // (1200) and tier 4 (2000); the live figures give 7000 / 7 = 1000. The figures stay the same
    // for each status and tier, so what differs on the page comes from those two alone.
    static Packets::BanderaDetailsResponse Flag(Packets::BanderaDetailsStatus status, std::uint8_t bandera) {
        Packets::BanderaDetailsResponse d;
        d.Status = status;
        d.Bandera = bandera;
        d.DaySinksMilli = 4500;
        d.DayDeaths = 3;
        d.LiveSinksMilli = 7000;
        d.LiveDeaths = 7;
        d.MinDeaths = 10;
        d.Cutoffs = {0, 1000, 1200, 2000, 3000};
        // The counts add up to the population of 100, and tier 4 is left empty on purpose for the
        // ladder checks.
        d.Counts = {40, 30, 20, 0, 10};
        d.Population = 100;
        d.ComputedAtMs = Now - Hour;
        d.NextRecomputeAtMs = Now + 26 * Hour;
        return d;
    }
    static std::string Text(const engine::Ref<engine::ui::Text>& t) { return t ? t->VisibleText() : "<none>"; }
    static std::string Label(const engine::Ref<QELT::UI::UiKeyValueRowView>& row) { return Text(row->_label); }
    // Looks at the whole parent chain: an object that is active itself still counts as hidden
    // under an inactive parent.
    static bool Shown(const engine::Object& o) { return o.ActiveInHierarchy(); }
    static bool Shown(const engine::Ref<engine::Object>& o) { return o && o->ActiveInHierarchy(); }
    // For refs to components, by way of their object. A ref to an Object picks the plain overload
    // above, and a null ref counts as not shown in both.
    template <class V>
    static bool Shown(const engine::Ref<V>& v) { return v && v->GetObject().ActiveInHierarchy(); }
    static UiTextTone Tone(const engine::Ref<engine::ui::Text>& t) {
        return t->GetObject().template GetComponent<QELT::UI::UiTextStyle>()->Tone();
    }
    // The result dialog's texts, shown and waiting.
    static std::vector<std::string> Results() {
        std::vector<std::string> all;
        // The dialog on screen goes first and the waiting ones follow, so comparing the whole list
        // also catches a message that was reported twice.
        if (QELT::UI::ResultDialog::Current()) all.push_back(*QELT::UI::ResultDialog::Current());
        for (const std::string& t : QELT::UI::ResultDialog::Queue()) all.push_back(t);
        return all;
    }
    std::string Tile(const QELT::UI::UiHeroCardView& hero, int i) const { return Text(hero._tiles[i]->_value); }
};

TEST_F(StandingPagesTest, NumberAndTimeTexts) {
    // Small weights keep their decimals without trailing zeros, and large ones become whole
    // numbers. Halves go to the even neighbour: 250.5 gives 250, 251.5 gives 252, and 1234.5 gives
    // 1234, grouped with a space.
    for (auto [w, text] : std::vector<std::pair<double, std::string>>{
             {1.5, "1.5"}, {2, "2"}, {0.25, "0.25"}, {250.5, "250"}, {251.5, "252"}, {1234.5, "1 234"}})
        EXPECT_EQ(ProfileRankPageView::FormatWeight(w), text) << w;
    // The two largest units are shown, and anything below a minute collapses to "< 1m": 26 h
    // becomes 1d 2h.
    struct Remaining {
        std::int64_t in;
        std::string shown;
    } remaining[] = {{59'000, "< 1m"}, {2 * Hour + 5 * Minute, "2h 5m"}, {Day + 3 * Hour, "1d 3h"},
                     {26 * Hour, "1d 2h"}, {90 * Minute, "1h 30m"}};
    for (const Remaining& r : remaining)
        EXPECT_EQ(StandingText::RecomputeValue(Now + r.in, Now), L("rank.recompute_in", r.shown, StandingText::Clock(Now + r.in)))
            << r.shown;
    // The exact moment of the recomputation already counts as passed.
    for (std::int64_t at : {Now, Now - 1}) EXPECT_EQ(StandingText::RecomputeValue(at, Now), L("rank.recompute_pending"));
    EXPECT_EQ(StandingText::FormatUtc(Now + 13 * Hour + 7 * Minute), "2024-01-01 13:07 UTC");
    // With no deaths the sinks stand as the KDA, which avoids a division by zero; otherwise it is
    // sinks / deaths, here 4500 / 4 = 1125.
    EXPECT_EQ(ProfileBanderaPageView::Kda(7000, 0), 7000);
    EXPECT_EQ(ProfileBanderaPageView::Kda(4500, 4), 1125);
    // KDA texts keep two decimals, while sinks texts drop a trailing zero.
    EXPECT_EQ(ProfileBanderaPageView::KdaText(1500), "1.50");
    EXPECT_EQ(ProfileBanderaPageView::KdaText(7000), "7.00");
    EXPECT_EQ(ProfileBanderaPageView::SinksText(2500), "2.5");
    EXPECT_EQ(ProfileBanderaPageView::SinksText(3000), "3");
    EXPECT_EQ(ProfileBanderaPageView::ShareText(0.3), "30%");

    // The language is switched last because the expectations above need the decimal point; Polish
    // uses a comma.
    QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("pl"), "pl");
    EXPECT_EQ(ProfileRankPageView::FormatWeight(1.5), "1,5");
    EXPECT_EQ(ProfileBanderaPageView::KdaText(1500), "1,50");
}

// Showing the tab asks once; the page renders the answer: hero, parts, thresholds and the 16-row ladder.
TEST_F(StandingPagesTest, TheRankPageShowsTheOwnTierAndTheLadder) {
    window->ShowLocal(Tab::Rank);
    EXPECT_EQ(Sent(PacketType::RankDetailsRequest), 1u);
    ProfileRankPageView* page = RankPage();
    EXPECT_EQ(Text(page->_empty->_text), L("guild.loading"));
    RankDetailsClientState::HandleResponse(Rank(3, 2500));

    EXPECT_FALSE(Shown(page->_empty));
    const QELT::UI::UiHeroCardView& hero = *page->_hero;
    EXPECT_EQ(Text(hero._title), L("rank.name_3"));
    EXPECT_EQ(Text(hero._subtitle), L("rank.hero_sub", 3, 16));
    // The tiles hold the points, the distance to the next tier (3000 - 2500) and the margin over
    // the own threshold (2500 - 2000). The last two are both 500 here; RankVariants tells them
    // apart.
    EXPECT_EQ(Tile(hero, 0), "2 500");
    EXPECT_EQ(Tile(hero, 1), "500");
    EXPECT_EQ(Tile(hero, 2), "500");
    EXPECT_EQ(Text(page->_componentRows[1]->_value), "300 × 1.5 = 450");
    // Only the shown weight is rounded. The result is the server's part, 4 × 250.5 = 1002, so it
    // need not match the product of the two shown numbers.
    EXPECT_EQ(Text(page->_componentRows[2]->_value), "4 × 250 = 1 002");
    EXPECT_EQ(Text(page->_componentRows[3]->_value), "2 × 252 = 503");
    EXPECT_EQ(Label(page->_componentRows[4]), L("ranking.tab_players_raid_top3"));
    // The total is the server's RankPoints and not a sum of the rows, which would be 4457 with
    // this data.
    EXPECT_EQ(Text(page->_totalRow->_value), "2 500");
    EXPECT_EQ(Label(page->_nextRow), L("rank.row_next", L("rank.name_4")));
    EXPECT_EQ(Text(page->_nextRow->_value), L("rank.from_points", "3 000"));
    EXPECT_EQ(Text(page->_currentRow->_value), L("rank.from_points", "2 000"));
    EXPECT_EQ(Text(page->_recomputeRow->_value), L("rank.recompute_in", "2h 5m", "02:05 UTC"));
    EXPECT_EQ(Text(page->_header->_meta), L("rank.computed_at", "2023-12-31 23:30 UTC"));

    // The ladder runs from the top tier down, so row i belongs to tier 16 - i.
    const auto& rows = page->LadderRows();
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.front()->GetObject().Name(), "RankLadderRow_16");
    EXPECT_EQ(rows.back()->GetObject().Name(), "RankLadderRow_1");
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Shown(*rows[i]->_ownHighlight), i == 13) << i;  // tier 3
    // Tier 15 does have a cutoff of 14000 in the packet; the count of 0 is what replaces it with a
    // dash.
    EXPECT_EQ(Text(rows[1]->_threshold), Dash);  // tier 15: nobody
    EXPECT_EQ(Text(rows[1]->_count), L("rank.players", "0"));
    EXPECT_EQ(Tone(rows[1]->_name), UiTextTone::Muted);
    EXPECT_EQ(Tone(rows[0]->_threshold), UiTextTone::Ink);
    EXPECT_EQ(Text(rows[0]->_threshold), L("rank.from_points", "15 000"));

    RankDetailsClientState::HandleResponse(Rank(4, 3100));
    EXPECT_EQ(page->LadderRows().size(), 16u);  // made once, rebound
    // Counting the children as well would reveal old row objects left under the root even if the
    // list itself had been replaced.
    EXPECT_EQ(page->_ladderRoot->ChildCount(), 16);
}

// The answers all go to the same open page, so each one must also undo what the previous one
// showed or hid.
TEST_F(StandingPagesTest, RankVariants) {
    window->ShowLocal(Tab::Rank);
    ProfileRankPageView* page = RankPage();
    const QELT::UI::UiHeroCardView& hero = *page->_hero;

    RankDetailsClientState::HandleResponse(Rank(1, 400));
    // Tier 1 has no lower tier to fall to, so there is no margin to show, although its threshold
    // of 0 is still listed.
    EXPECT_EQ(Tile(hero, 2), Dash);
    EXPECT_EQ(Text(page->_currentRow->_value), L("rank.from_points", "0"));

    RankDetailsClientState::HandleResponse(Rank(16, 15800));
    // The top tier has nothing above it, so the next row goes away and the distance tile shows a
    // dash.
    EXPECT_FALSE(Shown(page->_nextRow));
    EXPECT_EQ(Tile(hero, 1), Dash);

    auto unranked = Rank(0, 0);
    unranked.Status = Packets::RankDetailsStatus::Unranked;
    RankDetailsClientState::HandleResponse(unranked);
    EXPECT_EQ(Text(hero._title), L("rank.unranked_title"));
    // ActiveSelf checks that each tile is switched off itself, not merely hidden by a parent.
    for (const auto& tile : hero._tiles) EXPECT_FALSE(tile->GetObject().ActiveSelf());
    EXPECT_FALSE(Shown(page->_pointsHeader));
    // The ladder and the recomputation time do not depend on having a rank, so they stay.
    EXPECT_TRUE(Shown(page->_ladderHeader));
    EXPECT_TRUE(Shown(page->_recomputeRow));
    EXPECT_FALSE(Shown(page->_nextRow));
    EXPECT_FALSE(Shown(page->_currentRow));
    for (const auto& row : page->LadderRows()) EXPECT_FALSE(Shown(*row->_ownHighlight));

    // The status is still Ok here; a tier beyond the 16 known ones is treated like no rank.
    auto above = Rank(17, 99'000);  // no such tier
    RankDetailsClientState::HandleResponse(above);
    EXPECT_EQ(Text(hero._title), L("rank.unranked_title"));

    auto few = Rank(3, 2500);
    // With fewer than 16 cutoffs the ladder cannot be filled, so the page falls back to the text
    // for ranks not computed yet, despite the Ok status.
    few.Cutoffs.resize(15);
    RankDetailsClientState::HandleResponse(few);
    EXPECT_TRUE(Shown(page->_empty));
    EXPECT_EQ(Text(page->_empty->_text), L("rank.not_computed"));
    EXPECT_FALSE(Shown(page->_header->_meta));
}

// Once the recomputation time passes, the row says so and the page asks at most every 5 s.
TEST_F(StandingPagesTest, ThePassedRecomputationAsksEveryFiveSeconds) {
    window->ShowLocal(Tab::Rank);
    auto d = Rank(3, 2500);
    // The time passes 3 s into the 15 s of steps. Asks 5 s apart then fit at most three times, at
    // about 3, 8 and 13 s, which with the first request makes the upper bound of 4.
    d.NextRecomputeAtMs = Now + 3000;
    RankDetailsClientState::HandleResponse(d);
    ASSERT_EQ(Sent(PacketType::RankDetailsRequest), 1u);
    for (int i = 0; i < 30; ++i) Step(0.5);  // 15 s
    EXPECT_EQ(Text(RankPage()->_recomputeRow->_value), L("rank.recompute_pending"));
    const std::size_t asked = Sent(PacketType::RankDetailsRequest);
    EXPECT_GE(asked, 2u);
    EXPECT_LE(asked, 4u);
    // Leaving the tab must stop the asking even though the recomputation is still overdue; the
    // same 15 s would otherwise add requests.
    window->SelectTab(Tab::Info);
    for (int i = 0; i < 30; ++i) Step(0.5);
    EXPECT_EQ(Sent(PacketType::RankDetailsRequest), asked);  // hidden: no routine, no asks
}

// Runs one page through the statuses and tiers in turn, always with the same day and live figures
// from Flag.
TEST_F(StandingPagesTest, BanderaVariants) {
    window->ShowLocal(Tab::Bandera);
    EXPECT_EQ(Sent(PacketType::BanderaDetailsRequest), 1u);
    ProfileBanderaPageView* page = BanderaPage();
    const QELT::UI::UiHeroCardView& hero = *page->_hero;
    using S = Packets::BanderaDetailsStatus;

    BanderaDetailsClientState::HandleResponse(Flag(S::Ok, 3));
    EXPECT_EQ(Text(hero._title), L("bandera.tier_3"));
    // The share counts the own tier and those above it: 20 + 0 + 10 of 100 players is 30%.
    EXPECT_EQ(Text(hero._subtitle), L("bandera.hero_sub", 3, 5) + " · " + L("bandera.top_share", "30%"));
    const engine::Color accent = hero._accentBar->GetColor();
    EXPECT_NEAR(accent.r, 0.5005f, 1e-4f);
    EXPECT_NEAR(accent.g, 0.429f, 1e-4f);
    EXPECT_NEAR(accent.b, 0.28f, 1e-4f);
    // The tiles use the day's figures, 4500 / 3, while the live row uses the running ones, 7000 /
    // 7.
    EXPECT_EQ(Tile(hero, 0), "1.50");
    EXPECT_EQ(Tile(hero, 1), "4.5");
    EXPECT_EQ(Text(page->_liveKdaRow->_value), "1.00");
    EXPECT_EQ(Label(page->_nextRow), L("rank.row_next", L("bandera.tier_4")));  // the day's 1.5 is below 2.0
    // Highest tier first again, so row i is tier 5 - i and tier 3 is at index 2.
    const auto& rows = page->LadderRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]->GetObject().Name(), "BanderaLadderRow_5");
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Shown(*rows[i]->_ownHighlight), i == 2) << i;
    EXPECT_EQ(Text(rows[1]->_threshold), Dash);  // tier 4: nobody
    EXPECT_EQ(Tone(rows[1]->_name), UiTextTone::Muted);
    EXPECT_EQ(Text(rows[4]->_threshold), Dash);  // tier 1 has no cutoff text
    EXPECT_EQ(Text(rows[0]->_threshold), L("bandera.from_kda", "3.00"));
    EXPECT_EQ(Text(page->_recomputeRow->_value), L("rank.recompute_in", "1d 2h", "02:00 UTC"));
    EXPECT_EQ(Label(page->_currentRow), L("bandera.row_current", L("bandera.tier_3")));

    BanderaDetailsClientState::HandleResponse(Flag(S::Ok, 1));
    // The lowest tier gets no top share in its subtitle.
    EXPECT_EQ(Text(hero._subtitle), L("bandera.hero_sub", 1, 5));
    EXPECT_FALSE(Shown(page->_currentRow));
    // The next tier follows from the day's KDA and not from the held tier: 1000 and 1200 are
    // already below 1500, so tiers 2 and 3 are passed over.
    EXPECT_EQ(Label(page->_nextRow), L("rank.row_next", L("bandera.tier_4")));  // 2.0 is the first cutoff above 1.5
    EXPECT_EQ(Text(page->_nextRow->_value), L("bandera.from_kda", "2.00"));

    BanderaDetailsClientState::HandleResponse(Flag(S::Ok, 5));
    // The day's 1.5 is still below the 3.00 cutoff, so it is holding the top tier that hides the
    // row.
    EXPECT_FALSE(Shown(page->_nextRow));

    BanderaDetailsClientState::HandleResponse(Flag(S::FewDeaths, 0));
    EXPECT_EQ(Text(hero._title), L("bandera.none"));
    // The 3 is the day's death count, not the required minimum, which is 10 in this packet.
    EXPECT_EQ(Text(hero._subtitle), L("bandera.few_deaths_sub", 3));
    EXPECT_EQ(Tile(hero, 2), "3");

    BanderaDetailsClientState::HandleResponse(Flag(S::Inactive, 0));
    EXPECT_EQ(Text(hero._subtitle), L("bandera.inactive_sub"));
    // The packet still carries the day's figures, but an inactive player gets dashes in place of
    // them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Tile(hero, i), Dash) << i;
    EXPECT_EQ(hero._accentBar->GetColor().r, QELT::UI::UiHeroCardView::NeutralAccent.r);

    BanderaDetailsClientState::HandleResponse(Flag(S::NotComputed, 0));
    EXPECT_EQ(Text(page->_empty->_text), L("bandera.not_computed"));
    EXPECT_FALSE(Shown(hero.GetObject()));
}

TEST_F(StandingPagesTest, TheBanderaPageAsksEveryFiveSecondsWhileShown) {
    window->ShowLocal(Tab::Bandera);
    // No answer ever arrives here, so this page asks on its timer alone, without waiting for a
    // recomputation time to pass. Asks that meet one still in flight are merged, hence only a
    // lower bound.
    for (int i = 0; i < 22; ++i) Step(0.5);  // 11 s
    const std::size_t asked = Sent(PacketType::BanderaDetailsRequest);
    EXPECT_GE(asked, 2u);  // merged by the store while in flight
    window->SelectTab(Tab::Info);
    for (int i = 0; i < 22; ++i) Step(0.5);
    EXPECT_EQ(Sent(PacketType::BanderaDetailsRequest), asked);
}

TEST_F(StandingPagesTest, TheSkillSectionFollowsThePushedState) {
    // Half a minute gives 1 and not 0, so a short duration is not announced as zero minutes.
    EXPECT_EQ(BanderaPvpSkillSectionView::Minutes(30'000), 1);
    EXPECT_EQ(BanderaPvpSkillSectionView::Minutes(900'000), 15);
    // 125 s is 2 × 60 + 5, with the seconds padded to two digits.
    EXPECT_EQ(BanderaPvpSkillSectionView::ClockText(125'000), "2:05");
    EXPECT_EQ(BanderaPvpSkillSectionView::RemainingText(90 * Minute), "1h 30m");
    EXPECT_EQ(BanderaPvpSkillSectionView::RemainingText(40'000), "< 1m");

    window->ShowLocal(Tab::Bandera);
    BanderaPvpSkillSectionView* section = Section();
    EXPECT_FALSE(Shown(section->_content));  // no skill

    using St = Packets::BanderaPvpSkillStatus;
    // The fields are positional: status, expiry of the unused skill, end of the active skill,
    // duration. 900'000 ms is the 15 minutes in the description.
    Packets::BanderaPvpSkillState state{St::Available, Now + 90 * Minute, 0, 900'000};
    BanderaPvpSkillClientState::HandleState(state);
    ASSERT_TRUE(Shown(section->_content));
    EXPECT_EQ(Text(section->_description), L("bandera.pvp_desc", 15));
    EXPECT_EQ(Text(section->_statusRow->_value), L("bandera.pvp_available", "1h 30m"));
    EXPECT_TRUE(section->_activateButton->Button()->Interactable());

    // While a port window is already open, an available skill has to wait for its end: the row
    // counts down and the button stays visible but disabled.
    Packets::PortPvpState window125;
    window125.MapIds = {3};
    window125.EndsAtMs = Now + 125'000;
    PortPvpClientState::HandleState(window125);
    EXPECT_EQ(Text(section->_statusRow->_value), L("bandera.pvp_wait_window", "2:05"));
    EXPECT_TRUE(Shown(section->_activateButton));
    EXPECT_FALSE(section->_activateButton->Button()->Interactable());
    // Calls the handler directly, past the disabled button, to show that it checks the state
    // itself and opens no confirmation.
    section->OnActivateClicked();
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());
    // Closes the window so that the steps below depend on the skill state alone.
    PortPvpClientState::Reset();

    BanderaPvpSkillClientState::HandleState({St::Active, 0, Now + 2000, 900'000});
    EXPECT_EQ(Text(section->_statusRow->_value), L("bandera.pvp_active", "0:02"));
    EXPECT_FALSE(Shown(section->_activateButton));
    // 2.5 s of steps take the clock past the end at 2 s, and the section turns to used by itself
    // from the clock.
    Step(1.0);
    Step(1.0);
    Step(0.5);
    EXPECT_EQ(Text(section->_statusRow->_value), L("bandera.pvp_used"));  // before any new state

    for (auto [status, key] : std::vector<std::pair<St, std::string>>{
             {St::Used, "bandera.pvp_used"}, {St::Expired, "bandera.pvp_expired"}, {St(9), "bandera.pvp_expired"}}) {
        BanderaPvpSkillClientState::HandleState({status, 0, 0, 60'000});
        EXPECT_EQ(Text(section->_statusRow->_value), L(key)) << key;
        EXPECT_FALSE(Shown(section->_activateButton)) << key;
    }
}

// Follows one use from click to answer: the click only opens a confirmation, confirming sends the
// request, and the button stays locked until the answer arrives.
TEST_F(StandingPagesTest, ActivatingAsksFirstAndReportsARefusalOnce) {
    window->ShowLocal(Tab::Bandera);
    BanderaPvpSkillSectionView* section = Section();
    using St = Packets::BanderaPvpSkillStatus;
    using R = Packets::BanderaPvpActivateReason;
    BanderaPvpSkillClientState::HandleState({St::Available, Now + Hour, 0, 600'000});
    ui.Click(section->_activateButton->GetObject());
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpenFor(section));
    // Nothing may be sent before the confirmation.
    EXPECT_EQ(Sent(PacketType::BanderaPvpActivateRequest), 0u);
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    EXPECT_EQ(Sent(PacketType::BanderaPvpActivateRequest), 1u);
    EXPECT_FALSE(section->_activateButton->Button()->Interactable());  // in flight

    BanderaPvpSkillClientState::HandleActivateResponse(R::NoPortOpen);
    // The refusal ends the wait while the skill is still available, so the holder can try again.
    EXPECT_TRUE(section->_activateButton->Button()->Interactable());
    EXPECT_EQ(Results(), std::vector<std::string>{L("bandera.pvp_err_no_port")});

    // Without clearing, the refusal above would still be listed and hide whether Ok adds a message
    // of its own.
    QELT::UI::ResultDialog::Clear();
    BanderaPvpSkillClientState::HandleActivateResponse(R::Ok);
    EXPECT_TRUE(Results().empty());
    // Each refusal has its own text, and a reason number without a member falls back to the
    // general failure text.
    for (auto [reason, key] : std::vector<std::pair<R, std::string_view>>{{R::NotHolder, "bandera.pvp_err_not_holder"},
                                                                           {R::AlreadyUsed, "bandera.pvp_err_used"},
                                                                           {R::WindowOpen, "bandera.pvp_err_window_open"},
                                                                           {R::Failed, "bandera.pvp_err_failed"},
                                                                           {R(42), "bandera.pvp_err_failed"}})
        EXPECT_EQ(BanderaPvpSkillSectionView::ReasonKey(reason), key);
}

}  // namespace
}  // namespace profiletest
