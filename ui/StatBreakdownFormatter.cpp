/*
 * Turns stat contributions, timed effects and salvo figures into rich text, most of it appended to
 * the caller's string. AppendSection filters the entries, folds small skill additions and joins
 * Label and Value for the lines that remain; Value chooses the notation and leaves plain amounts
 * to Number. AppendTimed pairs TimedLabel and TimedValue in the same way. The salvo methods work
 * out whole numbers, which FormatRange and SpreadLine put into text. No state is kept between
 * calls, and the selected culture is read while formatting, so text built before a locale change
 * keeps its old form.
 */
#include "ui/StatBreakdownFormatter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Rounding.h"
#include "ui/Loc.h"
#include "ui/StatusPalette.h"
#include "ui/UiFormat.h"
#include "ui/UiTypography.h"

namespace QELT::UI {

namespace {
// A decimal in the selected locale's culture.
std::string Decimal(double value, std::string_view pattern) {
    const engine::FormatArg arg(value);
    return engine::FormatValue(arg, pattern, engine::Localisation::Instance().SelectedCulture());
}
// Casting a NaN or an out-of-range double to int is undefined behaviour, so NaN becomes 0 and
// anything beyond the int limits stops at the nearer limit. Both limits are exact as doubles.
int ToInt32(double rounded) {
    if (std::isnan(rounded)) return 0;
    return static_cast<int>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}
int RoundAway(double value) {
    return ToInt32(engine::Rounding::HalfAwayFromZero(value));
}
// Adds no line break of its own; the caller appends one first. The four spaces sit inside the
// colour tag and indent the line below the contributions.
void AppendInfoLine(std::string& builder, std::string_view label, std::string_view value) {
    builder += "<color=#";
    builder += StatBreakdownFormatter::DimHex;
    builder += ">    ";
    builder += label;
    builder += ": ";
    builder += value;
    builder += "</color>";
}
}  // namespace

// Formats the magnitude and puts the sign in front afterwards, so the patterns need no negative
// form. Zero counts as not negative: with isSigned it gets a plus.
std::string StatBreakdownFormatter::Number(StatKind stat, float value, bool isSigned) {
    const float a = std::fabs(value);
    std::string body;
    switch (stat) {
    case StatKind::Hp:
    case StatKind::Damage:
        body = UiFormat::Thousands(engine::Rounding::HalfAwayFromZeroToInt64(a));
        break;
    case StatKind::Speed:
        body = Decimal(a, "0.##");
        break;
    case StatKind::Range:
        body = Decimal(a, "0.#");
        break;
    case StatKind::Reload:
        body = Decimal(a, "0.##") + "s";
        break;
    case StatKind::CritChance:
        // The value is a fraction: 0.125 is shown as 12.5%.
        body = Decimal(a * 100.0f, "0.#") + "%";
        break;
    default:
        body = Decimal(a, "0.00");
        break;
    }
    if (value < 0.0f) return "-" + body;
    return isSigned ? "+" + body : body;
}

std::string StatBreakdownFormatter::Label(const StatBreakdownEntry& entry) {
    switch (entry.Source) {
    case StatSource::Base:
        return Loc::L("profile.bd.base");
    case StatSource::Skill:
        return Loc::L("profile.bd.skill", static_cast<int>(entry.Tier));
    case StatSource::ShopHp:
        return Loc::L("shop.item_max_hp");
    case StatSource::AuctionHp:
        return Loc::L("shop.auction_prize_name");
    case StatSource::BookDamage:
        return Loc::L("kb_book_damage");
    case StatSource::BookRange:
        return Loc::L("kb_book_range");
    case StatSource::Workshop:
        return Loc::L("profile.bd.workshop");
    case StatSource::RuneCrit:
        return Loc::L("profile.bd.rune_crit");
    case StatSource::AdminSpeed:
    case StatSource::AdminDamage:
        return Loc::L("profile.bd.admin");
    case StatSource::IslandOwner:
        return Loc::L("profile.bd.island_owner");
    case StatSource::RuneHunter:
        return Loc::L("profile.bd.rune_hunter");
    }
    // Reached only by a source that matches no case, so an unknown value still yields a visible
    // label.
    return "?";
}

// The order of the tests matters, since the first match decides the notation. Island owner and
// rune hunter come before the Mul test because their factors are shown as a gain: 1.25 gives
// "+25%", not "×1.25".
std::string StatBreakdownFormatter::Value(StatKind stat, const StatBreakdownEntry& entry) {
    if (entry.Source == StatSource::IslandOwner || entry.Source == StatSource::RuneHunter)
        return "+" + Decimal((entry.Value - 1.0f) * 100.0f, "0.#") + "%";
    if (entry.Op == StatOp::Mul) return "×" + Decimal(entry.Value, "0.00");
    // Keeps two decimals, which Number would round away for damage: 0.15 reads "+0.15" here but
    // would become "+0" there. The pattern's second section covers negative values.
    if (stat == StatKind::Damage && entry.Op == StatOp::Info) return Decimal(entry.Value, "+0.00;-0.00");
    // Only the base crit multiplier skips this branch and is written as a factor below. Base
    // values carry no plus, because they are the starting amount and not a change.
    if (stat != StatKind::CritMultiplier || entry.Source != StatSource::Base)
        return Number(stat, entry.Value, entry.Source != StatSource::Base);
    return "×" + Decimal(entry.Value, "0.00");
}

// The total is the caller's text and is not summed from the entries. Lines of secondStat are
// formatted with the rules of stat, so both kinds must share a unit.
void StatBreakdownFormatter::AppendSection(std::string& builder, StatKind stat, std::string_view title,
                                           std::string_view totalText, std::span<const StatBreakdownEntry> entries,
                                           std::optional<StatKind> secondStat,
                                           const std::function<void(std::string&)>& beforeTotal) {
    if (!builder.empty()) builder += "\n\n";
    builder += "<b>";
    builder += title;
    builder += "</b>";

    // Holds pointers into the caller's span, so folding can compare entries by address, and
    // equal-looking entries stay distinct.
    std::vector<const StatBreakdownEntry*> lines;
    for (const StatBreakdownEntry& e : entries) {
        if (e.Stat == stat || (secondStat && e.Stat == *secondStat)) lines.push_back(&e);
    }
    // Folding: the smallest skill additions go into one line when the section runs long.
    int folded = 0;
    float foldedSum = 0.0f;
    const int n = static_cast<int>(lines.size());
    if (n > MaxEntryLines) {
        std::vector<const StatBreakdownEntry*> candidates;
        for (const StatBreakdownEntry* e : lines) {
            if (e->Source == StatSource::Skill && e->Op == StatOp::Add) candidates.push_back(e);
        }
        // Sorting a separate list leaves the displayed lines in entry order. Being stable, it
        // folds the earlier of two equally large additions first.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto* a, const auto* b) { return std::fabs(a->Value) < std::fabs(b->Value); });
        // Aims at MaxEntryLines lines including the fold line: with 15 entries, 4 are folded,
        // leaving 11 plus one. With only 3 skill additions among them, 3 are folded and 13 lines
        // remain.
        const int count = std::min(n - (MaxEntryLines - 1), static_cast<int>(candidates.size()));
        // Folding a single entry would swap one line for another and save nothing.
        if (count >= 2) {
            folded = count;
            candidates.resize(static_cast<size_t>(count));
            for (const StatBreakdownEntry* c : candidates) foldedSum += c->Value;
            std::erase_if(lines, [&](const StatBreakdownEntry* e) {
                return std::find(candidates.begin(), candidates.end(), e) != candidates.end();
            });
        }
    }
    for (const StatBreakdownEntry* e : lines) {
        builder += "\n";
        if (e->Op == StatOp::Info) {
            AppendInfoLine(builder, Label(*e), Value(stat, *e));
        } else {
            builder += Label(*e);
            builder += ": ";
            builder += Value(stat, *e);
        }
    }
    if (folded > 0) {
        builder += "\n";
        builder += Loc::L("profile.bd.more", folded);
        builder += ": ";
        builder += Number(stat, foldedSum, true);
    }
    // Runs after the fold line and before the total. The callback must start its own lines with a
    // break, as AppendTimed does.
    if (beforeTotal) beforeTotal(builder);
    builder += "\n";
    builder += Loc::L("profile.bd.total");
    builder += ": <b>";
    builder += totalText;
    builder += "</b>";
}

void StatBreakdownFormatter::AppendEntries(std::string& builder, StatKind stat,
                                           std::span<const StatBreakdownEntry> entries) {
    for (const StatBreakdownEntry& e : entries) {
        if (e.Stat != stat) continue;
        // A break goes only between lines, so an empty builder gets no blank first line;
        // AppendTimed, by contrast, starts each line with one.
        if (!builder.empty()) builder += "\n";
        builder += Label(e);
        builder += ": ";
        builder += Value(stat, e);
    }
}

std::string StatBreakdownFormatter::TimedLabel(TimedEffectKind kind) {
    switch (kind) {
    case TimedEffectKind::SpeedBoost:
        return Loc::L("profile.tab_speed");
    case TimedEffectKind::Slowed:
        return Loc::L("hud.status.slowed.name");
    case TimedEffectKind::SlowResist:
        return Loc::L("hud.status.self_heal_resist.name");
    case TimedEffectKind::IbSpawnBuff:
        return Loc::L("hud.status.ib_spawn_buff.name");
    case TimedEffectKind::InvisibilityDebuff:
        return Loc::L("hud.status.invisibility_debuff.name");
    case TimedEffectKind::Counterattack:
        return Loc::L("hud.status.self_heal_counter.name");
    case TimedEffectKind::HullDamaged:
        return Loc::L("hud.status.hull_damaged.name");
    }
    return "?";
}

std::string StatBreakdownFormatter::TimedValue(TimedEffectKind kind, float magnitude) {
    if (kind == TimedEffectKind::InvisibilityDebuff || kind == TimedEffectKind::Counterattack) {
        // Built only to reuse Percent, so the text shows the same rounded figure that
        // PvpMultiplier and PvePercent add up; the end time is not used. The three-part pattern
        // gives "+25%" for 1.25, "-25%" for 0.75 and "0%" for 1.
        const TimedStatEffect effect{kind, 0.0f, magnitude};
        return engine::FormatWithCulture(engine::Localisation::Instance().SelectedCulture(), "{0:+0;-0;0}",
                                         effect.Percent()) +
               "%";
    }
    return "×" + Decimal(magnitude, "0.##");
}

void StatBreakdownFormatter::AppendTimed(std::string& builder, std::span<const TimedStatEffect> effects, StatRow row) {
    for (const TimedStatEffect& e : effects) {
        if (!TimedStatEffects::Affects(e.Kind, row)) continue;
        builder += "\n";
        // Dimmed like an info line: it is listed under speed, but SpeedMultiplier leaves its
        // factor out.
        if (e.Kind == TimedEffectKind::SlowResist) {
            AppendInfoLine(builder, TimedLabel(e.Kind), TimedValue(e.Kind, e.Magnitude));
        } else {
            builder += TimedLabel(e.Kind);
            builder += ": ";
            builder += TimedValue(e.Kind, e.Magnitude);
        }
    }
}

// Zero and negative salvos come back unchanged at both ends; otherwise the low end is at least 1.
std::pair<int, int> StatBreakdownFormatter::SalvoRange(int salvo) {
    if (salvo <= 0) return {salvo, salvo};
    // The factors' last digits decide halves. For a salvo of 10 the low end is just under 9.5 and
    // rounds to 9, where a plain 0.95 would give 10; the high end is just over 10.5 and gives 11.
    const int low = std::max(1, RoundAway(static_cast<double>(salvo) * 0.9499999992549419));
    const int high = RoundAway(static_cast<double>(salvo) * 1.050000000745058);
    return {low, high};
}

std::string StatBreakdownFormatter::FormatRange(int salvo) {
    const auto [low, high] = SalvoRange(salvo);
    return UiFormat::Thousands(low) + "–" + UiFormat::Thousands(high);
}

std::string StatBreakdownFormatter::SpreadLine(std::string_view key, int salvo) {
    // The 5 in the label describes the factors in SalvoRange; change both together.
    return Loc::L(key, Decimal(5.0, "0.#")) + ": <b>" + FormatRange(salvo) + "</b>";
}

int StatBreakdownFormatter::CritSalvo(int damage, float critMultiplier) {
    return RoundAway(static_cast<float>(damage) * critMultiplier);
}

int StatBreakdownFormatter::PvpSalvo(int salvo, float multiplier) {
    // Besides saving work, this keeps large salvos exact: float cannot hold every integer above
    // 16777216.
    if (multiplier == 1.0f) return salvo;
    return RoundAway(static_cast<float>(salvo) * multiplier);
}

// Percentages are added, not multiplied, each entry first rounded to a whole percent. With salvo
// 200, a timed -25 and one factor of 1.1, the sum is -15, the bonus -30 and the result 170.
int StatBreakdownFormatter::PveSalvo(int salvo, std::span<const StatBreakdownEntry> entries, int timedPercent) {
    std::int64_t percent = timedPercent;
    for (const StatBreakdownEntry& e : entries) {
        if (e.Stat == StatKind::DamagePve && e.Op == StatOp::Mul) percent += RoundAway((e.Value - 1.0f) * 100.0f);
    }
    if (percent == 0) return salvo;
    // The bonus is rounded on its own before it is added, which matters for negative halves: salvo
    // 5 at -10 % gives -0.5, then -1, then 4, whereas rounding 4.5 would give 5.
    const double bonus =
        engine::Rounding::HalfAwayFromZero(static_cast<double>(salvo) * static_cast<double>(percent) / 100.0);
    return ToInt32(static_cast<double>(salvo) + bonus);
}

std::string StatBreakdownFormatter::Tint(std::string_view text, float ratio) {
    // The tolerance keeps a ratio that float arithmetic left a few steps away from 1 uncoloured;
    // it widens as the ratio grows beyond 1.
    const float diff = std::fabs(ratio - 1.0f);
    if (diff < 1e-6f * std::max(std::fabs(ratio), 1.0f) || diff < 8.0f * std::numeric_limits<float>::denorm_min())
        return std::string(text);
    return "<color=#" + UiTypography::Hex(ratio > 1.0f ? StatusPalette::Buff : StatusPalette::Debuff) + ">" +
           std::string(text) + "</color>";
}

}  // namespace QELT::UI
