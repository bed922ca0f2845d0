/*
 * Turns the server's prefixed argument strings into display values for text placeholders. Resolve
 * passes each argument to ResolveOne, which picks a handler by prefix; the numeric handlers share
 * ParseInteger and check its result before use. A value that can't be used mostly becomes an empty
 * string, while an unresolved "loc:" key shows the key itself, as Loc::L does. Player text goes
 * through NoParse so that it can't close its own wrapper.
 */
#include "ui/LocArgTokens.h"

#include <charconv>
#include <cctype>

#include "economy/RuneRarityStyle.h"
#include "engine/Log.h"
#include "input/GameAction.h"
#include "input/KeybindManager.h"
#include "maps/MapTileLoader.h"
#include "ui/Loc.h"
#include "ui/LocFormat.h"

namespace QELT::UI {

namespace {

constexpr std::string_view ZeroWidthSpace = "\xE2\x80\x8B";

// A fixed set of ASCII characters, so the result doesn't depend on the C locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// substr stops at the end of the text, so an argument shorter than the prefix compares unequal
// instead of reading past it.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Needs both a known action and a live KeybindManager; if either is absent, the same warning is
// logged and the result is empty.
std::string KeyLabel(std::string_view rest, std::string_view whole) {
    const std::optional<Input::GameAction> action = Input::ParseGameAction(rest);
    Input::KeybindManager* keys = Input::KeybindManager::Instance();
    if (action && keys) return keys->GetKeyLabel(*action);
    engine::Log::Warning("[LocArgTokens] Nieznana akcja klawisza '" + engine::LogSafeText(rest) + "' w tokenie '" +
                         engine::LogSafeText(whole) + "'");
    return std::string();
}

std::string Rarity(std::string_view rest, std::string_view whole) {
    const std::optional<std::int64_t> value = LocArgTokens::ParseInteger(rest);
    // The range is tested on the 64-bit value before the cast. Otherwise a large number could
    // narrow into the range: 4294967296 would become 0.
    if (value && *value >= 0 && *value <= 3 && Economy::RuneRarityStyle::IsValid(static_cast<int>(*value))) {
        const int rarity = static_cast<int>(*value);
        return "<color=" + std::string(Economy::RuneRarityStyle::ColorHex(rarity)) + ">" +
               Loc::L(Economy::RuneRarityStyle::NameKey(rarity)) + "</color>";
    }
    engine::Log::Warning("[LocArgTokens] Nieznana rzadkość runy w tokenie '" + engine::LogSafeText(whole) + "'");
    return std::string();
}

// Joins the names of the usable ids and skips the other items silently: "1,x,3" gives the names of
// 1 and 3. An empty list or a trailing comma adds nothing, because an empty item doesn't parse.
std::string MapNames(std::string_view list) {
    std::string out;
    while (true) {
        const size_t comma = list.find(',');
        const std::optional<std::int64_t> id = LocArgTokens::ParseInteger(list.substr(0, comma));
        if (id && *id >= INT32_MIN && *id <= INT32_MAX) {
            if (!out.empty()) out += ", ";
            out += Maps::MapTileLoader::GetDisplayName(static_cast<std::int32_t>(*id));
        }
        // With no comma left, the substr above has already taken the whole rest, so this was the
        // last item.
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace

// Accepts the text only if all of it is one number that fits in 64 bits: " +12 " gives 12, while
// "12a", "" and an overflowing value give nothing.
std::optional<std::int64_t> LocArgTokens::ParseInteger(std::string_view text) {
    text = Trim(text);
    // from_chars accepts a leading minus but no plus, so the plus is removed by hand. A second
    // sign is refused here, or "+-5" would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Copies the text and breaks each closing tag found in it, so the wrapper's own closing tag is the
// only one that takes effect. "a</NoParse>b" keeps its letters and case but gets an invisible
// character after "</".
std::string LocArgTokens::NoParse(std::string_view text) {
    static constexpr std::string_view Close = "</noparse";
    std::string out = "<noparse>";
    size_t i = 0;
    while (i < text.size()) {
        // Tests that the whole marker still fits before the loop compares it, so text[i + k] stays
        // inside the text.
        bool match = i + Close.size() <= text.size();
        for (size_t k = 0; match && k < Close.size(); ++k)
            match = std::tolower(static_cast<unsigned char>(text[i + k])) == Close[k];
        if (match) {
            out.append(text.substr(i, 2));
            out.append(ZeroWidthSpace);
            // Moves past "</" only; the letters after it are copied unchanged by the following
            // rounds.
            i += 2;
            continue;
        }
        out.push_back(text[i++]);
    }
    out += "</noparse>";
    return out;
}

// The number passed to substr is the length of the prefix tested on the same line, so change the
// two together. Prefixes are case-sensitive, and text without a known one is returned as it came.
std::string LocArgTokens::ResolveOne(std::string_view arg) {
    if (StartsWith(arg, "txt:")) return NoParse(arg.substr(4));
    if (StartsWith(arg, "key:")) return KeyLabel(arg.substr(4), arg);
    if (StartsWith(arg, "loc:")) return Loc::L(arg.substr(4));
    if (StartsWith(arg, "pct:")) {
        const std::optional<std::int64_t> value = ParseInteger(arg.substr(4));
        return value ? LocFormat::Hundredths(*value) : std::string();
    }
    if (StartsWith(arg, "rarity:")) return Rarity(arg.substr(7), arg);
    if (StartsWith(arg, "map:")) return MapNames(arg.substr(4));
    if (StartsWith(arg, "utc:")) {
        const std::optional<std::int64_t> value = ParseInteger(arg.substr(4));
        if (!value) return std::string();
        const std::string date = LocFormat::UtcDate(*value, "dd.MM HH:mm");
        // The suffix is added only to a real date, so an instant out of range stays empty instead
        // of reading " UTC".
        return date.empty() ? date : date + " UTC";
    }
    return std::string(arg);
}

// Gives one value for each argument even when it is empty, because the placeholders {0}, {1} count
// by position and a dropped value would shift those after it.
std::vector<engine::FormatArg> LocArgTokens::Resolve(std::span<const std::string> args) {
    std::vector<engine::FormatArg> out;
    out.reserve(args.size());
    for (const std::string& arg : args) out.emplace_back(ResolveOne(arg));
    return out;
}

}  // namespace QELT::UI
