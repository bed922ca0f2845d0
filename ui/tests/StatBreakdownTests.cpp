// The stat tooltips' rich text, the salvo figures and the timed effects they fold in.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "state/SelfStatusClientState.h"
#include "ui/Loc.h"
#include "ui/StatBreakdownFormatter.h"
#include "ui/StatusPalette.h"
#include "ui/TimedStatEffects.h"

namespace {

using QELT::UI::StatBreakdownEntry;
using QELT::UI::StatBreakdownFormatter;
using QELT::UI::StatKind;
using QELT::UI::StatOp;
using QELT::UI::StatRow;
using QELT::UI::StatSource;
using QELT::UI::TimedEffectEntry;
using QELT::UI::TimedEffectKind;
using QELT::UI::TimedStatEffect;
using QELT::UI::TimedStatEffects;
using F = StatBreakdownFormatter;

// Checks the stat formatter's text and arithmetic against whole expected strings, with hand-made
// entries from this helper as input. Timed effects take a longer path: TimedStatEffects turns the
// static status store, a boost reading or entries received for another player into a list with
// absolute end times, and the formatter or the multiplier functions then work on that list. Labels
// and decimal signs depend on the selected locale, so the fixture installs short texts before each
// test. The tier is left at 0 unless a test gives one, which is why some lines read Skill 0.
StatBreakdownEntry E(StatKind stat, StatSource source, StatOp op, float value, std::uint8_t tier = 0) {
    StatBreakdownEntry e;
    e.Stat = stat;
    e.Source = source;
    e.Op = op;
    e.Value = value;
    e.Tier = tier;
    return e;
}

// Short English texts for the keys, so that whole lines can be written out.
class StatBreakdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Localisation& loc = engine::Localisation::Instance();
        loc.Clear();
        const std::pair<const char*, const char*> en[] = {
            {"profile.bd.base", "Base"},
            {"profile.bd.skill", "Skill {0}"},
            {"profile.bd.more", "{0} more"},
            {"profile.bd.total", "Total"},
            {"profile.bd.workshop", "Workshop"},
            {"profile.bd.island_owner", "Island"},
            {"kb_book_damage", "Book"},
            {"profile.tab_speed", "Boost"},
            {"hud.status.slowed.name", "Slowed"},
            {"hud.status.self_heal_resist.name", "Resist"},
            {"hud.status.ib_spawn_buff.name", "Spawn"},
            {"hud.status.invisibility_debuff.name", "Invis"},
            {"hud.status.self_heal_counter.name", "Counter"},
            {"hud.status.hull_damaged.name", "Hull"},
            {"profile.spread", "Spread ±{0}%"},
        };
        for (const auto& [k, v] : en) loc.AddEntry("en", "UI", k, v);
        // The Polish test looks at figures and not at labels, so it does not depend on further
        // translations.
        loc.AddEntry("pl", "UI", "profile.bd.base", "Bazowo");
        loc.SetSelectedLocale("en");
        // The status store is static; a status left by another test would turn up among the own
        // effects.
        QELT::State::SelfStatusClientState::Reset();
    }
    void TearDown() override {
        engine::Localisation::Instance().Clear();
        QELT::State::SelfStatusClientState::Reset();
    }
    // Provides the clock from which end times are worked out. As a member it is built before SetUp
    // and outlives TearDown.
    engine::TestEngine eng;
};

TEST_F(StatBreakdownTest, NumbersAndValuesByKindSourceAndOp) {
    struct Row {
        StatKind stat;
        StatSource source;
        StatOp op;
        float value;
        const char* want;
    };
    // Base values carry no sign, additions do. Hit points and damage become whole numbers with
    // halves away from zero, so -2.5 gives -3. Speed keeps up to two decimals and drops trailing
    // zeros, range is rounded to one, and crit chance is a fraction: 0.055 gives +5.5%. Factors
    // appear as ×1.10, except for IslandOwner and RuneHunter, where 1.05 is written as the gain
    // (1.05 - 1) * 100 = +5%.
    const Row rows[] = {
        {StatKind::Hp, StatSource::Base, StatOp::Add, 12345.5f, "12 346"},
        {StatKind::Hp, StatSource::Skill, StatOp::Add, 250.0f, "+250"},
        {StatKind::Damage, StatSource::Skill, StatOp::Add, -2.5f, "-3"},
        {StatKind::Speed, StatSource::Base, StatOp::Add, 4.125f, "4.13"},
        {StatKind::Speed, StatSource::Skill, StatOp::Add, 0.5f, "+0.5"},
        {StatKind::Range, StatSource::Workshop, StatOp::Add, 1.25f, "+1.3"},
        {StatKind::Reload, StatSource::Base, StatOp::Add, 2.0f, "2s"},
        {StatKind::Reload, StatSource::Skill, StatOp::Add, -0.25f, "-0.25s"},
        {StatKind::CritChance, StatSource::Skill, StatOp::Add, 0.055f, "+5.5%"},
        {StatKind::CritMultiplier, StatSource::Base, StatOp::Add, 1.5f, "×1.50"},
        {StatKind::CritMultiplier, StatSource::Skill, StatOp::Add, 0.25f, "+0.25"},
        {StatKind::DamagePve, StatSource::Skill, StatOp::Add, 3.0f, "+3.00"},
        {StatKind::Damage, StatSource::Workshop, StatOp::Mul, 1.1f, "×1.10"},
        {StatKind::Damage, StatSource::Skill, StatOp::Info, 0.5f, "+0.50"},
        {StatKind::Damage, StatSource::Skill, StatOp::Info, -0.5f, "-0.50"},
        {StatKind::Speed, StatSource::IslandOwner, StatOp::Mul, 1.05f, "+5%"},
        {StatKind::Damage, StatSource::RuneHunter, StatOp::Mul, 1.125f, "+12.5%"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(F::Value(r.stat, E(r.stat, r.source, r.op, r.value)), r.want)
            << static_cast<int>(r.stat) << "/" << static_cast<int>(r.source) << " " << r.value;
    }
    // The tier fills the {0} of the skill label. Enum values outside the known ones give a
    // question mark instead of failing, as the next two checks show.
    EXPECT_EQ(F::Label(E(StatKind::Hp, StatSource::Skill, StatOp::Add, 1, 3)), "Skill 3");
    EXPECT_EQ(F::Label(E(StatKind::Hp, static_cast<StatSource>(12), StatOp::Add, 1)), "?");
    EXPECT_EQ(F::TimedLabel(static_cast<TimedEffectKind>(9)), "?");
}

TEST_F(StatBreakdownTest, DecimalsFollowTheSelectedLocalesCulture) {
    engine::Localisation::Instance().SetSelectedLocale("pl");
    // The last argument asks for a plus sign; the hit points below pass false and get none.
    EXPECT_EQ(F::Number(StatKind::Speed, 4.5f, true), "+4,5");
    EXPECT_EQ(F::Value(StatKind::Damage, E(StatKind::Damage, StatSource::Skill, StatOp::Info, 0.5f)), "+0,50");
    EXPECT_EQ(F::TimedValue(TimedEffectKind::Slowed, 0.75f), "×0,75");
    // Amounts keep UiFormat's invariant digits.
    EXPECT_EQ(F::Number(StatKind::Hp, 1234567.0f, false), "1 234 567");
}

TEST_F(StatBreakdownTest, ASectionHasTitleLinesDimmedInfoAndBoldTotal) {
    const std::vector<StatBreakdownEntry> entries = {
        E(StatKind::Damage, StatSource::Base, StatOp::Add, 100),
        E(StatKind::Hp, StatSource::Base, StatOp::Add, 900),  // another stat: left out
        E(StatKind::Damage, StatSource::BookDamage, StatOp::Add, 12),
        E(StatKind::Damage, StatSource::Skill, StatOp::Info, 0.25f, 2),
        E(StatKind::DamagePve, StatSource::Workshop, StatOp::Mul, 1.2f),
    };
    std::string b = "previous";
    // The total is handed in as finished text and is not summed from the entries. DamagePve is the
    // second stat whose entries are let in, and the callback writes its lines between the last
    // entry and the total.
    F::AppendSection(b, StatKind::Damage, "Damage", "112", entries, StatKind::DamagePve,
                     [](std::string& s) { s += "\n[timed]"; });
    EXPECT_EQ(b,
              "previous\n\n<b>Damage</b>\nBase: 100\nBook: +12\n<color=#A89A80>    Skill 2: +0.25</color>\n"
              "Workshop: ×1.20\n[timed]\nTotal: <b>112</b>");

    std::string plain;
    // Without a second stat the PvE workshop factor is left out, and this plain form neither dims
    // nor indents the Info entry.
    F::AppendEntries(plain, StatKind::Damage, entries);
    EXPECT_EQ(plain, "Base: 100\nBook: +12\nSkill 2: +0.25");
}

TEST_F(StatBreakdownTest, LongSectionsFoldTheSmallestSkillAdditions) {
    // 20 entries: 5 others, then 15 skill additions of 1..15 in a shuffled order.
    std::vector<StatBreakdownEntry> entries;
    for (int i = 0; i < 5; ++i) entries.push_back(E(StatKind::Hp, StatSource::Workshop, StatOp::Add, 1000.0f + i));
    for (int v : {15, 3, 9, 1, 12, 7, 14, 2, 10, 5, 13, 4, 11, 6, 8})
        entries.push_back(E(StatKind::Hp, StatSource::Skill, StatOp::Add, static_cast<float>(v)));
    std::string b;
    F::AppendSection(b, StatKind::Hp, "HP", "9", entries);
    std::vector<std::string> lines;
    // Cuts the text at its line breaks. For the last line next becomes b.size(), so at ends up one
    // past it and the loop stops.
    for (size_t at = 0, next; at <= b.size(); at = next + 1) {
        next = b.find('\n', at);
        if (next == std::string::npos) next = b.size();
        lines.push_back(b.substr(at, next - at));
    }
    ASSERT_EQ(lines.size(), 14u);  // title, 11 entries, the folded rest, the total
    EXPECT_EQ(lines[6], "Skill 0: +15");
    EXPECT_EQ(lines[7], "Skill 0: +12");  // the survivors keep their order
    EXPECT_EQ(lines[11], "Skill 0: +11");
    EXPECT_EQ(lines[12], "9 more: +45");  // 1 + 2 + ... + 9
    EXPECT_EQ(lines[13], "Total: <b>9</b>");

    // 14 entries with a single skill addition: nothing to fold, all 14 show.
    std::vector<StatBreakdownEntry> few(13, E(StatKind::Hp, StatSource::Workshop, StatOp::Add, 1));
    // Folding a single addition would replace one line with another and save nothing.
    few.push_back(E(StatKind::Hp, StatSource::Skill, StatOp::Add, 1));
    std::string c;
    F::AppendSection(c, StatKind::Hp, "HP", "14", few);
    // Fifteen breaks make sixteen lines: the title, 14 entries and the total.
    EXPECT_EQ(std::count(c.begin(), c.end(), '\n'), 15);
    EXPECT_EQ(c.find("more"), std::string::npos);
}

TEST_F(StatBreakdownTest, SalvoFiguresRoundAwayFromZeroAndSpreadFivePercent) {
    // The five percent is rounded first and then applied to both sides. For 10 it is 0.5, rounded
    // to 1, giving 9 to 11; for 30 it is 1.5, rounded to 2, giving 28 to 32; for 2 it is 0.1,
    // rounded to 0, so both ends are equal.
    const std::pair<int, std::pair<int, int>> ranges[] = {{1, {1, 1}}, {10, {9, 11}}, {30, {28, 32}},
                                                          {2, {2, 2}}, {0, {0, 0}},   {-4, {-4, -4}}};
    for (const auto& [salvo, range] : ranges) EXPECT_EQ(F::SalvoRange(salvo), range) << salvo;
    EXPECT_EQ(F::FormatRange(20000), "19 000–21 000");
    EXPECT_EQ(F::SpreadLine("profile.spread", 20000), "Spread ±5%: <b>19 000–21 000</b>");

    EXPECT_EQ(F::CritSalvo(15, 1.5f), 23);  // 22.5 rounds away from zero
    EXPECT_EQ(F::PvpSalvo(101, 1.0f), 101);
    EXPECT_EQ(F::PvpSalvo(101, 2.2f), 222);
    const std::vector<StatBreakdownEntry> pve = {E(StatKind::DamagePve, StatSource::Workshop, StatOp::Mul, 1.1f),
                                                 E(StatKind::DamagePve, StatSource::Skill, StatOp::Add, 5.0f)};
    // Only the factor counts: 100 * 1.1 = 110, and the flat +5 of the skill is not added.
    EXPECT_EQ(F::PveSalvo(100, pve, 0), 110);
    // The timed percentage is taken from the plain salvo and not from the raised one: 110 - 10% of
    // 100 = 100, where 10% of 110 would have left 99.
    EXPECT_EQ(F::PveSalvo(100, pve, -10), 100);
    EXPECT_EQ(F::PveSalvo(15, {}, 10), 17);  // 15 + round(1.5)
    // 3,000,000,000 does not fit an int, so the result stops at the largest value instead of
    // wrapping round.
    EXPECT_EQ(F::PveSalvo(2000000000, {}, 50), std::numeric_limits<int>::max());
}

TEST_F(StatBreakdownTest, TintColoursOnlyARatioThatIsNotOne) {
    EXPECT_EQ(F::Tint("50", 1.0f), "50");
    // Differs from one only by a float's rounding step, so it counts as unchanged. Above one the
    // text turns green, below one red.
    EXPECT_EQ(F::Tint("50", 1.0000001f), "50");
    EXPECT_EQ(F::Tint("50", 1.01f), "<color=#70CF7A>50</color>");
    EXPECT_EQ(F::Tint("50", 0.8f), "<color=#E27A5E>50</color>");
    EXPECT_EQ(QELT::UI::StatusPalette::For(QELT::UI::StatusCategory::Debuff), QELT::UI::StatusPalette::Debuff);
    EXPECT_EQ(QELT::UI::StatusPalette::For(QELT::UI::StatusCategory::Buff), QELT::UI::StatusPalette::Buff);
    // A category outside the enum falls back to the neutral colour.
    EXPECT_EQ(QELT::UI::StatusPalette::For(static_cast<QELT::UI::StatusCategory>(7)), QELT::UI::StatusPalette::Neutral);
}

TEST_F(StatBreakdownTest, OwnEffectsComeFromTheBoostAndTheStatusStoreInOrder) {
    using QELT::State::SelfStatusClientState;
    using QELT::State::SelfStatusId;
    // Set in a different order from the one expected below, which shows that the list has a fixed
    // order of its own: boost, slowed, spawn buff, counterattack.
    SelfStatusClientState::Set(SelfStatusId::SelfHealCounter, 8000, 1.2f);
    SelfStatusClientState::Set(SelfStatusId::IbSpawnBuff, -1, 7.0f);
    SelfStatusClientState::Set(SelfStatusId::Slowed, 3000, 0.5f);
    SelfStatusClientState::Set(SelfStatusId::PortPvp, 3000, 9.0f);  // not a stat effect
    // No frame is stepped before Own is called, so both read the same time and the end can be
    // compared with now + 4.
    const float now = engine::Time::RealtimeSinceStartup();
    const auto own = TimedStatEffects::Own(QELT::UI::SpeedBoostReading{true, 4.0f, 1.5f});
    ASSERT_EQ(own.size(), 4u);
    EXPECT_EQ(own[0].Kind, TimedEffectKind::SpeedBoost);
    EXPECT_FLOAT_EQ(own[0].EndsAt, now + 4.0f);
    EXPECT_EQ(own[1].Kind, TimedEffectKind::Slowed);
    EXPECT_EQ(own[2].Kind, TimedEffectKind::IbSpawnBuff);
    EXPECT_EQ(own[2].Magnitude, 2.0f);  // the spawn buff counts double whatever the store says
    EXPECT_EQ(own[3].Kind, TimedEffectKind::Counterattack);
    // PvP bonuses add up: 1 + 1.0 + 0.2 = 2.2, where a product would give 2.4. Speed factors do
    // multiply: 1.5 * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(TimedStatEffects::PvpMultiplier(own), 2.2f);
    EXPECT_FLOAT_EQ(TimedStatEffects::SpeedMultiplier(own), 0.75f);
    // Slowed ends after 3 s, before the boost at 4 s and the counterattack at 8 s; the unlimited
    // spawn buff has no end to offer.
    EXPECT_FLOAT_EQ(TimedStatEffects::NextExpiry(own), own[1].EndsAt);
    // A boost with no time left is dropped even though its reading is still marked active, just
    // like a missing reading.
    EXPECT_EQ(TimedStatEffects::Own(QELT::UI::SpeedBoostReading{true, 0.0f, 1.5f}).size(), 3u);
    EXPECT_EQ(TimedStatEffects::Own(std::nullopt).size(), 3u);

    std::string speed, pvp, pve;
    const std::vector<TimedStatEffect> list = {{TimedEffectKind::SpeedBoost, 1, 1.5f},
                                               {TimedEffectKind::SlowResist, 1, 0.8f},
                                               {TimedEffectKind::InvisibilityDebuff, 1, 0.75f},
                                               {TimedEffectKind::Counterattack, 1, 1.0f}};
    // One list serves three rows, and each row takes only the kinds that affect it. SlowResist
    // appears under speed as a dimmed note; the invisibility factor 0.75 reads (0.75 - 1) * 100 =
    // -25% for PvP and PvE; a factor of 1 gives 0% without a sign.
    F::AppendTimed(speed, list, StatRow::Speed);
    F::AppendTimed(pvp, list, StatRow::Pvp);
    F::AppendTimed(pve, list, StatRow::Pve);
    EXPECT_EQ(speed, "\nBoost: ×1.5\n<color=#A89A80>    Resist: ×0.8</color>");
    EXPECT_EQ(pvp, "\nInvis: -25%\nCounter: 0%");
    EXPECT_EQ(pve, "\nInvis: -25%");
    EXPECT_EQ(TimedStatEffects::PvePercent(list), -25);
    EXPECT_FALSE(TimedStatEffects::Affects(TimedEffectKind::SlowResist, StatRow::Pvp));
    // Infinity stands for nothing to wait for, so an empty list needs no special case in a
    // comparison of times.
    EXPECT_EQ(TimedStatEffects::NextExpiry({}), std::numeric_limits<float>::infinity());
}

TEST_F(StatBreakdownTest, RemoteEffectsEndFromTheirReceiptAndLapsedOnesAreLeftOut) {
    eng.Step(1.0);
    const float receivedAt = engine::Time::RealtimeSinceStartup();
    // Five seconds after receipt, the 3000 ms slow has ended and is left out, while the 8000 ms
    // boost has three seconds to go.
    eng.Step(5.0);
    const TimedEffectEntry entries[] = {{TimedEffectKind::Slowed, 3000, 0.5f},
                                        {TimedEffectKind::SpeedBoost, 8000, 1.3f},
                                        {TimedEffectKind::IbSpawnBuff, -1, 2.0f}};
    const auto remote = TimedStatEffects::Remote(entries, receivedAt);
    ASSERT_EQ(remote.size(), 2u);
    EXPECT_EQ(remote[0].Kind, TimedEffectKind::SpeedBoost);
    // The end counts from the receipt and not from the moment of the call; otherwise every later
    // call would push it further away.
    EXPECT_FLOAT_EQ(remote[0].EndsAt, receivedAt + 8.0f);
    EXPECT_EQ(remote[1].EndsAt, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(TimedStatEffects::Remote({}, receivedAt).empty());

    // Percent: single precision, halves to even.
    EXPECT_EQ((TimedStatEffect{TimedEffectKind::Counterattack, 0, 1.2f}.Percent()), 20);
    // Nominally 2.5 percent, and the result is 2, not 3.
    EXPECT_EQ((TimedStatEffect{TimedEffectKind::Counterattack, 0, 1.025f}.Percent()), 2);
}

}  // namespace
