#pragma once
// The rich text of the profile's stat tooltips: one section per stat with a
// bold title, a line per contribution (long lists of skill additions folded),
// timed effects with their factors, a damage spread line and a bold total; and
// the salvo figures shown beside the damage stats. Text is appended to a
// caller's string; decimals use the culture of the selected locale, amounts
// UiFormat's invariant digits.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/ProgressionEncodings.h"
#include "ui/TimedStatEffects.h"

namespace QELT::UI {

using Network::Packets::StatBreakdownEntry;
using Network::Packets::StatKind;
using Network::Packets::StatOp;
using Network::Packets::StatSource;

class StatBreakdownFormatter {
public:
    StatBreakdownFormatter() = delete;

    static constexpr int MaxEntryLines = 12;
    static constexpr std::string_view DimHex = "A89A80";

    static void AppendSection(std::string& builder, StatKind stat, std::string_view title, std::string_view totalText,
                              std::span<const StatBreakdownEntry> entries, std::optional<StatKind> secondStat = {},
                              const std::function<void(std::string&)>& beforeTotal = {});
    // One line per entry of that kind: no title, folding, dimming or total.
    static void AppendEntries(std::string& builder, StatKind stat, std::span<const StatBreakdownEntry> entries);
    static void AppendTimed(std::string& builder, std::span<const TimedStatEffect> effects, StatRow row);

    // "<key with 5>: <b>low–high</b>".
    static std::string SpreadLine(std::string_view key, int salvo);
    static std::string FormatRange(int salvo);
    static std::pair<int, int> SalvoRange(int salvo);
    static int CritSalvo(int damage, float critMultiplier);
    static int PvpSalvo(int salvo, float multiplier);
    static int PveSalvo(int salvo, std::span<const StatBreakdownEntry> entries, int timedPercent);
    // The text coloured as a buff (ratio above 1) or a debuff (below 1); unchanged at 1.
    static std::string Tint(std::string_view text, float ratio);

    static std::string Label(const StatBreakdownEntry& entry);
    static std::string Value(StatKind stat, const StatBreakdownEntry& entry);
    static std::string Number(StatKind stat, float value, bool isSigned);
    static std::string TimedLabel(TimedEffectKind kind);
    static std::string TimedValue(TimedEffectKind kind, float magnitude);
};

}  // namespace QELT::UI
